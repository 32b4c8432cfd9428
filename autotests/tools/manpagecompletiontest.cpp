/*
 * Compares the manual page and the bash completion with the tool's help output, which serves as
 * the reference for both. Helpers run the tool with --help and cut the text into blocks of items,
 * from which the expected commands, actions and options are taken. The page tests render the page
 * through man and search the text of each command's part, while the completion tests call the
 * completion function in a child bash and compare the sorted offers. Since a failed help call
 * yields empty lists, initTestCase() first makes sure that the lists are filled.
 */
#include "toolrunner.h"

#include <QDir>
#include <QFile>

#include <algorithm>

// The manual page zcommons(1) rendered by man, and the bash completion
// sourced into a real bash, both checked against what the tool's own help
// says.
class ManPageCompletionTest : public QObject
{
    Q_OBJECT

private:
    // The blocks of a help text ("Options:", "Exit status:") with their
    // item lines, without the indentation of two spaces.
    static QMap<QString, QStringList> helpBlocks(const QString &help)
    {
        // An unindented line ending in a colon opens a block and an empty line closes it. Two
        // spaces start an item and three or more continue the previous one, so "  -h, --help
        // Show" followed by a deeper indented "this text" becomes the single item "-h, --help
        // Show this text".
        QMap<QString, QStringList> blocks;
        QString current;
        for (const QString &line : help.split(u'\n')) {
            if (line.isEmpty()) {
                current.clear();
            } else if (!line.startsWith(u' ') && line.endsWith(u':')) {
                current = line;
                // The access alone creates the entry, so a heading without items is still in the
                // map, with an empty list.
                blocks[current];
            } else if (!current.isEmpty() && line.startsWith(QLatin1String("  "))) {
                if (line.startsWith(QLatin1String("   ")) && !blocks[current].isEmpty()) {
                    blocks[current].last() += u' ' + line.trimmed(); // a wrapped text
                } else {
                    blocks[current].append(line.mid(2));
                }
            }
        }
        return blocks;
    }

    // Returns the help text of the tool (no words) or of a command such as "format size". On
    // failure it logs a warning and returns a null string, which the callers parse into empty
    // lists, so tests must check that their expected list is not empty.
    static QString help(const QStringList &words)
    {
        const ToolRun run = runTool(words + QStringList{ QStringLiteral("--help") });
        if (!run.finished || run.exitCode != 0 || !run.err.isEmpty()) {
            qWarning() << "zcommons" << words << "--help failed:" << run.exitCode << run.err;
            return QString();
        }
        return run.out;
    }

    // The first word of each item of @p block in @p words' help: the
    // commands of the tool, the actions of format.
    static QStringList listed(const QStringList &words, const QString &block)
    {
        QStringList names;
        for (const QString &item : helpBlocks(help(words)).value(block)) {
            names.append(item.section(u' ', 0, 0));
        }
        return names;
    }

    // The option names ("-h", "--help") that @p words' help lists.
    static QStringList helpOptions(const QStringList &words)
    {
        // A name counts only at the start of the term or after a comma and a space: "-s, --suffix
        // SUFFIX" gives "-s" and "--suffix", but not the placeholder.
        static const QRegularExpression name(QStringLiteral("(?:^|, )(--?[A-Za-z0-9][-A-Za-z0-9]*)"));
        QStringList names;
        for (const QString &item : helpBlocks(help(words)).value(QStringLiteral("Options:"))) {
            // Two spaces separate the term from its description. Cutting there keeps options that
            // a description mentions out of the result.
            const QString term = item.section(QLatin1String("  "), 0, 0);
            for (const QRegularExpressionMatch &match : name.globalMatch(term)) {
                names.append(match.captured(1));
            }
        }
        return names;
    }

    // Keeps the order of the words, and an empty prefix keeps them all, as when nothing has been
    // typed yet.
    static QStringList startingWith(const QStringList &words, const QString &prefix)
    {
        QStringList result;
        for (const QString &word : words) {
            if (word.startsWith(prefix)) {
                result.append(word);
            }
        }
        return result;
    }

    // Makes comparisons independent of the order of offers. Duplicates stay, so a word offered
    // twice still fails a test.
    static QStringList sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    // What the completion offers when the line holds @p words, the last
    // being the word under the cursor, run in @p directory.
    static QStringList complete(const QStringList &words, const QString &directory = QString())
    {
        QProcess bash;
        if (!directory.isEmpty()) {
            bash.setWorkingDirectory(directory);
        }
        // After -c and the script, bash takes the next argument as $0, here the completion file,
        // and the rest as "$@". For the words zcommons, format and an empty one, $# is 3 and
        // COMP_CWORD becomes 2, the index of the empty word under the cursor. The --norc and
        // --noprofile options keep the user's startup files out.
        bash.start(QStringLiteral("bash"),
                   QStringList{ QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                                QStringLiteral("source \"$0\" && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) "
                                               "&& _zcommons && printf '%s\\n' \"${COMPREPLY[@]}\""),
                                QStringLiteral(ZCOMMONS_COMPLETION) }
                       + words);
        if (!bash.waitForFinished(30000) || bash.exitStatus() != QProcess::NormalExit || bash.exitCode() != 0) {
            qWarning() << "bash failed:" << bash.exitCode() << bash.readAllStandardError();
            // A marker instead of an empty list: some rows expect no offers at all, and they would
            // pass if a failure looked the same.
            return { QStringLiteral("<bash failed>") };
        }
        const QByteArray errors = bash.readAllStandardError();
        if (!errors.isEmpty()) {
            qWarning() << "bash wrote:" << errors;
            return { QStringLiteral("<bash wrote errors>") };
        }
        // With an empty COMPREPLY, printf still writes one newline, and skipping empty parts turns
        // that into an empty list.
        QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return sorted(offered);
    }

    // The page as man renders it for a terminal 80 columns wide.
    static ToolRun renderPage(const QStringList &extraArguments = {})
    {
        ToolRun run;
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The width, locale and pager settings of whoever runs the test would change the text. A
        // fixed width keeps the line breaks the same, and without MAN_KEEP_FORMATTING man leaves
        // out formatting codes that would break up the words searched for.
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
        env.remove(QStringLiteral("MANPAGER"));
        env.remove(QStringLiteral("PAGER"));
        man.setProcessEnvironment(env);
        // The -l option makes man read the given file instead of searching the installed pages.
        man.start(QStringLiteral("man"),
                  extraArguments + QStringList{ QStringLiteral("-l"), QStringLiteral(ZCOMMONS_MANPAGE) });
        if (!man.waitForFinished(60000)) {
            // Without an end in time, or if man cannot be started, the result goes back unfilled,
            // so callers check finished first.
            return run;
        }
        run.finished = man.exitStatus() == QProcess::NormalExit;
        run.exitCode = man.exitCode();
        run.out = QString::fromUtf8(man.readAllStandardOutput());
        run.err = QString::fromUtf8(man.readAllStandardError());
        return run;
    }

    // The part of the rendered page about @p fullName ("zcommons format
    // size"), with its white space simplified, up to the next heading.
    static QString pagePart(const QString &page, const QString &fullName)
    {
        const QStringList lines = page.split(u'\n');
        const QString heading = QLatin1String("   ") + fullName;
        // The whole line must equal the heading, so looking for "zcommons format" does not stop at
        // "zcommons format size".
        const qsizetype start = lines.indexOf(heading);
        if (start < 0) {
            return QString();
        }
        QStringList part;
        for (qsizetype i = start + 1; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            // The part ends at the next heading of a command, indented by three spaces, or at a
            // line starting in the first column, such as a section title. Empty lines belong to
            // the part.
            if (line.startsWith(QLatin1String("   zcommons ")) || (!line.isEmpty() && !line.startsWith(u' '))) {
                break;
            }
            part.append(line);
        }
        // Joining and simplifying undoes the line breaks of the page, so a help text that man
        // wraps elsewhere is still found as one string.
        return part.join(u' ').simplified();
    }

    // Every command that "zcommons --help" lists, and every action of one
    // that has actions, as the user types them.
    static QStringList allCommands()
    {
        QStringList names;
        for (const QString &command : listed({}, QStringLiteral("Commands:"))) {
            names.append(command);
            // A command without an "Actions:" block yields an empty list here and adds only its
            // own name. For format, the result holds "format" and then entries such as "format
            // size".
            for (const QString &action : listed({ command }, QStringLiteral("Actions:"))) {
                names.append(command + u' ' + action);
            }
        }
        return names;
    }

private Q_SLOTS:
    // Qt Test runs this before the other tests and skips them if it fails.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral(ZCOMMONS_MANPAGE)), ZCOMMONS_MANPAGE);
        QVERIFY2(QFile::exists(QStringLiteral(ZCOMMONS_COMPLETION)), ZCOMMONS_COMPLETION);
        // The table of commands must be there for the tests below to mean anything.
        QVERIFY(listed({}, QStringLiteral("Commands:")).contains(QStringLiteral("backup")));
        QVERIFY(listed({ QStringLiteral("format") }, QStringLiteral("Actions:")).contains(QStringLiteral("size")));
    }

    void pageRendersWithoutWarnings_data()
    {
        QTest::addColumn<QString>("warnings");
        QTest::newRow("man's own choice of warnings") << QStringLiteral("--warnings");
        QTest::newRow("every warning of troff") << QStringLiteral("--warnings=w");
    }

    void pageRendersWithoutWarnings()
    {
        QFETCH(QString, warnings);
        const ToolRun run = renderPage({ warnings });
        QVERIFY2(run.finished, "man did not run to its end");
        // Warnings arrive on standard error, so a single one fails the row.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        for (const QString &section :
             { QStringLiteral("NAME"), QStringLiteral("SYNOPSIS"), QStringLiteral("DESCRIPTION"),
               QStringLiteral("OPTIONS"), QStringLiteral("COMMANDS"), QStringLiteral("EXIT STATUS"),
               QStringLiteral("ENVIRONMENT"), QStringLiteral("FILES"), QStringLiteral("SEE ALSO") }) {
            // The newlines on both sides demand a title alone on its line, starting in the first
            // column, so a mention of the word in running text does not count.
            QVERIFY2(run.out.contains(u'\n' + section + u'\n'), qPrintable(section));
        }
        // Escaped dashes and backslashes come out as typed.
        QVERIFY2(run.out.contains(QLatin1String("zcommons - uses the ZW6Commons library")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("       -v, --version\n")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("zcommons run [options] -- COMMAND...")), qPrintable(run.out));
    }

    // Each command's part of the page says what its help says: the usage
    // line, every option, argument, action and exit status.
    void pageDescribesEveryCommand_data()
    {
        // The rows come from the tool's own help, so a new command or action is tested without a
        // change here.
        QTest::addColumn<QString>("command");
        for (const QString &command : allCommands()) {
            QTest::newRow(qPrintable(command)) << command;
        }
    }

    void pageDescribesEveryCommand()
    {
        QFETCH(QString, command);
        // Static, so that man renders the page once and all rows share the result.
        static const ToolRun page = renderPage();
        QVERIFY(page.finished);
        QCOMPARE(page.exitCode, 0);
        const QString fullName = QLatin1String("zcommons ") + command;
        const QString part = pagePart(page.out, fullName);
        QVERIFY2(!part.isEmpty(), qPrintable(QStringLiteral("no part headed \"%1\"").arg(fullName)));

        const QString commandHelp = help(command.split(u' '));
        const QString usage = commandHelp.section(u'\n', 0, 0);
        QVERIFY2(usage.startsWith(QLatin1String("Usage: ")), qPrintable(commandHelp));
        // Dropping the 7 characters of "Usage: " leaves the command line itself. The space added
        // after it makes sure that the page's line does not go on within the last word.
        QVERIFY2(part.startsWith(usage.mid(7) + u' '), qPrintable(QStringLiteral("usage %1 in: %2").arg(usage, part)));

        const QMap<QString, QStringList> blocks = helpBlocks(commandHelp);
        for (const QString &option : helpOptions(command.split(u' '))) {
            // The leading space matters for short options: "-n" alone would also be found inside
            // "--numbered".
            QVERIFY2(part.contains(u' ' + option), qPrintable(QStringLiteral("option %1 in: %2").arg(option, part)));
        }
        for (const QString &item : blocks.value(QStringLiteral("Options:"))) {
            // Everything after the first double space is the description. It is compared apart
            // from the term, so the page may set out names and values in its own way.
            const QString description = item.section(QLatin1String("  "), 1).simplified();
            QVERIFY2(part.contains(description), qPrintable(QStringLiteral("\"%1\" in: %2").arg(description, part)));
        }
        // Arguments, actions and exit statuses read "TERM  what it is".
        for (const QString &block :
             { QStringLiteral("Arguments:"), QStringLiteral("Actions:"), QStringLiteral("Exit status:") }) {
            for (const QString &item : blocks.value(block)) {
                const QString text = item.simplified();
                QVERIFY2(part.contains(text), qPrintable(QStringLiteral("%1 \"%2\" in: %3").arg(block, text, part)));
            }
        }
    }

    void completionOffersEveryCommand_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("s") << QStringLiteral("s");
        QTest::newRow("help f") << QStringLiteral("f");
    }

    void completionOffersEveryCommand()
    {
        QFETCH(QString, typed);
        const QStringList expected = startingWith(listed({}, QStringLiteral("Commands:")), typed);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(complete({ QStringLiteral("zcommons"), typed }), sorted(expected));
        // The row's name decides this: "help f" checks the typed "f" both as the first word and
        // after help.
        if (QByteArray(QTest::currentDataTag()).startsWith("help")) {
            // help takes a command's name.
            QCOMPARE(complete({ QStringLiteral("zcommons"), QStringLiteral("help"), typed }), sorted(expected));
        }
    }

    void completionOffersActions()
    {
        const QStringList actions = listed({ QStringLiteral("format") }, QStringLiteral("Actions:"));
        QVERIFY(!actions.isEmpty());
        QCOMPARE(complete({ QStringLiteral("zcommons"), QStringLiteral("format"), QString() }), sorted(actions));
    }

    // The options of a command are those its help lists, --help included.
    void completionOffersOptions_data()
    {
        QTest::addColumn<QStringList>("command");
        // These words go to the completion but not to the help call, so they must not change which
        // options are expected.
        QTest::addColumn<QStringList>("before"); // words between the command and the cursor
        QTest::addColumn<QString>("typed");
        QTest::newRow("tool") << QStringList() << QStringList() << QStringLiteral("-");
        QTest::newRow("backup") << QStringList{ QStringLiteral("backup") } << QStringList() << QStringLiteral("-");
        QTest::newRow("backup --n") << QStringList{ QStringLiteral("backup") } << QStringList()
                                    << QStringLiteral("--n");
        QTest::newRow("watch after an argument")
            << QStringList{ QStringLiteral("watch") } << QStringList{ QStringLiteral("/tmp") } << QStringLiteral("-");
        // The completion has to take 100 as the value of --timeout and still offer the options of
        // run.
        QTest::newRow("run after a value")
            << QStringList{ QStringLiteral("run") } << QStringList{ QStringLiteral("--timeout"), QStringLiteral("100") }
            << QStringLiteral("-");
        QTest::newRow("format size") << QStringList{ QStringLiteral("format"), QStringLiteral("size") } << QStringList()
                                     << QStringLiteral("-");
    }

    void completionOffersOptions()
    {
        QFETCH(QStringList, command);
        QFETCH(QStringList, before);
        QFETCH(QString, typed);
        const QStringList options = helpOptions(command);
        // Guards against a failed help call, which would leave no options to compare with.
        QVERIFY(options.contains(QLatin1String("--help")));
        QCOMPARE(complete(QStringList{ QStringLiteral("zcommons") } + command + before + QStringList{ typed }),
                 sorted(startingWith(options, typed)));
    }

    // Values of options and arguments: files and directories where the
    // usage names them, nothing for a value only the user knows.
    void completionOffersValues_data()
    {
        QTest::addColumn<QStringList>("words");
        // Written in sorted order, because complete() sorts the offers and the test compares them
        // with this list as it stands.
        QTest::addColumn<QStringList>("expected");
        const QStringList both{ QStringLiteral("subdir"), QStringLiteral("subfile") };
        QTest::newRow("file argument") << QStringList{ QStringLiteral("backup"), QStringLiteral("sub") } << both;
        QTest::newRow("file argument after an option's value")
            << QStringList{ QStringLiteral("backup"), QStringLiteral("--suffix"), QStringLiteral("s"),
                            QStringLiteral("sub") }
            << both;
        QTest::newRow("directory value") << QStringList{ QStringLiteral("backup"), QStringLiteral("--dir"),
                                                         QStringLiteral("sub") }
                                         << QStringList{ QStringLiteral("subdir") };
        // Bash counts = among its word breaks, so "--dir=sub" reaches a completion function as
        // three words.
        QTest::newRow("directory value after =") << QStringList{ QStringLiteral("backup"), QStringLiteral("--dir"),
                                                                 QStringLiteral("="), QStringLiteral("sub") }
                                                 << QStringList{ QStringLiteral("subdir") };
        // Nothing is typed, so a fallback to file names would offer subdir and subfile and fail
        // the row.
        QTest::newRow("number value") << QStringList{ QStringLiteral("backup"), QStringLiteral("--numbered"),
                                                      QString() }
                                      << QStringList();
        QTest::newRow("format's value") << QStringList{ QStringLiteral("format"), QStringLiteral("size"),
                                                        QStringLiteral("--unit"), QString() }
                                        << QStringList();
    }

    void completionOffersValues()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        // Completion runs inside this directory, so the two entries made here are the only ones a
        // relative name can match. It is removed when the row ends.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("subdir")));
        QFile file(dir.filePath(QStringLiteral("subfile")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(complete(QStringList{ QStringLiteral("zcommons") } + words, dir.path()), expected);
    }
};

QTEST_GUILESS_MAIN(ManPageCompletionTest)
#include "manpagecompletiontest.moc"
