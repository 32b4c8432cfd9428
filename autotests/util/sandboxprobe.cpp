// Test helper: runs in a private root that looks like a Flatpak sandbox. Its
// arguments are a scratch directory and the content of "/.flatpak-info";
// "/usr/bin/flatpak-spawn" there is a stand-in that prints its arguments, one
// a line. Prints the sandbox facts, the host context of the process of the
// example below and what the stand-in printed when started through
// startHostProcess. With the single argument "facts" it prints the facts of
// the real system. Exit status 77 when namespaces are not available.
#include "privatemounts.h"

#include <ZSandbox>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qprocess.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace
{
bool writeFile(const std::string &path, const std::string &content, mode_t mode)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    return std::fclose(f) == 0 && ok && ::chmod(path.c_str(), mode) == 0;
}

// Builds a root in @p scratch from the system's directories, with the
// Flatpak metadata file and the stand-in, and enters it.
bool enterSandboxRoot(const std::string &scratch, const std::string &flatpakInfo)
{
    if (!PrivateMounts::enterPrivateMounts()) {
        return false;
    }
    if (::mount("none", scratch.c_str(), "tmpfs", 0, "mode=0755") != 0) {
        std::perror("tmpfs");
        return false;
    }
    const std::string root = scratch + "/root";
    const std::string upper = scratch + "/upper";
    const std::string work = scratch + "/work";
    for (const std::string &dir : { root, upper, work }) {
        if (::mkdir(dir.c_str(), 0755) != 0) {
            return false;
        }
    }
    // The directories a program of the build needs: the system, the
    // devices, the process file system and the tree the build lives in.
    char self[4096];
    const ssize_t selfLength = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength <= 0) {
        return false;
    }
    const std::string selfPath(self, size_t(selfLength));
    const std::string buildTop = selfPath.substr(0, selfPath.find('/', 1));
    for (const std::string &dir : { std::string("/usr"), std::string("/etc"), std::string("/dev"),
                                    std::string("/proc"), std::string("/tmp"), buildTop }) {
        struct stat st;
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            continue;
        }
        const std::string target = root + dir;
        if (::mkdir(target.c_str(), 0755) != 0 || !PrivateMounts::bind(dir.c_str(), target.c_str())) {
            return false;
        }
    }
    for (const char *link : { "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32" }) {
        char buffer[4096];
        const ssize_t n = ::readlink(link, buffer, sizeof buffer - 1);
        if (n > 0) {
            buffer[n] = 0;
            if (::symlink(buffer, (root + link).c_str()) != 0) {
                return false;
            }
        }
    }
    if (!writeFile(root + "/.flatpak-info", flatpakInfo, 0644)
        || !writeFile(upper + "/flatpak-spawn", "#!/bin/sh\nprintf '%s\\n' \"$@\"\n", 0755)) {
        return false;
    }
    const std::string options = "lowerdir=/usr/bin,upperdir=" + upper + ",workdir=" + work;
    if (::mount("overlay", (root + "/usr/bin").c_str(), "overlay", 0, options.c_str()) != 0) {
        std::perror("overlay");
        return false;
    }
    return ::chroot(root.c_str()) == 0 && ::chdir("/") == 0;
}

void printFacts()
{
    std::printf("flatpak=%d snap=%d inside=%d\n", int(ZSandbox::isFlatpak()), int(ZSandbox::isSnap()),
                int(ZSandbox::isInside()));
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "facts") {
        printFacts();
        return 0;
    }
    if (argc != 3) {
        return 2;
    }
    if (!enterSandboxRoot(argv[1], argv[2])) {
        return 77;
    }
    QCoreApplication app(argc, argv);
    printFacts();

    // The example: working directory /tmp, one variable the application
    // does not have, program ls with the argument -l.
    QProcess process;
    process.setWorkingDirectory(QStringLiteral("/tmp"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("X"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral("ls"));
    process.setArguments({ QStringLiteral("-l") });

    const ZSandbox::HostContext context = ZSandbox::makeHostContext(process);
    std::printf("program=%s\n", qPrintable(context.program));
    for (const QString &arg : context.arguments) {
        std::printf("arg=%s\n", qPrintable(arg));
    }
    std::fflush(stdout);

    ZSandbox::startHostProcess(process, QIODevice::ReadOnly);
    if (!process.waitForFinished(30000)) {
        return 4;
    }
    const QStringList printed = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : printed) {
        std::printf("spawned=%s\n", qPrintable(line));
    }
    return 0;
}
