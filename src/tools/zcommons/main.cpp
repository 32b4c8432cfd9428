// zcommons: the library's facilities from the command line.

#include "command.h"

#include <algorithm>

#include <ZCommons>

#include <QtCore/qlibraryinfo.h>
#include <QtCore/qlocale.h>
#include <QtCore/qtranslator.h>

namespace
{
// The tool's own parser: the commands, --help and --version.
void setUpToolParser(QCommandLineParser &parser)
{
    // Everything after the command name stays positional, so "html --emoji" arrives as those two
    // words and --emoji is left for the command's parser. Otherwise this parser would reject it as
    // an unknown option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // Declared by hand, which gives -h and --help without the --help-all that addHelpOption()
    // would bring along.
    parser.addOption(QCommandLineOption({ QStringLiteral("h"), QStringLiteral("help") },
                                        QCommandLineParser::tr("Displays help on commandline options.")));
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("COMMAND"), ZCommonsTool::tr("The command to run."),
                                 QStringLiteral("COMMAND [ARGUMENTS]"));

    QString description = ZCommonsTool::tr("Uses the ZW6Commons library from the command line.") + QLatin1String("\n\n")
        + ZCommonsTool::tr("Commands:");
    qsizetype width = 0;
    // A first pass finds the longest name, so that the second can pad the others to it and align
    // the summaries.
    for (const Command &command : Tool::commands()) {
        width = std::max(width, qsizetype(qstrlen(command.name)));
    }
    for (const Command &command : Tool::commands()) {
        description += QLatin1String("\n  ") + QString::fromLatin1(command.name).leftJustified(width) + QLatin1Char(' ')
            + ZCommonsTool::tr(command.summary);
    }
    description += QLatin1String("\n\n")
        + ZCommonsTool::tr("\"zcommons help COMMAND\" or \"zcommons COMMAND --help\" shows the usage of a command.");
    parser.setApplicationDescription(description);
}

int unknownCommand(const QString &name)
{
    return Tool::fail(ZCommonsTool::tr("unknown command \"%1\"; \"zcommons --help\" lists the commands").arg(name));
}

// The first element takes the place of the program name, which QCommandLineParser skips when
// parsing. { "html", "--emoji" } becomes { "zcommons html", "--emoji" }. The list must not be
// empty, and both callers pass at least one element.
int runCommand(const Command &command, QStringList arguments)
{
    arguments.first() = QLatin1String("zcommons ") + QLatin1String(command.name);
    return Tool::runCommand(command, arguments);
}

CommandUsage helpUsage()
{
    return { ZCommonsTool::tr("Shows the usage of the tool or of one of its commands."),
             {},
             { { QStringLiteral("COMMAND"), ZCommonsTool::tr("The command to explain."),
                 QStringLiteral("[COMMAND]") } } };
}

int runHelp(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        return Tool::fail(ZCommonsTool::tr("help takes at most one command"));
    }
    if (positional.isEmpty()) {
        Tool::out(Tool::toolHelpText());
        return 0;
    }
    const Command *command = Tool::findCommand(positional.first());
    if (!command) {
        return unknownCommand(positional.first());
    }
    // The empty string only holds the place that runCommand overwrites, so "zcommons help info"
    // does the same as "zcommons info --help".
    return runCommand(*command, { QString(), QStringLiteral("--help") });
}

// Carries out one call of the tool and returns its exit status: it checks the raw bytes, parses
// the tool's own options, then passes the remaining words to the command.
int run(const QByteArrayList &rawArguments)
{
    // Arguments that are not UTF-8 would reach the commands with U+FFFD in
    // place of their bytes: a file name or a pattern silently changed.
    for (qsizetype i = 1; i < rawArguments.size(); ++i) {
        if (!Tool::isUtf8(rawArguments.at(i))) {
            return Tool::fail(
                ZCommonsTool::tr("argument %1 is not valid UTF-8: %2").arg(i).arg(Tool::escaped(rawArguments.at(i))));
        }
    }

    QCommandLineParser parser;
    setUpToolParser(parser);
    // These are the decoded arguments; the raw ones serve only for the check above.
    QStringList arguments = QCoreApplication::arguments();
    // Replaces the path the tool was started by, so that messages name it the same way wherever it
    // is installed.
    arguments.first() = QStringLiteral("zcommons");
    // parse() rather than process(), which would print errors, help or the version itself and end
    // the program. Here each of these returns a status that still reaches Tool::finish.
    if (!parser.parse(arguments)) {
        return Tool::fail(Tool::parseError(parser, arguments.constFirst()));
    }
    // Tested before the version and the command, so "--help --version" and "--help info" both show
    // the tool's help.
    if (parser.isSet(QStringLiteral("help"))) {
        Tool::out(Tool::toolHelpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        Tool::out(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("no command given; \"zcommons --help\" lists the commands"));
    }
    const Command *command = Tool::findCommand(positional.first());
    return command ? runCommand(*command, positional) : unknownCommand(positional.first());
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(help, "help",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the usage of the tool or of one of its commands."),
                          helpUsage, runHelp);

// Builds a parser of its own, as runHelp has only the parser of the help command, which knows
// neither the tool's options nor the list of commands.
QString Tool::toolHelpText()
{
    QCommandLineParser parser;
    setUpToolParser(parser);
    return Tool::parserHelp(parser, QStringLiteral("zcommons"));
}

// The generator of the manual page and completion builds this file without
// main(), for the tool's own help and its help command.
#ifndef ZCOMMONS_TOOL_NO_MAIN
int main(int argc, char **argv)
{
    Tool::checkStandardStreams();
    // Copied before QCoreApplication exists, since that takes argc by reference and may remove
    // arguments it handles itself. Its arguments() are already decoded, so the original bytes
    // could no longer be checked.
    QByteArrayList rawArguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments.append(QByteArray(argv[i]));
    }

    QCoreApplication app(argc, argv);
    Tool::quietLibraryLog();
    QCoreApplication::setApplicationName(QStringLiteral("zcommons"));
    QCoreApplication::setApplicationVersion(ZCommons::versionString());

    // Qt's own texts in the help ("Usage:", "Options:") and its parser's
    // messages, in the user's language when Qt's catalogue is installed.
    QTranslator qtCatalogue;
    // For a German locale this looks for a catalogue such as qtbase_de. When none is found, Qt's
    // texts stay in English and the tool goes on.
    if (qtCatalogue.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The application does not take ownership of the translator, so qtCatalogue has to live as
        // long as the run below; as a local of main it does.
        QCoreApplication::installTranslator(&qtCatalogue);
    }

    return Tool::finish(run(rawArguments));
}
#endif
