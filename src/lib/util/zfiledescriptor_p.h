#ifndef ZFILEDESCRIPTOR_P_H
#define ZFILEDESCRIPTOR_P_H

// Internal to the library: an owned file descriptor and the one way this
// subsystem opens files through system calls.

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

/** An open descriptor, closed when the object goes. */
class ZFileDescriptor
{
public:
    explicit ZFileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~ZFileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ZFileDescriptor(const ZFileDescriptor &) = delete;
    ZFileDescriptor &operator=(const ZFileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

    /** Opens @p name relative to the directory @p dir (AT_FDCWD: the current one), close-on-exec. */
    static int openAt(int dir, const char *name, int flags)
    {
        int fd;
        do {
            fd = ::openat(dir, name, flags | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }

private:
    int m_fd;
};

#endif
