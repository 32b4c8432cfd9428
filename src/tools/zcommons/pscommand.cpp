// zcommons ps: the running processes, as a table like ps prints.

#include "command.h"

#include <ZProcessList>

#include <algorithm>

namespace
{
// Prints @p processes as columns PID, USER, NAME and COMMAND.
void printProcessTable(const QList<ZProcessList::ZProcessInfo> &processes)
{
    // Each width starts at the length of its translated title, so that a column is never narrower
    // than its heading, even when the list is empty.
    const QString pidHeader = ZCommonsTool::tr("PID");
    const QString userHeader = ZCommonsTool::tr("USER");
    const QString nameHeader = ZCommonsTool::tr("NAME");
    qsizetype pidWidth = pidHeader.size();
    qsizetype userWidth = userHeader.size();
    qsizetype nameWidth = nameHeader.size();
    for (const ZProcessList::ZProcessInfo &info : processes) {
        // The width of a number is its count of digits: with the ids 7 and 12345 the column is 5
        // wide, and 7 is printed behind four spaces.
        pidWidth = std::max(pidWidth, QString::number(info.pid()).size());
        userWidth = std::max(userWidth, info.user().size());
        nameWidth = std::max(nameWidth, info.name().size());
    }
    // The command comes last and is not padded, as its length varies most freely and nothing has
    // to line up after it.
    Tool::out(pidHeader.rightJustified(pidWidth) + u' ' + userHeader.leftJustified(userWidth) + u' '
              + nameHeader.leftJustified(nameWidth) + u' ' + ZCommonsTool::tr("COMMAND"));
    for (const ZProcessList::ZProcessInfo &info : processes) {
        Tool::out(QString::number(info.pid()).rightJustified(pidWidth) + u' ' + info.user().leftJustified(userWidth)
                  + u' ' + info.name().leftJustified(nameWidth) + u' ' + info.command());
    }
}

// Takes the whole process list, narrows it to one user if asked, sorts it and prints it.
int runPs(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(ZCommonsTool::tr("Lists the running processes: id, owner, name and command line."));
    const QCommandLineOption userOption(QStringLiteral("user"), ZCommonsTool::tr("Lists only the processes of this user."),
                                        ZCommonsTool::tr("name"));
    parser.addOption(userOption);
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("ps takes no arguments"));
    }
    QList<ZProcessList::ZProcessInfo> processes = ZProcessList::processInfoList();
    if (parser.isSet(userOption)) {
        const QString user = parser.value(userOption);
        // remove_if() only moves the kept entries to the front, and erase() then cuts off the
        // rest. The name must match exactly; a user without processes leaves an empty list, which
        // prints the header alone with status 0.
        processes.erase(std::remove_if(processes.begin(), processes.end(),
                                       [&user](const ZProcessList::ZProcessInfo &info) { return info.user() != user; }),
                        processes.end());
    }
    // The ids are compared as numbers, so 9 comes before 10. The sorting is done here and not in
    // the table function, which prints the rows in the order it gets them.
    std::sort(processes.begin(), processes.end(),
              [](const ZProcessList::ZProcessInfo &a, const ZProcessList::ZProcessInfo &b) { return a.pid() < b.pid(); });
    printProcessTable(processes);
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(ps, "ps", QT_TRANSLATE_NOOP("ZCommonsTool", "Lists the running processes."), runPs);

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
