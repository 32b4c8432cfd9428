#ifndef ZW6_PRIVATEMOUNTS_H
#define ZW6_PRIVATEMOUNTS_H

// Test helper: a user and mount namespace of the calling process alone, in
// which it may bind its own files over system files ("/proc/meminfo",
// "/usr/bin/...") without privileges and without anyone else seeing them.
// enterPrivateMounts() must run before the process starts a thread (before
// the application object is made).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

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
} // namespace PrivateMounts

#endif
