// zcommons ps: the running processes, as a table like ps prints.

#include "command.h"

#include <ZProcessList>
#include <ZUser>

#include <algorithm>

namespace
{
// Prints @p processes as columns PID, USER, NAME and COMMAND. Names and
// commands are any process's to choose: they are shown escaped.
void printProcessTable(const QList<ZProcessList::ZProcessInfo> &processes)
{
    struct Row {
        QString pid, user, name, command;
    };
    QList<Row> rows{ { ZCommonsTool::tr("PID"), ZCommonsTool::tr("USER"), ZCommonsTool::tr("NAME"),
                       ZCommonsTool::tr("COMMAND") } };
    for (const ZProcessList::ZProcessInfo &info : processes) {
        rows.append({ QString::number(info.pid()), Tool::escaped(info.user()), Tool::escaped(info.name()),
                      Tool::escaped(info.command()) });
    }
    qsizetype pidWidth = 0;
    qsizetype userWidth = 0;
    qsizetype nameWidth = 0;
    for (const Row &row : std::as_const(rows)) {
        pidWidth = std::max(pidWidth, row.pid.size());
        userWidth = std::max(userWidth, row.user.size());
        nameWidth = std::max(nameWidth, row.name.size());
    }
    for (const Row &row : std::as_const(rows)) {
        Tool::out(row.pid.rightJustified(pidWidth) + u' ' + row.user.leftJustified(userWidth) + u' '
                  + row.name.leftJustified(nameWidth) + u' ' + row.command);
    }
}

CommandUsage psUsage()
{
    return { ZCommonsTool::tr("Lists the running processes: id, owner, name and command line."),
             { { QStringLiteral("user"),
                 ZCommonsTool::tr("Lists only the processes of this user (a name or a user id)."),
                 QStringLiteral("USER") } },
             {} };
}

int runPs(const QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("ps takes no arguments"));
    }
    // The user as the process list names it: the login name, or the number
    // of a user id that has no account.
    QString user;
    if (parser.isSet(QStringLiteral("user"))) {
        const QString given = parser.value(QStringLiteral("user"));
        bool isNumber = false;
        const uint uid = given.toUInt(&isNumber);
        const ZUser account = isNumber ? ZUser(uid_t(uid)) : ZUser(given);
        if (account.isValid()) {
            user = account.loginName();
        } else if (isNumber) {
            user = QString::number(uid);
        } else {
            return Tool::fail(ZCommonsTool::tr("unknown user \"%1\"").arg(given));
        }
    }
    QList<ZProcessList::ZProcessInfo> processes = ZProcessList::processInfoList();
    if (!user.isNull()) {
        processes.removeIf([&user](const ZProcessList::ZProcessInfo &info) {
            return info.user() != user;
        });
    }
    std::sort(processes.begin(), processes.end(),
              [](const ZProcessList::ZProcessInfo &a, const ZProcessList::ZProcessInfo &b) {
                  return a.pid() < b.pid();
              });
    printProcessTable(processes);
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(ps, "ps", QT_TRANSLATE_NOOP("ZCommonsTool", "Lists the running processes."), psUsage, runPs);

// The lsof command prints its result with the same table.
namespace Tool
{
// printProcessTable() is local to this source, so this function makes it reachable from
// lsofcommand.cpp, which repeats the declaration. The list is printed in the order given.
void printProcesses(const QList<ZProcessList::ZProcessInfo> &processes)
{
    printProcessTable(processes);
}
} // namespace Tool
