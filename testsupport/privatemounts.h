#ifndef ZW6_PRIVATEMOUNTS_H
#define ZW6_PRIVATEMOUNTS_H

// Test helper: a user and mount namespace of the calling process alone, in
// which it may bind its own files over system files ("/proc/meminfo") or
// build a root of its own with extra files and programs, without privileges
// and without anyone else seeing them. Both must run before the process
// starts a thread (before the application object is made).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace PrivateMounts
{
inline bool writeText(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// Keeps the process's own user and group ids inside the namespace, so that
// file owners read the same as outside. False, with the reason on standard
// error, when the system does not allow unprivileged namespaces.
inline bool enterPrivateMounts()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "unshare: %s\n", std::strerror(errno));
        return false;
    }
    writeText("/proc/self/setgroups", "deny");
    if (!writeText("/proc/self/uid_map", std::to_string(uid) + ' ' + std::to_string(uid) + " 1")
        || !writeText("/proc/self/gid_map", std::to_string(gid) + ' ' + std::to_string(gid) + " 1")) {
        std::fprintf(stderr, "id maps: %s\n", std::strerror(errno));
        return false;
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "private mounts: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

// Makes @p source appear at @p target (a file or a directory that exists).
inline bool bind(const char *source, const char *target)
{
    if (::mount(source, target, nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        std::fprintf(stderr, "bind %s on %s: %s\n", source, target, std::strerror(errno));
        return false;
    }
    return true;
}

inline bool unbind(const char *target)
{
    return ::umount2(target, MNT_DETACH) == 0;
}

inline bool writeFile(const std::string &path, const std::string &content, mode_t mode)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    return std::fclose(f) == 0 && ok && ::chmod(path.c_str(), mode) == 0;
}

// Shows at @p target the directory @p lower with what @p upper holds on top;
// changes made at @p target go to @p upper. @p work is an empty directory on
// the same file system as @p upper.
inline bool overlay(const std::string &lower, const std::string &upper, const std::string &work,
                    const std::string &target)
{
    const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work;
    if (::mount("overlay", target.c_str(), "overlay", 0, options.c_str()) != 0) {
        std::perror("overlay");
        return false;
    }
    return true;
}

struct File {
    std::string path; // in the new root
    std::string content;
    mode_t mode;
};

struct Program {
    std::string name; // in /usr/bin of the new root, in front of the system's programs
    std::string script;
};

// Enters a private mount namespace and a new root built in @p scratch from
// the system's directories (/usr, /etc, /dev, /tmp, the tree this program
// lives in, and /proc when @p withProc), with @p files added and @p programs
// shown in /usr/bin. False when namespaces are not available.
inline bool enterPrivateRoot(const std::string &scratch, bool withProc, const std::vector<File> &files,
                             const std::vector<Program> &programs)
{
    char self[4096];
    const ssize_t selfLength = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength <= 0 || !enterPrivateMounts()) {
        return false;
    }
    const std::string selfPath(self, size_t(selfLength));
    const std::string buildTop = selfPath.substr(0, selfPath.find('/', 1));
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
    for (const std::string &dir : { std::string("/usr"), std::string("/etc"), std::string("/dev"),
                                    std::string(withProc ? "/proc" : ""), std::string("/tmp"), buildTop }) {
        struct stat st;
        if (dir.empty() || ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            continue;
        }
        const std::string target = root + dir;
        if (::mkdir(target.c_str(), 0755) != 0 || !bind(dir.c_str(), target.c_str())) {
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
    for (const File &file : files) {
        if (!writeFile(root + file.path, file.content, file.mode)) {
            return false;
        }
    }
    for (const Program &program : programs) {
        if (!writeFile(upper + '/' + program.name, program.script, 0755)) {
            return false;
        }
    }
    if (!overlay("/usr/bin", upper, work, root + "/usr/bin")) {
        return false;
    }
    return ::chroot(root.c_str()) == 0 && ::chdir("/") == 0;
}
} // namespace PrivateMounts

#endif
