#ifndef ZACCOUNTLOOKUP_H
#define ZACCOUNTLOOKUP_H

#include <QtCore/qstring.h>
#include <QtCore/qvarlengtharray.h>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

// Lookups in the password database shared by the subsystems that need an
// account's home directory (tilde expansion, the user records). Internal to
// the library: not installed.
namespace ZAccountLookup
{
// Runs a reentrant password lookup (getpwuid_r or getpwnam_r, wrapped in
// @p lookup) and hands the record, or null when there is none, to @p use.
// The buffer starts at the system's suggested size and grows while the
// record does not fit; an interrupted lookup is retried.
template<typename Lookup, typename Use>
void withPasswordRecord(Lookup lookup, Use use)
{
    constexpr qsizetype stackSize = 1024;
    constexpr qsizetype maximumSize = 1024 * 1024;
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    QVarLengthArray<char, stackSize> buffer(suggested > 0 ? qsizetype(suggested) : stackSize);
    passwd record;
    passwd *found = nullptr;
    for (;;) {
        const int rc = lookup(&record, buffer.data(), size_t(buffer.size()), &found);
        if (rc == EINTR) {
            continue;
        }
        if (rc == ERANGE && buffer.size() < maximumSize) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        use(rc == 0 ? found : nullptr);
        return;
    }
}

// The home directory of the account @p record describes, as the user meets
// it: the account this process runs as (real and effective id) keeps $HOME
// when it is set; every other account has the database's directory.
QString homeDirOf(const passwd *record);

// The home directory of the account named @p name (see above); empty when
// there is no such account or the name cannot name one.
QString homeDirOf(const QString &name);
}

#endif
