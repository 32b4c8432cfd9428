#ifndef ABOUTDATAFIXTURE_H
#define ABOUTDATAFIXTURE_H

#include <ZAboutData>

// The about data of the command-line helper, by name; the test builds the
// same objects to know what the helper must print.
inline ZAboutData fixtureAboutData(const QString &name)
{
    if (name == QLatin1String("authors")) {
        ZAboutData data(QStringLiteral("cliapp"), QStringLiteral("CLI App"), QStringLiteral("1.0"),
                        QStringLiteral("A helper"), ZAboutLicense::GPL_V3, QStringLiteral("(c) 2026 The Team"),
                        QString(), QStringLiteral("https://www.example.org/"), QStringLiteral("bugs@example.org"));
        data.addAuthor(QStringLiteral("Ada Lovelace"), QStringLiteral("Maths"), QStringLiteral("ada@example.org"));
        data.addAuthor(QStringLiteral("Charles Babbage"), QStringLiteral("Engine"));
        data.addLicense(ZAboutLicense::MIT);
        return data;
    }
    if (name == QLatin1String("custom")) {
        ZAboutData data(QStringLiteral("cliapp"), QStringLiteral("CLI App"), QStringLiteral("1.0"));
        data.addAuthor(QStringLiteral("Ada Lovelace"));
        data.setCustomAuthorText(QStringLiteral("Written by many hands."), QStringLiteral("<b>Many</b> hands"));
        return data;
    }
    if (name == QLatin1String("nobugs")) {
        return ZAboutData(QStringLiteral("cliapp"), QStringLiteral("CLI App"), QStringLiteral("1.0"), QString(),
                          ZAboutLicense::BSDL);
    }
    // Anonymous, with the library's default bug address.
    return ZAboutData(QStringLiteral("cliapp"), QStringLiteral("CLI App"), QStringLiteral("1.0"));
}

#endif
