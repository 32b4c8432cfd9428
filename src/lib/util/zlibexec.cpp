/*
 * Builds paths at which a helper executable may be found, from the shared object holding an
 * address or from a fixed list of directories; neither function checks that a file exists there.
 */
#include "zlibexec.h"

#include "zcommons_logging.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qlibraryinfo.h>

#include <dlfcn.h>

QString ZLibexec::pathFromAddress(const QString &relativePath, void *address)
{
    QString libraryPath;
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fname) {
        libraryPath = QString::fromLocal8Bit(info.dli_fname);
    } else {
        qCWarning(ZW_COMMONS_LOG) << "Failed to match address to shared object.";
    }
    // With a library at /usr/lib/libx.so, the relative path "helper" gives /usr/lib/helper.
    const QString dir = QFileInfo(libraryPath).absolutePath();
    return QFileInfo(dir + u'/' + relativePath).absoluteFilePath();
}

QStringList ZLibexec::pathCandidates(const QString &relativePath)
{
    const QString libexec = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
    return {
        QCoreApplication::applicationDirPath(),
        libexec,
        libexec + QLatin1String("/zw6"),
        relativePath,
    };
}
