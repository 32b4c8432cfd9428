#ifndef ZOWNFILE_H
#define ZOWNFILE_H

// The one rule for a file that the library reads or writes as the user's
// own: a regular file owned by the effective user that no one else may
// write, so that another account can neither plant it nor change it.

#include <sys/stat.h>
#include <unistd.h>

inline bool zIsOwnUnsharedFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

#endif
