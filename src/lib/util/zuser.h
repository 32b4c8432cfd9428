#ifndef ZUSER_H
#define ZUSER_H

#include <zw6commons_export.h>

#include <QtCore/qlist.h>
#include <QtCore/qshareddata.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qvariant.h>

#include <climits>
#include <sys/types.h>

struct passwd;
struct group;
class ZUserGroup;
class ZUserPrivate;
class ZUserGroupPrivate;

/**
 * The common part of ZUserId and ZGroupId: a platform id, where the value
 * with all bits set marks an invalid id.
 */
template<typename Derived, typename T>
class ZAccountId
{
public:
    /** The platform's id type (uid_t or gid_t). */
    using NativeType = T;

    /** An invalid id. */
    constexpr ZAccountId() = default;
    /** Wraps the platform id @p id; T(-1) gives an invalid id. */
    constexpr explicit ZAccountId(T id)
        : m_id(id)
    { }

    /** Whether the id is not the invalid value. */
    constexpr bool isValid() const { return m_id != T(-1); }
    /** The platform id; T(-1) when invalid. */
    constexpr T nativeId() const { return m_id; }
    /** The id as a decimal number, or an empty string when invalid. */
    QString toString() const { return isValid() ? QString::number(m_id) : QString(); }

    /** Whether both ids hold the same value (two invalid ids are equal). */
    friend constexpr bool operator==(const Derived &a, const Derived &b) { return a.m_id == b.m_id; }
    /** Whether the ids differ. */
    friend constexpr bool operator!=(const Derived &a, const Derived &b) { return a.m_id != b.m_id; }

private:
    T m_id = T(-1);
};

/** A user id of the operating system. */
class ZW6COMMONS_EXPORT ZUserId : public ZAccountId<ZUserId, uid_t>
{
public:
    using ZAccountId::ZAccountId;

    /** The real user id of the process. */
    static ZUserId currentUserId();
    /** The effective user id of the process. */
    static ZUserId currentEffectiveUserId();
    /**
     * The id of the user with login name @p name, or an invalid id. An empty
     * name gives an invalid id at once; an unknown name logs a warning.
     */
    static ZUserId fromName(const QString &name);
};

/** A group id of the operating system. */
class ZW6COMMONS_EXPORT ZGroupId : public ZAccountId<ZGroupId, gid_t>
{
public:
    using ZAccountId::ZAccountId;

    /** The real group id of the process. */
    static ZGroupId currentGroupId();
    /** The effective group id of the process. */
    static ZGroupId currentEffectiveGroupId();
    /**
     * The id of the group named @p name, or an invalid id. An empty name gives
     * an invalid id at once; an unknown name logs a warning.
     */
    static ZGroupId fromName(const QString &name);
};

/**
 * One user account of the operating system, read from the password
 * database. Nothing is ever written to the database.
 *
 * A lookup that fails gives an invalid user: isValid() is false, the strings
 * are empty and there are no properties. Copies share their data.
 *
 * Every lookup of ZUser, ZUserGroup, ZUserId and ZGroupId uses the
 * reentrant functions of the system library with a buffer of its own, so
 * they may run in several threads at once. A record larger than the buffer
 * size the system suggests is read again with a larger buffer.
 */
class ZW6COMMONS_EXPORT ZUser
{
public:
    /** Which id describes the current user. */
    enum UIDMode {
        UseEffectiveUID = 0, ///< the effective user id (the default)
        UseRealUserID = 1, ///< the real user id
    };

    /** The parts of the account's comment (GECOS) field. */
    enum UserProperty {
        FullName = 0, ///< the user's full name
        RoomNumber = 1, ///< the room number
        WorkPhone = 2, ///< the work telephone number
        HomePhone = 3, ///< the home telephone number
    };

    /**
     * The current user. With UseEffectiveUID a differing effective user id
     * wins; otherwise the account named by LOGNAME, then USER, is taken when
     * it has the real user id (so the right name is found when several
     * accounts share an id), else the account of the real user id.
     */
    explicit ZUser(UIDMode mode = UseEffectiveUID);
    /** The user with id @p uid. */
    explicit ZUser(uid_t uid);
    /** The user with id @p uid. */
    explicit ZUser(ZUserId uid);
    /** The user with login name @p name (in the local 8-bit encoding). */
    explicit ZUser(const QString &name);
    /** The user with login name @p name; null gives an invalid user. */
    explicit ZUser(const char *name);
    /** The user described by the password record @p p, copied at once; null gives an invalid user. */
    explicit ZUser(const passwd *p);
    /** Shares the data of @p other. */
    ZUser(const ZUser &other);
    /** Takes over the record of @p other, which can then only be assigned to or destroyed. */
    ZUser(ZUser &&other) noexcept;
    /** Shares the data of @p other. */
    ZUser &operator=(const ZUser &other);
    /** Takes over the record of @p other, which receives this object's record in exchange. */
    ZUser &operator=(ZUser &&other) noexcept
    {
        swap(other);
        return *this;
    }
    /** Releases this copy's share of the data. */
    ~ZUser();

    /** Exchanges the records of this object and @p other; never fails. */
    void swap(ZUser &other) noexcept { d.swap(other.d); }

    /** True when both users are valid and have the same user id; login names are not compared. */
    bool operator==(const ZUser &other) const;
    /** The negation of operator==. */
    bool operator!=(const ZUser &other) const { return !operator==(other); }

    /** Whether the account was found. */
    bool isValid() const;
    /** Whether the user id is 0. */
    bool isSuperUser() const;
    /** The user id; invalid for an invalid user. */
    ZUserId userId() const;
    /** The primary group id of the account. */
    ZGroupId groupId() const;
    /** The login name. */
    QString loginName() const;
    /**
     * The home directory. For the process's own user (real and effective
     * id) the HOME environment variable when it is set and not empty,
     * otherwise the account's home directory.
     */
    QString homeDir() const;
    /** The login shell. */
    QString shell() const;
    /**
     * The path of the user's picture: the AccountsService icon when there is
     * one, else a readable ~/.face.icon, else an empty string.
     */
    QString faceIconPath() const;
    /**
     * A part of the account's comment field. A valid user has all four
     * properties (possibly empty strings); an invalid user has none, which
     * gives an invalid QVariant.
     */
    QVariant property(UserProperty which) const;

    /** The groups the user belongs to, at most @p maxCount of them. */
    QList<ZUserGroup> groups(uint maxCount = UINT_MAX) const;
    /** The names of the groups the user belongs to, at most @p maxCount. */
    QStringList groupNames(uint maxCount = UINT_MAX) const;

    /** The account database is not enumerated: always an empty list. */
    static QList<ZUser> allUsers(uint maxCount = UINT_MAX);
    /** The account database is not enumerated: always an empty list. */
    static QStringList allUserNames(uint maxCount = UINT_MAX);

private:
    QSharedDataPointer<ZUserPrivate> d;
};

Q_DECLARE_SHARED(ZUser)

/**
 * One group of the operating system, read from the group database. Nothing
 * is ever written to the database.
 *
 * A lookup that fails gives an invalid group: isValid() is false and the
 * name is empty. Copies share their data.
 */
class ZW6COMMONS_EXPORT ZUserGroup
{
public:
    /** The primary group of ZUser(@p mode). */
    explicit ZUserGroup(ZUser::UIDMode mode = ZUser::UseEffectiveUID);
    /** The group with id @p gid. */
    explicit ZUserGroup(gid_t gid);
    /** The group with id @p gid. */
    explicit ZUserGroup(ZGroupId gid);
    /** The group named @p name (in the local 8-bit encoding). */
    explicit ZUserGroup(const QString &name);
    /** The group named @p name; null gives an invalid group. */
    explicit ZUserGroup(const char *name);
    /** The group described by the record @p g, copied at once; null gives an invalid group. */
    explicit ZUserGroup(const group *g);
    /** Shares the data of @p other. */
    ZUserGroup(const ZUserGroup &other);
    /** Takes over the record of @p other, which can then only be assigned to or destroyed. */
    ZUserGroup(ZUserGroup &&other) noexcept;
    /** Shares the data of @p other. */
    ZUserGroup &operator=(const ZUserGroup &other);
    /** Takes over the record of @p other, which receives this object's record in exchange. */
    ZUserGroup &operator=(ZUserGroup &&other) noexcept
    {
        swap(other);
        return *this;
    }
    /** Releases this copy's share of the data. */
    ~ZUserGroup();

    /** Exchanges the records of this object and @p other; never fails. */
    void swap(ZUserGroup &other) noexcept { d.swap(other.d); }

    /** True when both groups are valid and have the same group id. */
    bool operator==(const ZUserGroup &other) const;
    /** The negation of operator==. */
    bool operator!=(const ZUserGroup &other) const { return !operator==(other); }

    /** Whether the group was found. */
    bool isValid() const;
    /** The group id; invalid for an invalid group. */
    ZGroupId groupId() const;
    /** The group name. */
    QString name() const;

    /**
     * The users listed as members of the group, at most @p maxCount. Users
     * whose primary group this is but who are not listed are not included.
     */
    QList<ZUser> users(uint maxCount = UINT_MAX) const;
    /** The login names of the listed members, at most @p maxCount. */
    QStringList userNames(uint maxCount = UINT_MAX) const;

    /** The group database is not enumerated: always an empty list. */
    static QList<ZUserGroup> allGroups(uint maxCount = UINT_MAX);
    /** The group database is not enumerated: always an empty list. */
    static QStringList allGroupNames(uint maxCount = UINT_MAX);

private:
    QSharedDataPointer<ZUserGroupPrivate> d;
};

Q_DECLARE_SHARED(ZUserGroup)

#endif
