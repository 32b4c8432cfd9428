/*
 * Starts the tool as a child process once per table row and compares what it prints and its exit
 * code with the row. Qt Test calls run_data() first to build the table, then run() for each row,
 * which fetches the columns by name. Success rows expect the formatted text and exit code 0, error
 * rows the message and exit code 1. The language goes to runTool() with the arguments, so one
 * table covers both plain and German output.
 */
#include "toolrunner.h"
#include <QtCore/qdatetime.h>

#include <QtCore/qregularexpression.h>

// "zcommons format" as a user runs it, with the catalogues of the build.
class FormatCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data();
    void run();
};

void FormatCommandTest::run_data()
{
    // Each row streams its four values in the order of these columns, and QFETCH in run() needs
    // the same names and types.
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a regular expression for standard output and error together

    // Splits at each single space, so no argument in the table can contain one, and two spaces in
    // a row would yield an empty argument.
    const auto args = [](const char *line) {
        return QString::fromLatin1(line).split(QLatin1Char(' '));
    };
    QTest::newRow("size") << "C" << args("format size 1536") << 0 << QStringLiteral("^1.5 KiB\\n$");
    // The -- ends the options, so -1536 is read as the number: -1536 / 1024 is -1.5, and jedec
    // writes KB where iec writes KiB.
    QTest::newRow("negative size") << "C" << args("format size --dialect jedec -- -1536") << 0
                                   << QStringLiteral("^-1.5 KB\\n$");
    QTest::newRow("size metric") << "C" << args("format size 1500 --dialect metric --precision 2") << 0
                                 << QStringLiteral("^1.50 kB\\n$");
    // The 100 counts bytes and --unit only fixes the unit shown: 100 / 1024 is about 0.098, which
    // one decimal rounds to 0.1.
    QTest::newRow("size in kilobytes") << "C" << args("format size 100 --unit K --dialect jedec") << 0
                                       << QStringLiteral("^0.1 KB\\n$");
    QTest::newRow("size in German") << "de_DE.UTF-8" << args("format size 1536 --dialect iec") << 0
                                    << QStringLiteral("^1,5 KiB\\n$");
    // The environment stays at C here, so the decimal comma can only come from --locale.
    QTest::newRow("size with a locale") << "C" << args("format size 2500000 --locale de_DE --dialect metric") << 0
                                        << QStringLiteral("^2,5 MB\\n$");
    // 0.0005 m is 500 millionths of a metre. The expected sign is U+00B5, the micro sign, not the
    // Greek letter mu, which looks the same.
    QTest::newRow("value") << "C" << args("format value 0.0005 --unit meter") << 0
                           << QStringLiteral("^500.0 \u00b5m\\n$");
    QTest::newRow("value with text unit")
        << "C" << args("format value 2500 --unit V --precision 2") << 0 << QStringLiteral("^2.50 kV\\n$");
    QTest::newRow("value with fixed prefix")
        << "C" << args("format value 3 --unit meter --prefix centi") << 0 << QStringLiteral("^300.0 cm\\n$");
    QTest::newRow("value with iec prefixes")
        << "C" << args("format value 1536 --unit byte --dialect iec") << 0 << QStringLiteral("^1.5 KiB\\n$");
    // 3723456 ms is 1 hour (3600000), 2 minutes (120000), 3 seconds and 456 ms.
    QTest::newRow("duration") << "C" << args("format duration 3723456 --initial --milliseconds") << 0
                              << QStringLiteral("^1h02m03.456s\\n$");
    // Folding adds the hour to the minutes, 60 + 2 = 62, and without --milliseconds the 456 ms are
    // not shown.
    QTest::newRow("duration folded") << "C" << args("format duration 3723456 --fold-hours") << 0
                                     << QStringLiteral("^62:03\\n$");
    QTest::newRow("decimal") << "C" << args("format decimal 90000 --precision 1") << 0
                             << QStringLiteral("^1.5 minutes\\n$");
    // The English catalogue gives the plural forms their English words.
    QTest::newRow("spellout") << "C" << args("format spellout 90061000") << 0
                              << QStringLiteral("^1 day and 1 hour\\n$");
    // 180120000 ms is 2 days (172800000), 2 hours (7200000) and 2 minutes (120000). The two
    // largest units are spelled out and the minutes dropped, just as the row above drops 1 minute
    // and 1 second.
    QTest::newRow("spellout plural") << "C" << args("format spellout 180120000") << 0
                                     << QStringLiteral("^2 days and 2 hours\\n$");
    QTest::newRow("spellout in German") << "de_DE.UTF-8" << args("format spellout 7320000") << 0
                                        << QStringLiteral("^2 Stunden und 2 Minuten\\n$");
    QTest::newRow("date") << "C" << args("format date 2020-06-01 --format long") << 0
                          << QStringLiteral("^Monday, 1 June 2020\\n$");
    QTest::newRow("date and time") << "C" << args("format date 2020-06-01T10:30 --format short") << 0
                                   << QStringLiteral("^1 Jun 2020 at 10:30:00\\n$");
    QTest::newRow("not a number") << "C" << args("format size abc") << 1
                                  << QStringLiteral("^zcommons: \"abc\" is not a number\\n$");
    // The limit is 2^64 - 1, the largest unsigned 64-bit integer. A fraction is refused, not
    // rounded.
    QTest::newRow("not a duration") << "C" << args("format duration 1.5") << 1
                                    << QStringLiteral(
                                           "^zcommons: the duration in milliseconds must be a whole number from 0 to "
                                           "18446744073709551615, not \"1.5\"\\n$");
    QTest::newRow("negative duration")
        << "C" << args("format duration -5") << 1
        << QStringLiteral("^zcommons: the duration in milliseconds must be a whole number from 0 to "
                          "18446744073709551615, not \"-5\"\\n$");
    // A negative number is the argument, not a row of short options.
    QTest::newRow("negative size without --")
        << "C" << args("format size -2048") << 0 << QStringLiteral("^-2.0 KiB\\n$");
    QTest::newRow("negative size after an option")
        << "C" << args("format size --precision 2 -2048") << 0 << QStringLiteral("^-2.00 KiB\\n$");
    QTest::newRow("negative value") << "C" << args("format value -5e-3 --unit meter") << 0
                                    << QStringLiteral("^-5.0 mm\\n$");
    // Here -1 is the value of --precision and fails its range check, whereas -2048 after a
    // complete option is the argument.
    QTest::newRow("negative precision")
        << "C" << args("format size 5 --precision -1") << 1
        << QStringLiteral("^zcommons: --precision must be a whole number from 0 to 16, not \"-1\"\\n$");
    QTest::newRow("not a finite size") << "C" << args("format size nan") << 1
                                       << QStringLiteral("^zcommons: \"nan\" is not a finite number\\n$");
    QTest::newRow("infinite size") << "C" << args("format size inf") << 1
                                   << QStringLiteral("^zcommons: \"inf\" is not a finite number\\n$");
    QTest::newRow("negative infinite value")
        << "C" << args("format value -inf") << 1 << QStringLiteral("^zcommons: \"-inf\" is not a finite number\\n$");
    // 1e999 is well formed but beyond the largest double, so its message differs from the one for
    // "abc". The plus signs are escaped because + is a quantifier in a regular expression.
    QTest::newRow("size out of range")
        << "C" << args("format size 1e999") << 1
        << QStringLiteral("^zcommons: \"1e999\" is out of range: give a number from -1.79769e\\+308 to "
                          "1.79769e\\+308\\n$");
    QTest::newRow("value without unit") << "C" << args("format value 5") << 0 << QStringLiteral("^5.0\\n$");
    QTest::newRow("unknown locale") << "C" << args("format size 1 --locale xx_YY") << 1
                                    << QStringLiteral("^zcommons: unknown locale \"xx_YY\"\\n$");
    // The reverse of the --locale de_DE row: the environment is German, and the option wins with a
    // decimal point.
    QTest::newRow("C locale") << "de_DE.UTF-8" << args("format size 1536 --locale C") << 0
                              << QStringLiteral("^1.5 KiB\\n$");
    QTest::newRow("bad dialect") << "C" << args("format size 1 --dialect decimal") << 1
                                 << QStringLiteral("^zcommons: invalid value \"decimal\" for --dialect\\n$");
    QTest::newRow("bad date") << "C" << args("format date 2020-13-01") << 1
                              << QStringLiteral("^zcommons: \"2020-13-01\" is not a date\\n$");
    QTest::newRow("two numbers") << "C" << args("format size 1 2") << 1
                                 << QStringLiteral("^zcommons: exactly one argument expected; see --help\\n$");
    QTest::newRow("unknown action") << "C" << args("format weight 1") << 1
                                    << QStringLiteral(
                                           "^zcommons: unknown format action \"weight\"; usage: [^\\n]*\\n$");
    // Without a $ at its end the pattern fixes only the start of the translated message.
    QTest::newRow("unknown action in German")
        << "de_DE.UTF-8" << args("format weight 1") << 1 << QStringLiteral("^zcommons: unbekannte Formatierungsaktion");
    QTest::newRow("no action") << "C" << args("format") << 1
                               << QStringLiteral(
                                      "^zcommons: usage: zcommons format size\\|value\\|duration\\|[^\\n]*\\n$");
}

void FormatCommandTest::run()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    // The runner's empty configuration directories hold no user setting:
    // byte sizes without --dialect are IEC.
    const ToolRun run = runTool(arguments, lang);
    // Checked first, since the output and exit code of a child that did not run to its end say
    // nothing about the tool's answer.
    QVERIFY(run.finished);
    ZW6_VERIFY_MATCH(run.all(), output);
    QCOMPARE(run.exitCode, exitCode);
}

QTEST_GUILESS_MAIN(FormatCommandTest)

#include "formatcommandtest.moc"
