/*
 * Checks file name suggestions and a file search by exact expected values. makeSuggestedName() is
 * tested on strings alone, so its data rows spell out the numbering rules. suggestName() runs
 * against real entries that each row describes and the test creates in a fresh temporary
 * directory. findAllUniqueFiles() gets a small tree with duplicate names. The tests that need
 * files build them with touch(), and the directory goes away with its QTemporaryDir.
 */
#include <ZFileUtils>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qurl.h>
#include <QtTest/qtest.h>

namespace
{
// Missing parent directories are made first, because opening a file for writing does not create
// them. The file ends up empty, and failure of either step gives false.
bool touch(const QString &path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
}
} // namespace

class ZFileUtilsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void makeSuggestedName_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("suggestion");

        QTest::newRow("plain") << "file.txt"
                               << "file (1).txt";
        QTest::newRow("numbered") << "file (1).txt"
                                  << "file (2).txt";
        QTest::newRow("more digits") << "photo (9).jpeg"
                                     << "photo (10).jpeg";
        // "tar.gz" counts as one suffix, so the number must not land between its parts as in
        // "archive.tar (1).gz".
        QTest::newRow("known double suffix") << "archive.tar.gz"
                                             << "archive (1).tar.gz";
        QTest::newRow("numbered, known double suffix") << "archive (4).tar.gz"
                                                       << "archive (5).tar.gz";
        // The dot is repeated in front of the number, so the suggestion still starts with a dot
        // and stays hidden.
        QTest::newRow("hidden file") << ".bashrc"
                                     << ". (1).bashrc";
        QTest::newRow("no suffix") << "README"
                                   << "README (1)";
        QTest::newRow("the last number counts") << "v (2) draft (7).txt"
                                                << "v (2) draft (8).txt";
        // Neither a space before the parenthesis nor a position at the end of the base is needed
        // for a number to count.
        QTest::newRow("number inside the base") << "a(3)b.txt"
                                                << "a(4)b.txt";
        // A "(n)" in the suffix is not the name's number.
        QTest::newRow("number in the suffix") << "notes.(3)"
                                              << "notes (1).(3)";
        QTest::newRow("numbers in base and suffix") << "notes (2).(3)"
                                                    << "notes (3).(3)";
        // 2147483647 is 2^31 - 1, so adding one in a 32-bit int would overflow.
        QTest::newRow("largest int") << "x (2147483647).txt"
                                     << "x (2147483648).txt";
        QTest::newRow("beyond an int") << "x (99999999999).txt"
                                       << "x (100000000000).txt";
        // 18446744073709551615 is 2^64 - 1; its successor fits no 64-bit integer.
        QTest::newRow("beyond 64 bits") << "x (18446744073709551615).txt"
                                        << "x (18446744073709551616).txt";
        QTest::newRow("leading zeros") << "x (0099).txt"
                                       << "x (100).txt";

        // Suggestions stay within the 255 bytes of a file name: the base
        // gives way, by whole characters, then the suffix.
        const QString a(251, QLatin1Char('a'));
        // The old name has 251 + 4 = 255 bytes. " (1)" needs four more, so the base drops to 247:
        // 247 + 4 + 4 = 255.
        QTest::newRow("255 bytes") << a + QLatin1String(".txt") << a.left(247) + QLatin1String(" (1).txt");
        // Going from 9 to 10 adds a digit, which costs the base one more byte: 246 + 5 + 4 = 255.
        QTest::newRow("255 bytes, the number grows")
            << a.left(247) + QLatin1String(" (9).txt") << a.left(246) + QLatin1String(" (10).txt");
        const QString e = QString::fromUtf8("é");
        // Each character takes 2 bytes in UTF-8. After 8 bytes for " (1).txt" 247 remain, which
        // hold 123 whole characters (246 bytes).
        QTest::newRow("2-byte characters")
            << e.repeated(125) + QLatin1String(".txt") << e.repeated(123) + QLatin1String(" (1).txt");
        const QString decomposed = QString::fromUtf8("e\xCC\x81"); // e and a combining acute accent
        // Each accented letter takes 3 bytes. Of the 247 bytes left, 82 letters use 246; one more
        // byte would fit a bare "e" that has lost its accent.
        QTest::newRow("combining accents")
            << decomposed.repeated(83) + QLatin1String(".txt") << decomposed.repeated(82) + QLatin1String(" (1).txt");
        // There is no base to shorten here, so the suffix pays: the 6 bytes of ". (1)." leave room
        // for 249 of the 254 letters.
        QTest::newRow("255-byte hidden file") << QLatin1Char('.') + QString(254, QLatin1Char('b'))
                                              << QLatin1String(". (1).") + QString(249, QLatin1Char('b'));
        QTest::newRow("non-ASCII") << QString::fromUtf8("Äpfel (1).ödt") << QString::fromUtf8("Äpfel (2).ödt");
    }

    void makeSuggestedName()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, suggestion);
        QCOMPARE(ZFileUtils::makeSuggestedName(oldName), suggestion);
    }

    void suggestName_data()
    {
        QTest::addColumn<QStringList>("existing"); // entries in the directory; a trailing "/" makes a directory
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("suggestion");

        QTest::newRow("free") << QStringList{ QStringLiteral("file.txt") } << "file.txt"
                              << "file (1).txt";
        QTest::newRow("two taken") << QStringList{ QStringLiteral("file (1).txt"), QStringLiteral("file (2).txt") }
                                   << "file.txt"
                                   << "file (3).txt";
        QTest::newRow("a directory takes the name") << QStringList{ QStringLiteral("file (1).txt/") } << "file.txt"
                                                    << "file (2).txt";
        // The "@" marks a link to a missing target. QFile::exists() follows links and would call
        // such a name free.
        QTest::newRow("so does a dangling link") << QStringList{ QStringLiteral("file (1).txt@") } << "file.txt"
                                                 << "file (2).txt";
        // Counting goes on from the old name's number, past two taken names. "x (1).txt" is there
        // to catch a count that starts over, which would end at "x (2).txt".
        QTest::newRow("past the largest int")
            << QStringList{ QStringLiteral("x (2147483647).txt"), QStringLiteral("x (2147483648).txt"),
                            QStringLiteral("x (1).txt") }
            << "x (2147483646).txt"
            << "x (2147483649).txt";
        const QString a(247, QLatin1Char('a'));
        // The old name has 255 bytes, so the first candidate is already shortened to 247 letters
        // and is taken; the next must keep that length.
        QTest::newRow("at the name limit") << QStringList{ a + QLatin1String(" (1).txt") }
                                           << a + QLatin1String("aaaa.txt") << a + QLatin1String(" (2).txt");
    }

    void suggestName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, oldName);
        QFETCH(QString, suggestion);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &entry : std::as_const(existing)) {
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(dir.filePath(entry)));
            } else if (entry.endsWith(QLatin1Char('@'))) {
                QVERIFY(QFile::link(dir.filePath(QStringLiteral("missing")), dir.filePath(entry.chopped(1))));
            } else {
                QVERIFY(touch(dir.filePath(entry)));
            }
        }
        QCOMPARE(ZFileUtils::suggestName(QUrl::fromLocalFile(dir.path()), oldName), suggestion);
        // Creating the file shows that the name is usable on a real file system, its length
        // included.
        QVERIFY2(touch(dir.filePath(suggestion)), "the suggested name cannot be created");
        // Another scheme is not looked at.
        QCOMPARE(ZFileUtils::suggestName(QUrl(QStringLiteral("sftp://host") + dir.path()), oldName),
                 ZFileUtils::makeSuggestedName(oldName));
    }

    // The tree holds one case for each rule: a name in both directories, another suffix, a file in
    // a subdirectory, a directory that matches the pattern, and a search directory that does not
    // exist.
    void findAllUniqueFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("first"));
        const QString second = dir.filePath(QStringLiteral("second"));
        QVERIFY(touch(first + QLatin1String("/x.desktop")));
        QVERIFY(touch(second + QLatin1String("/x.desktop")));
        QVERIFY(touch(second + QLatin1String("/y.desktop")));
        QVERIFY(touch(second + QLatin1String("/z.txt")));
        QVERIFY(touch(second + QLatin1String("/sub/w.desktop")));
        QVERIFY(QDir().mkpath(first + QLatin1String("/d.desktop")));

        QStringList found = ZFileUtils::findAllUniqueFiles({ first, second, dir.filePath(QStringLiteral("missing")) },
                                                           { QStringLiteral("*.desktop") });
        // Within a directory the order is the iterator's.
        found.sort();
        // x.desktop comes from the directory listed first; w.desktop is missing because
        // subdirectories are not searched, d.desktop because it is a directory.
        QCOMPARE(found, (QStringList{ first + QLatin1String("/x.desktop"), second + QLatin1String("/y.desktop") }));

        // With the order reversed the other x.desktop wins, and an empty filter list lets z.txt
        // through.
        found = ZFileUtils::findAllUniqueFiles({ second, first }, {});
        found.sort();
        QCOMPARE(found,
                 (QStringList{ second + QLatin1String("/x.desktop"), second + QLatin1String("/y.desktop"),
                               second + QLatin1String("/z.txt") }));
    }
};

QTEST_GUILESS_MAIN(ZFileUtilsTest)
#include "zfileutilstest.moc"
