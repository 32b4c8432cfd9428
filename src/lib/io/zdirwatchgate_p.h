#ifndef ZDIRWATCHGATE_P_H
#define ZDIRWATCHGATE_P_H

// Which paths the watcher watches, and how. Every entry passes here, those
// a caller adds and those the watcher makes itself (children of a directory,
// parents waited on), so that one rule decides for all. Internal to the
// library.

#include "zdirwatch.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>

struct ZDirWatchAdmission {
    enum Verdict {
        Refused, // not watched at all
        Unobserved, // an entry is made, but nothing ever observes it
        Observed,
    };
    Verdict m_verdict = Refused;
    QString m_path; // without a trailing "/"
    QByteArray m_nativePath; // the path in the local encoding
    ZDirWatch::WatchMethod m_method = ZDirWatch::QFSWatch;
    bool m_onNfs = false;
};

class ZDirWatchGate
{
public:
    // Reads the methods from the environment.
    ZDirWatchGate();

    // Whether @p path is watched, under which name, and by which method.
    ZDirWatchAdmission admit(const QString &path) const;
    // The method for ordinary paths.
    ZDirWatch::WatchMethod preferredMethod() const { return m_preferredMethod; }
    // @p path without a trailing "/" (the root keeps its own).
    static QString withoutTrailingSlash(const QString &path);

private:
    const ZDirWatch::WatchMethod m_preferredMethod;
    const ZDirWatch::WatchMethod m_nfsPreferredMethod;
};

// The name of @p method in diagnostics; "Unknown Method" when the entry has none.
QString zDirWatchMethodName(const ZDirWatch::WatchMethod *method);

#endif
