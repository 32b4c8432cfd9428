// zcommons signals: waits for POSIX signals and prints each one that arrives.

#include "command.h"

#include <ZSignalHandler>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// Turns each argument into a signal number, then waits in the event loop and prints every signal
// the handler reports. All arguments are checked before the first watch is set, so one bad name
// ends the command with nothing watched. The name table works in both directions: signalNumber()
// reads it to parse arguments, signalText() to label arrivals. The loop ends on SIGINT or once
// output can no longer be written.
struct SignalName {
    const char *name;
    int number;
};

// Names are stored in upper case and without "SIG", the form signalNumber() reduces its input to.
// KILL and STOP have no entry, so asking for them by name already gives 0. Signals without an
// entry, such as the real-time ones, can still be given by number.
const SignalName signalNames[] = {
    { "HUP", SIGHUP },   { "INT", SIGINT },   { "QUIT", SIGQUIT },     { "ILL", SIGILL },   { "TRAP", SIGTRAP },
    { "ABRT", SIGABRT }, { "BUS", SIGBUS },   { "FPE", SIGFPE },       { "USR1", SIGUSR1 }, { "SEGV", SIGSEGV },
    { "USR2", SIGUSR2 }, { "PIPE", SIGPIPE }, { "ALRM", SIGALRM },     { "TERM", SIGTERM }, { "CHLD", SIGCHLD },
    { "CONT", SIGCONT }, { "TSTP", SIGTSTP }, { "TTIN", SIGTTIN },     { "TTOU", SIGTTOU }, { "URG", SIGURG },
    { "XCPU", SIGXCPU }, { "XFSZ", SIGXFSZ }, { "VTALRM", SIGVTALRM }, { "PROF", SIGPROF }, { "WINCH", SIGWINCH },
    { "IO", SIGIO },     { "PWR", SIGPWR },   { "SYS", SIGSYS },
};

// A signal given as USR1, SIGUSR1 (any case) or a number; 0 when unknown.
int signalNumber(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Text that parses as a number is settled here and never looked up as a name. NSIG is one past
    // the highest signal, so it is excluded itself.
    if (isNumber) {
        return number > 0 && number < NSIG ? number : 0;
    }
    QString name = text.toUpper();
    // The prefix is optional: "sigusr1" becomes "SIGUSR1" and then "USR1", which the table holds.
    if (name.startsWith(QLatin1String("SIG"))) {
        name = name.mid(3);
    }
    for (const SignalName &entry : signalNames) {
        if (name == QLatin1String(entry.name)) {
            return entry.number;
        }
    }
    return 0;
}

QString signalText(int number)
{
    // The number stands in for the name when the table has no entry, so signal 40 starts as "40
    // (40)" while SIGINT starts as "SIGINT (2)".
    QString name = QString::number(number);
    for (const SignalName &entry : signalNames) {
        if (entry.number == number) {
            name = QLatin1String("SIG") + QLatin1String(entry.name);
        }
    }
    return QStringLiteral("%1 (%2): %3").arg(name).arg(number).arg(QString::fromLocal8Bit(strsignal(number)));
}

CommandUsage signalsUsage()
{
    return { ZCommonsTool::tr("Waits for the given signals and prints each one that arrives; SIGINT (Ctrl+C) ends."),
             {},
             { { QStringLiteral("SIGNAL"), ZCommonsTool::tr("A signal name (USR1, SIGTERM) or number."),
                 QStringLiteral("SIGNAL...") } } };
}

int runSignals(const QCommandLineParser &parser)
{
    int status = 0;
    const QStringList names = parser.positionalArguments();
    if (names.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("signals needs at least one signal"));
    }
    QList<int> numbers;
    for (const QString &name : names) {
        // A number names a signal only within the system's range.
        if (name.startsWith(u'-') || (!name.isEmpty() && name.front().isDigit())) {
            // Text such as "12abc" or "-3" also comes here, because the first character alone
            // decides. An empty argument skips this check and is refused below, where
            // signalNumber() gives 0 for it.
            if (!Tool::wholeNumber(name, 1, NSIG - 1, ZCommonsTool::tr("a signal number"), &status)) {
                return status;
            }
        }
        const int number = signalNumber(name);
        // The system lets no process catch SIGKILL or SIGSTOP. They need a test of their own
        // because their numbers lie within the valid range.
        if (number == 0 || number == SIGKILL || number == SIGSTOP) {
            return Tool::fail(ZCommonsTool::tr("signal \"%1\" cannot be watched").arg(name));
        }
        numbers.append(number);
    }
    ZSignalHandler *handler = ZSignalHandler::self();
    QObject::connect(handler, &ZSignalHandler::signalReceived, QCoreApplication::instance(), [](int signal) {
        Tool::out(ZCommonsTool::tr("Received %1").arg(signalText(signal)));
        if (!Tool::flushOut() || signal == SIGINT) {
            QCoreApplication::quit();
        }
    });
    // SIGINT is watched even when it was not asked for. Otherwise Ctrl+C would kill the process by
    // default action instead of reaching the lambda that prints it and quits.
    handler->watchSignal(SIGINT);
    for (const int number : std::as_const(numbers)) {
        handler->watchSignal(number);
    }
    // Printed after the watches are set, so a script that waits for this line can send its signals
    // to the given process at once.
    Tool::out(ZCommonsTool::tr("Waiting for signals to process %1; SIGINT (Ctrl+C) ends.")
                  .arg(QCoreApplication::applicationPid()));
    // Waiting when no one can read what arrives would fail silently.
    if (!Tool::flushOut()) {
        return 1;
    }
    return QCoreApplication::exec();
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(signals, "signals", QT_TRANSLATE_NOOP("ZCommonsTool", "Waits for signals and prints them."),
                          signalsUsage, runSignals);
