#include "zaboutlicense.h"

#include "zaboutdata_p.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qfile.h>
#include <QtCore/qhash.h>

namespace
{
// The published licence texts are compiled into the library as resources.
const QLatin1String licenseDirectory(":/share/zw6/licenses/");

// A text to translate with its disambiguation, as QT_TRANSLATE_NOOP3 gives it.
struct TranslatableText {
    const char *source;
    const char *comment;

    // Translates on each call, so the result follows the translators installed at that time. The
    // context must equal the one in the QT_TRANSLATE_NOOP3 entries, or the lookup falls back to
    // the source text.
    QString translated() const { return QCoreApplication::translate("ZAboutLicense", source, comment); }
};

struct KnownLicense {
    ZAboutLicense::LicenseKey key;
    TranslatableText shortName;
    TranslatableText fullName;
    const char *spdx;
    const char *fileName;
};

const KnownLicense knownLicenses[] = {
    { ZAboutLicense::GPL_V2, QT_TRANSLATE_NOOP3("ZAboutLicense", "GPL v2", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "GNU General Public License Version 2", "@item license"), "GPL-2.0",
      "GPL_V2" },
    { ZAboutLicense::LGPL_V2, QT_TRANSLATE_NOOP3("ZAboutLicense", "LGPL v2", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "GNU Lesser General Public License Version 2", "@item license"), "LGPL-2.0",
      "LGPL_V2" },
    { ZAboutLicense::BSDL, QT_TRANSLATE_NOOP3("ZAboutLicense", "BSD License", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "BSD License", "@item license"), "BSD-2-Clause", "BSD" },
    { ZAboutLicense::Artistic, QT_TRANSLATE_NOOP3("ZAboutLicense", "Artistic License", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "Artistic License", "@item license"), "Artistic-1.0", "ARTISTIC" },
    { ZAboutLicense::GPL_V3, QT_TRANSLATE_NOOP3("ZAboutLicense", "GPL v3", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "GNU General Public License Version 3", "@item license"), "GPL-3.0",
      "GPL_V3" },
    { ZAboutLicense::LGPL_V3, QT_TRANSLATE_NOOP3("ZAboutLicense", "LGPL v3", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "GNU Lesser General Public License Version 3", "@item license"), "LGPL-3.0",
      "LGPL_V3" },
    { ZAboutLicense::LGPL_V2_1, QT_TRANSLATE_NOOP3("ZAboutLicense", "LGPL v2.1", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "GNU Lesser General Public License Version 2.1", "@item license"), "LGPL-2.1",
      "LGPL_V21" },
    { ZAboutLicense::MIT, QT_TRANSLATE_NOOP3("ZAboutLicense", "MIT License", "@item license (short name)"),
      QT_TRANSLATE_NOOP3("ZAboutLicense", "MIT License", "@item license"), "MIT", "MIT" },
};

// Linear search by key. The result points into static storage, so it stays valid and must not be
// deleted; null means the key has no published text.
const KnownLicense *findKnownLicense(ZAboutLicense::LicenseKey key)
{
    for (const KnownLicense &license : knownLicenses) {
        if (license.key == key) {
            return &license;
        }
    }
    return nullptr;
}

using KeywordTable = QHash<QByteArray, ZAboutLicense::LicenseKey>;

// Builds the lookup for byKeyword(). The keywords must be in its normalized form, lower case
// without spaces, dots or hyphens, or they can never match. The "+" spellings need their own
// entries because the plus sign is kept in the lookup key.
KeywordTable makeKeywordTable()
{
    static const struct {
        const char *keyword;
        ZAboutLicense::LicenseKey key;
    } entries[] = {
        { "gpl", ZAboutLicense::GPL_V2 },        { "gplv2", ZAboutLicense::GPL_V2 },
        { "gplv2+", ZAboutLicense::GPL_V2 },     { "gpl20", ZAboutLicense::GPL_V2 },
        { "gpl20+", ZAboutLicense::GPL_V2 },     { "lgpl", ZAboutLicense::LGPL_V2 },
        { "lgplv2", ZAboutLicense::LGPL_V2 },    { "lgplv2+", ZAboutLicense::LGPL_V2 },
        { "lgpl20", ZAboutLicense::LGPL_V2 },    { "lgpl20+", ZAboutLicense::LGPL_V2 },
        { "bsd", ZAboutLicense::BSDL },          { "bsd2clause", ZAboutLicense::BSDL },
        { "artistic", ZAboutLicense::Artistic }, { "artistic10", ZAboutLicense::Artistic },
        { "gplv3", ZAboutLicense::GPL_V3 },      { "gplv3+", ZAboutLicense::GPL_V3 },
        { "gpl30", ZAboutLicense::GPL_V3 },      { "gpl30+", ZAboutLicense::GPL_V3 },
        { "lgplv3", ZAboutLicense::LGPL_V3 },    { "lgplv3+", ZAboutLicense::LGPL_V3 },
        { "lgpl30", ZAboutLicense::LGPL_V3 },    { "lgpl30+", ZAboutLicense::LGPL_V3 },
        { "lgplv21", ZAboutLicense::LGPL_V2_1 }, { "lgplv21+", ZAboutLicense::LGPL_V2_1 },
        { "lgpl21", ZAboutLicense::LGPL_V2_1 },  { "lgpl21+", ZAboutLicense::LGPL_V2_1 },
        { "mit", ZAboutLicense::MIT },
    };
    KeywordTable table;
    table.reserve(std::size(entries));
    for (const auto &entry : entries) {
        table.insert(QByteArray(entry.keyword), entry.key);
    }
    return table;
}

// An empty path and a file that can't be opened both give a null string, so callers can append the
// result without checking. Text mode turns CRLF line ends into plain newlines, and the bytes are
// decoded as UTF-8.
QString readTextFile(const QString &path)
{
    if (path.isEmpty()) {
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}
} // namespace

class ZAboutLicensePrivate : public QSharedData
{
public:
    ZAboutLicense::LicenseKey licenseKey = ZAboutLicense::Unknown;
    QString licenseText;
    QString pathToLicenseTextFile;
    ZAboutLicense::VersionRestriction versionRestriction = ZAboutLicense::OnlyThisVersion;
    // The owning about data. A weak reference, so that a copy of the licence
    // that outlives its owner loses the copyright statement instead of
    // reading freed memory.
    ZAboutDataPrivate::OwnerReference aboutData;
};

ZAboutLicense::ZAboutLicense()
    : d(new ZAboutLicensePrivate)
{ }

ZAboutLicense::ZAboutLicense(LicenseKey licenseType, VersionRestriction versionRestriction, const ZAboutData *aboutData)
    : d(new ZAboutLicensePrivate)
{
    d->licenseKey = licenseType;
    d->versionRestriction = versionRestriction;
    d->aboutData = ZAboutDataPrivate::ownerReference(aboutData);
}

ZAboutLicense::ZAboutLicense(const ZAboutData *aboutData)
    : d(new ZAboutLicensePrivate)
{
    d->aboutData = ZAboutDataPrivate::ownerReference(aboutData);
}

void ZAboutLicense::setAboutData(const ZAboutData *aboutData)
{
    d->aboutData = ZAboutDataPrivate::ownerReference(aboutData);
}

ZAboutLicense::ZAboutLicense(const ZAboutLicense &other) = default;
ZAboutLicense::ZAboutLicense(ZAboutLicense &&other) noexcept = default;
ZAboutLicense &ZAboutLicense::operator=(const ZAboutLicense &other) = default;
ZAboutLicense::~ZAboutLicense() = default;

// A path set earlier is left in place but ignored, because text() chooses its source by the key.
void ZAboutLicense::setLicenseFromText(const QString &text)
{
    d->licenseKey = Custom;
    d->licenseText = text;
}

// The file isn't opened here; a missing or unreadable one shows up only as an absent body in
// text().
void ZAboutLicense::setLicenseFromPath(const QString &pathToFile)
{
    d->licenseKey = File;
    d->pathToLicenseTextFile = pathToFile;
}

ZAboutLicense::LicenseKey ZAboutLicense::key() const
{
    return d->licenseKey;
}

QString ZAboutLicense::name(NameFormat formatName) const
{
    // Guards against a value cast into the enum from outside its range, which yields an empty
    // string.
    if (formatName != ShortName && formatName != FullName) {
        return QString();
    }
    if (const KnownLicense *known = findKnownLicense(d->licenseKey)) {
        return formatName == ShortName ? known->shortName.translated() : known->fullName.translated();
    }
    if (d->licenseKey == Custom || d->licenseKey == File) {
        return QCoreApplication::translate("ZAboutLicense", "Custom", "@item license");
    }
    return QCoreApplication::translate("ZAboutLicense", "Not specified", "@item license");
}

QString ZAboutLicense::shortName() const
{
    return name(ShortName);
}

QString ZAboutLicense::spdx() const
{
    const KnownLicense *known = findKnownLicense(d->licenseKey);
    if (!known) {
        return QString();
    }
    const QString id = QLatin1String(known->spdx);
    // For example, GPL_V3 gives "GPL-3.0", or "GPL-3.0+" with OrLaterVersions.
    return d->versionRestriction == OrLaterVersions ? id + QLatin1Char('+') : id;
}

QString ZAboutLicense::text() const
{
    if (d->licenseKey == Custom && !d->licenseText.isEmpty()) {
        return d->licenseText;
    }

    QString result;
    // The lock fails once the owner is destroyed or when none was set. It keeps alive only the
    // shared pointer cell, not the about data itself, so the owner must not be destroyed during
    // this call.
    if (const auto owner = d->aboutData.lock()) {
        const QString copyrightStatement = (*owner)->copyrightStatement();
        if (!copyrightStatement.isEmpty()) {
            result = copyrightStatement + QLatin1String("\n\n");
        }
    }

    // Stays empty when the licence has neither a table row nor a file, which makes the final read
    // add nothing.
    QString pathToFile;
    if (const KnownLicense *known = findKnownLicense(d->licenseKey)) {
        pathToFile = licenseDirectory + QLatin1String(known->fileName);
        result += QCoreApplication::translate("ZAboutLicense", "This program is distributed under the terms of the %1.")
                      .arg(name(ShortName))
            + QLatin1String("\n\n");
    } else if (d->licenseKey == File) {
        pathToFile = d->pathToLicenseTextFile;
    } else {
        result += QCoreApplication::translate("ZAboutLicense",
                                              "No licensing terms for this program have been specified.\n"
                                              "Please check the documentation or the source for any\n"
                                              "licensing terms.\n");
    }
    result += readTextFile(pathToFile);
    return result;
}

// An unrecognized keyword gives a Custom licence without text, not Unknown. For example,
// "LGPL-2.1-or-later" becomes "lgpl-2.1+", then "lgpl21+", which finds LGPL_V2_1 with
// OrLaterVersions.
ZAboutLicense ZAboutLicense::byKeyword(const QString &keyword)
{
    // Built once, on the first call, and only read afterwards.
    static const KeywordTable keywordTable = makeKeywordTable();

    QString normalized = keyword.toLower();
    // Must come before the hyphens are removed, or "-or-later" would no longer be found and the
    // "+" would be lost.
    normalized.replace(QLatin1String("-or-later"), QLatin1String("+"));
    normalized.remove(QLatin1Char(' '));
    normalized.remove(QLatin1Char('.'));
    normalized.remove(QLatin1Char('-'));

    const LicenseKey key = keywordTable.value(normalized.toLatin1(), Custom);
    // Decided from the keyword alone, so an unrecognized name ending in "+" is still marked
    // OrLaterVersions.
    const VersionRestriction restriction = normalized.endsWith(QLatin1Char('+')) ? OrLaterVersions : OnlyThisVersion;
    return ZAboutLicense(key, restriction);
}
