// zcommons random: prints a random alphanumeric string.

#include "command.h"

#include <ZRandom>

namespace
{
int runRandom(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        ZCommonsTool::tr("Prints a string of random letters and digits (not for passwords or keys)."));
    parser.addPositionalArgument(QStringLiteral("length"), ZCommonsTool::tr("The number of characters, 1 or more."));
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("random takes exactly one length"));
    }
    bool ok = false;
    const int length = positional.first().toInt(&ok);
    if (!ok || length < 1) {
        return Tool::fail(
            ZCommonsTool::tr("invalid length \"%1\": give a whole number of 1 or more").arg(positional.first()));
    }
    Tool::out(ZRandom::randomString(length));
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(random, "random", QT_TRANSLATE_NOOP("ZCommonsTool", "Prints a random alphanumeric string."),
                          runRandom);
