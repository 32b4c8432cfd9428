// zcommons ps: the running processes, as a table like ps prints.

#include "command.h"

#include <ZProcessList>

#include <algorithm>

namespace
{
// Prints @p processes as columns PID, USER, NAME and COMMAND.
void printProcessTable(const QList<ZProcessList::ZProcessInfo> &processes)
{
    const QString pidHeader = ZCommonsTool::tr("PID");
    const QString userHeader = ZCommonsTool::tr("USER");
    const QString nameHeader = ZCommonsTool::tr("NAME");
    qsizetype pidWidth = pidHeader.size();
    qsizetype userWidth = userHeader.size();
    qsizetype nameWidth = nameHeader.size();
    for (const ZProcessList::ZProcessInfo &info : processes) {
        pidWidth = std::max(pidWidth, QString::number(info.pid()).size());
        userWidth = std::max(userWidth, info.user().size());
        nameWidth = std::max(nameWidth, info.name().size());
    }
    Tool::out(pidHeader.rightJustified(pidWidth) + u' ' + userHeader.leftJustified(userWidth) + u' '
              + nameHeader.leftJustified(nameWidth) + u' ' + ZCommonsTool::tr("COMMAND"));
    for (const ZProcessList::ZProcessInfo &info : processes) {
        Tool::out(QString::number(info.pid()).rightJustified(pidWidth) + u' ' + info.user().leftJustified(userWidth)
                  + u' ' + info.name().leftJustified(nameWidth) + u' ' + info.command());
    }
}

CommandUsage psUsage()
{
    return { ZCommonsTool::tr("Lists the running processes: id, owner, name and command line."),
             { { QStringLiteral("user"), ZCommonsTool::tr("Lists only the processes of this user (a name or a user id)."),
                 QStringLiteral("USER") } },
             {} };
}

int runPs(const QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("ps takes no arguments"));
    }
    QList<ZProcessList::ZProcessInfo> processes = ZProcessList::processInfoList();
    if (parser.isSet(QStringLiteral("user"))) {
        const QString user = parser.value(QStringLiteral("user"));
        processes.erase(std::remove_if(processes.begin(), processes.end(),
                                       [&user](const ZProcessList::ZProcessInfo &info) { return info.user() != user; }),
                        processes.end());
    }
    std::sort(processes.begin(), processes.end(),
              [](const ZProcessList::ZProcessInfo &a, const ZProcessList::ZProcessInfo &b) { return a.pid() < b.pid(); });
    printProcessTable(processes);
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(ps, "ps", QT_TRANSLATE_NOOP("ZCommonsTool", "Lists the running processes."), psUsage,
                          runPs);

// The lsof command prints its result with the same table.
namespace Tool
{
void printProcesses(const QList<ZProcessList::ZProcessInfo> &processes)
{
    printProcessTable(processes);
}
} // namespace Tool
