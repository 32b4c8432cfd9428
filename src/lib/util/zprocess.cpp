#include "zprocess.h"

#include "zcommons_logging.h"

#include <ZShell>

#include <QtCore/qstandardpaths.h>

#include <csignal>
#include <unistd.h>

namespace
{
const QString &placeholderEntry()
{
    static const QString entry = QStringLiteral("_ZPROCESS_DUMMY_=");
    return entry;
}

// The environment list to edit: the inherited one when the list is still
// empty, always without the placeholder that stands for "no variables".
QStringList editableEnvironment(const QProcess &process)
{
    QStringList env = process.environment();
    if (env.isEmpty()) {
        env = QProcess::systemEnvironment();
    }
    // The emptiness test above has to come first: after clearEnvironment() the list holds just the
    // placeholder, and removing it earlier would bring the inherited variables back.
    env.removeAll(placeholderEntry());
    return env;
}

// Whether @p name can stand before the "=" of an environment entry. A
// name holding "=" would set or remove another variable than the one named
// (and "LD_PRELOAD=x Y" would set LD_PRELOAD); a NUL would cut the entry
// short in the child.
bool isAcceptableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(QChar(u'\0'));
}

// The one check every environment edit passes: false, with a warning, when
// the edit must not be made.
bool acceptEdit(const char *function, const QString &name, const QString *value = nullptr)
{
    if (!isAcceptableName(name)) {
        qCWarning(ZW_COMMONS_LOG) << function << "refuses the variable name" << name
                                  << "(empty, or holding \"=\" or a NUL character)";
        return false;
    }
    if (value && value->contains(QChar(u'\0'))) {
        qCWarning(ZW_COMMONS_LOG) << function << "refuses a value with a NUL character for" << name;
        return false;
    }
    return true;
}

qsizetype indexOfVariable(const QStringList &env, const QString &name)
{
    for (qsizetype i = 0; i < env.size(); ++i) {
        const QString &entry = env.at(i);
        // The '=' must stand right after the name: PATH matches "PATH=/bin", with '=' at index 4,
        // but not "PATHEXT=x", where index 4 holds 'E'. The size test keeps that index in range.
        if (entry.size() > name.size() && entry.at(name.size()) == u'=' && entry.startsWith(name)) {
            return i;
        }
    }
    return -1;
}
} // namespace

class ZProcessPrivate
{
public:
    QIODevice::OpenMode openMode = QIODevice::ReadWrite;
};

ZProcess::ZProcess(QObject *parent)
    : QProcess(parent)
    , d_ptr(new ZProcessPrivate)
{
    setOutputChannelMode(ForwardedChannels);
}

ZProcess::~ZProcess() = default;

void ZProcess::setOutputChannelMode(OutputChannelMode mode)
{
    setProcessChannelMode(QProcess::ProcessChannelMode(mode));
}

ZProcess::OutputChannelMode ZProcess::outputChannelMode() const
{
    return OutputChannelMode(processChannelMode());
}

void ZProcess::setNextOpenMode(QIODevice::OpenMode mode)
{
    Q_D(ZProcess);
    // The mode is not reset by a start, so it holds for later starts too until it is set again.
    d->openMode = mode;
}

void ZProcess::clearEnvironment()
{
    setEnvironment(QStringList{ placeholderEntry() });
}

bool ZProcess::isValidEnvironmentName(const QString &name)
{
    return isAcceptableName(name);
}

void ZProcess::setEnv(const QString &name, const QString &value, bool overwrite)
{
    if (!acceptEdit("ZProcess::setEnv", name, &value)) {
        return;
    }
    QStringList env = editableEnvironment(*this);
    const QString entry = name + u'=' + value;
    const qsizetype index = indexOfVariable(env, name);
    if (index < 0) {
        env.append(entry);
    } else if (overwrite) {
        env[index] = entry;
    } else {
        return;
    }
    setEnvironment(env);
}

void ZProcess::unsetEnv(const QString &name)
{
    if (!acceptEdit("ZProcess::unsetEnv", name)) {
        return;
    }
    QStringList env = editableEnvironment(*this);
    const qsizetype index = indexOfVariable(env, name);
    if (index < 0) {
        return;
    }
    env.removeAt(index);
    if (env.isEmpty()) {
        env.append(placeholderEntry());
    }
    setEnvironment(env);
}

void ZProcess::setProgram(const QString &exe, const QStringList &args)
{
    QProcess::setProgram(exe);
    setArguments(args);
}

void ZProcess::setProgram(const QStringList &argv)
{
    if (argv.isEmpty()) {
        qCWarning(ZW_COMMONS_LOG) << "ZProcess::setProgram(const QStringList &argv) called on an empty string list, "
                                     "no process will be started.";
        clearProgram();
        return;
    }
    QProcess::setProgram(argv.first());
    // For a list of one element mid(1) is empty, which also drops arguments left from an earlier
    // program.
    setArguments(argv.mid(1));
}

ZProcess &ZProcess::operator<<(const QString &arg)
{
    // The base class is asked here because ZProcess::program() returns a list with at least one
    // element even when no program is set.
    if (QProcess::program().isEmpty()) {
        QProcess::setProgram(arg);
    } else {
        setArguments(arguments() << arg);
    }
    return *this;
}

ZProcess &ZProcess::operator<<(const QStringList &args)
{
    if (QProcess::program().isEmpty()) {
        setProgram(args);
    } else {
        setArguments(arguments() + args);
    }
    return *this;
}

void ZProcess::clearProgram()
{
    QProcess::setProgram(QString());
    setArguments(QStringList());
}

void ZProcess::setShellCommand(const QString &cmd)
{
    ZShell::Errors err = ZShell::Success;
    QStringList words = ZShell::splitArgs(cmd, ZShell::ExpandTilde | ZShell::FailOnMeta, &err);
    // With ls on the PATH, "ls -l 'a b'" becomes the words ls, -l and a b, and ls runs directly
    // with two arguments. "ls | wc" sets an error because of the pipe and falls through to the
    // shell.
    if (err == ZShell::Success && !words.isEmpty()) {
        const QString exe = QStandardPaths::findExecutable(words.first());
        QProcess::setProgram(exe);
        if (!exe.isEmpty()) {
            words.removeFirst();
            setArguments(words);
            return;
        }
    }
    setArguments(QStringList());
    QProcess::setProgram(QStringLiteral("/bin/sh"));
    // The command is passed whole as one argument, so that the shell does its own splitting and
    // expansion.
    setArguments(QStringList{ QStringLiteral("-c"), cmd });
}

QStringList ZProcess::program() const
{
    QStringList argv = arguments();
    argv.prepend(QProcess::program());
    return argv;
}

void ZProcess::start()
{
    Q_D(ZProcess);
    QProcess::start(d->openMode);
}

int ZProcess::execute(int msecs)
{
    // With a time limit the child leads a process group of its own, which
    // is ended as a whole when the time runs out: programs the child started
    // (a shell's background job holding an inherited pipe) go with it.
    const bool limited = msecs >= 0;
    if (limited) {
        const std::function<void()> callerModifier = childProcessModifier();
        setChildProcessModifier([callerModifier] {
            ::setpgid(0, 0);
            if (callerModifier) {
                callerModifier();
            }
        });
        start();
        setChildProcessModifier(callerModifier);
    } else {
        start();
    }
    if (!waitForFinished(msecs)) {
        // Not finished in time (or never started): kill and reap what may
        // still run, so that no child is left behind.
        if (state() != QProcess::NotRunning) {
            const qint64 pid = processId();
            if (limited && pid > 0) {
                ::kill(-pid_t(pid), SIGKILL);
            }
            kill();
            waitForFinished(-1);
        }
        return -2;
    }
    return exitStatus() == QProcess::NormalExit ? exitCode() : -1;
}

int ZProcess::execute(const QString &exe, const QStringList &args, int msecs)
{
    ZProcess process;
    process.setProgram(exe, args);
    return process.execute(msecs);
}

int ZProcess::execute(const QStringList &argv, int msecs)
{
    ZProcess process;
    process.setProgram(argv);
    return process.execute(msecs);
}

int ZProcess::startDetached()
{
    qint64 pid = 0;
    // The new process is not tied to this object: state() and waitForFinished() do not follow it,
    // and the id is all the caller gets.
    if (!QProcess::startDetached(QProcess::program(), arguments(), workingDirectory(), &pid)) {
        return 0;
    }
    return int(pid);
}

int ZProcess::startDetached(const QString &exe, const QStringList &args)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(exe, args, QString(), &pid)) {
        return 0;
    }
    return int(pid);
}

int ZProcess::startDetached(const QStringList &argv)
{
    if (argv.isEmpty()) {
        qCWarning(ZW_COMMONS_LOG) << "ZProcess::startDetached(const QStringList &argv) called on an empty string "
                                     "list, no process will be started.";
        return 0;
    }
    return startDetached(argv.first(), argv.mid(1));
}
