/*
 * Checks how the tool resolves licence keywords, by running it and matching its output. The table
 * in run_data() feeds run() with one full answer and the refused command lines. Separately, list()
 * takes the keywords the tool prints, asks the tool about each in a further process, and compares
 * the key numbers it gets back with the enumeration in the library. A licence added to that
 * enumeration therefore fails the test until the tool lists a keyword for it.
 */
#include "toolrunner.h"

#include <ZAboutLicense>

#include <QMetaEnum>
#include <QSet>

// "zcommons license" in a child process, with what a keyword must resolve to.
class LicenseCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // regular expressions for the whole of standard output
        QTest::addColumn<QString>("err"); // and of standard error

        // The three lines of text asked for are the sentence on the terms, a blank line that still
        // carries its indentation of two spaces, and the centred heading.
        QTest::newRow("keyword") << QStringList{ QStringLiteral("license"), QStringLiteral("LGPL-2.1-or-later"),
                                                 QStringLiteral("--lines"), QStringLiteral("3") }
                                 << 0
                                 << QStringLiteral("^Key: +LGPL_V2_1 \\(7\\)\nVersions: +this and later versions\n"
                                                   "SPDX: +LGPL-2\\.1\\+\nShort name: +LGPL v2\\.1\n"
                                                   "Full name: +GNU Lesser General Public License Version 2\\.1\n"
                                                   "Text:\n  This program is distributed under the terms of the "
                                                   "LGPL v2\\.1\\.\n  \n +GNU LESSER GENERAL PUBLIC LICENSE\n$")
                                 << QStringLiteral("^$");
        QTest::newRow("without keyword") << QStringList{ QStringLiteral("license") } << 1 << QStringLiteral("^$")
                                         << QStringLiteral("^zcommons: license needs a keyword\n$");
        QTest::newRow("unknown keyword")
            << QStringList{ QStringLiteral("license"), QStringLiteral("WTFPL") } << 1 << QStringLiteral("^$")
            << QStringLiteral("^zcommons: unknown licence keyword \"WTFPL\"; \"zcommons license --list\" lists "
                              "the keywords\n$");
        // 2147483648 is 2^31, one more than the largest 32-bit signed integer, so this is the
        // first value refused.
        QTest::newRow("too many lines") << QStringList{ QStringLiteral("license"), QStringLiteral("MIT"),
                                                        QStringLiteral("--lines"), QStringLiteral("2147483648") }
                                        << 1 << QStringLiteral("^$")
                                        << QStringLiteral(
                                               "^zcommons: --lines must be a whole number from 0 to 2147483647, not "
                                               "\"2147483648\"\n$");
        QTest::newRow("list with a keyword")
            << QStringList{ QStringLiteral("license"), QStringLiteral("--list"), QStringLiteral("MIT") } << 1
            << QStringLiteral("^$") << QStringLiteral("^zcommons: --list takes no keyword\n$");
    }

    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const ToolRun run = runTool(arguments, QStringLiteral("C.UTF-8"));
        ZW6_VERIFY_TOOL_RUN(run, exitCode, out, err);
    }

    // --list names a keyword for every licence the library knows, and each
    // of them resolves to its licence.
    void list()
    {
        const ToolRun run = runTool({ QStringLiteral("license"), QStringLiteral("--list") }, QStringLiteral("C.UTF-8"));
        ZW6_VERIFY_TOOL_RUN(run, 0, QStringLiteral("\n.*later versions.*\n$"), QStringLiteral("^$"));
        QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The last line is the note on later versions matched above, not a keyword. Skipping empty
        // parts in the split matters here: otherwise the empty piece after the final newline would
        // be removed and the note looked up as a licence.
        lines.removeLast();

        QSet<int> listed;
        for (const QString &line : std::as_const(lines)) {
            const QString keyword = line.section(QLatin1Char(' '), 0, 0);
            const ToolRun shown
                = runTool({ QStringLiteral("license"), keyword, QStringLiteral("--lines"), QStringLiteral("0") },
                          QStringLiteral("C.UTF-8"));
            QVERIFY2(shown.exitCode == 0, qPrintable(keyword + QLatin1String(": ") + shown.err));
            // Captures the number in parentheses: "Key: LGPL_V2_1 (7)" gives 7, the value compared
            // with the enumeration below.
            static const QRegularExpression keyLine(QStringLiteral("^Key: +\\w+ \\((\\d+)\\)\n"));
            const QRegularExpressionMatch key = keyLine.match(shown.out);
            QVERIFY2(key.hasMatch(), qPrintable(shown.out));
            // Being a set, this allows several keywords for one licence.
            listed.insert(key.captured(1).toInt());
        }
        const QMetaEnum keys = QMetaEnum::fromType<ZAboutLicense::LicenseKey>();
        for (int i = 0; i < keys.keyCount(); ++i) {
            // Enumerators with a value of zero or less are not required to have a keyword.
            if (keys.value(i) > 0) {
                QVERIFY2(listed.contains(keys.value(i)), keys.key(i));
            }
        }
    }
};

QTEST_GUILESS_MAIN(LicenseCommandTest)
#include "licensecommandtest.moc"
