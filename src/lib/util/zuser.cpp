/*
 * Looks up users and groups in the system's account databases and keeps each result as a shared,
 * self-contained record. The constructors of ZUser and ZUserGroup run a reentrant lookup through
 * withRecord() and copy what they need into a private object inside the callback; the getters then
 * read that copy without another lookup. A failed lookup still yields a private object, whose id
 * of -1 marks it invalid, so getters need no null check on a constructed object. Group membership
 * is not stored: each call that lists groups or members queries the system again.
 */
#include "zuser.h"

#include "zaccountlookup.h"
#include "zcommons_logging.h"

#include <QtCore/qfileinfo.h>
#include <QtCore/qmap.h>
#include <QtCore/qvarlengtharray.h>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace
{
using ZAccountLookup::isLookupName;
using ZAccountLookup::withRecord;

// First guess for the number of groups a user is in.
constexpr int initialGroupCount = 100;

QString fromLocal(const char *text)
{
    return text ? QString::fromLocal8Bit(text) : QString();
}

// The id of the account or group @p name, found by @p lookup; an unknown
// name is logged, an empty one is not even looked up.
template<typename Id, typename Lookup>
Id idFromName(const QString &name, const char *what, Lookup lookup)
{
    if (name.isEmpty()) {
        return Id();
    }
    // Cleared so that an error left over from an earlier call is not logged as the reason for this
    // failure.
    errno = 0;
    // A refused name becomes nullopt without reaching the system and is logged like an unknown
    // one. The temporary byte array lives until the end of this statement, so the pointer stays
    // valid throughout the lookup.
    const auto id = isLookupName(name) ? lookup(name.toLocal8Bit().constData()) : std::nullopt;
    if (!id) {
        qCWarning(ZW_COMMONS_LOG, "Failed to lookup %s %s: %s", what, qPrintable(name), strerror(errno));
        return Id();
    }
    return Id(*id);
}
} // namespace

ZUserId ZUserId::currentUserId()
{
    return ZUserId(getuid());
}

ZUserId ZUserId::currentEffectiveUserId()
{
    return ZUserId(geteuid());
}

ZUserId ZUserId::fromName(const QString &name)
{
    return idFromName<ZUserId>(name, "user", [](const char *n) {
        // A null record means no such account; it becomes nullopt, which idFromName() turns into
        // the warning and an invalid id.
        return withRecord(getpwnam_r, n, [](const passwd *p) {
            return p ? std::optional<uid_t>(p->pw_uid) : std::nullopt;
        });
    });
}

ZGroupId ZGroupId::currentGroupId()
{
    return ZGroupId(getgid());
}

ZGroupId ZGroupId::currentEffectiveGroupId()
{
    return ZGroupId(getegid());
}

ZGroupId ZGroupId::fromName(const QString &name)
{
    return idFromName<ZGroupId>(name, "group", [](const char *n) {
        return withRecord(getgrnam_r, n, [](const group *g) {
            return g ? std::optional<gid_t>(g->gr_gid) : std::nullopt;
        });
    });
}

// The reference-counted data behind ZUser. A default-constructed one is the invalid user: both ids
// are -1, the strings are empty and the property map has no entries.
class ZUserPrivate : public QSharedData
{
public:
    ZUserPrivate() = default;
    explicit ZUserPrivate(const passwd *p)
    {
        // Leaving the defaults in place is what makes a failed lookup an invalid user, so the
        // callers can pass on a null record unchecked.
        if (!p) {
            return;
        }
        uid = p->pw_uid;
        gid = p->pw_gid;
        loginName = fromLocal(p->pw_name);

        // The comment field is "full name,room,work phone,home phone"; every
        // valid user has the four properties, empty where the field is short.
        QStringList parts = fromLocal(p->pw_gecos).split(QLatin1Char(','));
        // Padding keeps the at() calls below in range: "Full Name,12" splits into two parts and
        // gets two empty ones. A missing field splits into one empty part and gets three; parts
        // after the fourth are ignored.
        while (parts.size() < 4) {
            parts.append(QString());
        }
        properties.insert(ZUser::FullName, parts.at(0));
        properties.insert(ZUser::RoomNumber, parts.at(1));
        properties.insert(ZUser::WorkPhone, parts.at(2));
        properties.insert(ZUser::HomePhone, parts.at(3));

        homeDir = ZAccountLookup::homeDirOf(p);
        shell = fromLocal(p->pw_shell);
    }

    // The by... functions return a new object even when nothing is found, never null. The caller
    // owns it and hands it to a shared data pointer, which takes the first reference.
    static ZUserPrivate *byUid(uid_t uid)
    {
        return withRecord(getpwuid_r, uid, [](const passwd *p) {
            return new ZUserPrivate(p);
        });
    }

    static ZUserPrivate *byName(const QString &name)
    {
        return isLookupName(name) ? byName(name.toLocal8Bit().constData()) : new ZUserPrivate;
    }

    static ZUserPrivate *byName(const char *name)
    {
        if (!name) {
            return new ZUserPrivate;
        }
        return withRecord(getpwnam_r, name, [](const passwd *p) {
            return new ZUserPrivate(p);
        });
    }

    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    QString loginName;
    QString homeDir;
    QString shell;
    QMap<ZUser::UserProperty, QVariant> properties;
};

ZUser::ZUser(UIDMode mode)
{
    const uid_t uid = getuid();
    const uid_t euid = geteuid();
    // When the ids differ, LOGNAME and USER are not consulted, as they are matched against the
    // real user id only.
    if (mode == UseEffectiveUID && euid != uid) {
        d = ZUserPrivate::byUid(euid);
        return;
    }
    // Several account names may share one id; the environment says which
    // one the user logged in with.
    for (const char *variable : { "LOGNAME", "USER" }) {
        const QByteArray name = qgetenv(variable);
        if (name.isEmpty()) {
            continue;
        }
        // The smart pointer frees a candidate that is turned down, at the end of its round.
        QExplicitlySharedDataPointer<ZUserPrivate> candidate(ZUserPrivate::byName(name.constData()));
        // The environment is only a hint and counts only if the account has the real id. With real
        // id 1000, a LOGNAME whose account has id 1001 is passed over and USER is tried; an
        // unknown name has id -1 and fails here as well.
        if (candidate->uid == uid) {
            // d takes its own reference before candidate drops its one, so the record outlives
            // this scope.
            d = candidate.data();
            return;
        }
    }
    d = ZUserPrivate::byUid(uid);
}

ZUser::ZUser(uid_t uid)
    : d(ZUserPrivate::byUid(uid))
{ }

ZUser::ZUser(ZUserId uid)
    : d(ZUserPrivate::byUid(uid.nativeId()))
{ }

ZUser::ZUser(const QString &name)
    : d(ZUserPrivate::byName(name))
{ }

ZUser::ZUser(const char *name)
    : d(ZUserPrivate::byName(name))
{ }

ZUser::ZUser(const passwd *p)
    : d(new ZUserPrivate(p))
{ }

// Copying and destroying are defaulted here rather than in the header because the shared pointer
// needs the complete ZUserPrivate to clone or delete it.
ZUser::ZUser(const ZUser &other) = default;
ZUser::ZUser(ZUser &&other) noexcept = default;
ZUser &ZUser::operator=(const ZUser &other) = default;
ZUser::~ZUser() = default;

bool ZUser::operator==(const ZUser &other) const
{
    // An invalid user equals nothing, not even itself, so two failed lookups are never mistaken
    // for the same account.
    return isValid() && other.isValid() && d->uid == other.d->uid;
}

bool ZUser::isValid() const
{
    return d->uid != uid_t(-1);
}

bool ZUser::isSuperUser() const
{
    // An invalid user has id -1, not 0, and so is never taken for the superuser.
    return d->uid == 0;
}

ZUserId ZUser::userId() const
{
    return ZUserId(d->uid);
}

ZGroupId ZUser::groupId() const
{
    return ZGroupId(d->gid);
}

QString ZUser::loginName() const
{
    return d->loginName;
}

QString ZUser::homeDir() const
{
    return d->homeDir;
}

QString ZUser::shell() const
{
    return d->shell;
}

QString ZUser::faceIconPath() const
{
    // Without a login name the path would be the icons directory itself, which could exist and be
    // returned as a picture.
    if (!d->loginName.isEmpty()) {
        const QString accountsIcon = QLatin1String("/var/lib/AccountsService/icons/") + d->loginName;
        if (QFileInfo::exists(accountsIcon)) {
            return accountsIcon;
        }
    }
    const QString faceIcon = d->homeDir + QLatin1String("/.face.icon");
    if (QFileInfo(faceIcon).isReadable()) {
        return faceIcon;
    }
    return QString();
}

QVariant ZUser::property(UserProperty which) const
{
    return d->properties.value(which);
}

namespace
{
// Calls @p use with every group record of the groups of @p user, in the
// order the system gives them, until it returns false.
template<typename Use>
void forEachGroupOf(const QString &loginName, gid_t primary, uint maxCount, Use use)
{
    if (maxCount == 0) {
        return;
    }
    const QByteArray name = loginName.toLocal8Bit();
    QVarLengthArray<gid_t, initialGroupCount> ids(initialGroupCount);
    int count = int(ids.size());
    // On a short buffer getgrouplist() fails and puts the needed size into count. For 130 groups
    // count becomes 130 and the call is repeated with a larger buffer, unless maxCount is 100 or
    // less, as the entries already read are then enough to start from.
    if (getgrouplist(name.constData(), primary, ids.data(), &count) < 0 && count > ids.size()
        && uint(ids.size()) < maxCount) {
        // The user is in more groups than the first buffer holds, and more
        // than it holds were asked for.
        qCDebug(ZW_COMMONS_LOG) << "Buffer was too small: " << ids.size() << ", need" << count;
        ids.resize(count);
        if (getgrouplist(name.constData(), primary, ids.data(), &count) < 0) {
            // The membership may have grown between the two calls; count can then exceed the
            // buffer again, and only the entries that fit are used.
            count = qMin(count, int(ids.size()));
        }
    }
    // Also covers the case where the second call was skipped: count may still be 130 while ids
    // holds 100 entries.
    count = qBound(0, count, int(ids.size()));
    uint appended = 0;
    // Ids without a group record are skipped and do not use up maxCount, so the loop may look at
    // more ids than it reports.
    for (int i = 0; i < count && appended < maxCount; ++i) {
        withRecord(getgrgid_r, ids[i], [&](const group *g) {
            if (g) {
                use(g);
                ++appended;
            }
        });
    }
}

// Calls use with the password record of each listed member of group gid, in list order, up to
// maxCount. An unknown group gives no calls.
template<typename Use>
void forEachMemberOf(gid_t gid, uint maxCount, Use use)
{
    if (maxCount == 0) {
        return;
    }
    withRecord(getgrgid_r, gid, [&](const group *g) {
        if (!g) {
            return;
        }
        uint appended = 0;
        // The member list ends with a null pointer. Names without an account are not counted: with
        // members a, b and c, where b has no account, a maxCount of 2 gives a and c.
        for (char **member = g->gr_mem; member && *member && appended < maxCount; ++member) {
            withRecord(getpwnam_r, *member, [&](const passwd *p) {
                if (p) {
                    use(p);
                    ++appended;
                }
            });
        }
    });
}
} // namespace

QList<ZUserGroup> ZUser::groups(uint maxCount) const
{
    QList<ZUserGroup> result;
    forEachGroupOf(d->loginName, d->gid, maxCount, [&result](const group *g) {
        // Built straight from the record at hand, which saves a second lookup by id.
        result.append(ZUserGroup(g));
    });
    return result;
}

QStringList ZUser::groupNames(uint maxCount) const
{
    QStringList result;
    forEachGroupOf(d->loginName, d->gid, maxCount, [&result](const group *g) {
        result.append(fromLocal(g->gr_name));
    });
    return result;
}

QList<ZUser> ZUser::allUsers(uint maxCount)
{
    Q_UNUSED(maxCount)
    return {};
}

QStringList ZUser::allUserNames(uint maxCount)
{
    Q_UNUSED(maxCount)
    return {};
}

// The reference-counted data behind ZUserGroup; as with users, a null record leaves the id at -1,
// which marks the group invalid.
class ZUserGroupPrivate : public QSharedData
{
public:
    ZUserGroupPrivate() = default;
    explicit ZUserGroupPrivate(const group *g)
    {
        if (g) {
            gid = g->gr_gid;
            name = fromLocal(g->gr_name);
        }
    }

    gid_t gid = gid_t(-1);
    QString name;
};

// Takes the primary group from the account's password record, not from getgid(), so it can differ
// from the group the process currently runs with.
ZUserGroup::ZUserGroup(ZUser::UIDMode mode)
    : ZUserGroup(ZUser(mode).groupId())
{ }

ZUserGroup::ZUserGroup(gid_t gid)
    : d(withRecord(getgrgid_r, gid, [](const group *g) {
        return new ZUserGroupPrivate(g);
    }))
{ }

ZUserGroup::ZUserGroup(ZGroupId gid)
    : ZUserGroup(gid.nativeId())
{ }

// A refused name is passed on as null, which gives an invalid group without a lookup. The
// converted bytes live until the delegated constructor has finished.
ZUserGroup::ZUserGroup(const QString &name)
    : ZUserGroup(isLookupName(name) ? name.toLocal8Bit().constData() : nullptr)
{ }

ZUserGroup::ZUserGroup(const char *name)
    : d(name ? withRecord(getgrnam_r, name,
                          [](const group *g) {
                              return new ZUserGroupPrivate(g);
                          })
             : new ZUserGroupPrivate)
{ }

ZUserGroup::ZUserGroup(const group *g)
    : d(new ZUserGroupPrivate(g))
{ }

ZUserGroup::ZUserGroup(const ZUserGroup &other) = default;
ZUserGroup::ZUserGroup(ZUserGroup &&other) noexcept = default;
ZUserGroup &ZUserGroup::operator=(const ZUserGroup &other) = default;
ZUserGroup::~ZUserGroup() = default;

bool ZUserGroup::operator==(const ZUserGroup &other) const
{
    // As with users, invalid groups are unequal to everything, themselves included.
    return isValid() && other.isValid() && d->gid == other.d->gid;
}

bool ZUserGroup::isValid() const
{
    return d->gid != gid_t(-1);
}

ZGroupId ZUserGroup::groupId() const
{
    return ZGroupId(d->gid);
}

QString ZUserGroup::name() const
{
    return d->name;
}

QList<ZUser> ZUserGroup::users(uint maxCount) const
{
    QList<ZUser> result;
    forEachMemberOf(d->gid, maxCount, [&result](const passwd *p) {
        result.append(ZUser(p));
    });
    return result;
}

QStringList ZUserGroup::userNames(uint maxCount) const
{
    QStringList result;
    forEachMemberOf(d->gid, maxCount, [&result](const passwd *p) {
        // Takes the name from the password record rather than the member list, so members without
        // an account are missing here just as in users().
        result.append(fromLocal(p->pw_name));
    });
    return result;
}

QList<ZUserGroup> ZUserGroup::allGroups(uint maxCount)
{
    Q_UNUSED(maxCount)
    return {};
}

QStringList ZUserGroup::allGroupNames(uint maxCount)
{
    Q_UNUSED(maxCount)
    return {};
}
