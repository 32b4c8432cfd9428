// Installs the library's own translation catalogue when the application
// object comes into being, and again when the system language changes.
//
// Catalogues are looked up in the generic data locations (XDG_DATA_HOME and
// XDG_DATA_DIRS, so an installation prefix listed there is found), then in
// the data directory beside the library file itself (<libdir>/../share), as
// locale/<language>/LC_MESSAGES/zcommons6_qt.qm. Taking the library's own
// place at run time, rather than the prefix the build was configured for,
// lets an installation anywhere, and the build tree, find its catalogues.

#include "zcatalogueloader_p.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qcoreevent.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qlocale.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qthread.h>
#include <QtCore/qtranslator.h>

#include <atomic>
#include <dlfcn.h>

namespace
{
QString catalogueRelativePath(const QString &language)
{
    return QLatin1String("locale/") + language + QLatin1String("/LC_MESSAGES/zcommons6_qt.qm");
}

// The data directory that belongs to the library file this code is in: the
// installed layout's path from the library directory to the data directory,
// taken from where the dynamic linker found the library. Empty when the
// linker cannot tell.
QString libraryDataDir()
{
    static const QString dir = [] {
        Dl_info info;
        if (dladdr(reinterpret_cast<void *>(&catalogueRelativePath), &info) == 0 || !info.dli_fname) {
            return QString();
        }
        // The real file: a library linked into another folder keeps its
        // catalogues where it was installed.
        const QString libDir = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
        if (libDir.isEmpty()) {
            return QString();
        }
        return QFileInfo(libDir + QLatin1String("/" ZW6_DATADIR_FROM_LIBDIR)).absoluteFilePath();
    }();
    return dir;
}

QString cataloguePath(const QString &language)
{
    const QString relative = catalogueRelativePath(language);
    const QString located = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (!located.isEmpty()) {
        return located;
    }
    const QString dataDir = libraryDataDir();
    if (dataDir.isEmpty()) {
        return QString();
    }
    const QString besideLibrary = dataDir + QLatin1Char('/') + relative;
    return QFileInfo(besideLibrary).isFile() ? besideLibrary : QString();
}

bool installCatalogueFile(const QString &language)
{
    const QString path = cataloguePath(language);
    if (path.isEmpty()) {
        return false;
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(path)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString systemLanguage()
{
    return QLocale::system().name(); // with '_' between language and territory
}

void installCatalogues(bool fromWatcher);

// Reloads the catalogues when a language change brings a new system locale.
class LanguageChangeWatcher : public QObject
{
public:
    explicit LanguageChangeWatcher(QObject *parent)
        : QObject(parent)
        , m_loadedLanguage(systemLanguage())
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            const QString language = systemLanguage();
            if (language != m_loadedLanguage) {
                m_loadedLanguage = language;
                installCatalogues(true);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_loadedLanguage;
};

// Set by the start-up routine when it leaves the load to the application
// thread; whoever gets there first on that thread (the posted event or
// zInstallPendingCatalogues()) clears it and loads.
std::atomic<bool> loadPending{ false };

void installPendingCatalogues()
{
    if (loadPending.exchange(false)) {
        installCatalogues(false);
    }
}

// Carries the catalogue load over to the application thread when the
// library is brought in by another thread.
class Loader : public QObject
{
protected:
    void timerEvent(QTimerEvent *) override
    {
        installPendingCatalogues();
        deleteLater();
    }
};

void installCatalogues(bool fromWatcher)
{
    // English first: a translator installed later is consulted before it.
    installCatalogueFile(QStringLiteral("en"));

    const QLocale locale = QLocale::system();
    const QString name = locale.name();
    if (name != QLatin1String("en")) {
        if (!installCatalogueFile(name) && !installCatalogueFile(locale.bcp47Name())) {
            const qsizetype underscore = name.indexOf(QLatin1Char('_'));
            if (underscore > 0) {
                installCatalogueFile(name.left(underscore));
            }
        }
    }

    if (!fromWatcher) {
        QCoreApplication *app = QCoreApplication::instance();
        app->installEventFilter(new LanguageChangeWatcher(app));
    }
}

void catalogueStartup()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        installCatalogues(false);
        return;
    }
    loadPending.store(true);
    auto *loader = new Loader;
    loader->moveToThread(app->thread());
    QCoreApplication::postEvent(loader, new QTimerEvent(0), Qt::HighEventPriority);
}
} // namespace

void zInstallPendingCatalogues()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        installPendingCatalogues();
    }
}

namespace
{
// Runs when the library is loaded: Qt calls the routine when the application
// object is constructed, or at once when it already exists. A global object
// by design: its constructor is what runs at load time.
const struct CatalogueStartupRegistration { // clazy:exclude=non-pod-global-static
    CatalogueStartupRegistration() { qAddPreRoutine(catalogueStartup); }
} catalogueStartupRegistration;
} // namespace
