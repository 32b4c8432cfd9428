/*
 * Checks user and group lookups against what the system's own tools report: getent and id give the
 * expected records, and the library's answers must match them field by field. Tests that depend on
 * HOME, LOGNAME or USER change the real process environment, so they hold an EnvironmentGuard that
 * puts the old values back on every way out. Situations the test process cannot create in itself,
 * such as differing real and effective ids or oversized database records, run in a second process
 * whose output or exit code is then judged. Where the system lacks a tool, an account or a
 * permission, the test skips instead of failing.
 */
#include <ZUser>

#include "../valuesemantics.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qprocess.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace
{
// The output of a system tool, without the final newline.
QString run(const QString &program, const QStringList &arguments)
{
    // A tool that cannot be started, takes over ten seconds or exits with an error gives the same
    // empty string as one that prints nothing, so callers cannot tell these cases apart.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        return QString();
    }
    // Trimming strips white space from both ends, not just the newline, so a field at the very
    // start or end of the output loses its outer blanks too.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QStringList getent(const QString &database, const QString &key)
{
    // Splitting an empty string gives a list with one empty element, never an empty list. Callers
    // therefore recognise a failed lookup by the field count: 7 for a passwd record, 4 for a group
    // record.
    return run(QStringLiteral("getent"), { database, key }).split(QLatin1Char(':'));
}

QList<uint> sortedIds(const QStringList &numbers)
{
    QList<uint> ids;
    for (const QString &number : numbers) {
        ids.append(number.toUInt());
    }
    // std::unique only drops neighbours that are equal, so the sort has to come first: 27, 0, 27
    // becomes 0, 27, 27 and then 0, 27.
    std::sort(ids.begin(), ids.end());
    const auto last = std::unique(ids.begin(), ids.end());
    ids.resize(last - ids.begin());
    return ids;
}

// Remembers the named environment variables when constructed and restores them when destroyed.
// This also covers the early returns that QCOMPARE, QVERIFY and QSKIP make from the middle of a
// test.
class EnvironmentGuard
{
public:
    explicit EnvironmentGuard(std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            // The set flag is kept beside the value because qgetenv returns an empty array both
            // for an unset variable and for an empty one, and the two must be restored
            // differently.
            m_saved.append({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
        }
    }
    ~EnvironmentGuard()
    {
        for (const Saved &saved : std::as_const(m_saved)) {
            if (saved.set) {
                qputenv(saved.name, saved.value);
            } else {
                qunsetenv(saved.name);
            }
        }
    }

private:
    struct Saved {
        // Only the pointer is stored, so the name has to outlive the guard; string literals do.
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

// A message handler is a plain function pointer and cannot carry state, so the captured texts live
// in a static list that both the handler and the test reach through this function. The list
// outlasts a test, so clear it before use.
QStringList &capturedMessages()
{
    static QStringList list;
    return list;
}
// While installed it takes the place of the normal output: messages are collected whatever their
// type and are not printed.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages().append(message);
}
} // namespace

class ZUserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void matchesDatabase_data();
    void matchesDatabase();
    void currentUser();
    void effectiveUser();
    void environmentNames();
    void homeDirectory();
    void comment_data();
    void comment();
    void invalid();
    void moveAndSwap();
    void groupsOfUser();
    void groupRecords();
    void groupMembers();
    void idsFromNames();
    void largeRecords();
    void faceIcon();
};

void ZUserTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (run(QStringLiteral("getent"), { QStringLiteral("passwd"), QStringLiteral("root") }).isEmpty()) {
        // A skip in initTestCase() skips all the test functions, which is wanted here because the
        // expected values come from getent.
        QSKIP("getent is not available");
    }
}

void ZUserTest::matchesDatabase_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("current user") << run(QStringLiteral("id"), { QStringLiteral("-un") });
    QTest::newRow("root") << QStringLiteral("root");
}

// Every way of naming an account gives the record that getent reports.
void ZUserTest::matchesDatabase()
{
    QFETCH(QString, name);
    const QStringList record = getent(QStringLiteral("passwd"), name);
    // Fields are name, password, user id, group id, comment, home and shell. The check also guards
    // the at() calls below, as a failed lookup has just one field.
    QCOMPARE(record.size(), 7);
    const uint uid = record.at(2).toUInt();

    // The HOME rule applies to the process's own user only: make it agree.
    EnvironmentGuard guard{ "HOME" };
    qputenv("HOME", record.at(5).toLocal8Bit());

    // The elements of a braced list are evaluated from left to right. getpwnam returns a pointer
    // to storage that later lookups may overwrite, and as the last element it is read before
    // another lookup can follow.
    const QList<ZUser> users{ ZUser(name), ZUser(name.toLocal8Bit().constData()), ZUser(uid_t(uid)),
                              ZUser(ZUserId(uid)), ZUser(getpwnam(name.toLocal8Bit().constData())) };
    for (const ZUser &user : users) {
        QVERIFY(user.isValid());
        QCOMPARE(user.loginName(), record.at(0));
        QCOMPARE(user.userId().nativeId(), uid);
        QCOMPARE(user.groupId().nativeId(), record.at(3).toUInt());
        QCOMPARE(user.homeDir(), record.at(5));
        QCOMPARE(user.shell(), record.at(6));
        // The full name is the comment field up to its first comma, so "Ada,R 12" would give
        // "Ada".
        QCOMPARE(user.property(ZUser::FullName), QVariant(record.at(4).section(QLatin1Char(','), 0, 0)));
        QCOMPARE(user.isSuperUser(), uid == 0);
        QCOMPARE(user, users.first());
    }
    QCOMPARE(ZUserId::fromName(name).nativeId(), uid);
}

void ZUserTest::currentUser()
{
    EnvironmentGuard guard{ "LOGNAME", "USER" };
    // Without these two variables the login name has to come from the user id alone, so the
    // environment cannot influence the result.
    qunsetenv("LOGNAME");
    qunsetenv("USER");
    const uint uid = run(QStringLiteral("id"), { QStringLiteral("-u") }).toUInt();
    const uint gid = run(QStringLiteral("id"), { QStringLiteral("-g") }).toUInt();
    // Both modes must give the same answer since the test process runs with equal real and
    // effective ids. effectiveUser() covers the case where they differ.
    for (ZUser::UIDMode mode : { ZUser::UseEffectiveUID, ZUser::UseRealUserID }) {
        const ZUser user(mode);
        QCOMPARE(user.userId().nativeId(), uid);
        QCOMPARE(user.groupId().nativeId(), gid);
        QCOMPARE(user.loginName(), run(QStringLiteral("id"), { QStringLiteral("-un") }));
    }
    QCOMPARE(ZUserId::currentUserId().nativeId(), uid);
    QCOMPARE(ZUserId::currentEffectiveUserId().nativeId(), uid);
    QCOMPARE(ZGroupId::currentGroupId().nativeId(), gid);
    QCOMPARE(ZGroupId::currentEffectiveGroupId().nativeId(), gid);
    QCOMPARE(ZUserGroup().groupId().nativeId(), gid);
    QCOMPARE(ZUserGroup(ZUser::UseRealUserID), ZUserGroup(gid_t(gid)));
}

// A process whose effective user differs from its real one: a real second
// process that switches its effective id.
void ZUserTest::effectiveUser()
{
    if (geteuid() != 0) {
        QSKIP("switching the effective user needs root");
    }
    const QStringList daemon = getent(QStringLiteral("passwd"), QStringLiteral("daemon"));
    if (daemon.size() != 7) {
        QSKIP("no daemon account");
    }
    // Looked up by id, not by name, as the account with id 0 may have another name.
    const QString root = getent(QStringLiteral("passwd"), QStringLiteral("0")).value(0);
    EnvironmentGuard guard{ "HOME" };
    // A path that no record is expected to hold: if the probe took its home from HOME, the third
    // line would show it.
    qputenv("HOME", "/nonexistent-home");
    const QStringList lines = run(QStringLiteral(EUIDPROBE_PATH), { daemon.at(2) }).split(QLatin1Char('\n'));
    // The effective user's home comes from its record: HOME belongs to the
    // process's user only when real and effective ids agree.
    QCOMPARE(lines, (QStringList{ daemon.at(0), root, daemon.at(5) }));
}

// LOGNAME and USER are believed only when they name an account of the
// process's user id.
void ZUserTest::environmentNames()
{
    EnvironmentGuard guard{ "LOGNAME", "USER" };
    const QString me = run(QStringLiteral("id"), { QStringLiteral("-un") });
    // Any account with a different user id will do. Root serves unless the test itself runs as
    // root, and daemon is taken then.
    const QString other = me == QLatin1String("root") ? QStringLiteral("daemon") : QStringLiteral("root");
    if (!ZUser(other).isValid()) {
        QSKIP("no second account to name");
    }
    // First case: LOGNAME names an existing account with the wrong id and there is no USER to fall
    // back on.
    qputenv("LOGNAME", other.toLocal8Bit());
    qunsetenv("USER");
    QCOMPARE(ZUser(ZUser::UseRealUserID).loginName(), me);
    // Second case: USER is right while LOGNAME is still wrong, so a bad LOGNAME must not decide
    // the result.
    qputenv("USER", me.toLocal8Bit());
    QCOMPARE(ZUser(ZUser::UseRealUserID).loginName(), me);
    // Third case: one name has no account and the other has the wrong id, so both must be passed
    // over. This one goes through the default constructor.
    qputenv("LOGNAME", "nosuchuser9");
    qputenv("USER", other.toLocal8Bit());
    QCOMPARE(ZUser().loginName(), me);
}

void ZUserTest::homeDirectory()
{
    EnvironmentGuard guard{ "HOME" };
    const QString me = run(QStringLiteral("id"), { QStringLiteral("-un") });
    const QString recordHome = getent(QStringLiteral("passwd"), me).value(5);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    qputenv("HOME", dir.path().toLocal8Bit());
    QCOMPARE(ZUser(me).homeDir(), dir.path());
    QCOMPARE(ZUser().homeDir(), dir.path());
    // A HOME that is set but empty counts like one that is not set: the home falls back to the
    // record.
    qputenv("HOME", QByteArray());
    QCOMPARE(ZUser(me).homeDir(), recordHome);
    qunsetenv("HOME");
    QCOMPARE(ZUser(me).homeDir(), recordHome);

    // Other accounts always have their record's home.
    qputenv("HOME", dir.path().toLocal8Bit());
    const QString other = me == QLatin1String("root") ? QStringLiteral("daemon") : QStringLiteral("root");
    const QStringList otherRecord = getent(QStringLiteral("passwd"), other);
    if (otherRecord.size() == 7) {
        QCOMPARE(ZUser(other).homeDir(), otherRecord.at(5));
    }
}

void ZUserTest::comment_data()
{
    QTest::addColumn<QByteArray>("gecos");
    QTest::addColumn<QStringList>("properties");

    QTest::newRow("all four") << QByteArray("Ada Lovelace,R 12,555-1,555-2")
                              << QStringList{ QStringLiteral("Ada Lovelace"), QStringLiteral("R 12"),
                                              QStringLiteral("555-1"), QStringLiteral("555-2") };
    QTest::newRow("name only") << QByteArray("Ada") << QStringList{ QStringLiteral("Ada"), {}, {}, {} };
    // Splits into "", "", "x", "" and "y". The first four are name, room, work phone and home
    // phone; the fifth part belongs to no property and is ignored.
    QTest::newRow("empty parts kept") << QByteArray(",,x,,y")
                                      << QStringList{ QString(), QString(), QStringLiteral("x"), QString() };
    // A default constructed QByteArray is null, which comment() turns into a null comment pointer
    // in the record.
    QTest::newRow("empty") << QByteArray() << QStringList{ {}, {}, {}, {} };
}

void ZUserTest::comment()
{
    QFETCH(QByteArray, gecos);
    QFETCH(QStringList, properties);

    // The passwd fields are non-const char pointers, hence writable arrays instead of literals.
    // They are locals of the test and stay alive as long as the records that point into them.
    QByteArray name("someone"), dir("/nonexistent"), shell("/bin/false"), password("x");
    passwd record{};
    record.pw_name = name.data();
    record.pw_passwd = password.data();
    record.pw_uid = 4242;
    record.pw_gid = 4343;
    // QByteArray::data() does not return null even for a null array, so the null pointer has to be
    // passed explicitly to exercise a record without a comment.
    record.pw_gecos = gecos.isNull() ? nullptr : gecos.data();
    record.pw_dir = dir.data();
    record.pw_shell = shell.data();

    const ZUser user(&record);
    QVERIFY(user.isValid());
    // Another account name with the same id is the same user.
    QByteArray otherName("someone-else");
    passwd other = record;
    other.pw_name = otherName.data();
    // Equality goes by user id: both records have 4242, so they are equal although their login
    // names differ.
    QCOMPARE(ZUser(&other), user);
    QCOMPARE(ZUser(&other).loginName(), QStringLiteral("someone-else"));
    QCOMPARE(user.loginName(), QStringLiteral("someone"));
    QCOMPARE(user.userId(), ZUserId(4242));
    QCOMPARE(user.groupId(), ZGroupId(4343));
    QCOMPARE(user.homeDir(), QStringLiteral("/nonexistent"));
    QCOMPARE(user.shell(), QStringLiteral("/bin/false"));
    const ZUser::UserProperty which[] = { ZUser::FullName, ZUser::RoomNumber, ZUser::WorkPhone, ZUser::HomePhone };
    for (int i = 0; i < 4; ++i) {
        const QVariant value = user.property(which[i]);
        // For a valid user a missing part is still a QVariant holding an empty string. An invalid
        // user gives an invalid QVariant instead, as invalid() checks.
        QCOMPARE(value.typeId(), QMetaType::QString);
        QCOMPARE(value.toString(), properties.at(i));
    }
}

void ZUserTest::invalid()
{
    // A name cut short at a NUL would find another account.
    const QString cutShort = QStringLiteral("root") + QChar(u'\0') + QStringLiteral("x");
    const QList<ZUser> users{ ZUser(QStringLiteral("nosuchuser9")), ZUser(static_cast<const char *>(nullptr)),
                              ZUser(static_cast<const passwd *>(nullptr)), ZUser(ZUserId()), ZUser(cutShort) };
    for (const ZUser &user : users) {
        QVERIFY(!user.isValid());
        QVERIFY(!user.isSuperUser());
        QVERIFY(!user.userId().isValid());
        QVERIFY(!user.groupId().isValid());
        QVERIFY(user.loginName().isEmpty());
        QVERIFY(user.homeDir().isEmpty());
        QVERIFY(!user.property(ZUser::FullName).isValid());
        QVERIFY(user.groups().isEmpty());
        // In the first round the user is compared with itself, and even then the two must differ.
        QVERIFY(user != users.first()); // invalid users never compare equal
    }
    QVERIFY(!ZUserGroup(QStringLiteral("nosuchgroup9")).isValid());
    QVERIFY(!ZUserGroup(static_cast<const char *>(nullptr)).isValid());
    QVERIFY(!ZUserGroup(cutShort).isValid());
    QVERIFY(!ZUserId::fromName(cutShort).isValid());
    QVERIFY(!ZGroupId::fromName(cutShort).isValid());
    QVERIFY(ZUserGroup(static_cast<const group *>(nullptr)) != ZUserGroup(static_cast<const group *>(nullptr)));
    // No listing is expected here even though root can be looked up: the static functions return
    // empty lists, with or without a limit.
    QVERIFY(ZUser::allUsers().isEmpty());
    QVERIFY(ZUser::allUserNames(5).isEmpty());
    QVERIFY(ZUserGroup::allGroups().isEmpty());
    QVERIFY(ZUserGroup::allGroupNames(5).isEmpty());
}

void ZUserTest::moveAndSwap()
{
    // One valid and one invalid object are passed. The lambda supplies a string to compare by,
    // since operator== cannot confirm that an invalid user kept its state: invalid users are never
    // equal.
    verifyValueSemantics(ZUser("root"), ZUser(static_cast<const char *>(nullptr)), [](const ZUser &user) {
        return user.loginName();
    });
    // A failed check inside a called function returns only from that function, so the caller has
    // to ask before it goes on.
    if (QTest::currentTestFailed()) {
        return;
    }
    verifyValueSemantics(ZUserGroup("root"), ZUserGroup(static_cast<const char *>(nullptr)),
                         [](const ZUserGroup &group) {
                             return group.name();
                         });
}

// The groups of a user are those that id reports.
void ZUserTest::groupsOfUser()
{
    const QString me = run(QStringLiteral("id"), { QStringLiteral("-un") });
    for (const QString &name : { me, QStringLiteral("root") }) {
        const ZUser user(name);
        const QList<uint> expected
            = sortedIds(run(QStringLiteral("id"), { QStringLiteral("-G"), name }).split(QLatin1Char(' ')));
        // Ids are collected as text so that sortedIds() can treat both sides alike. Order and
        // duplicates are thereby left out of the comparison.
        QStringList ids;
        const QList<ZUserGroup> groups = user.groups();
        for (const ZUserGroup &group : groups) {
            QVERIFY(group.isValid());
            ids.append(QString::number(group.groupId().nativeId()));
        }
        QCOMPARE(sortedIds(ids), expected);

        QStringList expectedNames = run(QStringLiteral("id"), { QStringLiteral("-Gn"), name }).split(QLatin1Char(' '));
        QStringList names = user.groupNames();
        expectedNames.sort();
        names.sort();
        names.removeDuplicates();
        expectedNames.removeDuplicates();
        QCOMPARE(names, expectedNames);

        // A limit of 0 means no groups at all, not an unlimited number.
        QVERIFY(user.groups(0).isEmpty());
        QVERIFY(user.groupNames(0).isEmpty());
        QCOMPARE(user.groups(1).size(), 1);
        QCOMPARE(user.groupNames(1).size(), 1);
    }
}

void ZUserTest::groupRecords()
{
    const QStringList record = getent(QStringLiteral("group"), QStringLiteral("root"));
    QCOMPARE(record.size(), 4);
    const uint gid = record.at(2).toUInt();
    const QList<ZUserGroup> groups{ ZUserGroup(QStringLiteral("root")), ZUserGroup("root"), ZUserGroup(gid_t(gid)),
                                    ZUserGroup(ZGroupId(gid)), ZUserGroup(getgrnam("root")) };
    for (const ZUserGroup &group : groups) {
        QVERIFY(group.isValid());
        QCOMPARE(group.name(), QStringLiteral("root"));
        QCOMPARE(group.groupId().nativeId(), gid);
        QCOMPARE(group, groups.first());
    }
    QCOMPARE(ZGroupId::fromName(QStringLiteral("root")).nativeId(), gid);
}

// The members of a group are those that the group record lists.
void ZUserTest::groupMembers()
{
    const QStringList lines = run(QStringLiteral("getent"), { QStringLiteral("group") }).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // Lines that are not a full group record, and groups with an empty member list, offer
        // nothing to compare.
        if (fields.size() != 4 || fields.at(3).isEmpty()) {
            continue;
        }
        QStringList expected;
        for (const QString &member : fields.at(3).split(QLatin1Char(','))) {
            // A group may list names that have no account. The library leaves these out, so the
            // expected list drops them too but keeps the record's order.
            if (ZUser(member).isValid()) {
                expected.append(member);
            }
        }
        const ZUserGroup group(fields.at(0));
        QCOMPARE(group.userNames(), expected);
        QStringList names;
        const QList<ZUser> users = group.users();
        for (const ZUser &user : users) {
            names.append(user.loginName());
        }
        QCOMPARE(names, expected);
        QVERIFY(group.users(0).isEmpty());
        // mid() instead of at(0), because the expected list is empty when none of the listed
        // members has an account.
        QCOMPARE(group.userNames(1), expected.mid(0, 1));
        // The first group that lists members is enough; the skip below is reached only if there is
        // none.
        return;
    }
    QSKIP("no group on this system lists members");
}

void ZUserTest::idsFromNames()
{
    capturedMessages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const ZUserId noUser = ZUserId::fromName(QString());
    const ZGroupId noGroup = ZGroupId::fromName(QString());
    // A copy taken between the two pairs of lookups, so messages from the unknown names below
    // cannot appear in it.
    const QStringList afterEmpty = capturedMessages();
    const ZUserId unknownUser = ZUserId::fromName(QStringLiteral("nosuchuser9"));
    const ZGroupId unknownGroup = ZGroupId::fromName(QStringLiteral("nosuchgroup9"));
    // Restored before the first check, because a failing check returns at once and would leave the
    // capturing handler installed for the tests that follow.
    qInstallMessageHandler(previous);

    QVERIFY(!noUser.isValid());
    QVERIFY(!noGroup.isValid());
    QCOMPARE(afterEmpty, QStringList()); // an empty name is not looked up
    QVERIFY(!unknownUser.isValid());
    QVERIFY(!unknownGroup.isValid());
    // One warning for each unknown name, in the order of the lookups: user first, then group.
    QCOMPARE(capturedMessages().size(), 2);
    QVERIFY2(capturedMessages().at(0).startsWith(QLatin1String("Failed to lookup user nosuchuser9: ")),
             qPrintable(capturedMessages().at(0)));
    QVERIFY2(capturedMessages().at(1).startsWith(QLatin1String("Failed to lookup group nosuchgroup9: ")),
             qPrintable(capturedMessages().at(1)));
    QCOMPARE(ZUserId(5).toString(), QStringLiteral("5"));
    QCOMPARE(ZUserId().toString(), QString());
    // The id -1, converted to the unsigned uid_t, is the invalid id, so it equals a default
    // constructed one.
    QVERIFY(ZUserId() == ZUserId(uid_t(-1)));
}

namespace
{
// An account and a group whose records are far larger than the buffer size
// the system suggests (1024 bytes with glibc): a long comment, and a member
// list of names without accounts that ends with the account.
constexpr uint largeId = 4242420;
const char largeUser[] = "zw6large";
const char largeGroup[] = "zw6largegroup";
constexpr int largeFullNameSize = 5000;
constexpr int largeMemberCount = 2000;

// Builds zw6nobody0 to zw6nobody1999 followed by the real account, joined by commas: 26898 bytes
// in all. With the account at the very end, it is found only if the list was read to its end.
QByteArray largeGroupMembers()
{
    QByteArrayList members;
    for (int i = 0; i < largeMemberCount; ++i) {
        members.append("zw6nobody" + QByteArray::number(i));
    }
    members.append(largeUser);
    return members.join(',');
}

// What the second process checks, with the large records in its databases.
void verifyLargeRecords()
{
    const QString name = QString::fromLatin1(largeUser);
    const QString groupName = QString::fromLatin1(largeGroup);
    // By name and by id, since these are separate lookups and each has to cope with the large
    // record.
    for (const ZUser &user : { ZUser(name), ZUser(uid_t(largeId)) }) {
        QVERIFY(user.isValid());
        QCOMPARE(user.loginName(), name);
        QCOMPARE(user.userId().nativeId(), largeId);
        QCOMPARE(user.property(ZUser::FullName).toString(), QString(largeFullNameSize, QLatin1Char('n')));
        QCOMPARE(user.property(ZUser::RoomNumber).toString(), QStringLiteral("room"));
    }
    QCOMPARE(ZUserId::fromName(name).nativeId(), largeId);
    for (const ZUserGroup &group : { ZUserGroup(groupName), ZUserGroup(gid_t(largeId)) }) {
        QVERIFY(group.isValid());
        QCOMPARE(group.name(), groupName);
        QCOMPARE(group.groupId().nativeId(), largeId);
        // The 2000 names without an account are dropped, which leaves the one at the end of the
        // list.
        QCOMPARE(group.userNames(), QStringList{ name });
        QCOMPARE(group.users().size(), 1);
    }
    QCOMPARE(ZGroupId::fromName(groupName).nativeId(), largeId);
    QVERIFY2(ZUser(name).groupNames().contains(groupName), qPrintable(ZUser(name).groupNames().join(u' ')));
}
} // namespace

// Records that do not fit the first buffer are read whole: a real second
// process (this test again) in its own mount namespace, where copies of the
// password and group files with large records are mounted over the system's.
void ZUserTest::largeRecords()
{
    // The variable marks the child process started further down. It must be tested first,
    // otherwise the child would start a child of its own.
    if (qEnvironmentVariableIsSet("ZW6_USERTEST_LARGE_RECORDS")) {
        verifyLargeRecords();
        return;
    }
    // A trial run: -r maps the user to root in a new user namespace and -m adds a mount namespace.
    // A missing unshare program also gives a nonzero result and leads to the skip.
    if (QProcess::execute(QStringLiteral("unshare"), { QStringLiteral("-rm"), QStringLiteral("true") }) != 0) {
        QSKIP("no user and mount namespaces here");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray id = QByteArray::number(largeId);
    // User id and group id are the same number, so the large group is the account's primary group
    // as well as one that lists it. The comment part holds 5000 letters, then "room" and two empty
    // phone numbers.
    const QByteArray passwdLine = QByteArray(largeUser) + ":x:" + id + ':' + id + ':'
        + QByteArray(largeFullNameSize, 'n') + ",room,,:/nonexistent:/bin/sh\n";
    const QByteArray groupLine = QByteArray(largeGroup) + ":x:" + id + ':' + largeGroupMembers() + '\n';
    for (const auto &[systemFile, added] :
         { std::pair{ "/etc/passwd", passwdLine }, std::pair{ "/etc/group", groupLine } }) {
        QFile original(QString::fromLatin1(systemFile));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The copies are named passwd and group, the names the script below mounts. Both files
        // close at the end of each round, which flushes them before the child starts.
        QFile copy(dir.filePath(QFileInfo(original).fileName()));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QVERIFY(copy.write(original.readAll() + added) > 0);
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZW6_USERTEST_LARGE_RECORDS"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Failed checks and shell errors end up in one stream, which becomes the failure message of
    // this test.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // 77: the namespace exists but refuses the mounts.
    const QString script
        = QStringLiteral("mount --bind \"$1/passwd\" /etc/passwd && mount --bind \"$1/group\" /etc/group "
                         "|| exit 77; exec \"$2\" largeRecords");
    // After the script, the arguments become $0 (sh), $1 (the directory with the copies) and $2
    // (this test program). The exec makes the test's exit code that of the child.
    child.start(QStringLiteral("unshare"),
                { QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                  dir.path(), QCoreApplication::applicationFilePath() });
    // The wait has to end before dir goes out of scope, because its destructor deletes the copies.
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A test program exits with the number of its failures, and a run of this single function
    // stays far below 77, so the code cannot be mistaken for a failed check.
    if (child.exitCode() == 77) {
        QSKIP("the mount namespace refuses bind mounts");
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
}

void ZUserTest::faceIcon()
{
    EnvironmentGuard guard{ "HOME" };
    const QString me = run(QStringLiteral("id"), { QStringLiteral("-un") });
    // A picture kept by the system could be reported instead of the one in the home directory, and
    // the expected paths below would not hold.
    if (QFile::exists(QLatin1String("/var/lib/AccountsService/icons/") + me)) {
        QSKIP("the system has a picture of this user");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("HOME", dir.path().toLocal8Bit());
    QCOMPARE(ZUser(me).faceIconPath(), QString());
    QFile icon(dir.filePath(QStringLiteral(".face.icon")));
    // Opening for writing creates an empty file. Its existence is enough for the path to be
    // reported; the content is not looked at.
    QVERIFY(icon.open(QIODevice::WriteOnly));
    icon.close();
    QCOMPARE(ZUser(me).faceIconPath(), icon.fileName());
}

// Creates a QCoreApplication without a GUI, which largeRecords() needs to find the path of its own
// program.
QTEST_GUILESS_MAIN(ZUserTest)

#include "zusertest.moc"
