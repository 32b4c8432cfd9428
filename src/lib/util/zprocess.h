#ifndef ZPROCESS_H
#define ZPROCESS_H

#include <zw6commons_export.h>

#include <QtCore/qprocess.h>
#include <QtCore/qstringlist.h>

#include <memory>

class ZProcessPrivate;

/**
 * A QProcess with convenient setting of the program (also from a shell
 * command line), editing of the child's environment one variable at a time,
 * blocking execution with a time-out, and detached start.
 *
 * A new ZProcess forwards the child's standard output and standard error to
 * the parent's (ForwardedChannels). Program, arguments and environment are
 * kept between starts.
 *
 * The environment edits work on QProcess::environment(). Because an empty
 * list there means "inherit the parent's environment", a really empty
 * environment is kept as the list holding only the placeholder entry
 * "_ZPROCESS_DUMMY_="; every edit first copies the inherited environment into
 * the list when it is empty, and drops placeholder entries.
 */
class ZW6COMMONS_EXPORT ZProcess : public QProcess
{
    Q_OBJECT

public:
    /** What happens to the child's output; the values of QProcess::ProcessChannelMode. */
    enum OutputChannelMode {
        SeparateChannels = QProcess::SeparateChannels, ///< standard output and error captured separately
        MergedChannels = QProcess::MergedChannels, ///< standard error merged into captured standard output
        ForwardedChannels = QProcess::ForwardedChannels, ///< both go to the parent's output (the default)
        CaptureStderrOnly = QProcess::ForwardedOutputChannel, ///< standard output forwarded, error captured
        CaptureStdoutOnly = QProcess::ForwardedErrorChannel, ///< standard error forwarded, output captured
    };
    Q_ENUM(OutputChannelMode)

    /** A process with forwarded channels and the open mode ReadWrite. */
    explicit ZProcess(QObject *parent = nullptr);
    /** Destroys the process object; a running child is killed as by QProcess. */
    ~ZProcess() override;

    /** Sets how the child's output channels are handled. */
    void setOutputChannelMode(OutputChannelMode mode);
    /** How the child's output channels are handled. */
    OutputChannelMode outputChannelMode() const;

    /** The open mode for the next start() or execute(); ReadWrite by default. */
    void setNextOpenMode(QIODevice::OpenMode mode);

    /** Gives the child an environment without any variable. */
    void clearEnvironment();
    /**
     * Whether @p name may be given to setEnv() and unsetEnv(): it is not
     * empty and holds neither "=" nor a NUL character.
     */
    static bool isValidEnvironmentName(const QString &name);
    /**
     * Sets the variable @p name to @p value in the child's environment. An
     * existing variable is replaced only when @p overwrite is true. The name
     * is compared case-sensitively. A name that isValidEnvironmentName()
     * refuses, or a value holding a NUL character, logs a warning and changes
     * nothing.
     */
    void setEnv(const QString &name, const QString &value, bool overwrite = true);
    /**
     * Removes the variable @p name from the child's environment. Removing the
     * last variable leaves a really empty environment, not the inherited one.
     * A name that isValidEnvironmentName() refuses logs a warning and changes
     * nothing.
     */
    void unsetEnv(const QString &name);

    /** Sets the program @p exe and its arguments @p args. */
    void setProgram(const QString &exe, const QStringList &args = QStringList());
    /**
     * Sets the program from @p argv: the first element is the program, the
     * rest are its arguments. An empty list logs a warning and clears the
     * program.
     */
    void setProgram(const QStringList &argv);
    /**
     * Sets @p arg as the program when none is set yet, otherwise appends it
     * to the arguments. Returns the process, for chaining.
     */
    ZProcess &operator<<(const QString &arg);
    /**
     * Sets @p args as the program and arguments when no program is set yet
     * (as setProgram(argv)), otherwise appends them to the arguments.
     */
    ZProcess &operator<<(const QStringList &args);
    /** Clears the program and the arguments. */
    void clearProgram();

    /**
     * Sets the program from the shell command line @p cmd. A command made of
     * plain words (after quote removal and tilde expansion) whose first word
     * is found on the PATH is run directly; anything that needs a shell
     * (redirections, pipes, variables, assignments, ...), a quoting error, an
     * empty command or a program that is not found is run as "/bin/sh -c cmd".
     */
    void setShellCommand(const QString &cmd);

    /** The program followed by its arguments. */
    QStringList program() const;

    /** Starts the set program with the open mode of setNextOpenMode(). */
    void start();

    /**
     * Starts the program and waits up to @p msecs milliseconds (-1: without
     * limit) for it to finish. Returns its exit code after a normal exit, -1
     * when it crashed (was killed by a signal), and -2 when it did not finish
     * in time or could not be started; a child still running is then killed
     * and reaped before execute() returns.
     *
     * With a limit (@p msecs not -1) the child is started as the leader of a
     * process group of its own, and on a time-out the whole group is killed,
     * so that programs the child started in the background end too. Being
     * outside the terminal's foreground group, such a child does not receive
     * the terminal's signals (Ctrl+C) and is stopped when it reads from the
     * terminal. A child process modifier set by the caller still runs, after
     * the group is made.
     */
    int execute(int msecs = -1);

    /** Runs @p exe with @p args as execute(msecs) does, in a temporary process object. */
    static int execute(const QString &exe, const QStringList &args = QStringList(), int msecs = -1);
    /** Runs @p argv (program first) as execute(msecs) does, in a temporary process object. */
    static int execute(const QStringList &argv, int msecs = -1);

    /**
     * Starts the set program with its arguments in the set working directory
     * as a detached process and returns its process id, or 0 on failure. The
     * edited environment and the channel mode do not apply.
     */
    int startDetached();
    /** Starts @p exe with @p args detached; returns the process id or 0. */
    static int startDetached(const QString &exe, const QStringList &args = QStringList());
    /**
     * Starts @p argv (program first) detached; returns the process id or 0.
     * An empty list logs a warning and returns 0.
     */
    static int startDetached(const QStringList &argv);

private:
    const std::unique_ptr<ZProcessPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZProcess)
    Q_DISABLE_COPY(ZProcess)
};

#endif
