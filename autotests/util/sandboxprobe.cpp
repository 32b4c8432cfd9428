// Test helper: runs in a private root that looks like a Flatpak sandbox. Its
// arguments are a scratch directory and the content of "/.flatpak-info";
// "/usr/bin/flatpak-spawn" there is a stand-in that prints its arguments, one
// a line. Prints the sandbox facts, the host context of the process of the
// example below and what the stand-in printed when started through
// startHostProcess. With the single argument "facts" it prints the facts of
// the real system. Exit status 77 when namespaces are not available.
#include "privatemounts.h"

#include <ZSandbox>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qprocess.h>

#include <cstdio>
#include <string>

namespace
{
void printFacts()
{
    std::printf("flatpak=%d snap=%d inside=%d\n", int(ZSandbox::isFlatpak()), int(ZSandbox::isSnap()),
                int(ZSandbox::isInside()));
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "facts") {
        printFacts();
        return 0;
    }
    if (argc != 3) {
        return 2;
    }
    if (!PrivateMounts::enterPrivateRoot(argv[1], true, { { "/.flatpak-info", argv[2], 0644 } },
                                         { { "flatpak-spawn", "#!/bin/sh\nprintf '%s\\n' \"$@\"\n" } })) {
        return 77;
    }
    QCoreApplication app(argc, argv);
    printFacts();

    // The example: working directory /tmp, one variable the application
    // does not have, program ls with the argument -l.
    QProcess process;
    process.setWorkingDirectory(QStringLiteral("/tmp"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("X"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral("ls"));
    process.setArguments({ QStringLiteral("-l") });

    const ZSandbox::HostContext context = ZSandbox::makeHostContext(process);
    std::printf("program=%s\n", qPrintable(context.program));
    for (const QString &arg : context.arguments) {
        std::printf("arg=%s\n", qPrintable(arg));
    }
    std::fflush(stdout);

    ZSandbox::startHostProcess(process, QIODevice::ReadOnly);
    if (!process.waitForFinished(30000)) {
        return 4;
    }
    const QStringList printed = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : printed) {
        std::printf("spawned=%s\n", qPrintable(line));
    }
    return 0;
}
