// Loads the QML document named on the command line and prints the value of
// its "text" property, as a pure QML application would: the program links
// Qt Qml only, never the library, and prints before its event loop has ever
// turned. The module, and with it the library, comes in through
// QML_IMPORT_PATH alone.
//
//   qmlonlyrunner document.qml

#include <QtCore/qcoreapplication.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qtextstream.h>
#include <QtCore/qurl.h>
#include <QtQml/qqmlcomponent.h>
#include <QtQml/qqmlengine.h>

#include <dlfcn.h>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // Linked to the library, the program would install its catalogues when
    // the application object is made, which is not what is tried here.
    if (dlopen(ZW6_LIBRARY_SONAME, RTLD_LAZY | RTLD_NOLOAD)) {
        err << ZW6_LIBRARY_SONAME " is loaded before any document\n";
        return 2;
    }
    if (argc != 2) {
        err << "usage: qmlonlyrunner document.qml\n";
        return 2;
    }

    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl::fromLocalFile(QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath()));
    const std::unique_ptr<QObject> root(component.isReady() ? component.create() : nullptr);
    if (!root) {
        err << component.errorString() << '\n';
        return 1;
    }
    QTextStream(stdout) << root->property("text").toString() << '\n';
    return 0;
}
