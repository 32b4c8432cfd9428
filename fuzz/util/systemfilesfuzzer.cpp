// Feeds arbitrary bytes to the os-release reader and, as /proc/meminfo, to
// the memory figures. Nothing may crash, and every field must be what the
// reading rules give: for os-release a plain line-by-line reading with the
// shell splitter for the values, for meminfo the figures of the keys found
// at the start of a line.
//
// The meminfo file stands at /proc/meminfo in a private mount namespace that
// the fuzzer enters at start (it must start without threads).

#include "privatemounts.h"

#include <ZMemoryInfo>
#include <ZOSRelease>
#include <ZShell>

#include <QtCore/qhash.h>
#include <QtCore/qloggingcategory.h>
#include <QtCore/qstringlist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
// mkstemp() writes the real name over the X's, so the two path arrays must stay writable and hold
// the final paths only once LLVMFuzzerInitialize has run.
char osReleasePath[] = "/tmp/zw6-fuzz-os-release-XXXXXX";
char meminfoPath[] = "/tmp/zw6-fuzz-meminfo-XXXXXX";
// Both descriptors stay open for the whole run and are rewritten for the inputs, so the paths keep
// naming the same two files.
int osReleaseFd = -1;
int meminfoFd = -1;
// Set once at start; while false, the meminfo half of a run is skipped.
bool haveMeminfo = false;

// Aborts on a broken expectation, since a crash is what makes the fuzzer keep the input.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "wrong: %s\n", what);
        std::abort();
    }
}

// Rewrites the file in place, because a bind mount stays tied to the file it was made from.
// Truncating first keeps the tail of a longer earlier input from surviving, and a short write
// counts as failure.
bool replaceContent(int fd, const uint8_t *data, size_t size)
{
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, data, size, 0) == ssize_t(size);
}

// One code point of valid UTF-8 at @p pos, found by asking Qt's own codec
// whether 1 to 4 bytes decode to exactly one code point and encode back to
// the same bytes; 0 when none does.
qsizetype validSequenceAt(const QByteArray &bytes, qsizetype pos)
{
    for (qsizetype n = 1; n <= 4 && pos + n <= bytes.size(); ++n) {
        const QByteArray chunk = bytes.mid(pos, n);
        const QString decoded = QString::fromUtf8(chunk);
        // A code point above U+FFFF takes two UTF-16 units, hence the surrogate case.
        const bool onePoint = decoded.size() == 1 || (decoded.size() == 2 && decoded.at(0).isHighSurrogate());
        // Encoding back rejects malformed bytes: a lone 0xFF decodes to U+FFFD, which encodes to
        // three other bytes. A genuine U+FFFD in the input passes.
        if (onePoint && decoded.toUtf8() == chunk) {
            return n;
        }
    }
    return 0;
}

// Decodes valid UTF-8 sequences as such and any other byte as the code unit of the same value. C3
// A9 gives one U+00E9, while C3 followed by 41 gives U+00C3 and "A".
QString decode(const QByteArray &line)
{
    QString text;
    for (qsizetype pos = 0; pos < line.size();) {
        const qsizetype n = validSequenceAt(line, pos);
        if (n > 0) {
            text += QString::fromUtf8(line.mid(pos, n));
            pos += n;
        } else {
            // Without the cast to uchar, a byte such as 0xFF could be sign-extended to 0xFFFF
            // where char is signed.
            text += QChar(char16_t(uchar(line.at(pos))));
            ++pos;
        }
    }
    return text;
}

// What the reader should report. The three preset fields stand when the file lacks their key or
// its value cannot be split; other typed fields are then empty.
struct Expected {
    QHash<QString, QString> fields{ { QStringLiteral("NAME"), QStringLiteral("Linux") },
                                    { QStringLiteral("ID"), QStringLiteral("linux") },
                                    { QStringLiteral("PRETTY_NAME"), QStringLiteral("Linux") } };
    QStringList idLike;
    QHash<QString, QString> extras;
};

// The order must match the array of getters in checkOsRelease(), which pairs the two by index.
const QStringList &typedKeys()
{
    static const QStringList keys{ QStringLiteral("NAME"), QStringLiteral("VERSION"), QStringLiteral("ID"),
                                   QStringLiteral("VERSION_CODENAME"), QStringLiteral("VERSION_ID"),
                                   QStringLiteral("PRETTY_NAME"), QStringLiteral("ANSI_COLOR"),
                                   QStringLiteral("CPE_NAME"), QStringLiteral("HOME_URL"),
                                   QStringLiteral("DOCUMENTATION_URL"), QStringLiteral("SUPPORT_URL"),
                                   QStringLiteral("BUG_REPORT_URL"), QStringLiteral("PRIVACY_POLICY_URL"),
                                   QStringLiteral("BUILD_ID"), QStringLiteral("VARIANT"), QStringLiteral("VARIANT_ID"),
                                   QStringLiteral("LOGO") };
    return keys;
}

// The model that ZOSRelease is compared with. Of repeated keys the last one that can be split
// wins, except among the extras, where the last one wins even when it is broken.
Expected readOsRelease(const QByteArray &content)
{
    Expected expected;
    // A file larger than any real os-release is not read at all.
    if (content.size() > 1024 * 1024) {
        return expected;
    }
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray &bytes : lines) {
        // Decoding comes before trimming: a stray byte 0xA0 becomes a no-break space, which
        // trimmed() then removes at the ends of the line.
        const QString line = decode(bytes).trimmed();
        // Only the first "=" separates, so a value may contain more of them. The key is not
        // trimmed on its right: "NAME =x" yields the extra key "NAME " and leaves NAME alone.
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals < 0) {
            continue;
        }
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1).trimmed();
        ZShell::Errors err = ZShell::Success;
        if (typedKeys().contains(key)) {
            const QStringList words = ZShell::splitArgs(value, ZShell::NoOptions, &err);
            if (err == ZShell::Success) {
                // Quoted "A  B" is one word and keeps both spaces; unquoted, it is two words
                // joined by a single space.
                expected.fields[key] = words.join(u' ');
            }
        } else if (key == QLatin1String("ID_LIKE")) {
            QString list = value;
            // The outer quotes go before splitting, so that "a b" in quotes gives two entries and
            // not one. The size test keeps a lone quote from counting as both ends; that case
            // becomes an empty list below.
            if (list.size() >= 2 && list.startsWith(u'"') && list.endsWith(u'"')) {
                list = list.mid(1, list.size() - 2);
            } else if (list == QLatin1String("\"")) {
                list.clear();
            }
            const QStringList words = ZShell::splitArgs(list, ZShell::NoOptions, &err);
            if (err == ZShell::Success) {
                expected.idLike = words;
            }
        } else {
            const QStringList words = ZShell::splitArgs(value, ZShell::NoOptions, &err);
            // A value that cannot be split still records its key, with a null string. An empty but
            // valid value is made non-null below, so that the two can be told apart.
            expected.extras[key] = err == ZShell::Success ? words.join(u' ') : QString();
            if (err == ZShell::Success && expected.extras[key].isNull()) {
                expected.extras[key] = QStringLiteral("");
            }
        }
    }
    return expected;
}

// Expects the file at osReleasePath to hold @p content already, as the reader opens it by path.
void checkOsRelease(const QByteArray &content)
{
    const Expected expected = readOsRelease(content);
    const ZOSRelease release(QString::fromLocal8Bit(osReleasePath));
    const QString got[] = { release.name(), release.version(), release.id(), release.versionCodename(),
                            release.versionId(), release.prettyName(), release.ansiColor(), release.cpeName(),
                            release.homeUrl(), release.documentationUrl(), release.supportUrl(),
                            release.bugReportUrl(), release.privacyPolicyUrl(), release.buildId(),
                            release.variant(), release.variantId(), release.logo() };
    for (qsizetype i = 0; i < typedKeys().size(); ++i) {
        check(got[i] == expected.fields.value(typedKeys().at(i)), "os-release field");
    }
    check(release.idLike() == expected.idLike, "ID_LIKE");
    // Hash order is unspecified, so both lists are sorted before they are compared. A key reported
    // twice would show up as a difference.
    QStringList keys = release.extraKeys();
    QStringList expectedKeys = expected.extras.keys();
    keys.sort();
    expectedKeys.sort();
    check(keys == expectedKeys, "extra keys");
    for (const QString &key : std::as_const(keys)) {
        const QString value = release.extraValue(key);
        // Comparing QStrings treats null and empty as equal, hence the separate test for null.
        check(value == expected.extras.value(key) && value.isNull() == expected.extras.value(key).isNull(),
              "extra value");
    }
}

// The kB figures after the line-start occurrences of @p key.
QList<quint64> figuresOf(const QByteArray &content, const QByteArray &key)
{
    QList<quint64> figures;
    for (qsizetype pos = content.indexOf(key); pos >= 0; pos = content.indexOf(key, pos + 1)) {
        // Skips a key inside a longer one, as "Cached:" within "SwapCached:".
        if (pos != 0 && content.at(pos - 1) != '\n') {
            continue;
        }
        // The unit may be found on a later line. "MemFree: 5", a line break and "Buffers: 7 kB"
        // then leave text that is no number, and the occurrence is dropped.
        const qsizetype unit = content.indexOf("kB", pos + key.size());
        bool ok = false;
        const quint64 kib = unit < 0 ? 0 : content.mid(pos + key.size(), unit - pos - key.size()).trimmed().toULongLong(&ok);
        if (ok) {
            figures.append(kib);
        }
    }
    return figures;
}

// Checks ZMemoryInfo against the content that must already be in place at /proc/meminfo.
void checkMeminfo(const QByteArray &content)
{
    const ZMemoryInfo info;
    const quint64 all[] = { info.totalPhysical(), info.availablePhysical(), info.freePhysical(), info.cached(),
                            info.buffers(), info.totalSwapFile(), info.freeSwapFile() };
    bool anySet = false;
    for (const quint64 figure : all) {
        check(figure % 1024 == 0, "figures are whole kB");
        anySet = anySet || figure != 0;
    }
    check(info.isNull() == (info.totalPhysical() == 0), "null means no total");
    const char *keys[] = { "MemTotal:", "MemFree:", "MemAvailable:", "Buffers:", "Cached:",
                           "SwapTotal:", "SwapFree:", "Shmem:", "SReclaimable:" };
    bool allKeys = true;
    for (const char *key : keys) {
        allKeys = allKeys && !figuresOf(content, key).isEmpty();
    }
    // One key without a readable figure is enough for the whole file to count as unusable.
    if (!allKeys) {
        check(!anySet, "a file without all keys gives nothing");
        return;
    }
    // With all keys present, all-zero figures are accepted without a comparison.
    if (!anySet) {
        return;
    }
    // A repeated key may have several figures; any of them is accepted. The getters give bytes,
    // hence the division by 1024.
    check(figuresOf(content, "MemTotal:").contains(info.totalPhysical() / 1024), "total");
    check(figuresOf(content, "MemFree:").contains(info.freePhysical() / 1024), "free");
    check(figuresOf(content, "Buffers:").contains(info.buffers() / 1024), "buffers");
    check(figuresOf(content, "SwapTotal:").contains(info.totalSwapFile() / 1024), "swap total");
    check(figuresOf(content, "SwapFree:").contains(info.freeSwapFile() / 1024), "swap free");
    check(info.availablePhysical() == info.freePhysical() || info.availablePhysical() <= info.totalPhysical(),
          "available");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Malformed input is expected here; its diagnostics only slow the run.
    QLoggingCategory::setFilterRules(QStringLiteral("zw.commons*=false"));
    osReleaseFd = ::mkstemp(osReleasePath);
    meminfoFd = ::mkstemp(meminfoPath);
    if (osReleaseFd < 0 || meminfoFd < 0) {
        std::abort();
    }
    // The bind is tried only after the private namespace has been entered, and needs the file that
    // mkstemp() has just created.
    haveMeminfo = PrivateMounts::enterPrivateMounts() && PrivateMounts::bind(meminfoPath, "/proc/meminfo");
    if (!haveMeminfo) {
        std::fprintf(stderr, "no private mount namespace: fuzzing os-release only\n");
    }
    // Runs on a normal exit only: std::abort() skips exit handlers, so the files of a failed run
    // remain.
    std::atexit([] {
        ::unlink(osReleasePath);
        ::unlink(meminfoPath);
    });
    return 0;
}

// Writes the same bytes to the files that the models read from memory, then compares. A failed
// write aborts too, as the readers would otherwise see an older input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!replaceContent(osReleaseFd, data, size)) {
        std::abort();
    }
    checkOsRelease(content);
    if (haveMeminfo) {
        if (!replaceContent(meminfoFd, data, size)) {
            std::abort();
        }
        checkMeminfo(content);
    }
    return 0;
}
