#ifndef ZEINTR_H
#define ZEINTR_H

// Retrying a system call that a signal interrupted. Every system call of the
// library that can fail with EINTR goes through one of these two, so that a
// signal delivered to the process (the library's own signal handler among
// them) never turns into a failure.

#include <cerrno>
#include <utility>

// Calls @p call until it does not fail with EINTR, for the calls that report
// failure as -1 and the reason in errno (read, write, open, stat, ...).
// Returns the last result; errno is as the last call left it.
template<typename Call>
auto zRetryOnEintr(Call &&call) -> decltype(call())
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Calls @p call until it does not return EINTR, for the calls that return
// the error number itself (the pthread and *_r functions). Returns the last
// result.
template<typename Call>
auto zRetryOnEintrCode(Call &&call) -> decltype(call())
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == EINTR);
    return result;
}

#endif
