// zcommons os-release: the operating system's identification.

#include "command.h"

#include <ZOSRelease>

#include <QtCore/qfile.h>

namespace
{
CommandUsage osReleaseUsage()
{
    return { ZCommonsTool::tr("Shows the fields of an os-release file."),
             {},
             { { QStringLiteral("FILE"), ZCommonsTool::tr("The file to read; the system's own when omitted."),
                 QStringLiteral("[FILE]") } } };
}

int runOsRelease(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        return Tool::fail(ZCommonsTool::tr("os-release takes at most one file"));
    }
    // An empty name would read the system's file in place of the one meant.
    if (!positional.isEmpty() && positional.first().isEmpty()) {
        return Tool::emptyArgument(QStringLiteral("FILE"));
    }
    // The fields of a file that cannot be read would be the defaults, shown
    // as if the file had them.
    if (!positional.isEmpty()) {
        QFile file(positional.first());
        if (!file.open(QIODevice::ReadOnly)) {
            return Tool::fail(ZCommonsTool::tr("cannot read \"%1\": %2").arg(file.fileName(), file.errorString()));
        }
    }
    const ZOSRelease release(positional.value(0));
    QList<std::pair<QString, QString>> rows{
        { ZCommonsTool::tr("Name"), release.name() },
        { ZCommonsTool::tr("Version"), release.version() },
        { ZCommonsTool::tr("Id"), release.id() },
        { ZCommonsTool::tr("Related systems"), release.idLike().join(QLatin1String(", ")) },
        { ZCommonsTool::tr("Code name"), release.versionCodename() },
        { ZCommonsTool::tr("Version id"), release.versionId() },
        { ZCommonsTool::tr("Full name"), release.prettyName() },
        { ZCommonsTool::tr("Colour"), release.ansiColor() },
        { ZCommonsTool::tr("CPE name"), release.cpeName() },
        { ZCommonsTool::tr("Home page"), release.homeUrl() },
        { ZCommonsTool::tr("Documentation"), release.documentationUrl() },
        { ZCommonsTool::tr("Support"), release.supportUrl() },
        { ZCommonsTool::tr("Bug reports"), release.bugReportUrl() },
        { ZCommonsTool::tr("Privacy policy"), release.privacyPolicyUrl() },
        { ZCommonsTool::tr("Build id"), release.buildId() },
        { ZCommonsTool::tr("Variant"), release.variant() },
        { ZCommonsTool::tr("Variant id"), release.variantId() },
        { ZCommonsTool::tr("Logo"), release.logo() },
    };
    // Fields the file leaves empty are left out; the extra keys follow under their own names.
    rows.removeIf([](const auto &row) {
        return row.second.isEmpty();
    });
    QStringList extras = release.extraKeys();
    extras.sort();
    for (const QString &key : std::as_const(extras)) {
        rows.append({ key, release.extraValue(key) });
    }
    Tool::outTable(rows);
    return 0;
}
} // namespace

QString Info::operatingSystem()
{
    return ZOSRelease().prettyName();
}

ZCOMMONS_REGISTER_COMMAND(osrelease, "os-release",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the operating system's identification."),
                          osReleaseUsage, runOsRelease);
