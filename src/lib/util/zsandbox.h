#ifndef ZSANDBOX_H
#define ZSANDBOX_H

#include <zw6commons_export.h>

#include <QtCore/qiodevice.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

class QProcess;

/**
 * Whether the application runs in a Flatpak or Snap sandbox, and how to run
 * a process on the host from inside Flatpak.
 *
 * The facts are determined once per process, on first use, and never change
 * afterwards; they may be read from any thread.
 */
namespace ZSandbox
{
/** The command with which a process is finally started. */
struct HostContext {
    QString program; ///< the program to start
    QStringList arguments; ///< its arguments
};

/** Whether the application runs inside Flatpak or Snap. */
ZW6COMMONS_EXPORT bool isInside();
/** Whether the application runs inside Flatpak (the file "/.flatpak-info" exists). */
ZW6COMMONS_EXPORT bool isFlatpak();
/** Whether the application runs inside Snap (the variable SNAP is set, even if empty). */
ZW6COMMONS_EXPORT bool isSnap();

/**
 * The command that runs @p process on the host. Outside Flatpak, and inside
 * Flatpak without the permission to talk to the Flatpak service (a warning
 * is logged then), that is the process's own program and arguments. Inside
 * Flatpak with the permission it is "/usr/bin/flatpak-spawn" with the
 * arguments "--watch-bus", "--host", "--forward-fd=1", "--forward-fd=2", then
 * "--directory=DIR" for a set working directory, "--env=NAME=VALUE" for every
 * entry of the process's environment that the application's own environment
 * does not hold verbatim, then "--" and after it the program and its
 * arguments, so that a program whose name starts with "-" is never read as
 * an option of flatpak-spawn.
 */
ZW6COMMONS_EXPORT HostContext makeHostContext(const QProcess &process);

/** Starts @p process with the command of makeHostContext(), opened in @p mode. */
ZW6COMMONS_EXPORT void startHostProcess(QProcess &process, QIODevice::OpenMode mode = QIODevice::ReadWrite);
} // namespace ZSandbox

#endif
