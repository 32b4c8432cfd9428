#include "toolrunner.h"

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
};

QTEST_GUILESS_MAIN(LicenseCommandTest)
#include "licensecommandtest.moc"
