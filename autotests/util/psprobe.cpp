// Test helper: lists the processes in a private root without /proc, where
// ZProcessList falls back to "ps". Its arguments are a scratch directory and
// the script of the "ps" stand-in ("-" for none); prints one line
// "pid|user|name|command" a record. Exit status 77 when namespaces are not
// available.
#include "privatemounts.h"

#include <ZProcessList>

#include <QtCore/qcoreapplication.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        return 2;
    }
    const std::string script = argv[2];
    std::vector<PrivateMounts::Program> programs;
    if (script != "-") {
        programs.push_back({ "ps", script });
    }
    if (!PrivateMounts::enterPrivateRoot(argv[1], false, {}, programs)) {
        return 77;
    }
    QCoreApplication app(argc, argv);
    const QList<ZProcessList::ZProcessInfo> list = ZProcessList::processInfoList();
    for (const ZProcessList::ZProcessInfo &info : list) {
        std::printf("%lld|%s|%s|%s\n", info.pid(), qPrintable(info.user()), qPrintable(info.name()),
                    qPrintable(info.command()));
    }
    return 0;
}
