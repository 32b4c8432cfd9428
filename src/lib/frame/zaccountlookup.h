#ifndef ZACCOUNTLOOKUP_H
#define ZACCOUNTLOOKUP_H

#include "zeintr.h"

#include <QtCore/qstring.h>
#include <QtCore/qvarlengtharray.h>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <type_traits>

// Lookups in the password and group databases, shared by the subsystems that
// read accounts (tilde expansion, the user and group records). Internal to
// the library: not installed.
namespace ZAccountLookup
{
// Buffers of up to this size live on the stack.
constexpr qsizetype stackBufferSize = 1024;
// A record that does not fit this much is taken as not found.
constexpr qsizetype maxBufferSize = qsizetype(64) * 1024 * 1024;

// The first buffer size for a record of the password or the group database:
// what the system suggests, determined once.
qsizetype initialBufferSize(const passwd *);
qsizetype initialBufferSize(const group *);

// Runs the reentrant database lookup @p lookup (getpwuid_r, getpwnam_r,
// getgrgid_r or getgrnam_r) for @p key and returns what @p use makes of the
// record, or of null when there is none. The record lives in a buffer of its
// own, valid while @p use runs, so lookups may run in several threads at
// once. An interrupted lookup is repeated, and one whose record does not fit
// is repeated with a buffer twice as large. A failed lookup leaves its error
// in errno.
template<typename Key, typename Record, typename Use>
auto withRecord(int (*lookup)(Key, Record *, char *, size_t, Record **), std::common_type_t<Key> key, Use use)
{
    QVarLengthArray<char, stackBufferSize> buffer(initialBufferSize(static_cast<const Record *>(nullptr)));
    Record record;
    Record *found = nullptr;
    for (;;) {
        const int rc = zRetryOnEintrCode([&] {
            return lookup(key, &record, buffer.data(), size_t(buffer.size()), &found);
        });
        if (rc == ERANGE && buffer.size() < maxBufferSize) {
            // Nothing in the buffer is worth keeping: clear it first so
            // that growing it copies nothing.
            const qsizetype larger = qMin(buffer.size() * 2, maxBufferSize);
            buffer.clear();
            buffer.resize(larger);
            continue;
        }
        if (rc != 0) {
            errno = rc;
        }
        return use(rc == 0 ? found : nullptr);
    }
}

// Whether @p name can name an account or a group at all: the databases see
// names as C strings, so one with a NUL would be cut short and find another.
bool isLookupName(const QString &name);

// The home directory of the account @p record describes, as the user meets
// it: the account this process runs as (real and effective id) keeps $HOME
// when it is set; every other account has the database's directory.
QString homeDirOf(const passwd *record);

// The home directory of the account named @p name (see above); empty when
// there is no such account or the name cannot name one.
QString homeDirOf(const QString &name);
} // namespace ZAccountLookup

#endif
