// Test helper: makes the system's os-release files what the test says, in
// a private mount namespace, and prints what ZOSRelease reads without a
// path: "name|id". Its arguments are a scratch directory and the contents of
// "/etc/os-release" and "/usr/lib/os-release", "-" for a file that is not
// there. Exit status 77 when namespaces are not available. With the
// arguments "read" and a path it prints "name|id|prettyName" of that file
// instead, with its memory bounded, so that a reader gone wrong on endless
// input fails rather than takes the machine's memory.
#include "privatemounts.h"

#include <ZOSRelease>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <utility>

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "read") {
#ifndef __SANITIZE_ADDRESS__
        // The address sanitizer reserves far more address space than this.
        const rlimit limit{ 1024ul * 1024 * 1024, 1024ul * 1024 * 1024 };
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        const ZOSRelease release(QString::fromLocal8Bit(argv[2]));
        std::printf("%s|%s|%s\n", qPrintable(release.name()), qPrintable(release.id()), qPrintable(release.prettyName()));
        return 0;
    }
    if (argc != 4) {
        return 2;
    }
    const std::string scratch = argv[1];
    if (!PrivateMounts::enterPrivateMounts() || ::mount("none", scratch.c_str(), "tmpfs", 0, "mode=0755") != 0) {
        return 77;
    }
    // Each directory gets a writable layer, in which its os-release (on
    // Debian a link from /etc to /usr/lib) is removed and perhaps written anew.
    const std::pair<std::string, std::string> files[] = { { "/etc", argv[2] }, { "/usr/lib", argv[3] } };
    int layer = 0;
    for (const auto &[dir, content] : files) {
        const std::string upper = scratch + "/upper" + std::to_string(layer);
        const std::string work = scratch + "/work" + std::to_string(layer);
        ++layer;
        if (::mkdir(upper.c_str(), 0755) != 0 || ::mkdir(work.c_str(), 0755) != 0
            || !PrivateMounts::overlay(dir, upper, work, dir)) {
            return 77;
        }
        const std::string path = dir + "/os-release";
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            std::perror("unlink");
            return 3;
        }
        if (content != "-" && !PrivateMounts::writeFile(path, content, 0644)) {
            return 3;
        }
    }
    const ZOSRelease release;
    std::printf("%s|%s\n", qPrintable(release.name()), qPrintable(release.id()));
    return 0;
}
