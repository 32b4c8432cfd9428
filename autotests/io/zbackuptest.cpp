/*
 * Exercises the simple and numbered backup functions of ZBackup on real files and judges them by
 * what is on disk afterwards: names, contents and, for simple backups, permissions. Before each
 * test, and so before each data row, init() puts a new temporary directory in m_dir, where the
 * slots build their files, so rows cannot affect one another. Slots ending in _data fill the table
 * that the slot of the same name reads with QFETCH. Failures that need other privileges, a
 * file-size limit or a full disk are provoked in a child process running the helper program, whose
 * result comes back as an exit status or as printed text.
 */
#include "testfiles.h"

#include <ZBackup>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qprocess.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <unistd.h>

namespace
{
// Every file in @p dir with its contents, as "name=contents".
QStringList contentsOf(const QString &dir)
{
    QStringList list;
    // Hidden is needed for names such as ".bashrc.1~". Sorting by name fixes the order, with "A"
    // before "a" and "x" before "~", and expected lists must be written in that order because they
    // are compared element by element.
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        list.append(name + QLatin1Char('=') + QString::fromUtf8(readFile(dir + QLatin1Char('/') + name)));
    }
    return list;
}

// Returns the helper's exit status, or -1 if it did not start, ran longer than 60 seconds or
// crashed. As -1 is neither 0 nor 1, callers can tell such a breakdown from a backup that was
// refused. The output is filled in only after a normal exit.
int runHelper(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    // The helper's error messages go straight to the test's own standard error, while its standard
    // output stays separate and can be read here.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(BACKUP_HELPER), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (output) {
        *output = process.readAllStandardOutput();
    }
    return process.exitCode();
}
} // namespace

class ZBackupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which deletes its directory
        // and everything in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The file and backup columns are paths relative to the temporary directory. An empty
    // backupDir stands for a backup beside the file. The expected path is written out in full
    // rather than computed, so the rows check the naming too: "src/a.txt" with ".bak" must become
    // "backups/a.txt.bak", without the "src" part.
    void simple_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("backupDir");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("backup");

        QTest::newRow("beside the file") << "a.txt"
                                         << ""
                                         << "~"
                                         << "a.txt~";
        QTest::newRow("backup directory") << "src/a.txt"
                                          << "backups"
                                          << ".bak"
                                          << "backups/a.txt.bak";
        QTest::newRow("hidden file") << ".bashrc"
                                     << ""
                                     << "~"
                                     << ".bashrc~";
        QTest::newRow("spaces and non-ASCII") << QString::fromUtf8("my dir/ä b.txt") << ""
                                              << ".old" << QString::fromUtf8("my dir/ä b.txt.old");
    }

    // The backup replaces an older one, and takes the file's permissions.
    void simple()
    {
        QFETCH(QString, file);
        QFETCH(QString, backupDir);
        QFETCH(QString, extension);
        QFETCH(QString, backup);

        const QString path = m_dir->filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeFile(path, "new contents"));
        // Mode 0600 is narrower than what a umask such as 022 gives new files, so the comparison
        // of permissions below can notice a backup that kept default ones.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const QString backupPath = m_dir->filePath(backup);
        QVERIFY(QDir().mkpath(QFileInfo(backupPath).path()));
        QVERIFY(writeFile(backupPath, "old backup"));

        // A null string asks for the file's own directory. Passing filePath() of an empty name
        // would name the temporary directory itself, which is the wrong place for "my dir/ä
        // b.txt".
        QVERIFY(
            ZBackup::simpleBackupFile(path, backupDir.isEmpty() ? QString() : m_dir->filePath(backupDir), extension));
        QCOMPARE(readFile(backupPath), QByteArray("new contents"));
        QCOMPARE(readFile(path), QByteArray("new contents"));
        // The count that follows is 2 beside the file, for the file and its backup, and 1 in a
        // separate directory. A leftover temporary file would raise it.
        QCOMPARE(QFile::permissions(backupPath), QFile::permissions(path));
        // Nothing else is left beside the backup.
        QCOMPARE(QDir(QFileInfo(backupPath).path()).entryList(QDir::Files | QDir::Hidden).size(),
                 backupDir.isEmpty() ? 2 : 1);
    }

    // A symbolic link at the backup's name is replaced; what it points to is
    // not written.
    void simpleReplacesLink()
    {
        const QString path = m_dir->filePath(QStringLiteral("a.txt"));
        const QString other = m_dir->filePath(QStringLiteral("other"));
        QVERIFY(writeFile(path, "new contents"));
        QVERIFY(writeFile(other, "someone else's"));
        // The link is named "a.txt~", exactly where the backup has to go, and points to a file
        // that must survive.
        QVERIFY(QFile::link(other, path + QLatin1Char('~')));
        QVERIFY(ZBackup::simpleBackupFile(path, QString(), QStringLiteral("~")));
        // Reading "a.txt~" would give the new contents even if they had been written through the
        // link, so the test also checks that the name is no longer a link and that the target is
        // unchanged.
        QVERIFY(!QFileInfo(path + QLatin1Char('~')).isSymLink());
        QCOMPARE(readFile(path + QLatin1Char('~')), QByteArray("new contents"));
        QCOMPARE(readFile(other), QByteArray("someone else's"));
    }

    // The rows pin down the rotation: the new backup gets number 1, existing ones move up by one,
    // and those that would pass maxBackups disappear. With three backups and a limit of 3, number
    // 1 becomes 2, 2 becomes 3, and the old 3 is dropped because it would become 4.
    void numbered_data()
    {
        QTest::addColumn<QString>("file"); // its contents are "new"
        QTest::addColumn<bool>("backupDir"); // backups in a directory of their own
        QTest::addColumn<QString>("extension");
        // Unsigned, since the last row passes 4294967295 and moves number 4000000000, neither of
        // which fits a signed 32-bit int.
        QTest::addColumn<uint>("maxBackups");
        QTest::addColumn<QStringList>("before"); // each file's contents are its name
        QTest::addColumn<QStringList>("after"); // "name=contents", the file itself left out

        const QString x = QStringLiteral("~");
        QTest::newRow("none yet") << "a.txt" << false << x << 3u << QStringList()
                                  << QStringList{ QStringLiteral("a.txt.1~=new") };
        // As each old file contains its original name, "a.txt.2~=a.txt.1~" reads as "number 2 is
        // what used to be number 1".
        QTest::newRow("two, up to 3") << "a.txt" << false << x << 3u
                                      << QStringList{ QStringLiteral("a.txt.1~"), QStringLiteral("a.txt.2~") }
                                      << QStringList{ QStringLiteral("a.txt.1~=new"),
                                                      QStringLiteral("a.txt.2~=a.txt.1~"),
                                                      QStringLiteral("a.txt.3~=a.txt.2~") };
        QTest::newRow("three, up to 3") << "a.txt" << false << x << 3u
                                        << QStringList{ QStringLiteral("a.txt.1~"), QStringLiteral("a.txt.2~"),
                                                        QStringLiteral("a.txt.3~") }
                                        << QStringList{ QStringLiteral("a.txt.1~=new"),
                                                        QStringLiteral("a.txt.2~=a.txt.1~"),
                                                        QStringLiteral("a.txt.3~=a.txt.2~") };
        QTest::newRow("up to 1") << "a.txt" << false << x << 1u
                                 << QStringList{ QStringLiteral("a.txt.1~"), QStringLiteral("a.txt.2~") }
                                 << QStringList{ QStringLiteral("a.txt.1~=new") };
        // A limit of 0 still leaves one backup, just as a limit of 1 does, and here the old number
        // 0 goes as well.
        QTest::newRow("up to 0") << "a.txt" << false << x << 0u
                                 << QStringList{ QStringLiteral("a.txt.0~"), QStringLiteral("a.txt.1~"),
                                                 QStringLiteral("a.txt.7~") }
                                 << QStringList{ QStringLiteral("a.txt.1~=new") };
        // With a limit of 3, number 0 is neither moved up to 1 nor deleted.
        QTest::newRow("number 0 stays") << "a.txt" << false << x << 3u << QStringList{ QStringLiteral("a.txt.0~") }
                                        << QStringList{ QStringLiteral("a.txt.0~=a.txt.0~"),
                                                        QStringLiteral("a.txt.1~=new") };
        // Each backup moves up by one on its own, 1 to 2 and 3 to 4. The hole is not closed, so
        // number 3 ends up unused.
        QTest::newRow("a gap") << "a.txt" << false << x << 5u
                               << QStringList{ QStringLiteral("a.txt.1~"), QStringLiteral("a.txt.3~") }
                               << QStringList{ QStringLiteral("a.txt.1~=new"), QStringLiteral("a.txt.2~=a.txt.1~"),
                                               QStringLiteral("a.txt.4~=a.txt.3~") };
        // Between "a.txt." and "~" these names have "old", "1x", nothing or "-1", and "a.txt.1"
        // lacks the extension. None counts as a backup, so all stay as they were.
        QTest::newRow("numbers that do not parse")
            << "a.txt" << false << x << 2u
            << QStringList{ QStringLiteral("a.txt.old~"), QStringLiteral("a.txt.1x~"), QStringLiteral("a.txt.~"),
                            QStringLiteral("a.txt.-1~"), QStringLiteral("a.txt.1") }
            << QStringList{ QStringLiteral("a.txt.-1~=a.txt.-1~"),   QStringLiteral("a.txt.1=a.txt.1"),
                            QStringLiteral("a.txt.1x~=a.txt.1x~"),   QStringLiteral("a.txt.1~=new"),
                            QStringLiteral("a.txt.old~=a.txt.old~"), QStringLiteral("a.txt.~=a.txt.~") };
        // The limit of 1 makes a mismatch visible: a file wrongly taken for a backup of "a.txt"
        // would be moved or deleted. "A.txt.1~" and "a.txt.1~" can exist together only on a
        // case-sensitive file system.
        QTest::newRow("other files' backups")
            << "a.txt" << false << x << 1u
            << QStringList{ QStringLiteral("A.txt.1~"), QStringLiteral("a.txt.old.2~"), QStringLiteral("a.txtx.1~"),
                            QStringLiteral("b.txt.1~") }
            << QStringList{ QStringLiteral("A.txt.1~=A.txt.1~"), QStringLiteral("a.txt.1~=new"),
                            QStringLiteral("a.txt.old.2~=a.txt.old.2~"), QStringLiteral("a.txtx.1~=a.txtx.1~"),
                            QStringLiteral("b.txt.1~=b.txt.1~") };
        QTest::newRow("hidden file") << ".bashrc" << false << x << 2u << QStringList{ QStringLiteral(".bashrc.1~") }
                                     << QStringList{ QStringLiteral(".bashrc.1~=new"),
                                                     QStringLiteral(".bashrc.2~=.bashrc.1~") };
        QTest::newRow("backup directory")
            << "a.txt" << true << QStringLiteral(".bak") << 3u << QStringList{ QStringLiteral("a.txt.1.bak") }
            << QStringList{ QStringLiteral("a.txt.1.bak=new"), QStringLiteral("a.txt.2.bak=a.txt.1.bak") };
        // The work depends on the backups there are, not on their numbers.
        QTest::newRow("a huge number") << "a.txt" << false << x << 4294967295u
                                       << QStringList{ QStringLiteral("a.txt.4000000000~") }
                                       << QStringList{ QStringLiteral("a.txt.1~=new"),
                                                       QStringLiteral("a.txt.4000000001~=a.txt.4000000000~") };
    }

    void numbered()
    {
        QFETCH(QString, file);
        QFETCH(bool, backupDir);
        QFETCH(QString, extension);
        QFETCH(uint, maxBackups);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);

        const QString fileDir = m_dir->filePath(QStringLiteral("src"));
        const QString backups = backupDir ? m_dir->filePath(QStringLiteral("backups")) : fileDir;
        QVERIFY(QDir().mkpath(fileDir));
        QVERIFY(QDir().mkpath(backups));
        const QString path = fileDir + QLatin1Char('/') + file;
        QVERIFY(writeFile(path, "new"));
        for (const QString &name : std::as_const(before)) {
            QVERIFY(writeFile(backups + QLatin1Char('/') + name, name.toUtf8()));
        }

        QVERIFY(ZBackup::numberedBackupFile(path, backupDir ? backups : QString(), extension, maxBackups));
        QStringList found = contentsOf(backups);
        // Beside the file, the listing includes the file itself, which the expected lists omit.
        // With a separate directory there is no such entry and nothing is removed. Matching on
        // "=new" also means that a changed original stays in the list and fails the comparison.
        found.removeOne(file + QLatin1String("=new"));
        QCOMPARE(found, after);
    }

    void numberedRefusesEmptyExtension_data()
    {
        QTest::addColumn<bool>("backupDir");
        QTest::addColumn<QString>("extension");

        // A null and an empty but non-null extension are distinct QString states, and both must be
        // refused.
        QTest::newRow("beside the file") << false << QString();
        QTest::newRow("beside the file, empty, not null") << false << QStringLiteral("");
        QTest::newRow("backup directory") << true << QString();
    }

    // Without an extension, the user's own files named like backups
    // ("app.2023") would be rotated and deleted: the call is refused and
    // nothing is touched.
    void numberedRefusesEmptyExtension()
    {
        QFETCH(bool, backupDir);
        QFETCH(QString, extension);

        const QString backups = backupDir ? m_dir->filePath(QStringLiteral("backups")) : m_dir->path();
        QVERIFY(QDir().mkpath(backups));
        const QString path = m_dir->filePath(QStringLiteral("app"));
        QVERIFY(writeFile(path, "app"));
        // With no extension, all three names would parse as "app." plus a number. At the limit of
        // 3 used below, 2023 and 2024 would be deleted and 1 renamed to 2.
        for (const char *name : { "app.1", "app.2023", "app.2024" }) {
            QVERIFY(writeFile(backups + QLatin1Char('/') + QLatin1String(name), name));
        }
        const QStringList before = contentsOf(backups);

        QVERIFY(!ZBackup::numberedBackupFile(path, backupDir ? backups : QString(), extension, 3));
        QCOMPARE(contentsOf(backups), before);
        // With a separate backup directory the snapshot does not cover the file itself, so it is
        // checked here.
        QCOMPARE(readFile(path), QByteArray("app"));
    }

    void keepsOldBackup_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("numbered");

        // These texts select the branch in keepsOldBackup() by exact comparison, so a new one
        // needs a branch there too.
        for (const char *how :
             { "missing file", "file is a directory", "unreadable file", "file size limit", "full file system" }) {
            QTest::addRow("simple, %s", how) << QString::fromLatin1(how) << false;
            QTest::addRow("numbered, %s", how) << QString::fromLatin1(how) << true;
        }
    }

    // When the copy cannot be made, the old backup is still there, whole,
    // and nothing else is left behind.
    void keepsOldBackup()
    {
        QFETCH(QString, how);
        QFETCH(bool, numbered);

        const QString backups = m_dir->filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));
        const QString path = m_dir->filePath(QStringLiteral("big.bin"));
        // For numbered backups the old one has number 1 and the limit is 1, so a successful call
        // would discard it. Rotating before the copy has succeeded would therefore lose it.
        const QString oldName = numbered ? QStringLiteral("big.bin.1~") : QStringLiteral("big.bin~");
        const QString oldBackup = backups + QLatin1Char('/') + oldName;
        // 256 KiB is four times both the 65536-byte file limit and the 64 KiB tmpfs, so the copy
        // starts and then runs out of room.
        QVERIFY(writeFile(path, QByteArray(256 * 1024, 'n')));
        QVERIFY(writeFile(oldBackup, "old backup"));
        // The final "1" is the limit for "numbered"; the helper accepts it after "simple" too and
        // ignores it, so one list serves both.
        const QStringList call{ numbered ? QStringLiteral("numbered") : QStringLiteral("simple"), path, backups,
                                QStringLiteral("~"), QStringLiteral("1") };

        if (how == QLatin1String("full file system")) {
            // A 64 KiB tmpfs over the backup directory, in a mount namespace of
            // our own; the old backup is written there first.
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // After the script text, "sh" becomes $0, the backup directory $1 and the old name $2;
            // once these are shifted away, "$@" is the helper with its arguments. The mount hides
            // the old backup written above, hence the printf. The helper's status is printed as
            // "result=" because the script's own exit status has to show whether the setup worked.
            process.start(QStringLiteral("unshare"),
                          QStringList{ QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                       QStringLiteral("mount -t tmpfs -o size=64k zw6test \"$1\" || exit 97\n"
                                                      "printf 'old backup' > \"$1/$2\"\n"
                                                      "dir=$1; old=$2; shift 2\n"
                                                      "\"$@\"\n"
                                                      "echo \"result=$?\"\n"
                                                      "cat \"$dir/$old\"; echo\n"
                                                      "ls -A \"$dir\"\n"),
                                       QStringLiteral("sh"), backups, oldName, QStringLiteral(BACKUP_HELPER) }
                              + call);
            // A system without unshare, or one that forbids the namespace or the mount (exit 97),
            // skips the row instead of failing it.
            if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
                || process.exitCode() != 0) {
                QSKIP("no private mount namespace with a tmpfs here (unshare -rm)");
            }
            // The expected output is "result=1", "old backup" and one file name. The text after
            // the last newline is an empty fourth element, so any extra file in the directory
            // makes the tail longer than two.
            const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
            QCOMPARE(lines.value(0), QByteArray("result=1"));
            QCOMPARE(lines.value(1), QByteArray("old backup"));
            QCOMPARE(lines.mid(2), (QList<QByteArray>{ oldName.toUtf8(), QByteArray() }));
            return;
        }

        // Starting from true means that a value of "how" matching no branch fails the test rather
        // than passing unnoticed.
        bool result = true;
        if (how == QLatin1String("missing file")) {
            QVERIFY(QFile::remove(path));
            result = numbered ? ZBackup::numberedBackupFile(path, backups, QStringLiteral("~"), 1)
                              : ZBackup::simpleBackupFile(path, backups, QStringLiteral("~"));
        } else if (how == QLatin1String("file is a directory")) {
            // The source path still exists, but now as a directory.
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
            result = numbered ? ZBackup::numberedBackupFile(path, backups, QStringLiteral("~"), 1)
                              : ZBackup::simpleBackupFile(path, backups, QStringLiteral("~"));
        } else if (how == QLatin1String("unreadable file")) {
            QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
            QStringList options;
            if (::geteuid() == 0) {
                // Root reads anything: make the backup as nobody, who may
                // write the backup directory but not read the file.
                options << QStringLiteral("--as-nobody");
                // Qt's permission digits are hexadecimal, for owner, user, group and others, so
                // 0x7755 is mode 0755 and 0x7777 is 0777. QTemporaryDir makes its directory
                // accessible to the owner alone; without this, nobody could not reach the file,
                // and the call would fail for the wrong reason.
                QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7755)));
                QVERIFY(QFile::setPermissions(backups, QFile::Permissions(0x7777)));
            }
            const int status = runHelper(options + call);
            // Status 2 is a usage or setup error and -1 a helper that did not finish; neither may
            // pass as a refused backup.
            QVERIFY(status == 0 || status == 1);
            result = status == 0;
        } else if (how == QLatin1String("file size limit")) {
            // The limit would also bind the test's own later writes, so it is set in the child
            // only.
            const int status
                = runHelper(QStringList{ QStringLiteral("--file-size-limit"), QStringLiteral("65536") } + call);
            QVERIFY(status == 0 || status == 1);
            result = status == 0;
        }
        QVERIFY(!result);
        QCOMPARE(readFile(oldBackup), QByteArray("old backup"));
        // The exact list rules out both a partial copy left behind and an old backup already moved
        // to "big.bin.2~".
        QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{ oldName });
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ZBackupTest)
#include "zbackuptest.moc"
