#include "zbinarydialectsetting_p.h"

#include "zeintr.h"

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qsettings.h>
#include <QtCore/qstandardpaths.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
// Tells one version of a file from another. Device and inode catch a file replaced by renaming
// another over it; the change time catches a rewrite that kept the size and put the modification
// time back.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileState &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

struct Cache {
    // What the configuration locations were computed from.
    bool testMode = false;
    QByteArray home;
    QByteArray configHome;
    QByteArray configDirs;
    bool located = false;
    // The candidate file in each location, in order of precedence.
    std::vector<std::string> candidates;

    // The file last read, and what it said.
    int fileIndex = -1;
    // Holds a meaningful state, as does dialect, only while fileIndex is not -1.
    FileState file;
    int dialect = 0;
};

bool statRegularFile(const std::string &path, FileState *state)
{
    struct stat st;
    const int result = zRetryOnEintr([&] {
        return ::stat(path.c_str(), &st);
    });
    if (result != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    state->device = st.st_dev;
    state->inode = st.st_ino;
    state->size = st.st_size;
    state->modified = st.st_mtim;
    state->changed = st.st_ctim;
    return true;
}

void locate(Cache &cache)
{
    const bool testMode = QStandardPaths::isTestModeEnabled();
    QByteArray home = qgetenv("HOME");
    QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    QByteArray configDirs = qgetenv("XDG_CONFIG_DIRS");
    // The paths are computed from these inputs, so equal inputs allow the old list to stand.
    if (cache.located && testMode == cache.testMode && home == cache.home && configHome == cache.configHome
        && configDirs == cache.configDirs) {
        return;
    }
    cache.located = true;
    cache.testMode = testMode;
    cache.home = std::move(home);
    cache.configHome = std::move(configHome);
    cache.configDirs = std::move(configDirs);
    cache.candidates.clear();
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        cache.candidates.push_back(QFile::encodeName(QDir(dir).filePath(QStringLiteral("zavoglobals"))).toStdString());
    }
    // An index into the old list means nothing in the new one, so the next reading must not be
    // skipped.
    cache.fileIndex = -1;
}
} // namespace

int ZBinaryDialectSetting::current()
{
    thread_local Cache cache;
    locate(cache);

    FileState file;
    int index = 0;
    for (; index < int(cache.candidates.size()); ++index) {
        if (statRegularFile(cache.candidates[size_t(index)], &file)) {
            break;
        }
    }
    if (index == int(cache.candidates.size())) {
        cache.fileIndex = -1;
        return 0;
    }
    // The same file, not written since (a change of its time stamps counts).
    if (index == cache.fileIndex && file == cache.file) {
        return cache.dialect;
    }
    // The state was taken before this reading, so a write that lands in between differs from it at
    // the next call and is read then.
    const QSettings settings(QFile::decodeName(cache.candidates[size_t(index)].c_str()), QSettings::IniFormat);
    // A missing key or a text that is not a number gives 0.
    cache.dialect = settings.value(QStringLiteral("Locale/BinaryUnitDialect"), 0).toInt();
    cache.fileIndex = index;
    cache.file = file;
    return cache.dialect;
}
