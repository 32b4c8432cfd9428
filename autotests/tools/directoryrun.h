#ifndef ZW6_DIRECTORYRUN_H
#define ZW6_DIRECTORYRUN_H

#include "toolrunner.h"

#include <QtCore/qregularexpression.h>

// The tool's columns of a table of runs on files in a directory: "lang",
// "arguments" and the patterns "out" and "err" (regular expressions for the
// whole of standard output and error), in all of which "%D" stands for the
// directory.
inline void addDirectoryRunColumns()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
}

// Runs the current row of such a table with "%D" standing for @p dir.
inline void verifyDirectoryRunRow(const QString &dir)
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    arguments.replaceInStrings(QStringLiteral("%D"), dir);
    const QString escaped = QRegularExpression::escape(dir);
    const ToolRun run = runTool(arguments, lang);
    ZW6_VERIFY_TOOL_RUN(run, exitCode, out.replace(QLatin1String("%D"), escaped),
                        err.replace(QLatin1String("%D"), escaped));
}

#endif
