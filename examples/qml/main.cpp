// Loads a QML document that imports org.zavo.commons, without a window, and
// prints the value of its "text" property.
//
//   zcommonsqmlexample [document.qml]
//
// Without an argument the built-in userinfo.qml is loaded. Point the engine
// at the installed module with QML_IMPORT_PATH, for example
// QML_IMPORT_PATH=/opt/zw6/lib/x86_64-linux-gnu/qt6/qml.

#include <ZAboutData>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qtextstream.h>
#include <QtCore/qurl.h>
#include <QtQml/qqmlcomponent.h>
#include <QtQml/qqmlengine.h>

#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    ZAboutData about(u"zcommonsqmlexample"_s, u"ZW6Commons QML example"_s, u"1.0"_s);
    about.setShortDescription(u"Shows the QML module org.zavo.commons"_s);
    ZAboutData::setApplicationData(about);

    const QStringList args = app.arguments();
    const QUrl document = args.size() > 1 ? QUrl::fromLocalFile(QFileInfo(args.at(1)).absoluteFilePath())
                                          : QUrl(u"qrc:/userinfo.qml"_s);

    QQmlEngine engine;
    QQmlComponent component(&engine, document);
    const std::unique_ptr<QObject> root(component.isReady() ? component.create() : nullptr);
    QTextStream err(stderr);
    if (!root) {
        for (const QQmlError &error : component.errors())
            err << error.toString() << '\n';
        return 1;
    }
    const QVariant text = root->property("text");
    if (!text.isValid()) {
        err << document.toString() << ": the document has no property \"text\"\n";
        return 1;
    }
    QTextStream(stdout) << text.toString() << '\n';
    return 0;
}
