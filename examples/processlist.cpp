// Listing processes: the processes of the system with their owner, and the
// record of this program itself.
//
//   processlist [NAME]
//
// With NAME only processes of that name are listed.
#include <QCoreApplication>

#include <ZProcessList>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QList<ZProcessList::ZProcessInfo> processes = ZProcessList::processInfoList();
    std::sort(processes.begin(), processes.end(),
              [](const ZProcessList::ZProcessInfo &a, const ZProcessList::ZProcessInfo &b) { return a.pid() < b.pid(); });

    std::printf("%8s %-10s %-16s %s\n", "PID", "USER", "NAME", "COMMAND");
    for (const ZProcessList::ZProcessInfo &process : std::as_const(processes)) {
        if (!name.isEmpty() && process.name() != name) {
            continue;
        }
        std::printf("%8lld %-10s %-16s %s\n", process.pid(), qPrintable(process.user()), qPrintable(process.name()),
                    qPrintable(process.command()));
    }
    std::printf("%lld processes\n", static_cast<long long>(processes.size()));

    // One process by its id: this one.
    const ZProcessList::ZProcessInfo self = ZProcessList::processInfo(QCoreApplication::applicationPid());
    if (!self.isValid()) {
        return 1;
    }
    std::printf("this program: pid %lld, name %s, user %s\n", self.pid(), qPrintable(self.name()),
                qPrintable(self.user()));
    return 0;
}
