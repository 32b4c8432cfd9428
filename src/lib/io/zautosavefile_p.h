#ifndef ZAUTOSAVEFILE_P_H
#define ZAUTOSAVEFILE_P_H

#include <QtCore/qlockfile.h>
#include <QtCore/qstring.h>
#include <QtCore/qurl.h>

#include <memory>

// The name of an auto-save file: the encoded file name f, the last 3
// characters of the random part j, the scheme s, "_", the encoded directory d
// (cut so that f, s and d hold at most NameBudget characters), and j.
// When f and s alone exceed NameBudget, f is cut to at most FileNameKeep
// characters first, so that the name (at most NameBudget + 12 characters)
// and its lock file's stay within the file-name limit.
// Stale files of earlier runs carry this format, so it never changes.
namespace ZAutoSaveFileName
{
constexpr int NameBudget = 231;
constexpr int FileNameKeep = 160;
constexpr int RandomLength = 8;
constexpr int MarkerLength = 3;

// Percent-encodes everything except ASCII letters, digits, "-", ".", "_" and "~".
QString encode(const QString &text);
// The name for @p url with the random part @p random (RandomLength characters).
QString make(const QUrl &url, const QString &random);

// Where the parts of a stale file name are; a part is empty when the name
// does not hold it.
struct Parts {
    qsizetype fileNameEnd = 0;
    qsizetype directoryStart = 0;
    qsizetype directoryEnd = 0;
};
// Finds the parts of @p name. With @p encodedFileName given, only a name that
// starts with it, followed by the name's own last 3 characters, is taken
// apart (otherwise the result is false), or a name that starts with its cut
// to FileNameKeep followed by those 3 characters and a scheme too long to
// have kept it whole; without, the file name ends at the first occurrence of
// those 3 characters that a scheme and "_" follow, or at the first
// occurrence at all.
bool split(const QString &name, const QString &encodedFileName, Parts *parts);
} // namespace ZAutoSaveFileName

class ZAutoSaveFilePrivate
{
public:
    // Takes the lock without waiting. The age of a lock counts only when it
    // was written on another host: one written here is taken over only when
    // its owner no longer runs.
    bool tryLock();

    QUrl managedFile;
    std::unique_ptr<QLockFile> lock;
    bool nameChanged = false;
    // The path of the file while it is open: QFile, given the descriptor
    // that was checked, no longer knows it.
    QString openedPath;
};

#endif
