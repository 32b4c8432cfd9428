// Prints which probe catalogue answers after the library's start-up routine
// ran, and how many translators it installed. With "languagechange" it then
// sends a language-change event and reports the count again.
#include <QCoreApplication>
#include <QTranslator>

#include <ZCommons>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Touch the library so that the linker keeps it.
    if (ZCommons::version() == 0) {
        return 2;
    }
    const auto report = [&app] {
        std::printf("%s %d\n", qPrintable(QCoreApplication::translate("ZCataloguePlainProbe", "untranslated")),
                    int(app.findChildren<QTranslator *>().size()));
    };
    report();
    if (app.arguments().contains(QLatin1String("languagechange"))) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&app, &event);
        report();
    }
    return 0;
}
