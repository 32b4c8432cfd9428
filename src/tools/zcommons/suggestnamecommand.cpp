// zcommons suggest-name NAME [--in DIR]: a new, numbered name for a file.

#include "command.h"

#include <ZFileUtils>

#include <QtCore/qfileinfo.h>
#include <QtCore/qurl.h>

namespace
{
// Prints a numbered variant of a file name, in one of two ways. Without --in the name is derived
// from the text alone; with --in the directory is consulted for names already taken. Both results
// are escaped before printing, and nothing is created, so the name is not reserved.
CommandUsage suggestNameUsage()
{
    return { ZCommonsTool::tr("Proposes a new name for a file: \"name (1).ext\", then \"name (2).ext\" and so on."),
             { { QStringLiteral("in"), ZCommonsTool::tr("Propose a name that no entry of this directory has yet."),
                 QStringLiteral("DIR") } },
             { { QStringLiteral("NAME"), ZCommonsTool::tr("The file name to start from."), QString() } } };
}

int runSuggestName(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("suggest-name takes exactly one name"));
    }
    if (positional.first().isEmpty()) {
        return Tool::emptyArgument(QStringLiteral("NAME"));
    }
    // No directory is looked at here, so "a.txt" gives "a (1).txt" even if a file of that name
    // exists.
    if (!parser.isSet(QStringLiteral("in"))) {
        Tool::out(Tool::escaped(ZFileUtils::makeSuggestedName(positional.first())));
        return 0;
    }
    const QString dir = parser.value(QStringLiteral("in"));
    // This also refuses a path that does not exist, while a link to a directory passes.
    if (!QFileInfo(dir).isDir()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a directory").arg(dir));
    }
    // The path is made absolute first because a file URL built from a relative path would not say
    // which directory it starts from.
    Tool::out(Tool::escaped(
        ZFileUtils::suggestName(QUrl::fromLocalFile(QFileInfo(dir).absoluteFilePath()), positional.first())));
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(suggest_name, "suggest-name",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Proposes a new, unused name for a file."),
                          suggestNameUsage, runSuggestName);
