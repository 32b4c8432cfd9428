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
void setUpParser(QCommandLineParser &parser)
{
    // Everything after the command's name stays positional, so in "zcommons ps --user NAME" the
    // --user reaches the parser of ps. Otherwise this parser would reject it as an unknown option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("COMMAND"), ZCommonsTool::tr("The command to run."),
                                 QStringLiteral("COMMAND [ARGUMENTS]"));

    QString description = ZCommonsTool::tr("Uses the ZW6Commons library from the command line.") + QLatin1String("\n\n")
        + ZCommonsTool::tr("Commands:");
    // The first pass over the commands finds the longest name, the second pads every name to it,
    // so that the summaries line up.
    qsizetype width = 0;
    for (const Command &command : Tool::commands()) {
        width = std::max(width, qsizetype(qstrlen(command.name)));
    }
    for (const Command &command : Tool::commands()) {
        // The summaries are stored untranslated, only marked with QT_TRANSLATE_NOOP where the
        // commands are registered; they are translated here, when the text is built.
        description += QLatin1String("\n  ") + QString::fromLatin1(command.name).leftJustified(width) + QLatin1Char(' ')
            + ZCommonsTool::tr(command.summary);
    }
    description += QLatin1String("\n\n")
        + ZCommonsTool::tr("\"zcommons help COMMAND\" or \"zcommons COMMAND --help\" shows the usage of a command.");
    parser.setApplicationDescription(description);
}

// Compares the name exactly, including case, and returns null when there is no such command. The
// pointer leads into the list behind Tool::commands() and is used after this call, so that list
// has to outlive it and stay unchanged.
const Command *findCommand(const QString &name)
{
    for (const Command &command : Tool::commands()) {
        if (name == QLatin1String(command.name)) {
            return &command;
        }
    }
    return nullptr;
}

int unknownCommand(const QString &name)
{
    return Tool::fail(ZCommonsTool::tr("unknown command \"%1\"; \"zcommons --help\" lists the commands").arg(name));
}

// Replaces the first argument with the full name of the command, since a command line parser takes
// that element for the program's name and not for an argument. For example, "ps", "--user", "NAME"
// becomes "zcommons ps", "--user", "NAME". The list must not be empty; it is taken by value so
// that the caller's list stays as it is.
int runCommand(const Command &command, QStringList arguments)
{
    arguments.first() = QLatin1String("zcommons ") + QLatin1String(command.name);
    return command.run(arguments);
}

// Has no usage texts of its own for the commands: it sends --help either to the tool's parser or
// to the command, so both ways of asking give the same text.
int runHelp(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(ZCommonsTool::tr("Shows the usage of the tool or of one of its commands."));
    parser.addPositionalArgument(QStringLiteral("COMMAND"), ZCommonsTool::tr("The command to explain."),
                                 QStringLiteral("[COMMAND]"));
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        return Tool::fail(ZCommonsTool::tr("help takes at most one command"));
    }
    if (positional.isEmpty()) {
        QCommandLineParser toolParser;
        setUpParser(toolParser);
        // A made-up command line stands in for "zcommons --help"; parse() handles it as if the
        // user had typed it, and its status is returned.
        Tool::parse(toolParser, { QStringLiteral("zcommons"), QStringLiteral("--help") }, &status);
        return status;
    }
    const Command *command = findCommand(positional.first());
    if (!command) {
        return unknownCommand(positional.first());
    }
    // The empty string only holds the place of the program name, which runCommand() fills in.
    return runCommand(*command, { QString(), QStringLiteral("--help") });
}

// A byte string with every byte outside printable ASCII written as \xHH.
QString escaped(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        // char may be signed, in which case a byte such as 0xE9 would be negative, and both the
        // comparison and the hexadecimal form would go wrong.
        const auto byte = uchar(c);
        // The backslash is escaped as well, so that the result can be read back in one way only: a
        // typed \x41 appears as \x5cx41, while a real byte 0xFF appears as \xff.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += QLatin1Char(c);
        } else {
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        }
    }
    return text;
}

// Checks the raw bytes, parses the tool's own options and passes the rest to the command. The raw
// arguments serve only for the check, because QCoreApplication::arguments() holds text that is
// already decoded; the parsing uses that text.
int run(const QByteArrayList &rawArguments)
{
    // Arguments that are not UTF-8 would reach the commands with U+FFFD in
    // place of their bytes: a file name or a pattern silently changed.
    for (qsizetype i = 1; i < rawArguments.size(); ++i) {
        if (!Tool::isUtf8(rawArguments.at(i))) {
            return Tool::fail(
                ZCommonsTool::tr("argument %1 is not valid UTF-8: %2").arg(i).arg(escaped(rawArguments.at(i))));
        }
    }

    QCommandLineParser parser;
    setUpParser(parser);
    QStringList arguments = QCoreApplication::arguments();
    // The path under which the program was started is replaced by the fixed name.
    arguments.first() = QStringLiteral("zcommons");
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    // This comes before the test for a missing command, so that "zcommons --version" succeeds
    // without one.
    if (parser.isSet(QStringLiteral("version"))) {
        Tool::out(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("no command given; \"zcommons --help\" lists the commands"));
    }
    // The positional list begins with the command's name, and that is the element which
    // runCommand() overwrites. The command gets everything behind it unchanged, options included.
    const Command *command = findCommand(positional.first());
    return command ? runCommand(*command, positional) : unknownCommand(positional.first());
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(help, "help",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the usage of the tool or of one of its commands."),
                          runHelp);

int main(int argc, char **argv)
{
    // The arguments are copied before the application object exists, because QCoreApplication
    // takes argc and argv by reference and may remove options that it handles itself.
    QByteArrayList rawArguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments.append(QByteArray(argv[i]));
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zcommons"));
    QCoreApplication::setApplicationVersion(ZCommons::versionString());

    // Qt's own texts in the help ("Usage:", "Options:") and its parser's
    // messages, in the user's language when Qt's catalogue is installed.
    QTranslator qtCatalogue;
    // The file is looked for by prefix and locale, such as qtbase_de. If there is none, nothing is
    // installed and Qt's texts stay in English. The translator is a local of main() because Qt
    // keeps only a pointer to it, so it must live until run() has returned.
    if (qtCatalogue.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtCatalogue);
    }

    // Every result of run(), errors included, goes through finish(), which decides the exit status
    // of the process.
    return Tool::finish(run(rawArguments));
}
