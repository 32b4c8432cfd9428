// zcommons license: what a licence keyword stands for.

#include "command.h"

#include <ZAboutLicense>

#include <QtCore/qmetaobject.h>

#include <limits>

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
            // There is no break here, so a later enumerator of the same value overwrites an
            // earlier one. Which of two names wins therefore depends on their order in the
            // enumeration.
            name = QString::fromLatin1(keys.key(i));
        }
    }
    // Still empty when no enumerator has the value of the key.
    return name;
}

// One keyword for each licence the library knows; "+" or "-or-later" after
// it admits later versions.
const char *const knownKeywords[] = {
    "GPL-2.0", "GPL-3.0", "LGPL-2.0", "LGPL-2.1", "LGPL-3.0", "BSD-2-Clause", "Artistic-1.0", "MIT",
};

int listKeywords()
{
    QList<std::pair<QString, QString>> rows;
    for (const char *keyword : knownKeywords) {
        // The full name is asked of the library through the same lookup that runLicense uses, so
        // the list shows what each keyword really resolves to.
        const ZAboutLicense license = ZAboutLicense::byKeyword(QLatin1String(keyword));
        rows.append({ QLatin1String(keyword), license.name(ZAboutLicense::FullName) });
    }
    qsizetype width = 0;
    for (const auto &row : std::as_const(rows)) {
        width = std::max(width, row.first.size());
    }
    for (const auto &row : std::as_const(rows)) {
        // The longest keywords, such as "BSD-2-Clause", have 12 characters, so each is padded to
        // 14 and the names line up with at least two spaces before them.
        Tool::out(row.first.leftJustified(width + 2) + row.second);
    }
    Tool::out(ZCommonsTool::tr("Add \"+\" or \"-or-later\" when later versions apply too. Case, spaces, dots and "
                               "dashes do not matter."));
    return 0;
}

CommandUsage licenseUsage()
{
    return { ZCommonsTool::tr("Shows what a licence keyword resolves to."),
             { { QStringLiteral("lines"), ZCommonsTool::tr("How many lines of the licence text to show (default 8)."),
                 QStringLiteral("COUNT"), QStringLiteral("8") },
               { QStringLiteral("list"), ZCommonsTool::tr("List the known licence keywords.") } },
             { { QStringLiteral("KEYWORD"),
                 ZCommonsTool::tr("The licence keyword, such as GPL-2.0-or-later or \"LGPL v2.1\"; several words are "
                                  "joined with spaces."),
                 QStringLiteral("KEYWORD...") } } };
}

int runLicense(const QCommandLineParser &parser)
{
    int status = 0;
    const QStringList words = parser.positionalArguments();
    // Handled before the test for a missing keyword, because --list is complete without one. A
    // value given to --lines is not looked at in this case.
    if (parser.isSet(QStringLiteral("list"))) {
        return words.isEmpty() ? listKeywords() : Tool::fail(ZCommonsTool::tr("--list takes no keyword"));
    }
    if (words.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("license needs a keyword"));
    }
    // Zero is allowed and means no text at all. When --lines is not given, value() returns the
    // default "8" declared in licenseUsage, so the same check covers both cases.
    const std::optional<qulonglong> lineCount = Tool::wholeNumber(
        parser.value(QStringLiteral("lines")), 0, std::numeric_limits<int>::max(), QStringLiteral("--lines"), &status);
    if (!lineCount) {
        return status;
    }

    // Unquoted words give the same keyword as a quoted one: LGPL and v2.1 as two arguments become
    // "LGPL v2.1".
    const QString keyword = words.join(QLatin1Char(' '));
    const ZAboutLicense license = ZAboutLicense::byKeyword(keyword);
    // Custom as the key is taken to mean that the keyword was not recognised, and the message
    // repeats the keyword as joined above.
    if (license.key() == ZAboutLicense::Custom) {
        return Tool::fail(
            ZCommonsTool::tr("unknown licence keyword \"%1\"; \"zcommons license --list\" lists the keywords")
                .arg(keyword));
    }
    // Only the SPDX identifier of a known licence shows the restriction.
    const QString none = ZCommonsTool::tr("(none)");
    const QString spdx = license.spdx();
    // Only a trailing "+" counts as admitting later versions: "GPL-2.0+" gives "this and later
    // versions", "GPL-2.0" gives "this version only", and an empty identifier gives "(none)".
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
    Tool::outTable(rows);

    if (*lineCount > 0) {
        Tool::out(ZCommonsTool::tr("Text:"));
        const QStringList lines = license.text().split(QLatin1Char('\n'));
        // The index starts at 0 and only grows, so the cast to unsigned loses nothing. The loop
        // ends at whichever comes first: a text of 3 lines shows 3 even when 8 are allowed.
        for (qsizetype i = 0; i < lines.size() && qulonglong(i) < *lineCount; ++i) {
            Tool::out(QLatin1String("  ") + lines.at(i));
        }
    }
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(license, "license",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows what a licence keyword resolves to."), licenseUsage,
                          runLicense);
