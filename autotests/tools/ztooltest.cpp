/*
 * Runs the command-line tool as a process of its own and checks its exit status and its output,
 * mostly with regular expressions. Test methods go through runTool(), whose arguments set the
 * language, the standard input, extra environment variables and, in ToolOptions, an output file or
 * raw shell text. The table for run() matches both output streams as one text, while writeError()
 * and input() match them apart, so that a failure is also seen to leave standard output empty.
 * everyCommandsUsage() has no table: it reads the commands and their actions from the tool's own
 * help and follows each one, so a new command is tested without a change here.
 */
#include "toolrunner.h"

#include <ZCommons>

// The command-line tool as a user runs it, with the catalogues of the build.
class ZToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data();
    void run();
    void everyCommandsUsage();
    void catalogueBesideLibrary();
    void writeError_data();
    void writeError();
    void argumentNotUtf8();
    void input_data();
    void input();

private:
    // A failed check in here returns from this helper alone. The test is marked as failed, but the
    // caller goes on with its next command.
    void verifyPlaceholders(const QString &help);
};

// Patterns that start with "^" and end with "\\n$" pin the whole output, so a stray warning on
// either stream fails the row. The others leave open the end they do not anchor.
void ZToolTest::run_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a regular expression for standard output and error together

    // Taken from the library at run time, so the rows need no change when the version does.
    const QString version = ZCommons::versionString();
    QTest::newRow("version") << "C" << QStringList{ QStringLiteral("--version") } << 0
                             << QStringLiteral("^zcommons %1\\n$").arg(version);
    // "phone, tablet" is the value "phone:tablet" that run() puts into LUMEN_PLATFORM. The " +"
    // allows for the padding that lines up the values, whose width depends on the longest label.
    QTest::newRow("info") << "C" << QStringList{ QStringLiteral("info") } << 0
                          << QStringLiteral("Library version: +%1\\nRuntime platform: +phone, tablet\\n").arg(version);
    QTest::newRow("info in German") << "de_DE.UTF-8" << QStringList{ QStringLiteral("info") } << 0
                                    << QStringLiteral("Version der Bibliothek: +%1\\n").arg(version);
    // An empty list means that the tool is started with no arguments at all, which is a failure
    // and not a request for help.
    QTest::newRow("no command") << "C" << QStringList() << 1
                                << QStringLiteral(
                                       "^zcommons: no command given; \"zcommons --help\" lists the commands\\n$");
    // The text after the semicolon is left open, but "[^\\n]*" still holds it to one line.
    QTest::newRow("unknown command") << "C" << QStringList{ QStringLiteral("frobnicate") } << 1
                                     << QStringLiteral("^zcommons: unknown command \"frobnicate\";[^\\n]*\\n$");
    QTest::newRow("unknown command in German") << "de_DE.UTF-8" << QStringList{ QStringLiteral("frobnicate") } << 1
                                               << QStringLiteral("^zcommons: unbekannter Befehl \"frobnicate\";");
    // An argument too many is an error; it is not silently ignored.
    QTest::newRow("extra argument") << "C" << QStringList{ QStringLiteral("info"), QStringLiteral("x") } << 1
                                    << QStringLiteral("^zcommons: info takes no arguments\\n$");
    // A wrong option is said in the tool's own form, with where to look.
    QTest::newRow("unknown option") << "C" << QStringList{ QStringLiteral("random"), QStringLiteral("--bogus") } << 1
                                    << QStringLiteral("^zcommons: unknown option --bogus \\(see zcommons help random\\)\\n$");
    QTest::newRow("unknown option in German")
        << "de_DE.UTF-8" << QStringList{ QStringLiteral("random"), QStringLiteral("--bogus") } << 1
        << QStringLiteral("^zcommons: unbekannte Option --bogus \\(siehe zcommons help random\\)\\n$");
    // A short option is named with its single dash, as it was typed.
    QTest::newRow("unknown short option")
        << "C" << QStringList{ QStringLiteral("info"), QStringLiteral("-x") } << 1
        << QStringLiteral("^zcommons: unknown option -x \\(see zcommons help info\\)\\n$");
    // The hint names "format size --help" and not "help format size", because help takes at most
    // one command, as a later row checks.
    QTest::newRow("unknown option of an action")
        << "C" << QStringList{ QStringLiteral("format"), QStringLiteral("size"), QStringLiteral("--bogus"), QStringLiteral("1") } << 1
        << QStringLiteral("^zcommons: unknown option --bogus \\(see zcommons format size --help\\)\\n$");
    // A name from outside cannot forge a line.
    QTest::newRow("suggested name with a newline")
        << "C" << QStringList{ QStringLiteral("suggest-name"), QStringLiteral("a\nb.txt") } << 0
        << QStringLiteral("^a\\\\nb \\(1\\)\\.txt\\n$");
    // A user is a name or a user id, and one that does not exist is said.
    QTest::newRow("ps of a user id") << "C" << QStringList{ QStringLiteral("ps"), QStringLiteral("--user"), QStringLiteral("0") } << 0
                                     << QStringLiteral("^ *PID USER +NAME +COMMAND\\n( *1 root [^\\n]*\\n)( *\\d+ root [^\\n]*\\n)*$");
    // The unknown name is an error with status 1, which tells it apart from a user who merely has
    // no processes.
    QTest::newRow("ps of an unknown user") << "C" << QStringList{ QStringLiteral("ps"), QStringLiteral("--user"), QStringLiteral("zw6-nosuch") } << 1
                                           << QStringLiteral("^zcommons: unknown user \"zw6-nosuch\"\\n$");
    // A file where a directory is meant is said to be one, and an empty
    // argument is said to be empty.
    QTest::newRow("lsof of a file") << "C" << QStringList{ QStringLiteral("lsof"), QStringLiteral("/etc/passwd") } << 1
                                    << QStringLiteral("^zcommons: \"/etc/passwd\" is not a directory\\n$");
    QTest::newRow("plugins of a file") << "C" << QStringList{ QStringLiteral("plugins"), QStringLiteral("/etc/passwd") } << 1
                                       << QStringLiteral("^zcommons: \"/etc/passwd\" is not a directory\\n$");
    // Each pair is a command and the placeholder that its message must name, so the error uses the
    // same word as the usage line.
    for (const auto &[command, name] : { std::pair{ "suggest-name", "NAME" }, std::pair{ "stale-files", "APPNAME" },
                                         std::pair{ "lsof", "DIRECTORY" }, std::pair{ "plugins", "DIRECTORY" },
                                         std::pair{ "os-release", "FILE" } }) {
        // addRow() formats as printf does, which is why the names stay plain C strings until
        // QLatin1String wraps them. The QString() is passed on as a real, empty argument; it does
        // not mean that the argument is left out.
        QTest::addRow("%s with an empty argument", command)
            << "C" << QStringList{ QLatin1String(command), QString() } << 1
            << QStringLiteral("^zcommons: the argument %1 is empty\\n$").arg(QLatin1String(name));
    }
    // A negative number where a number is meant is that number, which the
    // range then answers.
    QTest::newRow("negative length") << "C" << QStringList{ QStringLiteral("random"), QStringLiteral("-1") } << 1
                                     << QStringLiteral("^zcommons: the length must be a whole number from 1 to 9223372036854775807, not \"-1\"\\n$");
    // The largest id is 4294967294, not 4294967295: the latter is -1 as an unsigned 32-bit number,
    // which system calls take to mean "no id". So "-1" must not wrap round into the range.
    QTest::newRow("negative user id") << "C" << QStringList{ QStringLiteral("user"), QStringLiteral("-1") } << 1
                                      << QStringLiteral("^zcommons: a user id must be a whole number from 0 to 4294967294, not \"-1\"\\n$");
    // This value still fits an int, so it is the range from 0 to 16 that refuses it, not the
    // conversion to a number.
    QTest::newRow("precision out of range")
        << "C" << QStringList{ QStringLiteral("format"), QStringLiteral("size"), QStringLiteral("--precision"), QStringLiteral("2147483647"), QStringLiteral("1") } << 1
        << QStringLiteral("^zcommons: --precision must be a whole number from 0 to 16, not \"2147483647\"\\n$");
    // The upper end itself is accepted. 1500 milliseconds are 1.5 seconds, written with 16
    // decimals: a 5 and fifteen zeros.
    QTest::newRow("precision at its end")
        << "C" << QStringList{ QStringLiteral("format"), QStringLiteral("decimal"), QStringLiteral("--precision"), QStringLiteral("16"), QStringLiteral("1500") } << 0
        << QStringLiteral("^1\\.5000000000000000 seconds\\n$");
    // The group in the middle takes any number of other commands before "info". Each must be a
    // line indented by two spaces, so the match cannot run on past the list.
    QTest::newRow("help lists commands") << "C" << QStringList{ QStringLiteral("--help") } << 0
                                         << QStringLiteral("Commands:\\n(  [^\\n]*\\n)*  info +Shows");
    // Each command's help shows its own usage, however it is asked for.
    QTest::newRow("usage of the tool") << "C" << QStringList{ QStringLiteral("--help") } << 0
                                       << QStringLiteral("^Usage: zcommons \\[options\\] COMMAND \\[ARGUMENTS\\]\\n");
    // The dots of "KEYWORD..." are escaped, as they would otherwise match any three characters.
    QTest::newRow("usage of a command") << "C" << QStringList{ QStringLiteral("license"), QStringLiteral("--help") }
                                        << 0
                                        << QStringLiteral("^Usage: zcommons license \\[options\\] KEYWORD\\.\\.\\.\\n");
    QTest::newRow("usage of the cache") << "C" << QStringList{ QStringLiteral("cache"), QStringLiteral("-h") } << 0
                                        << QStringLiteral("^Usage: zcommons cache \\[options\\] ");
    // The pattern is the one of "license --help" above: both ways of asking must give the same
    // usage line.
    QTest::newRow("help command") << "C" << QStringList{ QStringLiteral("help"), QStringLiteral("license") } << 0
                                  << QStringLiteral("^Usage: zcommons license \\[options\\] KEYWORD\\.\\.\\.\\n");
    // "[\\s\\S]*" is used because a dot does not match a newline by default. The row also checks
    // that help lists itself.
    QTest::newRow("help command alone") << "C" << QStringList{ QStringLiteral("help") } << 0
                                        << QStringLiteral("^Usage: zcommons \\[options\\] COMMAND [^\\n]*\\n[\\s\\S]*"
                                                          "\\n  help +Shows the usage");
    // For a command with actions, help shows ACTION before the options and then lists the actions.
    // The next row asks for a single action and gets that action's own placeholder, BYTES.
    QTest::newRow("help of the format actions")
        << "C" << QStringList{ QStringLiteral("help"), QStringLiteral("format") } << 0
        << QStringLiteral("^Usage: zcommons format ACTION \\[options\\] VALUE\\n[\\s\\S]*\\n  size +Formats a size");
    QTest::newRow("usage of a format action")
        << "C" << QStringList{ QStringLiteral("format"), QStringLiteral("size"), QStringLiteral("--help") } << 0
        << QStringLiteral("^Usage: zcommons format size \\[options\\] BYTES\\n");
    // The exit statuses are part of each command's usage.
    QTest::newRow("exit statuses in the usage")
        << "C" << QStringList{ QStringLiteral("help"), QStringLiteral("fuzzy") } << 0
        << QStringLiteral("\\n\\nExit status:\\n  0    success\\n  1    no line matches, or a failure\\n$");
    // An unknown name after help gets the same message and status as an unknown command that is
    // run.
    QTest::newRow("help of an unknown command")
        << "C" << QStringList{ QStringLiteral("help"), QStringLiteral("nope") } << 1
        << QStringLiteral("^zcommons: unknown command \"nope\";[^\\n]*\\n$");
    QTest::newRow("help of two commands")
        << "C" << QStringList{ QStringLiteral("help"), QStringLiteral("info"), QStringLiteral("user") } << 1
        << QStringLiteral("^zcommons: help takes at most one command\\n$");
    // --help-all would show nothing more: it is not offered.
    QTest::newRow("no --help-all offered") << "C" << QStringList{ QStringLiteral("info"), QStringLiteral("--help") }
                                           << 0 << QStringLiteral("^(?![\\s\\S]*help-all)");
    // No command has been named here, so the hint is "zcommons --help"; the next row names one and
    // gets "zcommons help random".
    QTest::newRow("no --help-all") << "C" << QStringList{ QStringLiteral("--help-all") } << 1
                                   << QStringLiteral("^zcommons: unknown option --help-all \\(see zcommons --help\\)\\n$");
    QTest::newRow("no --help-all for a command")
        << "C" << QStringList{ QStringLiteral("random"), QStringLiteral("--help-all") } << 1
        << QStringLiteral("^zcommons: unknown option --help-all \\(see zcommons help random\\)\\n$");
    // Qt's own texts of the help come from Qt's catalogue.
    QTest::newRow("usage in German") << "de_DE.UTF-8"
                                     << QStringList{ QStringLiteral("license"), QStringLiteral("--help") } << 0
                                     << QStringLiteral("^Aufruf: zcommons license \\[Optionen\\] KEYWORD\\.\\.\\.\\n"
                                                       "[\\s\\S]*\\nOptionen:\\n[\\s\\S]*\\nArgumente:\\n");
}

void ZToolTest::run()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    // Without this the platform line of the "info" row would depend on the machine that runs the
    // test. It is set for every row and matters to that one.
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LUMEN_PLATFORM"), QStringLiteral("phone:tablet"));
    const ToolRun run = runTool(arguments, lang, QByteArray(), extra);
    QVERIFY(run.finished);
    // The output is checked before the status, so that a failed row shows what the tool said and
    // not just two numbers.
    ZW6_VERIFY_MATCH(run.all(), output);
    QCOMPARE(run.exitCode, exitCode);
}

// Every command, those to come too, shows its own usage line in the same
// form whichever way it is asked for, with its placeholders in capitals.
void ZToolTest::everyCommandsUsage()
{
    const ToolRun help = runTool({ QStringLiteral("--help") });
    QVERIFY(help.finished);
    // The first section() drops everything up to the heading, the second everything from the next
    // blank line on. If the heading is missing the result is empty, which the check of the line
    // count then catches.
    const QString list = help.out.section(QLatin1String("Commands:\n"), 1).section(QLatin1String("\n\n"), 0, 0);
    const QStringList lines = list.split(QLatin1Char('\n'));
    // Guards against a list that was not parsed: with few or no lines the loop below would pass
    // while testing next to nothing.
    QVERIFY2(lines.size() > 20, qPrintable(help.out));
    for (const QString &line : lines) {
        // Splitting "  info  Shows" at each single space gives two empty fields for the indent and
        // then "info", hence field 2. A line indented further, such as a wrapped description, has
        // an empty field 2 and fails the next check.
        const QString command = line.section(QLatin1Char(' '), 2, 2);
        QVERIFY2(!command.isEmpty(), qPrintable(line));
        const ToolRun asked = runTool({ command, QStringLiteral("--help") });
        // " ACTION" is there only for commands that have actions, and the last group only for
        // those that take arguments. "[^a-z\n]" lets no lower-case letter into the placeholders
        // and keeps the match on the usage line.
        ZW6_VERIFY_TOOL_RUN(asked, 0,
                            QStringLiteral("^Usage: zcommons %1( ACTION)? \\[options\\]( [^a-z\n]+)?\n")
                                .arg(QRegularExpression::escape(command)),
                            QStringLiteral("^$"));
        // The table checks this for one command; here it holds for every command listed.
        QVERIFY2(!asked.out.contains(QLatin1String("help-all")), qPrintable(command));
        // The whole help text has to be equal, not just its usage line.
        const ToolRun helped = runTool({ QStringLiteral("help"), command });
        QCOMPARE(helped.out, asked.out);
        verifyPlaceholders(asked.out);
        // A command with actions: each action's usage too.
        const QString actions = asked.out.section(QLatin1String("Actions:\n"), 1).section(QLatin1String("\n\n"), 0, 0);
        // For a command without actions the text is empty. Skipping empty parts then leaves
        // nothing to loop over, where a plain split would give one empty line and so a bogus
        // action.
        for (const QString &actionLine : actions.split(u'\n', Qt::SkipEmptyParts)) {
            const QString action = actionLine.section(u' ', 2, 2);
            // The action is asked for with --help alone, since "help COMMAND ACTION" would be one
            // argument too many.
            const ToolRun actionHelp = runTool({ command, action, QStringLiteral("--help") });
            // The action's name stands where ACTION stood in the command's usage, and standard
            // error must again be empty.
            ZW6_VERIFY_TOOL_RUN(actionHelp, 0,
                                QStringLiteral("^Usage: zcommons %1 %2 \\[options\\]( [^a-z\n]+)?\n").arg(command, action),
                                QStringLiteral("^$"));
            verifyPlaceholders(actionHelp.out);
        }
    }
    // The cache names its key among its arguments.
    const ToolRun cache = runTool({ QStringLiteral("cache"), QStringLiteral("--help") });
    // Any arguments listed before KEY must be lines indented by two spaces, so KEY is found under
    // "Arguments:" and not in some later part of the help.
    ZW6_VERIFY_MATCH(cache.out, QStringLiteral("\nArguments:\n(  [^\n]*\n)*  KEY +The key"));
}

// Every placeholder of a usage, of option values and of arguments, is in
// capitals.
void ZToolTest::verifyPlaceholders(const QString &help)
{
    // Static, as this runs for each command and action and the patterns need compiling just once.
    // One lower-case letter between the brackets is enough for a match: "<Name>" is caught,
    // "<NAME>" is not.
    static const QRegularExpression lowerCasePlaceholder(QStringLiteral("<[^>]*[a-z][^>]*>"));
    static const QRegularExpression lowerCase(QStringLiteral("[a-z]"));
    QVERIFY2(!help.contains(lowerCasePlaceholder), qPrintable(help));
    // A help text without this heading gives an empty string, so the loop does not run and
    // commands without arguments pass.
    const QString arguments = help.section(QLatin1String("\nArguments:\n"), 1).section(QLatin1String("\n\n"), 0, 0);
    for (const QString &line : arguments.split(u'\n', Qt::SkipEmptyParts)) {
        // Exactly two spaces start an entry. Lines indented further carry on a description, whose
        // ordinary words would fail the check for capitals.
        if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   "))) {
            // Only the name is checked, not its description: for "  KEY  The key" field 2 is
            // "KEY".
            QVERIFY2(!line.section(u' ', 2, 2).contains(lowerCase), qPrintable(line));
        }
    }
}

// The build tree is laid out as an installation: the library finds its
// catalogues beside itself when the data locations do not name them.
void ZToolTest::catalogueBesideLibrary()
{
    // An empty directory as the only entry of XDG_DATA_DIRS hides catalogues that the build or the
    // system would otherwise supply, so a translated text must come from beside the library.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_DATA_DIRS"), elsewhere.path());
    const ToolRun german = runTool({ QStringLiteral("info") }, QStringLiteral("de_DE.UTF-8"), QByteArray(), extra);
    QVERIFY(german.finished);
    ZW6_VERIFY_MATCH(german.out, QStringLiteral("^Version der Bibliothek: +"));
    // 7260000 milliseconds are 2 times 3600000 plus 60000, so one text needs both a plural,
    // "hours", and a singular, "minute".
    const ToolRun english = runTool({ QStringLiteral("format"), QStringLiteral("spellout"), QStringLiteral("7260000") },
                                    QStringLiteral("C.UTF-8"), QByteArray(), extra);
    QVERIFY(english.finished);
    QCOMPARE(english.out, QStringLiteral("2 hours and 1 minute\n"));
}

// Output that cannot be written is a failure, whichever command wrote it.
void ZToolTest::writeError_data()
{
    // There is no column for the expected result, because writeError() asks the same status and
    // message of every row.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");

    // --version and --help name no command, yet their output must be checked for failure like any
    // other.
    QTest::newRow("version") << QStringList{ QStringLiteral("--version") } << QByteArray();
    QTest::newRow("help") << QStringList{ QStringLiteral("--help") } << QByteArray();
    QTest::newRow("info") << QStringList{ QStringLiteral("info") } << QByteArray();
    QTest::newRow("license") << QStringList{ QStringLiteral("license"), QStringLiteral("MIT") } << QByteArray();
    QTest::newRow("format") << QStringList{ QStringLiteral("format"), QStringLiteral("size"), QStringLiteral("1") }
                            << QByteArray();
    // A million characters are far more than an output buffer usually holds, so a write can fail
    // midway. A short output may fail only when it is flushed at the end. Both must give the
    // message just once.
    QTest::newRow("long random") << QStringList{ QStringLiteral("random"), QStringLiteral("1000000") } << QByteArray();
    // The input has to match "a". With no match the command would print nothing and still end with
    // 1, for a different reason.
    QTest::newRow("fuzzy") << QStringList{ QStringLiteral("fuzzy"), QStringLiteral("a") } << QByteArray("abc\n");
    QTest::newRow("memory") << QStringList{ QStringLiteral("memory") } << QByteArray();
    QTest::newRow("os-release") << QStringList{ QStringLiteral("os-release") } << QByteArray();
    QTest::newRow("ps") << QStringList{ QStringLiteral("ps") } << QByteArray();
    // A command that waits gives up at once when its lines cannot go out.
    QTest::newRow("signals") << QStringList{ QStringLiteral("signals"), QStringLiteral("USR1") } << QByteArray();
}

void ZToolTest::writeError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);

    ToolOptions options;
    // The device can be opened, so the failure comes from writing and is the tool's to report, not
    // the shell's.
    options.outputFile = QStringLiteral("/dev/full");
    const ToolRun run = runTool(arguments, QStringLiteral("C"), input, QProcessEnvironment(), options);
    // Standard output goes to the device and so nothing of it is captured. The pattern for
    // standard error is anchored at both ends, so the message may not be repeated for each line
    // that fails.
    ZW6_VERIFY_TOOL_RUN(run, 1, QStringLiteral("^$"),
                        QStringLiteral("^zcommons: cannot write standard output: No space left on device\\n$"));
}

// An argument that is not UTF-8 is refused, not passed on with U+FFFD in
// place of its bytes.
void ZToolTest::argumentNotUtf8()
{
    ToolOptions options;
    // A QString holds no bare bytes, so the shell has to make the argument. Octal 377 is the byte
    // 0xff, which never occurs in UTF-8, and the double quotes keep the result a single argument.
    options.shellArguments = QStringLiteral("\"$(printf 'a\\377b')\"");
    const ToolRun run
        = runTool({ QStringLiteral("split") }, QStringLiteral("C.UTF-8"), QByteArray(), QProcessEnvironment(), options);
    // "split" is argument 1, so the bad one is argument 2. Its byte is shown as the four
    // characters \xff, which keeps the message itself valid UTF-8.
    ZW6_VERIFY_TOOL_RUN(run, 1, QStringLiteral("^$"),
                        QStringLiteral("^zcommons: argument 2 is not valid UTF-8: a\\\\xffb\\n$"));
}

// Runs with a standard input, or with the shell's redirections of the
// tool's standard input and output.
void ZToolTest::input_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("redirect"); // as a shell writes it, after the arguments
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Matches an empty stream and nothing else, so each row also says which stream must stay
    // silent.
    const QString none = QStringLiteral("^$");
    // The command reads the tool's own standard input, to its end.
    QTest::newRow("run passes standard input on")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--timeout"), QStringLiteral("20000"), QStringLiteral("--"),
                        QStringLiteral("wc"), QStringLiteral("-c") }
        << QByteArray("abc") << QString() << 0 << QStringLiteral("^3\\n$") << none;
    // Here "wc -c" is one argument, a command line that the tool has to split; the row above gives
    // the program and its option apart. The time-out ends the run if the command never sees the
    // end of its input.
    QTest::newRow("run with an empty input")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--timeout"), QStringLiteral("20000"), QStringLiteral("--"),
                        QStringLiteral("wc -c") }
        << QByteArray() << QStringLiteral("< /dev/null") << 0 << QStringLiteral("^0\\n$") << none;
    // A program that cannot start says why, with the statuses of env.
    QTest::newRow("run, not executable")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--"), QStringLiteral("/etc/passwd"), QStringLiteral("x") }
        << QByteArray() << QString() << 126 << none
        << QStringLiteral("^zcommons: cannot run \"/etc/passwd\": not an executable file\\n$");
    // 127 means that no program was found, while 126 in the row above means that the file exists
    // but cannot be executed. Scripts rely on the difference.
    QTest::newRow("run, not in the search path")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--"), QStringLiteral("zw6-no-such-program"), QStringLiteral("x") }
        << QByteArray() << QString() << 127 << none
        << QStringLiteral("^zcommons: cannot run \"zw6-no-such-program\": no such program\\n$");
    // A single argument is taken as a command line, and this one has no words in it. The next row
    // has two arguments, so there it is the program's name that is empty.
    QTest::newRow("run, empty command line")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--"), QString() } << QByteArray() << QString() << 1 << none
        << QStringLiteral("^zcommons: the command is empty\\n$");
    QTest::newRow("run, empty program")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--"), QString(), QStringLiteral("x") } << QByteArray() << QString()
        << 1 << none << QStringLiteral("^zcommons: the command is empty\\n$");
    // Not anchored at the start: only the end of the help text matters here. Asking for help is a
    // success, so the status is 0 although the text lists others.
    QTest::newRow("run, time-out status in the usage")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--help") } << QByteArray() << QString() << 0
        << QStringLiteral("\\n  124  the command did not end in time\\n  126  the command cannot be run\\n"
                          "  127  the command is not found\\n  255  the command crashed\\n$")
        << none;
    // In the environment the first "=" ends a name, so no variable can be called "A=B". The status
    // 1 also shows that "true" was not run, as it would have given 0.
    QTest::newRow("run, variable name with =")
        << QStringList{ QStringLiteral("run"), QStringLiteral("--unset"), QStringLiteral("A=B"), QStringLiteral("--"), QStringLiteral("true") }
        << QByteArray() << QString() << 1 << none << QStringLiteral("^zcommons: invalid variable name \"A=B\"\\n$");

    // Every command that reads standard input says when it cannot, and
    // stores or prints nothing.
    const QString isDirectory = QStringLiteral("^zcommons: cannot read standard input: Is a directory\\n$");
    // A shell can open a directory for reading, but reading from it fails, so the error arises
    // inside the tool. fuzzy also ends with 1 when nothing matches, and only the message tells the
    // two apart.
    QTest::newRow("fuzzy from a directory") << QStringList{ QStringLiteral("fuzzy"), QStringLiteral("a") } << QByteArray()
                                            << QStringLiteral("< /etc") << 1 << none << isDirectory;
    QTest::newRow("cache insert from a directory")
        << QStringList{ QStringLiteral("cache"), QStringLiteral("c1"), QStringLiteral("insert"), QStringLiteral("k") }
        << QByteArray() << QStringLiteral("< /etc") << 1 << none << isDirectory;
    QTest::newRow("html from a directory") << QStringList{ QStringLiteral("html") } << QByteArray()
                                           << QStringLiteral("< /etc") << 1 << none << isDirectory;
    // "<&-" starts the tool with no descriptor 0 at all. That differs from an empty input, which
    // is valid and is tested above with /dev/null.
    QTest::newRow("fuzzy from a closed input")
        << QStringList{ QStringLiteral("fuzzy"), QStringLiteral("a") } << QByteArray() << QStringLiteral("<&-") << 1
        << none << QStringLiteral("^zcommons: cannot read standard input: it is closed\\n$");
    // A failure is said once, in the tool's words, with no log line of the
    // library beside it.
    QTest::newRow("cache insert too large")
        << QStringList{ QStringLiteral("cache"), QStringLiteral("c1"), QStringLiteral("insert"), QStringLiteral("huge"),
                        QStringLiteral("--size"), QStringLiteral("1048576") }
        << QByteArray(3 << 20, 'x') << QString() << 1 << none
        << QStringLiteral("^zcommons: \"huge\" could not be stored\\n$");
    // ">&-" does the same to standard output. The text "it is closed" differs from the one for a
    // full device, though the status is the same.
    QTest::newRow("closed output") << QStringList{ QStringLiteral("info") } << QByteArray() << QStringLiteral(">&-") << 1
                                   << none << QStringLiteral("^zcommons: cannot write standard output: it is closed\\n$");
}

// Unlike run(), this matches standard output and standard error with a pattern each, so text on
// the wrong stream fails the row.
void ZToolTest::input()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, redirect);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    ToolOptions options;
    // Added as shell text and not as an argument, since quoting would turn "< /etc" into a plain
    // word. An empty string adds no redirection.
    options.shellArguments = redirect;
    const ToolRun run = runTool(arguments, QStringLiteral("C.UTF-8"), input, QProcessEnvironment(), options);
    ZW6_VERIFY_TOOL_RUN(run, exitCode, out, err);
}

// A QCoreApplication is enough for starting processes, so the test needs no display.
QTEST_GUILESS_MAIN(ZToolTest)
#include "ztooltest.moc"
