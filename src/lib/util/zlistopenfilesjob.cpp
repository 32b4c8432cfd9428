#include "zlistopenfilesjob.h"

#include <QtCore/qdir.h>
#include <QtCore/qprocess.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qstandardpaths.h>

class ZListOpenFilesJobPrivate
{
public:
    ZListOpenFilesJobPrivate(ZListOpenFilesJob *job, const QString &path)
        : q(job)
        , path(path)
    {
    }

    // Reports the error @p code with @p text, once.
    void finishWith(int code, const QString &text)
    {
        if (hasEmittedResult) {
            return;
        }
        // Set before emitResult(), so that a call arriving while the result is being delivered
        // returns early.
        hasEmittedResult = true;
        q->setError(code);
        q->setErrorText(text);
        q->emitResult();
    }

    void lsofError(QProcess::ProcessError error)
    {
        finishWith(ZListOpenFilesJob::ListOpenFilesInternalError,
                   QObject::tr("Failed to execute `lsof'. Error code %1").arg(int(error)));
    }

    void lsofFinished(int exitCode, QProcess::ExitStatus status)
    {
        if (hasEmittedResult) {
            return;
        }
        if (status != QProcess::NormalExit) {
            lsofError(QProcess::Crashed);
            return;
        }
        // lsof ends with 1 both when nothing holds files there (and then it
        // says nothing) and when it fails (and then it says why); any other
        // code but 0 is a failure.
        const QString errors = QString::fromLocal8Bit(lsof->readAllStandardError()).trimmed();
        if (exitCode > 1 || (exitCode == 1 && !errors.isEmpty())) {
            finishWith(ZListOpenFilesJob::ListOpenFilesInternalError,
                       errors.isEmpty() ? QObject::tr("`lsof' failed with exit code %1").arg(exitCode)
                                        : QObject::tr("`lsof' failed with exit code %1: %2").arg(exitCode).arg(errors));
            return;
        }
        static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
        const QStringList words =
            QString::fromLocal8Bit(lsof->readAllStandardOutput()).split(whiteSpace, Qt::SkipEmptyParts);
        for (const QString &word : words) {
            const qint64 pid = word.toLongLong();
            if (pid == 0) {
                continue;
            }
            // A process that has ended since lsof saw it is left out.
            const ZProcessList::ZProcessInfo info = ZProcessList::processInfo(pid);
            if (info.isValid()) {
                processes.append(info);
            }
        }
        hasEmittedResult = true;
        q->emitResult();
    }

    ZListOpenFilesJob *const q;
    const QDir path;
    bool hasEmittedResult = false;
    std::unique_ptr<QProcess> lsof{ new QProcess };
    QList<ZProcessList::ZProcessInfo> processes;
};

ZListOpenFilesJob::ZListOpenFilesJob(const QString &path)
    : ZJob(nullptr)
    , d_ptr(new ZListOpenFilesJobPrivate(this, path))
{
    Q_D(ZListOpenFilesJob);
    connect(d->lsof.get(), &QProcess::errorOccurred, this, [d](QProcess::ProcessError error) {
        d->lsofError(error);
    });
    connect(d->lsof.get(), &QProcess::finished, this, [d](int exitCode, QProcess::ExitStatus status) {
        d->lsofFinished(exitCode, status);
    });
}

ZListOpenFilesJob::~ZListOpenFilesJob()
{
    Q_D(ZListOpenFilesJob);
    // The process goes first, so that its last signals find the job whole.
    d->lsof->disconnect(this);
}

void ZListOpenFilesJob::start()
{
    Q_D(ZListOpenFilesJob);
    if (!d->path.exists()) {
        d->finishWith(ListOpenFilesPathMissing, QObject::tr("Path %1 doesn't exist").arg(d->path.path()));
        return;
    }
    const QString lsof = QStandardPaths::findExecutable(QStringLiteral("lsof"));
    if (lsof.isEmpty()) {
        d->finishWith(ListOpenFilesInternalError,
                      QObject::tr("Could not find lsof executable in PATH:") + u' '
                          + QString::fromLocal8Bit(qgetenv("PATH")));
        return;
    }
    // An absolute path never starts with "-", so lsof cannot take it for
    // one of its options.
    d->lsof->start(lsof, { QStringLiteral("-t"), QStringLiteral("+d"), d->path.absolutePath() }, QIODevice::ReadWrite);
}

QList<ZProcessList::ZProcessInfo> ZListOpenFilesJob::processInfoList() const
{
    Q_D(const ZListOpenFilesJob);
    return d->processes;
}
