#ifndef ZLISTOPENFILESJOB_H
#define ZLISTOPENFILESJOB_H

#include <zw6commons_export.h>

#include <ZJob>

#include "zprocesslist.h"

#include <QtCore/qlist.h>

#include <memory>

class ZListOpenFilesJobPrivate;

/**
 * Finds the processes that have a directory, or files at its top level, open, as
 * the "lsof" tool reports them, for example to tell a user which programs
 * prevent unmounting a device.
 *
 * The job emits exactly one result. Errors that show before "lsof" runs (a
 * missing directory, no "lsof" on the PATH) are reported from within
 * start(). A directory where nothing is held open gives a result without
 * error and an empty list; "lsof" failing (it cannot start, crashes, ends
 * with a code above 1, or ends with 1 and says why on its standard error)
 * is reported as ListOpenFilesInternalError with what it said. A relative
 * path is taken relative to the current directory at start(). Destroying
 * the job stops "lsof".
 */
class ZW6COMMONS_EXPORT ZListOpenFilesJob : public ZJob
{
    Q_OBJECT

public:
    /** The job's error codes besides those of ZJob. */
    enum {
        /** "lsof" was not found on the PATH, could not be run, or failed. */
        ListOpenFilesInternalError = 102,
        /** The directory does not exist. */
        ListOpenFilesPathMissing = 111,
    };

    /** A job, without parent, for the directory @p path. */
    explicit ZListOpenFilesJob(const QString &path);
    /** Destroys the job and a still running "lsof". */
    ~ZListOpenFilesJob() override;

    /** Checks the directory and starts "lsof"; see the class description. */
    void start() override;

    /**
     * The processes that have the directory or its files open, in the order
     * "lsof" listed them; valid once result() was emitted without error.
     */
    QList<ZProcessList::ZProcessInfo> processInfoList() const;

private:
    // A private object of its own beside ZJob's, so that Q_D here means
    // this class's part.
    const std::unique_ptr<ZListOpenFilesJobPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZListOpenFilesJob)
};

#endif
