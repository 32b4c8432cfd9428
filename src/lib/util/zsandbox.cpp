#include "zsandbox.h"

#include "zcommons_logging.h"

#include <QtCore/qfile.h>
#include <QtCore/qprocess.h>

namespace
{
const QString &flatpakInfoPath()
{
    static const QString path = QStringLiteral("/.flatpak-info");
    return path;
}

// Whether the Flatpak metadata grants talking to the Flatpak service on the
// session bus, which flatpak-spawn --host needs.
bool readMayStartHostProcesses()
{
    QFile info(flatpakInfoPath());
    if (!info.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The newlines on both sides make this match a whole line, so a longer bus name that merely
    // ends in the same text does not count.
    return info.readAll().contains("\norg.freedesktop.Flatpak=talk\n");
}

bool mayStartHostProcesses()
{
    static const bool may = readMayStartHostProcesses();
    return may;
}
} // namespace

bool ZSandbox::isFlatpak()
{
    static const bool flatpak = QFile::exists(flatpakInfoPath());
    return flatpak;
}

bool ZSandbox::isSnap()
{
    static const bool snap = qEnvironmentVariableIsSet("SNAP");
    return snap;
}

bool ZSandbox::isInside()
{
    static const bool inside = isFlatpak() || isSnap();
    return inside;
}

ZSandbox::HostContext ZSandbox::makeHostContext(const QProcess &process)
{
    if (!isFlatpak()) {
        return { process.program(), process.arguments() };
    }
    if (!mayStartHostProcesses()) {
        qCWarning(ZW_COMMONS_LOG) << "Process execution expects 'org.freedesktop.Flatpak=talk'" << process.program();
        return { process.program(), process.arguments() };
    }

    QStringList args{
        QStringLiteral("--watch-bus"),
        QStringLiteral("--host"),
        QStringLiteral("--forward-fd=1"),
        QStringLiteral("--forward-fd=2"),
    };
    if (!process.workingDirectory().isEmpty()) {
        args.append(QStringLiteral("--directory=%1").arg(process.workingDirectory()));
    }
    const QStringList systemEnvironment = QProcess::systemEnvironment();
    const QStringList environment = process.processEnvironment().toStringList();
    for (const QString &entry : environment) {
        if (!systemEnvironment.contains(entry)) {
            args.append(QStringLiteral("--env=%1").arg(entry));
        }
    }
    // Everything after "--" is the command, even a program whose name
    // starts with "-" and would otherwise read as an option of flatpak-spawn.
    args.append(QStringLiteral("--"));
    if (!process.program().isEmpty()) {
        args.append(process.program());
    }
    args.append(process.arguments());
    return { QStringLiteral("/usr/bin/flatpak-spawn"), args };
}

void ZSandbox::startHostProcess(QProcess &process, QIODevice::OpenMode mode)
{
    const HostContext context = makeHostContext(process);
    // start() stores the command in the process, so inside Flatpak program() names flatpak-spawn
    // afterwards.
    process.start(context.program, context.arguments, mode);
}
