// zcommons lsof: the processes that have a directory or its files open.

#include "command.h"

#include <ZListOpenFilesJob>

#include <QtCore/qfileinfo.h>

namespace Tool
{
// Runs a ZListOpenFilesJob on a single directory and hands the processes it found to
// printProcesses, which is declared here for that call. runLsof first checks the argument, then
// executes the job, and reads its list only after exec() has succeeded; otherwise the job's error
// text is reported.
void printProcesses(const QList<ZProcessList::ZProcessInfo> &processes);
}

namespace
{
CommandUsage lsofUsage()
{
    return { ZCommonsTool::tr("Lists the processes that have the directory, or files in it, open (through lsof)."),
             {},
             { { QStringLiteral("DIRECTORY"), ZCommonsTool::tr("The directory to look at."), QString() } } };
}

int runLsof(const QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1) {
        return Tool::fail(ZCommonsTool::tr("lsof takes exactly one directory"));
    }
    const QString directory = parser.positionalArguments().constFirst();
    // An empty name would look at the current directory instead.
    if (directory.isEmpty()) {
        return Tool::emptyArgument(QStringLiteral("DIRECTORY"));
    }
    // Only something that exists and is not a directory is refused here. A path that does not
    // exist passes and is left to the job.
    if (QFileInfo::exists(directory) && !QFileInfo(directory).isDir()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a directory").arg(directory));
    }
    auto *job = new ZListOpenFilesJob(directory);
    if (!job->exec()) {
        return Tool::fail(job->errorString());
    }
    Tool::printProcesses(job->processInfoList());
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(lsof, "lsof",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Lists the processes that have files open in a directory."),
                          lsofUsage, runLsof);
