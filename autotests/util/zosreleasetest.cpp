/*
 * Checks how ZOSRelease parses os-release text, which files it accepts and where it looks when no
 * path is given. writeFile() puts contents into fresh files, and fieldsOf() flattens what
 * ZOSRelease read into one JSON object, the form in which Python's parser delivers its answer for
 * comparison. Where a shell and Python disagree, the expected values stand in a table instead.
 * Cases that may hang, exhaust memory or replace system files run in a separate probe program,
 * whose output is compared as text.
 */
#include <ZOSRelease>

#include <QtCore/qfile.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qprocess.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <functional>
#include <sys/stat.h>

namespace
{
using Accessor = std::function<QString(const ZOSRelease &)>;

// The typed fields, by their key in the file.
const QList<std::pair<QString, Accessor>> &typedFields()
{
    // Built on the first call and kept for the run. ID_LIKE is joined with spaces to match the
    // single string Python gives. That hides where a word ends, since "a b", "c" and "a", "b", "c"
    // look alike, so the idLike() test checks the list itself.
    static const QList<std::pair<QString, Accessor>> fields{
        { QStringLiteral("NAME"), &ZOSRelease::name },
        { QStringLiteral("VERSION"), &ZOSRelease::version },
        { QStringLiteral("ID"), &ZOSRelease::id },
        { QStringLiteral("ID_LIKE"), [](const ZOSRelease &r) { return r.idLike().join(u' '); } },
        { QStringLiteral("VERSION_CODENAME"), &ZOSRelease::versionCodename },
        { QStringLiteral("VERSION_ID"), &ZOSRelease::versionId },
        { QStringLiteral("PRETTY_NAME"), &ZOSRelease::prettyName },
        { QStringLiteral("ANSI_COLOR"), &ZOSRelease::ansiColor },
        { QStringLiteral("CPE_NAME"), &ZOSRelease::cpeName },
        { QStringLiteral("HOME_URL"), &ZOSRelease::homeUrl },
        { QStringLiteral("DOCUMENTATION_URL"), &ZOSRelease::documentationUrl },
        { QStringLiteral("SUPPORT_URL"), &ZOSRelease::supportUrl },
        { QStringLiteral("BUG_REPORT_URL"), &ZOSRelease::bugReportUrl },
        { QStringLiteral("PRIVACY_POLICY_URL"), &ZOSRelease::privacyPolicyUrl },
        { QStringLiteral("BUILD_ID"), &ZOSRelease::buildId },
        { QStringLiteral("VARIANT"), &ZOSRelease::variant },
        { QStringLiteral("VARIANT_ID"), &ZOSRelease::variantId },
        { QStringLiteral("LOGO"), &ZOSRelease::logo },
    };
    return fields;
}

// Every field of @p release by key: the typed ones and the extra keys.
QJsonObject fieldsOf(const ZOSRelease &release, bool withEmpty)
{
    // withEmpty affects only the typed fields, where empty can mean absent from the file as well
    // as set to nothing. Extra keys go in whatever their value, and a null value becomes an empty
    // string here, so null has to be tested on the release itself.
    QJsonObject object;
    for (const auto &[key, accessor] : typedFields()) {
        const QString value = accessor(release);
        if (withEmpty || !value.isEmpty()) {
            object.insert(key, value);
        }
    }
    const QStringList extras = release.extraKeys();
    for (const QString &key : extras) {
        object.insert(key, release.extraValue(key));
    }
    return object;
}

// What Python's os-release parser reads from @p path.
QJsonObject python(const QString &path, QString *error)
{
    // An empty object stands for failure. Python's parser starts from defaults for NAME, ID and
    // PRETTY_NAME, so even an empty file gives a non-empty answer.
    QProcess process;
    process.start(QStringLiteral("python3"), { QStringLiteral(ORACLE_PATH), path });
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Naming the private function is the whole check: where the module lacks it, the lookup raises an
// error and Python exits with a non-zero code. Without python3, waitForFinished() returns false.
bool havePython()
{
    QProcess process;
    process.start(QStringLiteral("python3"),
                  { QStringLiteral("-c"), QStringLiteral("import platform; platform._parse_os_release") });
    // The exit code means nothing after a crash, so the exit status is asked as well.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

// One object runs all the slots, so m_dir and m_files carry over from one test to the next.
class ZOSReleaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps QStandardPaths away from the user's own directories. If this slot fails, the tests
        // do not run, so they can use m_dir without checking it again.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    // Files on which the shell rules of the reader and Python's parser agree.
    void againstPython_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("typical") << QByteArray(
            "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
            "VERSION=\"12 (bookworm)\"\nVERSION_CODENAME=bookworm\nID=debian\nHOME_URL=\"https://www.debian.org/\"\n"
            "SUPPORT_URL=\"https://www.debian.org/support\"\nBUG_REPORT_URL=\"https://bugs.debian.org/\"\n");
        QTest::newRow("only ID") << QByteArray("ID=arch\n");
        // Empty quotes and nothing at all after = both count as set to an empty value, and the
        // double space inside quotes is kept.
        QTest::newRow("quoting") << QByteArray("NAME=\"Foo  Bar\"\nVERSION='1.0 (x)'\nVARIANT=\"\"\nLOGO=''\nBUILD_ID=\n");
        QTest::newRow("escapes") << QByteArray(
            "PRETTY_NAME=\"A \\\"quoted\\\" \\\\ back\"\nNAME=\"it's\"\nVARIANT=a\\$\n");
        QTest::newRow("comments") << QByteArray("# NAME=commented\nID=x\n# comment\n\nNAME=named\n");
        // Only the first = separates key and value, so ?a=b&c=d stays whole.
        QTest::newRow("= inside values") << QByteArray(
            "HOME_URL=\"https://example.org/?a=b&c=d\"\nSUPPORT_URL=https://example.org/?x=y\nZW6_EQ='a=b=c'\n");
        QTest::newRow("non-ASCII") << QByteArray("NAME=\"Débian ☃ ünïcode 𝄞\"\nPRETTY_NAME='日本語'\nVARIANT=Äöü\n");
        // Mixes valid UTF-8 with a lone \xe9, the bytes \xff\xfe, a sequence cut short and an
        // encoded surrogate. Both sides have to turn them into the same text, down to the number
        // of characters.
        QTest::newRow("Latin-1 bytes") << QByteArray("NAME=\"Caf\xe9 \xc3\xa9t\xe9\"\nVARIANT=\xff\xfe\nLOGO=\"\xe2\x82 \xed\xa0\x80\"\n");
        QTest::newRow("extra keys") << QByteArray("FOO_BAR=\"x\"\nZW6_EXTRA='y z'\nSYSEXT_LEVEL=1.2\n");
        QTest::newRow("ID_LIKE list") << QByteArray("ID_LIKE=\"ubuntu debian\"\n");
        QTest::newRow("ID_LIKE one") << QByteArray("ID_LIKE=ubuntu\n");
        // The rule holds for typed and extra keys alike: second and 2 are left.
        QTest::newRow("later lines win") << QByteArray("NAME=first\nNAME=second\nFOO=1\nFOO=2\n");
        QTest::newRow("no newline at the end") << QByteArray("NAME=last");
        QTest::newRow("empty file") << QByteArray();
    }

    void againstPython()
    {
        QFETCH(QByteArray, content);
        if (!havePython()) {
            QSKIP("python3 with platform._parse_os_release is not installed");
        }
        const QString path = writeFile(content);
        QString error;
        const QJsonObject expected = python(path, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const ZOSRelease release(path);
        // Python lists the keys the file has, empty values included.
        QJsonObject got = fieldsOf(release, true);
        // keys() returns a list of its own, so entries can be removed within the loop. For ID=arch
        // the empty VERSION goes, as Python does not list it; for VARIANT="" the field stays and
        // is compared. A non-empty value that Python does not list stays too and fails the
        // comparison.
        for (const QString &key : got.keys()) {
            if (got.value(key).toString().isEmpty() && !expected.contains(key)) {
                got.remove(key);
            }
        }
        QCOMPARE(got, expected);
    }

    // Where a shell and Python read a line differently, the reader is a shell.
    void shellRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");

        // Foo and Bar are two words to the splitter, joined again by one space.
        QTest::newRow("unquoted spaces collapse") << QByteArray("NAME=Foo  Bar\n") << QStringLiteral("NAME") << QStringLiteral("Foo Bar");
        // A line with an open quote is dropped as a whole, so what was there before stands: Good
        // here, the default in the next row.
        QTest::newRow("unterminated quote keeps the earlier value")
            << QByteArray("NAME=Good\nNAME=\"Foo\n") << QStringLiteral("NAME") << QStringLiteral("Good");
        QTest::newRow("unterminated quote keeps the default") << QByteArray("NAME=\"Foo\n") << QStringLiteral("NAME") << QStringLiteral("Linux");
        // The key is "NAME " with its space, so NAME keeps its default; keysWithSpaces() looks at
        // the other half.
        QTest::newRow("spaces around =") << QByteArray("NAME = x\n") << QStringLiteral("NAME") << QStringLiteral("Linux");
        // The file holds a backslash and a t, which the $'...' form turns into a tab.
        QTest::newRow("dollar quotes") << QByteArray("NAME=$'a\\tb'\n") << QStringLiteral("NAME") << QStringLiteral("a\tb");
        QTest::newRow("single quotes keep backslashes") << QByteArray("NAME='a\\\"b'\n") << QStringLiteral("NAME") << QStringLiteral("a\\\"b");
        // Pieces with no unquoted space between them form one word.
        QTest::newRow("mixed quoting") << QByteArray("NAME=a\"b c\"'d'\n") << QStringLiteral("NAME") << QStringLiteral("ab cd");
        QTest::newRow("indented comment") << QByteArray("  # NAME=x\n") << QStringLiteral("NAME") << QStringLiteral("Linux");
        QTest::newRow("indented line") << QByteArray("   NAME=x   \n") << QStringLiteral("NAME") << QStringLiteral("x");
        // The splitter keeps the backslash before $ and backquote inside
        // double quotes, where Python drops it.
        QTest::newRow("CRLF line ends") << QByteArray("ID=a\r\nNAME=x\r\n") << QStringLiteral("NAME") << QStringLiteral("x");
        // The row before loses the carriage return at its line end; within quotes it belongs to
        // the value and must not split the line.
        QTest::newRow("carriage return inside a line")
            << QByteArray("ID=a\nNAME='a\rb'\n") << QStringLiteral("NAME") << QStringLiteral("a\rb");
        QTest::newRow("escaped space") << QByteArray("NAME=a\\ b\n") << QStringLiteral("NAME") << QStringLiteral("a b");
        QTest::newRow("escaped dollar in double quotes")
            << QByteArray("NAME=\"\\$HOME \\`x\\`\"\n") << QStringLiteral("NAME") << QStringLiteral("\\$HOME \\`x\\`");
        // The key is still listed although its value could not be parsed.
        QTest::newRow("broken extra value") << QByteArray("FOO=\"x\n") << QStringLiteral("FOO") << QString();
    }

    void shellRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const ZOSRelease release(writeFile(content));
        const QJsonObject fields = fieldsOf(release, true);
        // Without this check an absent key would read as an empty string, and the row with the
        // broken extra value would pass for the wrong reason.
        QVERIFY2(fields.contains(key), QJsonDocument(fields).toJson().constData());
        QCOMPARE(fields.value(key).toString(), value);
    }

    void keysWithSpaces()
    {
        const ZOSRelease release(writeFile("NAME = x\n"));
        QCOMPARE(release.name(), QStringLiteral("Linux"));
        // A space before = belongs to the key, while spaces at the start of a line are dropped, as
        // the indented row of shellRules_data() shows.
        QCOMPARE(release.extraKeys(), QStringList{ QStringLiteral("NAME ") });
        QCOMPARE(release.extraValue(QStringLiteral("NAME ")), QStringLiteral("x"));
    }

    void extras()
    {
        const ZOSRelease release(writeFile("FOO_BAR=\"x\"\nBROKEN='y\nEMPTY=\n"));
        QStringList keys = release.extraKeys();
        // Sorted so that the test does not depend on the order of extraKeys().
        keys.sort();
        QCOMPARE(keys, (QStringList{ QStringLiteral("BROKEN"), QStringLiteral("EMPTY"), QStringLiteral("FOO_BAR") }));
        QCOMPARE(release.extraValue(QStringLiteral("FOO_BAR")), QStringLiteral("x"));
        // Null and empty differ: BROKEN could not be parsed, EMPTY was set to nothing. BROKEN and
        // ABSENT both give null, and extraKeys() is what tells them apart.
        QVERIFY(release.extraValue(QStringLiteral("BROKEN")).isNull());
        QVERIFY(!release.extraValue(QStringLiteral("EMPTY")).isNull());
        QVERIFY(release.extraValue(QStringLiteral("EMPTY")).isEmpty());
        QVERIFY(release.extraValue(QStringLiteral("ABSENT")).isNull());
    }

    void idLike()
    {
        // A value that is one word once its quotes are removed is split again, so the quoted list
        // gives two entries.
        QCOMPARE(ZOSRelease(writeFile("ID_LIKE=\"ubuntu debian\"\n")).idLike(),
                 (QStringList{ QStringLiteral("ubuntu"), QStringLiteral("debian") }));
        QCOMPARE(ZOSRelease(writeFile("ID_LIKE=ubuntu\n")).idLike(), QStringList{ QStringLiteral("ubuntu") });
        // This line already holds two words, which stand as they are; another split would break "a
        // b" apart.
        QCOMPARE(ZOSRelease(writeFile("ID_LIKE='a b' c\n")).idLike(), (QStringList{ QStringLiteral("a b"), QStringLiteral("c") }));
        // The double quotes are closed, but the text inside them, b 'c, has an open quote when it
        // is split again. The line is dropped and the earlier a stays.
        QCOMPARE(ZOSRelease(writeFile("ID_LIKE=a\nID_LIKE=\"b 'c\"\n")).idLike(), QStringList{ QStringLiteral("a") });
        QCOMPARE(ZOSRelease(writeFile("ID_LIKE=\"\n")).idLike(), QStringList());
    }

    void defaults()
    {
        // A given path that cannot be read must not lead to the system's own file, whose ID would
        // name the distribution running the test.
        for (const QString &path : { QStringLiteral("/nonexistent/os-release"), m_dir.path() }) {
            const ZOSRelease release(path);
            QCOMPARE(release.name(), QStringLiteral("Linux"));
            QCOMPARE(release.prettyName(), QStringLiteral("Linux"));
            QCOMPARE(release.id(), QStringLiteral("linux"));
            QVERIFY(release.version().isEmpty() && release.idLike().isEmpty() && release.extraKeys().isEmpty());
        }
    }

    // Only regular files of at most 1 MiB are read; anything else gives the
    // defaults at once, as a file that cannot be opened does: endless data
    // from a device, a FIFO without a writer, a directory, a file too large
    // to be one. Read in a probe, so that a reader that hangs or runs out of
    // memory fails the row instead of the whole test.
    void onlyRegularFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("read");
        const QString defaults = QStringLiteral("Linux|linux|Linux\n");

        QTest::newRow("cannot be opened") << m_dir.filePath(QStringLiteral("absent")) << defaults;
        QTest::newRow("endless device") << QStringLiteral("/dev/zero") << defaults;
        // Opening a FIFO for reading normally blocks until a writer comes, so a reader that simply
        // opened it would hang.
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) {
            qFatal("cannot make %s", qPrintable(fifo));
        }
        QTest::newRow("FIFO without a writer") << fifo << defaults;
        QTest::newRow("directory") << m_dir.path() << defaults;

        const QByteArray start("NAME=Big\nPRETTY_NAME=\"Big One\"\n");
        QByteArray largest = start;
        // start has 31 bytes, so 1048576 - 31 - 1 = 1048544 number signs and a newline fill the
        // file to exactly 1 MiB. They form one comment line, which adds no field.
        largest.append(QByteArray(1024 * 1024 - largest.size() - 1, '#')).append('\n');
        QTest::newRow("1 MiB") << writeFile(largest) << QStringLiteral("Big|linux|Big One\n");
        QTest::newRow("1 MiB and a byte") << writeFile(largest + '\n') << defaults;
    }

    void onlyRegularFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, read);
        QProcess probe;
        probe.start(QStringLiteral(OSRELEASEPROBE_PATH), { QStringLiteral("read"), path });
        const bool finished = probe.waitForFinished(30000);
        if (!finished) {
            // Killed and waited for before the check below, since a failed QVERIFY2 leaves the
            // function and would destroy the QProcess while it still runs.
            probe.kill();
            probe.waitForFinished(30000);
        }
        QVERIFY2(finished, "the reader did not return");
        // A reader that hits the memory limit may crash, which this tells apart from a wrong
        // answer.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()), read);
    }

    // The system's own file, as Python's platform module reads it.
    void systemFile()
    {
        const QString etc = QStringLiteral("/etc/os-release");
        const QString usr = QStringLiteral("/usr/lib/os-release");
        const QString path = QFile::exists(etc) ? etc : usr;
        if (!QFile::exists(path)) {
            // Announced before the reader runs, as the message is expected; the test fails if it
            // does not come.
            QTest::ignoreMessage(QtWarningMsg, "Failed to find os-release file!");
            QCOMPARE(ZOSRelease().name(), QStringLiteral("Linux"));
            return;
        }
        QCOMPARE(fieldsOf(ZOSRelease(), true), fieldsOf(ZOSRelease(path), true));
        if (!havePython()) {
            QSKIP("python3 with platform._parse_os_release is not installed");
        }
        QProcess process;
        // freedesktop_os_release() searches for the file itself, so the choice of file is compared
        // as well as the parsing.
        process.start(QStringLiteral("python3"),
                      { QStringLiteral("-c"),
                        QStringLiteral("import json, platform; print(json.dumps(platform.freedesktop_os_release()))") });
        QVERIFY(process.waitForFinished(60000));
        const QJsonObject expected = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QVERIFY(!expected.isEmpty());
        // Empty typed fields are left out, since Python does not list keys that the file lacks.
        QCOMPARE(fieldsOf(ZOSRelease(), false), expected);
    }

    // Without a path the reader takes /etc/os-release, else
    // /usr/lib/os-release, else the defaults with a warning; here the two
    // files are made by a probe in a private mount namespace.
    void systemFileSearch_data()
    {
        QTest::addColumn<QString>("etc");
        QTest::addColumn<QString>("usrLib");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("warning");

        // Both files set ID, so the answer shows which one was taken.
        QTest::newRow("both") << QStringLiteral("ID=etc\n") << QStringLiteral("ID=usrlib\n") << QStringLiteral("Linux|etc\n") << false;
        QTest::newRow("only /etc") << QStringLiteral("NAME=E\n") << QStringLiteral("-") << QStringLiteral("E|linux\n") << false;
        QTest::newRow("only /usr/lib") << QStringLiteral("-") << QStringLiteral("ID=usrlib\n") << QStringLiteral("Linux|usrlib\n") << false;
        QTest::newRow("neither") << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("Linux|linux\n") << true;
    }

    void systemFileSearch()
    {
        QFETCH(QString, etc);
        QFETCH(QString, usrLib);
        QFETCH(QString, read);
        QFETCH(bool, warning);
        // The probe mounts a tmpfs over this directory, but only in its own namespace, so it can
        // be removed from here as usual.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcess probe;
        probe.start(QStringLiteral(OSRELEASEPROBE_PATH), { scratch.path(), etc, usrLib });
        QVERIFY(probe.waitForFinished(60000));
        // Kept in a variable because it is needed twice, as the reason for a skip and in the check
        // for the warning, and a second read would find nothing left.
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        if (probe.exitCode() == 77) {
            QSKIP(qPrintable(QLatin1String("no private mount namespace here: ") + err));
        }
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()), read);
        // Compared in both directions: a warning while one of the files exists is a failure too.
        QCOMPARE(err.contains(QLatin1String("Failed to find os-release file!")), warning);
    }

private:
    QString writeFile(const QByteArray &content)
    {
        // The counter gives each file a new name, so the files a _data function prepares keep
        // their contents until their row runs.
        const QString path = m_dir.filePath(QStringLiteral("os-release-%1").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            // QVERIFY returns without a value and would not compile in a function that returns a
            // string.
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

    // Deleted with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

QTEST_GUILESS_MAIN(ZOSReleaseTest)
#include "zosreleasetest.moc"
