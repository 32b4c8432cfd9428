// zcommons license: what a licence keyword stands for.

#include "command.h"

#include <ZAboutLicense>

#include <QtCore/qmetaobject.h>

namespace
{
// The enumerator's name; of two names for one value (GPL and GPL_V2) the
// one with the version.
QString keyName(ZAboutLicense::LicenseKey key)
{
    const QMetaEnum keys = QMetaEnum::fromType<ZAboutLicense::LicenseKey>();
    QString name;
    for (int i = 0; i < keys.keyCount(); ++i) {
        if (keys.value(i) == key) {
            name = QString::fromLatin1(keys.key(i));
        }
    }
    return name;
}

int runLicense(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(ZCommonsTool::tr("Shows what a licence keyword resolves to."));
    parser.addPositionalArgument(QStringLiteral("keyword"),
                                 ZCommonsTool::tr("The licence keyword, such as GPL-2.0-or-later or \"LGPL v2.1\"; "
                                                  "several words are joined with spaces."),
                                 QStringLiteral("keyword..."));
    const QCommandLineOption linesOption(QStringLiteral("lines"),
                                         ZCommonsTool::tr("How many lines of the licence text to show (default 8)."),
                                         QStringLiteral("count"), QStringLiteral("8"));
    parser.addOption(linesOption);
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("license needs a keyword"));
    }
    bool ok = false;
    const int lineCount = parser.value(linesOption).toInt(&ok);
    if (!ok || lineCount < 0) {
        return Tool::fail(
            ZCommonsTool::tr("--lines needs a number of 0 or more, not \"%1\"").arg(parser.value(linesOption)));
    }

    const ZAboutLicense license = ZAboutLicense::byKeyword(words.join(QLatin1Char(' ')));
    // Only the SPDX identifier of a known licence shows the restriction.
    const QString none = ZCommonsTool::tr("(none)");
    const QString spdx = license.spdx();
    const QString restriction = spdx.isEmpty() ? none
        : spdx.endsWith(QLatin1Char('+'))      ? ZCommonsTool::tr("this and later versions")
                                               : ZCommonsTool::tr("this version only");
    const QList<std::pair<QString, QString>> rows = {
        { ZCommonsTool::tr("Key"),
          keyName(license.key()) + QLatin1String(" (") + QString::number(license.key()) + QLatin1Char(')') },
        { ZCommonsTool::tr("Versions"), restriction },
        { ZCommonsTool::tr("SPDX"), spdx.isEmpty() ? none : spdx },
        { ZCommonsTool::tr("Short name"), license.name(ZAboutLicense::ShortName) },
        { ZCommonsTool::tr("Full name"), license.name(ZAboutLicense::FullName) },
    };
    qsizetype width = 0;
    for (const auto &row : rows) {
        width = std::max(width, row.first.size());
    }
    for (const auto &row : rows) {
        Tool::out(QString(row.first + QLatin1Char(':')).leftJustified(width + 2) + row.second);
    }

    if (lineCount > 0) {
        Tool::out(ZCommonsTool::tr("Text:"));
        const QStringList lines = license.text().split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size() && i < lineCount; ++i) {
            Tool::out(QLatin1String("  ") + lines.at(i));
        }
    }
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(license, "license",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows what a licence keyword resolves to."), runLicense);
