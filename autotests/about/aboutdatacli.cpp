// Helper of zaboutdatatest: an application that offers the about-data
// options. "aboutdatacli FIXTURE [options]" sets up the fixture's about data,
// processes the options, and when they did not end the process prints
// "desktopfile=<name>" and exits with status 7.
// "aboutdatacli --before-app" reads the application data before an
// application object exists (after naming the application "early") and
// prints its name and bug address.
// "aboutdatacli --at-exit" asks for the application data again from a static
// destructor that runs after the library's own static data is gone.

#include "aboutdatafixture.h"

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qcoreapplication.h>

#include <cstdio>

namespace
{
struct AtExit {
    ~AtExit()
    {
        const bool gone = ZAboutData::applicationDataPointer() == nullptr;
        const ZAboutData data = ZAboutData::applicationData();
        ZAboutData::setApplicationData(ZAboutData(QStringLiteral("late")));
        std::printf("gone=%d component=%s pointer=%d\n", gone, qPrintable(data.componentName()),
                    ZAboutData::applicationDataPointer() == nullptr);
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--at-exit") == 0) {
        // Constructed before the library's holder, so destroyed after it.
        static AtExit atExit;
        QCoreApplication::setApplicationName(QStringLiteral("exiting"));
        ZAboutData::setApplicationData(ZAboutData(QStringLiteral("exiting")));
        return 0;
    }

    if (argc > 1 && qstrcmp(argv[1], "--before-app") == 0) {
        QCoreApplication::setApplicationName(QStringLiteral("early"));
        const ZAboutData data = ZAboutData::applicationData();
        std::printf("component=%s bug=%s null=%d\n", qPrintable(data.componentName()), qPrintable(data.bugAddress()),
                    data.internalBugAddress() == nullptr);
        return 0;
    }

    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        return 2;
    }
    ZAboutData data = fixtureAboutData(arguments.at(1));
    ZAboutData::setApplicationData(data);

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("fixture"), QStringLiteral("The about data to use."));
    if (!data.setupCommandLine(&parser)) {
        return 3;
    }
    parser.process(arguments);
    data.processCommandLine(&parser);
    std::printf("desktopfile=%s\n", qPrintable(data.desktopFileName()));
    return 7;
}
