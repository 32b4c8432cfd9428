#include "zosrelease.h"
#include "zosrelease_p.h"

#include "zcommons_logging.h"
#include "zeintr.h"
#include "zfiledescriptor.h"

#include <ZShell>

#include <QtCore/qfile.h>
#include <QtCore/qhash.h>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

class ZOSReleasePrivate
{
public:
    void parse(const QString &filePath);
    void parseLine(const QString &line);

    // The three fields with initial values keep them when the file is absent or does not set them;
    // the other fields start out empty.
    QString name = QStringLiteral("Linux");
    QString version;
    QString id = QStringLiteral("linux");
    QStringList idLike;
    QString versionCodename;
    QString versionId;
    QString prettyName = QStringLiteral("Linux");
    QString ansiColor;
    QString cpeName;
    QString homeUrl;
    QString documentationUrl;
    QString supportUrl;
    QString bugReportUrl;
    QString privacyPolicyUrl;
    QString buildId;
    QString variant;
    QString variantId;
    QString logo;
    QHash<QString, QString> extras;
};

namespace
{
// Ties a key to the member that holds its value, so that one loop in parseLine() serves the plain
// string fields. A key without an entry here, other than ID_LIKE, ends up in extras.
struct StringKey {
    QLatin1String key;
    QString ZOSReleasePrivate::*field;
};

const StringKey stringKeys[] = {
    { QLatin1String("NAME"), &ZOSReleasePrivate::name },
    { QLatin1String("VERSION"), &ZOSReleasePrivate::version },
    { QLatin1String("ID"), &ZOSReleasePrivate::id },
    { QLatin1String("VERSION_CODENAME"), &ZOSReleasePrivate::versionCodename },
    { QLatin1String("VERSION_ID"), &ZOSReleasePrivate::versionId },
    { QLatin1String("PRETTY_NAME"), &ZOSReleasePrivate::prettyName },
    { QLatin1String("ANSI_COLOR"), &ZOSReleasePrivate::ansiColor },
    { QLatin1String("CPE_NAME"), &ZOSReleasePrivate::cpeName },
    { QLatin1String("HOME_URL"), &ZOSReleasePrivate::homeUrl },
    { QLatin1String("DOCUMENTATION_URL"), &ZOSReleasePrivate::documentationUrl },
    { QLatin1String("SUPPORT_URL"), &ZOSReleasePrivate::supportUrl },
    { QLatin1String("BUG_REPORT_URL"), &ZOSReleasePrivate::bugReportUrl },
    { QLatin1String("PRIVACY_POLICY_URL"), &ZOSReleasePrivate::privacyPolicyUrl },
    { QLatin1String("BUILD_ID"), &ZOSReleasePrivate::buildId },
    { QLatin1String("VARIANT"), &ZOSReleasePrivate::variant },
    { QLatin1String("VARIANT_ID"), &ZOSReleasePrivate::variantId },
    { QLatin1String("LOGO"), &ZOSReleasePrivate::logo },
};

// Appends the code point starting at @p pos of @p bytes when it is a valid,
// shortest-form UTF-8 sequence, and returns its length; 0 otherwise.
qsizetype appendUtf8Sequence(QByteArrayView bytes, qsizetype pos, QString &out)
{
    const uchar lead = uchar(bytes[pos]);
    int length;
    char32_t cp;
    char32_t minimum;
    // Bytes 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong
    // forms of ASCII, so these leads are refused in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Keeps the loop below inside the line when a sequence is cut off by its end.
    if (pos + length > bytes.size()) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const uchar c = uchar(bytes[pos + i]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes (0x03 << 6) |
        // 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // The lead byte alone does not exclude these: E0 80 80 is an overlong 0, ED A0 80 is the
    // surrogate 0xD800, and F4 90 80 80 is 0x110000, beyond Unicode.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    // Output is written only after all checks, so a refused sequence leaves the string untouched
    // for the caller's fallback.
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
    return length;
}

// The file is UTF-8 by its format; a byte that is not part of a valid
// sequence (an old file in a legacy encoding) is read as Latin-1, so that
// nothing is lost or replaced.
QString decodeLine(QByteArrayView bytes)
{
    QString out;
    // The byte count is enough room: no sequence yields more UTF-16 units than it has bytes, and
    // four bytes yield two.
    out.reserve(bytes.size());
    for (qsizetype pos = 0; pos < bytes.size();) {
        const uchar c = uchar(bytes[pos]);
        if (c < 0x80) {
            out.append(QLatin1Char(char(c)));
            ++pos;
            continue;
        }
        const qsizetype length = appendUtf8Sequence(bytes, pos, out);
        if (length > 0) {
            pos += length;
        } else {
            // Only this one byte is consumed, so decoding resumes at the next: E9 followed by 61
            // gives U+00E9 and then "a".
            out.append(QChar(char16_t(c)));
            ++pos;
        }
    }
    return out;
}

// No real os-release file comes near this size; a larger file is not one.
constexpr qsizetype maximumFileSize = 1024 * 1024;

// The whole content of the regular file at @p path; nothing when it cannot be
// opened or read, is not a regular file (a device would give endless data, a
// FIFO would wait for a writer) or is larger than maximumFileSize.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    if (path.contains(QChar(u'\0'))) {
        return std::nullopt;
    }
    // Not blocking, so that opening a FIFO does not wait for a writer.
    const QByteArray name = QFile::encodeName(path);
    const ZFileDescriptor fd(zRetryOnEintr([&] {
        return ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }));
    struct stat st;
    if (!fd.isValid() || ::fstat(fd.get(), &st) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > maximumFileSize) {
        qCDebug(ZW_COMMONS_LOG) << "Not reading os-release file" << path
                                << (S_ISREG(st.st_mode) ? "larger than 1 MiB" : "that is not a regular file");
        return std::nullopt;
    }
    // Room for what the file holds and a byte more, which tells a file that
    // grew meanwhile; it grows up to one byte past the bound.
    QByteArray content(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    while (used < maximumFileSize + 1) {
        if (used == content.size()) {
            content.resize(qMin(content.size() * 2, maximumFileSize + 1));
        }
        const ssize_t n = zRetryOnEintr([&] {
            return ::read(fd.get(), content.data() + used, size_t(content.size() - used));
        });
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        used += n;
    }
    if (used > maximumFileSize) {
        qCDebug(ZW_COMMONS_LOG) << "Not reading os-release file" << path << "larger than 1 MiB";
        return std::nullopt;
    }
    content.truncate(used);
    return content;
}

// The shell words of @p value joined by single spaces (an empty, not null,
// string for a value without words); a null string when the quoting is
// broken.
QString unquote(const QString &value)
{
    ZShell::Errors err = ZShell::Success;
    const QStringList words = ZShell::splitArgs(value, ZShell::NoOptions, &err);
    if (err != ZShell::Success) {
        return QString();
    }
    const QString joined = words.join(u' ');
    // Joining an empty list gives a null string, which callers would take for broken quoting, so
    // it is replaced by an empty one.
    return joined.isNull() ? QStringLiteral("") : joined;
}
} // namespace

void ZOSReleasePrivate::parseLine(const QString &rawLine)
{
    const QString line = rawLine.trimmed();
    if (line.startsWith(u'#')) {
        return;
    }
    // The first equals sign separates key and value, so A=b=c gives the key A and the value b=c. A
    // blank line has none and is dropped here.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        qCDebug(ZW_COMMONS_LOG) << "Unexpected/invalid os-release line:" << line;
        return;
    }
    const QString key = line.left(equals);
    const QString value = line.mid(equals + 1).trimmed();

    for (const StringKey &entry : stringKeys) {
        if (key == entry.key) {
            const QString unquoted = unquote(value);
            // Broken quoting keeps what the field held before, be it the default or an earlier
            // line's value.
            if (!unquoted.isNull()) {
                this->*entry.field = unquoted;
            }
            return;
        }
    }
    if (key == QLatin1String("ID_LIKE")) {
        QString list = value;
        // The outer quotes go before the splitting, because a quoted text would count as one shell
        // word: "a b" must give the two entries a and b.
        if (list.startsWith(u'"') && list.endsWith(u'"')) {
            // A value consisting of a single quote character passes both tests above, although it
            // has no pair to remove.
            list = list.size() >= 2 ? list.mid(1, list.size() - 2) : QString();
        }
        ZShell::Errors err = ZShell::Success;
        const QStringList words = ZShell::splitArgs(list, ZShell::NoOptions, &err);
        if (err == ZShell::Success) {
            idLike = words;
        }
        return;
    }
    // Unlike the fields above, an extra key is stored even when its quoting is broken, with a null
    // value that replaces any earlier one.
    extras.insert(key, unquote(value));
}

void ZOSReleasePrivate::parse(const QString &requestedPath)
{
    QString filePath = requestedPath;
    if (filePath.isEmpty()) {
        if (QFile::exists(QStringLiteral("/etc/os-release"))) {
            filePath = QStringLiteral("/etc/os-release");
        } else if (QFile::exists(QStringLiteral("/usr/lib/os-release"))) {
            filePath = QStringLiteral("/usr/lib/os-release");
        } else {
            qCWarning(ZW_COMMONS_LOG) << "Failed to find os-release file!";
            return;
        }
    }
    // Read as bytes: Qt's text mode would drop carriage returns inside
    // lines only sometimes, depending on how the file is buffered. A CRLF
    // line end loses its CR to the trimming of each line.
    const std::optional<QByteArray> read = readRegularFile(filePath);
    if (!read) {
        return;
    }
    const QByteArray &content = *read;
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0) {
            end = content.size();
        }
        parseLine(decodeLine(QByteArrayView(content.constData() + start, end - start)));
        start = end + 1;
    }
}

ZOSRelease::ZOSRelease(const QString &filePath)
    : d_ptr(new ZOSReleasePrivate)
{
    Q_D(ZOSRelease);
    d->parse(filePath);
}

ZOSRelease::~ZOSRelease() = default;

QString ZOSRelease::name() const
{
    Q_D(const ZOSRelease);
    return d->name;
}

QString ZOSRelease::version() const
{
    Q_D(const ZOSRelease);
    return d->version;
}

QString ZOSRelease::id() const
{
    Q_D(const ZOSRelease);
    return d->id;
}

QStringList ZOSRelease::idLike() const
{
    Q_D(const ZOSRelease);
    return d->idLike;
}

QString ZOSRelease::versionCodename() const
{
    Q_D(const ZOSRelease);
    return d->versionCodename;
}

QString ZOSRelease::versionId() const
{
    Q_D(const ZOSRelease);
    return d->versionId;
}

QString ZOSRelease::prettyName() const
{
    Q_D(const ZOSRelease);
    return d->prettyName;
}

QString ZOSRelease::ansiColor() const
{
    Q_D(const ZOSRelease);
    return d->ansiColor;
}

QString ZOSRelease::cpeName() const
{
    Q_D(const ZOSRelease);
    return d->cpeName;
}

QString ZOSRelease::homeUrl() const
{
    Q_D(const ZOSRelease);
    return d->homeUrl;
}

QString ZOSRelease::documentationUrl() const
{
    Q_D(const ZOSRelease);
    return d->documentationUrl;
}

QString ZOSRelease::supportUrl() const
{
    Q_D(const ZOSRelease);
    return d->supportUrl;
}

QString ZOSRelease::bugReportUrl() const
{
    Q_D(const ZOSRelease);
    return d->bugReportUrl;
}

QString ZOSRelease::privacyPolicyUrl() const
{
    Q_D(const ZOSRelease);
    return d->privacyPolicyUrl;
}

QString ZOSRelease::buildId() const
{
    Q_D(const ZOSRelease);
    return d->buildId;
}

QString ZOSRelease::variant() const
{
    Q_D(const ZOSRelease);
    return d->variant;
}

QString ZOSRelease::variantId() const
{
    Q_D(const ZOSRelease);
    return d->variantId;
}

QString ZOSRelease::logo() const
{
    Q_D(const ZOSRelease);
    return d->logo;
}

QStringList ZOSRelease::extraKeys() const
{
    Q_D(const ZOSRelease);
    return d->extras.keys();
}

QString ZOSRelease::extraValue(const QString &key) const
{
    Q_D(const ZOSRelease);
    return d->extras.value(key);
}

QString zOSReleasePrettyName(const QString &filePath)
{
    // Without the default, a name the file does not give stays null.
    ZOSReleasePrivate release;
    release.prettyName = QString();
    release.parse(filePath);
    return release.prettyName;
}
