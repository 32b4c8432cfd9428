// zcommons: the library's facilities from the command line.

#include "command.h"

#include <algorithm>

#include <ZCommons>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zcommons"));
    QCoreApplication::setApplicationVersion(ZCommons::versionString());

    QCommandLineParser parser;
    parser.setApplicationDescription(ZCommonsTool::tr("Uses the ZW6Commons library from the command line."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), ZCommonsTool::tr("The command to run."),
                                 QStringLiteral("command [options] [arguments]"));

    QString commandList = ZCommonsTool::tr("Commands:");
    qsizetype width = 0;
    for (const Command &command : Tool::commands()) {
        width = std::max(width, qsizetype(qstrlen(command.name)));
    }
    for (const Command &command : Tool::commands()) {
        commandList += QLatin1String("\n  ") + QString::fromLatin1(command.name).leftJustified(width) + QLatin1Char(' ')
            + ZCommonsTool::tr(command.summary);
    }
    parser.setApplicationDescription(parser.applicationDescription() + QLatin1String("\n\n") + commandList);

    int status = 0;
    if (!Tool::parse(parser, QCoreApplication::arguments(), &status)) {
        return status;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion(); // exits
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("no command given; \"zcommons --help\" lists the commands"));
    }
    const QString name = positional.first();
    for (const Command &command : Tool::commands()) {
        if (name == QLatin1String(command.name)) {
            QStringList arguments = positional;
            arguments.first() = QLatin1String("zcommons ") + name;
            return command.run(arguments);
        }
    }
    return Tool::fail(ZCommonsTool::tr("unknown command \"%1\"; \"zcommons --help\" lists the commands").arg(name));
}
