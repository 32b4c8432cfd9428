#ifndef ZFILEDESCRIPTOR_H
#define ZFILEDESCRIPTOR_H

// An owned file descriptor: closed when the object goes, so every path out of
// a function closes what it opened. Move-only.

#include <unistd.h>

#include <utility>

class ZFileDescriptor
{
public:
    ZFileDescriptor() noexcept = default;
    // Takes ownership of @p fd; a negative value means none.
    explicit ZFileDescriptor(int fd) noexcept
        : m_fd(fd)
    {
    }
    ZFileDescriptor(ZFileDescriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    ZFileDescriptor &operator=(ZFileDescriptor &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ZFileDescriptor(const ZFileDescriptor &) = delete;
    ZFileDescriptor &operator=(const ZFileDescriptor &) = delete;
    ~ZFileDescriptor() { reset(); }

    int get() const noexcept { return m_fd; }
    bool isValid() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return isValid(); }

    // Gives up ownership without closing; returns the descriptor.
    int release() noexcept { return std::exchange(m_fd, -1); }

    // Closes the descriptor held (if any) and takes @p fd instead.
    void reset(int fd = -1) noexcept
    {
        const int old = std::exchange(m_fd, fd);
        if (old >= 0) {
            // Not retried on EINTR: on Linux the descriptor is released even
            // when close() is interrupted, and a retry could close a
            // descriptor that another thread has just been given.
            ::close(old);
        }
    }

    // Closes the descriptor and reports whether close() succeeded (a write
    // error deferred by the file system shows up here). Idempotent.
    bool close() noexcept
    {
        const int old = std::exchange(m_fd, -1);
        return old < 0 || ::close(old) == 0;
    }

private:
    int m_fd = -1;
};

#endif
