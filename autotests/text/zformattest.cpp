/*
 * Checks the texts ZFormat makes of byte sizes, prefixed values, durations and dates, against
 * literal strings and, for some sizes and dates, against QLocale itself. Qt Test calls a slot
 * ending in _data first and then runs the slot of the same name once per row it added. The dialect
 * tests share one settings file below temporary directories, which initTestCase puts into the
 * environment before the other slots run; they remove it at their end, so that the next test
 * starts from the IEC default. Relative dates are computed from the current day, under a guard
 * against midnight. The German test installs its translation only for its own run, so the other
 * tests see the English words.
 */
#include <ZFormat>

#include "../valuesemantics.h"

#include <QtCore/qdatetime.h>
#include <QtCore/qfile.h>
#include <QtCore/qmetaobject.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qtranslator.h>
#include <QtTest/qtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{
// Expected strings contain separators such as the comma in "1,024.0 KiB", so the tests name a
// locale instead of taking the one of the machine.
const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Runs a date check until the day did not change while it ran, so that a
// run across midnight compares against the right "today".
template<typename Check>
void onStableDay(Check check)
{
    // The check gets the day read before it ran and should derive its dates from that. The same
    // day afterwards proves that the whole run lay within it; otherwise it runs again, at most
    // three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDate before = QDate::currentDate();
        check(before);
        if (QDate::currentDate() == before) {
            return;
        }
    }
}
} // namespace

// Qt Test runs the private slots in the order of their declaration, on a single object, so the
// members keep their values from one test to the next.
class ZFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moveAndSwap();
    // Qt Test knows this name and calls it before the first test, so its place after moveAndSwap
    // does not matter.
    void initTestCase();
    void metaObject();
    void byteSize_data();
    void byteSize();
    void byteSizeAgainstQLocale_data();
    void byteSizeAgainstQLocale();
    void byteSizeSettingChangesShowAtOnce();
    void byteSizeUserDialect_data();
    void byteSizeUserDialect();
    void byteSizeReadsSettingOnEveryCall();
    void value_data();
    void value();
    void duration_data();
    void duration();
    void decimalDuration_data();
    void decimalDuration();
    void spelloutDuration_data();
    void spelloutDuration();
    void relativeDate_data();
    void relativeDate();
    void relativeDateTime_data();
    void relativeDateTime();
    void relativeDateTimeFarAway();
    void invalidDates();
    void germanCatalogue();

private:
    // Kept out of the slots section, because Qt Test would take a private slot without parameters
    // for a test and this one is a helper with an argument.
    void writeUserDialect(const QByteArray &value);

    // Both directories are deleted with the test object, so they outlive every test that looks up
    // the setting through the environment.
    QTemporaryDir m_configHome;
    QTemporaryDir m_configDirs;
    // Counts the files written by writeUserDialect; the count is added in seconds to the time
    // stamp of each new file.
    int m_settingsWrites = 0;
};

void ZFormatTest::moveAndSwap()
{
    // The two objects differ only in their locale, so the locale name is what the lambda hands
    // over to tell them apart.
    verifyValueSemantics(ZFormat(QLocale(QLocale::German)), ZFormat(QLocale(QLocale::French)),
                         [](const ZFormat &format) {
                             return format.locale().name();
                         });
}

void ZFormatTest::initTestCase()
{
    // The user setting is found through the XDG configuration locations; both
    // point into empty directories of this test.
    QVERIFY(m_configHome.isValid());
    QVERIFY(m_configDirs.isValid());
    // Without these two variables a settings file of the user who runs the tests could decide
    // which dialect the default gives.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_configDirs.path()));
}

// Puts one dialect setting into the configuration home, or takes the file away for a null value.
// The value goes into the file as raw text, so a test can also store something that is not a
// number.
void ZFormatTest::writeUserDialect(const QByteArray &value)
{
    const QString path = m_configHome.filePath(QStringLiteral("zavoglobals"));
    // isNull() and not isEmpty(): only QByteArray() means "no file", while an empty value that is
    // not null would still write the key with nothing behind it.
    if (value.isNull()) {
        QFile::remove(path);
        return;
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Locale]\nBinaryUnitDialect=" + value + '\n');
    // The bytes must reach the file before the time is set. Data still in the buffer would be
    // written at closing and give the file the current time again.
    QVERIFY(file.flush());
    // A distinct time stamp for every write, so that rewrites within the same
    // millisecond are not mistaken for the unchanged file.
    QVERIFY(
        file.setFileTime(QDateTime::currentDateTime().addSecs(++m_settingsWrites), QFileDevice::FileModificationTime));
}

void ZFormatTest::metaObject()
{
    // The options are the one enumeration the meta-object knows; scripts use it.
    const QMetaObject &meta = ZFormat::staticMetaObject;
    // A second enumeration registered with the meta-object would make this fail, and enumerator(0)
    // below relies on there being just this one.
    QCOMPARE(meta.enumeratorCount(), 1);
    const QMetaEnum options = meta.enumerator(0);
    QVERIFY(options.isFlag());
    // 9 is both flags joined by OR. keysToValue() gives -1 for an unknown key, so renaming a key
    // that scripts use fails here as well as changing its value.
    QCOMPARE(options.keysToValue("InitialDuration|FoldHours"), 9);

    const ZFormat german{ QLocale(QLocale::German, QLocale::Germany) };
    const ZFormat copy = german;
    // Starts with a default locale, so that the German result below can only come from the
    // assignment. The comma in "1,5 KiB" (1536 / 1024) shows that the assigned object also formats
    // with it.
    ZFormat assigned;
    assigned = copy;
    QCOMPARE(assigned.locale(), german.locale());
    QCOMPARE(assigned.formatByteSize(1536, 1, ZFormat::IECBinaryDialect), QStringLiteral("1,5 KiB"));
}

// Enumeration values travel through the table as int, which also allows values outside the
// enumeration; byteSize() casts them back.
void ZFormatTest::byteSize_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("expected");

    const int iec = ZFormat::IECBinaryDialect;
    const int jedec = ZFormat::JEDECBinaryDialect;
    const int metric = ZFormat::MetricBinaryDialect;
    const int autoDetect = ZFormat::UnitAutoDetect;
    QTest::newRow("bytes have no decimals") << 512.0 << 1 << iec << autoDetect << QStringLiteral("512 B");
    QTest::newRow("iec") << 1536.0 << 1 << iec << autoDetect << QStringLiteral("1.5 KiB");
    QTest::newRow("jedec") << 1536.0 << 1 << jedec << autoDetect << QStringLiteral("1.5 KB");
    QTest::newRow("metric") << 1500.0 << 1 << metric << autoDetect << QStringLiteral("1.5 kB");
    // Metric units start at 1000, so 999 stays in bytes, and a byte count drops the two decimals
    // asked for.
    QTest::newRow("metric below base") << 999.0 << 2 << metric << autoDetect << QStringLiteral("999 B");
    QTest::newRow("metric giga") << 2.5e9 << 2 << metric << autoDetect << QStringLiteral("2.50 GB");
    // The unit is chosen from the exact size, before rounding: 1048575 is below 1048576 and stays
    // in KiB, although 1023.999 then rounds to 1,024.0.
    QTest::newRow("just under the next unit") << 1048575.0 << 1 << iec << autoDetect << QStringLiteral("1,024.0 KiB");
    // The magnitude selects the unit. Comparing the signed value with 1024 would leave every
    // negative size in bytes.
    QTest::newRow("negative keeps its sign") << -1536.0 << 1 << iec << autoDetect << QStringLiteral("-1.5 KiB");
    QTest::newRow("negative bytes") << -512.0 << 1 << iec << autoDetect << QStringLiteral("-512 B");
    // 2^90 / 2^80 = 1024 would call for one more unit, but yotta is the last, so the number grows
    // instead.
    QTest::newRow("beyond yotta stays yotta")
        << std::ldexp(1.0, 90) << 1 << iec << autoDetect << QStringLiteral("1,024.0 YiB");
    QTest::newRow("UnitByte never has decimals")
        << 1536.0 << 2 << iec << int(ZFormat::UnitByte) << QStringLiteral("1,536 B");
    // A fixed unit is used even where it is too large for the size: 100 / 1024 = 0.098, shown as
    // 0.1.
    QTest::newRow("fixed kilobytes") << 100.0 << 1 << iec << int(ZFormat::UnitKiloByte) << QStringLiteral("0.1 KiB");
    QTest::newRow("fixed metric megabytes")
        << 2500000.0 << 2 << metric << int(ZFormat::UnitMegaByte) << QStringLiteral("2.50 MB");
    QTest::newRow("fixed jedec yotta") << std::ldexp(1.0, 81) << 0 << jedec << int(ZFormat::UnitYottaByte)
                                       << QStringLiteral("2 YB");
    // 12 names no unit, and the result is the one automatic detection gives for 1536 bytes.
    QTest::newRow("units out of range detect") << 1536.0 << 1 << iec << 12 << QStringLiteral("1.5 KiB");
    QTest::newRow("zero") << 0.0 << 1 << iec << autoDetect << QStringLiteral("0 B");
    // "1.5" and 1073 zeros make 1074 decimals, as many as the smallest double, 2^-1074, needs.
    // INT_MAX is cut down to that, which keeps the text at a bounded length.
    QTest::newRow("huge precision is cut to every digit a double has")
        << 1536.0 << INT_MAX << iec << autoDetect
        << QString(QStringLiteral("1.5") + QString(1073, QLatin1Char('0')) + QStringLiteral(" KiB"));
}

void ZFormatTest::byteSize()
{
    QFETCH(double, size);
    QFETCH(int, precision);
    QFETCH(int, dialect);
    QFETCH(int, units);
    QFETCH(QString, expected);
    const ZFormat format(english());
    QCOMPARE(
        format.formatByteSize(size, precision, ZFormat::BinaryUnitDialect(dialect), ZFormat::BinarySizeUnits(units)),
        expected);
}

// The sizes lie on both sides of the limits of 1000, 1024 and their powers. 2^53 and 2^60 are
// powers of two, so the conversion to double leaves them exact.
void ZFormatTest::byteSizeAgainstQLocale_data()
{
    QTest::addColumn<qint64>("size");
    const qint64 sizes[] = { 0,
                             1,
                             512,
                             999,
                             1000,
                             1023,
                             1024,
                             1536,
                             999999,
                             1000000,
                             1048575,
                             1048576,
                             1500000,
                             123456789,
                             5000000000,
                             1099511627776,
                             -1536,
                             -123456789,
                             Q_INT64_C(1) << 53,
                             Q_INT64_C(1) << 60 };
    // The size is the name of its own row, so a failure reports which number differed.
    for (const qint64 size : sizes) {
        QTest::addRow("%lld", static_cast<long long>(size)) << size;
    }
}

// Uses Qt's own formatting as the reference, in a locale with a decimal point and one with a
// decimal comma, so that grouping and decimals are checked without writing out each string.
void ZFormatTest::byteSizeAgainstQLocale()
{
    QFETCH(qint64, size);
    const struct {
        ZFormat::BinaryUnitDialect ours;
        QLocale::DataSizeFormats qt;
        // The size at which the first unit above bytes begins. It differs by dialect: 1000 is
        // still a byte count for IEC but already a kilobyte for metric.
        double base;
    } dialects[] = {
        { ZFormat::IECBinaryDialect, QLocale::DataSizeIecFormat, 1024 },
        { ZFormat::MetricBinaryDialect, QLocale::DataSizeSIFormat, 1000 },
    };
    for (const QLocale &locale : { english(), QLocale(QLocale::German, QLocale::Germany) }) {
        const ZFormat format(locale);
        for (const auto &dialect : dialects) {
            const QString ours = format.formatByteSize(double(size), 2, dialect.ours, ZFormat::UnitAutoDetect);
            if (std::abs(double(size)) < dialect.base) {
                // By design the sizes below one kilobyte read "N B" here,
                // where Qt spells out the locale's word for bytes; the number
                // is the same.
                QCOMPARE(ours, locale.toString(size) + QStringLiteral(" B"));
                // Confirms that the difference which this branch exists for is real: Qt's text has
                // the same number and a space, but does not end in " B".
                const QString qt = locale.formattedDataSize(size, 2, dialect.qt);
                QVERIFY2(qt.startsWith(locale.toString(size) + QLatin1Char(' ')), qPrintable(qt));
                QVERIFY2(!qt.endsWith(QLatin1String(" B")), qPrintable(qt));
            } else {
                QCOMPARE(ours, locale.formattedDataSize(size, 2, dialect.qt));
            }
        }
    }
}

void ZFormatTest::byteSizeUserDialect_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no file") << QByteArray() << QStringLiteral("1.5 KiB");
    QTest::newRow("iec") << QByteArray("0") << QStringLiteral("1.5 KiB");
    QTest::newRow("jedec") << QByteArray("1") << QStringLiteral("1.5 KB");
    QTest::newRow("metric") << QByteArray("2") << QStringLiteral("1.5 kB");
    // 7 is a number but no dialect. It must not be used as it stands, so it falls back to the same
    // result as a missing file.
    QTest::newRow("no dialect counts as iec") << QByteArray("7") << QStringLiteral("1.5 KiB");
    QTest::newRow("not a number counts as iec") << QByteArray("metric") << QStringLiteral("1.5 KiB");
}

void ZFormatTest::byteSizeUserDialect()
{
    QFETCH(QByteArray, setting);
    QFETCH(QString, expected);
    writeUserDialect(setting);
    const ZFormat format(english());
    // 1536 bytes in powers of 1024, 1500 in powers of 1000: each dialect
    // shows "1.5" only with its own base.
    const double size = expected.endsWith(QLatin1String("kB")) ? 1500 : 1536;
    // DefaultBinaryDialect and the undefined value -3 must both lead to the user setting. With the
    // setting "2", 1500 bytes give "1.5 kB" either way.
    QCOMPARE(format.formatByteSize(size, 1, ZFormat::DefaultBinaryDialect), expected);
    QCOMPARE(format.formatByteSize(size, 1, ZFormat::BinaryUnitDialect(-3)), expected);
    // Takes the file away again, since later tests expect the default without a setting.
    writeUserDialect(QByteArray());
}

void ZFormatTest::byteSizeReadsSettingOnEveryCall()
{
    // One object serves all the calls below, so a setting remembered when it was constructed would
    // fail at the second step.
    const ZFormat format(english());
    writeUserDialect("2");
    // Leaving out the dialect argument is what selects the user setting here.
    QCOMPARE(format.formatByteSize(1500, 1), QStringLiteral("1.5 kB"));
    writeUserDialect("1");
    QCOMPARE(format.formatByteSize(1536, 1), QStringLiteral("1.5 KB"));
    // An explicit dialect ignores the setting.
    QCOMPARE(format.formatByteSize(1536, 1, ZFormat::IECBinaryDialect), QStringLiteral("1.5 KiB"));
    writeUserDialect(QByteArray());
    // With the file gone the result returns to IEC; the "1" read before must not linger.
    QCOMPARE(format.formatByteSize(1536, 1), QStringLiteral("1.5 KiB"));
}

// The setting is read again only when the file changed, but every change
// shows at the next call: a rewrite in place that keeps the size, a file
// put in its place by renaming, one in a location that takes precedence.
void ZFormatTest::byteSizeSettingChangesShowAtOnce()
{
    const ZFormat format(english());
    const QString path = m_configHome.filePath(QStringLiteral("zavoglobals"));
    // Unlike writeUserDialect it takes the path and an exact time stamp, or leaves the system's
    // own when the time is invalid. The dialect is a single character, so all the files have the
    // same size and the size cannot give a change away.
    const auto write = [](const QString &file, char dialect, const QDateTime &time) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(out.write(QByteArray("[Locale]\nBinaryUnitDialect=") + dialect + '\n') > 0);
        QVERIFY(out.flush());
        if (time.isValid()) {
            QVERIFY(out.setFileTime(time, QFileDevice::FileModificationTime));
        }
    };
    // An hour back, so that the rewrite below, which gets the current time, differs clearly in its
    // time stamp.
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);

    write(path, '2', past);
    QCOMPARE(format.formatByteSize(1500, 1), QStringLiteral("1.5 kB"));
    // The second call finds the file unchanged and has to give the same answer as the first.
    QCOMPARE(format.formatByteSize(1500, 1), QStringLiteral("1.5 kB"));
    // Rewritten in place, with the same size.
    write(path, '1', QDateTime());
    QCOMPARE(format.formatByteSize(1536, 1), QStringLiteral("1.5 KB"));
    // Another file renamed into its place, with the same size and time stamp.
    const QString replacement = m_configHome.filePath(QStringLiteral("zavoglobals.new"));
    write(replacement, '0', past);
    // QFile::rename() does not replace an existing file, so the old one has to go first. No
    // formatting call happens in between, so ZFormat never sees the moment without a file.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(replacement, path));
    QCOMPARE(format.formatByteSize(1536, 1), QStringLiteral("1.5 KiB"));
    // A file in a location of lower precedence counts only once the first is gone.
    const QString other = m_configDirs.filePath(QStringLiteral("zavoglobals"));
    write(other, '2', past);
    // The other file says metric, which would not give "1.5 KiB" for 1536 bytes, so this result
    // shows that the file in the configuration home still wins.
    QCOMPARE(format.formatByteSize(1536, 1), QStringLiteral("1.5 KiB"));
    QVERIFY(QFile::remove(path));
    // A new file becomes the one that counts although it did not change itself; only the one
    // before it disappeared.
    QCOMPARE(format.formatByteSize(1500, 1), QStringLiteral("1.5 kB"));
    QVERIFY(QFile::remove(other));
    QCOMPARE(format.formatByteSize(1536, 1), QStringLiteral("1.5 KiB"));
}

// The unit text decides which overload a row tests: a null text uses the unit number, any other
// text is used in its place and the unit column is then ignored.
void ZFormatTest::value_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("unitText"); // when not null, the text overload
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("expected");

    const int metric = ZFormat::MetricBinaryDialect;
    const int jedec = ZFormat::JEDECBinaryDialect;
    const int iec = ZFormat::IECBinaryDialect;
    const int autoAdjust = ZFormat::AutoAdjust;
    const int meter = ZFormat::Meter;
    const int byte = ZFormat::Byte;
    // Null, not just empty. An empty text that is not null is a case of its own further down.
    const QString noText;
    QTest::newRow("kilometers") << 1500.0 << meter << noText << 1 << autoAdjust << metric << QStringLiteral("1.5 km");
    // Prefixes also go below one: 0.0005 m is 500 times 10^-6 m, so micro is chosen and not milli,
    // which would give 0.5.
    QTest::newRow("micrometers") << 0.0005 << meter << noText << 1 << autoAdjust << metric
                                 << QStringLiteral("500.0 µm");
    QTest::newRow("zero") << 0.0 << meter << noText << 1 << autoAdjust << metric << QStringLiteral("0.0 m");
    QTest::newRow("negative") << -2.5e6 << int(ZFormat::Hertz) << noText << 2 << autoAdjust << metric
                              << QStringLiteral("-2.50 MHz");
    QTest::newRow("femto") << 3e-15 << meter << noText << 0 << autoAdjust << metric << QStringLiteral("3 fm");
    // 1e30 / 1e24 leaves a million, since no larger prefix follows. The next row is the opposite
    // end: 1e-27 / 1e-24 = 0.001, which one decimal shows as 0.0.
    QTest::newRow("beyond yotta") << 1e30 << meter << noText << 1 << autoAdjust << metric
                                  << QStringLiteral("1,000,000.0 Ym");
    QTest::newRow("below yocto") << 1e-27 << meter << noText << 1 << autoAdjust << metric << QStringLiteral("0.0 ym");
    // Dividing infinity never makes it smaller, so the search for a prefix has to stop at the
    // largest one.
    QTest::newRow("infinity ends") << std::numeric_limits<double>::infinity() << meter << noText << 1 << autoAdjust
                                   << metric << QStringLiteral("inf Ym");
    // Unity keeps the 1000 undivided. Whole bytes then lose the two decimals, as they do in
    // formatByteSize.
    QTest::newRow("bytes without prefix have no decimals")
        << 1000.0 << byte << noText << 2 << int(ZFormat::Unity) << metric << QStringLiteral("1,000 B");
    QTest::newRow("small bytes adjusted to unity have no decimals")
        << 12.0 << byte << noText << 2 << autoAdjust << iec << QStringLiteral("12 B");
    QTest::newRow("iec bytes") << 1536.0 << byte << noText << 1 << autoAdjust << iec << QStringLiteral("1.5 KiB");
    QTest::newRow("jedec bytes") << 1536.0 << byte << noText << 1 << autoAdjust << jedec << QStringLiteral("1.5 KB");
    // The earlier tests left no settings file, and the default dialect gives 2048 / 1024 = 2.0
    // with the IEC symbol.
    QTest::newRow("default dialect is iec") << 2048.0 << int(ZFormat::Bit) << noText << 1 << autoAdjust
                                            << int(ZFormat::DefaultBinaryDialect) << QStringLiteral("2.0 Kibit");
    // The step below one is 1024 as well: 0.5 * 1024 = 512. The value is scaled but IEC has no
    // symbol to show for it, so the text reads plain "Hz".
    QTest::newRow("iec has no symbol below one")
        << 0.5 << int(ZFormat::Hertz) << noText << 1 << autoAdjust << iec << QStringLiteral("512.0 Hz");
    // The same scaling by 1024 as in the row above, but JEDEC turns the "m" of milli into a
    // capital, so "MHz" here stands for a value below one.
    QTest::newRow("jedec writes the SI symbol in capitals")
        << 0.5 << int(ZFormat::Hertz) << noText << 1 << autoAdjust << jedec << QStringLiteral("512.0 MHz");
    // A fixed prefix is kept even when the value becomes small: 1500 / 1000000 = 0.0015, which
    // three decimals round to 0.002.
    QTest::newRow("fixed prefix") << 1500.0 << meter << noText << 3 << int(ZFormat::Mega) << metric
                                  << QStringLiteral("0.002 Mm");
    QTest::newRow("fixed binary prefix") << 1048576.0 << byte << noText << 1 << int(ZFormat::Kilo) << iec
                                         << QStringLiteral("1,024.0 KiB");
    QTest::newRow("prefix out of range adjusts")
        << 1500.0 << meter << noText << 1 << 99 << metric << QStringLiteral("1.5 km");
    // Only the unit symbol is dropped; the prefix is still chosen and written.
    QTest::newRow("unit out of range has no symbol")
        << 1500.0 << 7 << noText << 1 << autoAdjust << metric << QStringLiteral("1.5 k");
    QTest::newRow("centi") << 0.03 << meter << noText << 1 << int(ZFormat::Centi) << metric << QStringLiteral("3.0 cm");
    QTest::newRow("deci") << 0.5 << meter << noText << 1 << int(ZFormat::Deci) << metric << QStringLiteral("5.0 dm");
    // Deca and hecto are not powers of 1000 and have no binary counterpart, so a binary dialect
    // still divides by 10 or 100: 250 / 10 = 25.0.
    QTest::newRow("deca stays decimal in iec")
        << 250.0 << meter << noText << 1 << int(ZFormat::Deca) << iec << QStringLiteral("25.0 dam");
    QTest::newRow("hecto stays decimal in jedec")
        << 1013.0 << 0 << QStringLiteral("Pa") << 1 << int(ZFormat::Hecto) << jedec << QStringLiteral("10.1 hPa");
    QTest::newRow("text unit") << 2500.0 << 0 << QStringLiteral("V") << 1 << autoAdjust << metric
                               << QStringLiteral("2.5 kV");
    QTest::newRow("text unit with iec") << 3.0 * 1024 * 1024 << 0 << QStringLiteral("px") << 0 << autoAdjust << iec
                                        << QStringLiteral("3 Mipx");
    // The space after the number belongs to the result even when neither prefix nor unit follows
    // it.
    QTest::newRow("empty text without prefix ends with a space")
        << 5.0 << 0 << QString(QLatin1String("")) << 1 << int(ZFormat::Unity) << metric << QStringLiteral("5.0 ");
    QTest::newRow("huge precision is cut to every digit a double has")
        << 1536.0 << int(ZFormat::Bit) << noText << INT_MAX << int(ZFormat::Kilo) << iec
        << QString(QStringLiteral("1.5") + QString(1073, QLatin1Char('0')) + QStringLiteral(" Kibit"));
    // A unit containing "%1" would be damaged if the number were filled into the text after the
    // unit, so the two must not be substituted one after the other.
    QTest::newRow("text is taken literally")
        << 1.0 << 0 << QStringLiteral("%1") << 0 << autoAdjust << metric << QStringLiteral("1 %1");
}

void ZFormatTest::value()
{
    QFETCH(double, value);
    QFETCH(int, unit);
    QFETCH(QString, unitText);
    QFETCH(int, precision);
    QFETCH(int, prefix);
    QFETCH(int, dialect);
    QFETCH(QString, expected);
    const ZFormat format(english());
    const auto unitPrefix = ZFormat::UnitPrefix(prefix);
    // Tests for null, so that the row with an empty text still reaches the text overload.
    if (unitText.isNull()) {
        QCOMPARE(
            format.formatValue(value, ZFormat::Unit(unit), precision, unitPrefix, ZFormat::BinaryUnitDialect(dialect)),
            expected);
        return;
    }
    QCOMPARE(format.formatValue(value, unitText, precision, unitPrefix, ZFormat::BinaryUnitDialect(dialect)), expected);
    // For metric rows the dialect can be left out with the same result, which pins metric as the
    // default of this overload.
    if (dialect == ZFormat::MetricBinaryDialect) {
        QCOMPARE(format.formatValue(value, unitText, precision, unitPrefix), expected);
    }
}

// The options are combined flags, passed as int. The rows with the same sample differ only in
// their options, so each shows what a flag changes.
void ZFormatTest::duration_data()
{
    QTest::addColumn<quint64>("msecs");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");

    const quint64 sample = 3723456; // 1 h 2 min 3.456 s
    const int initial = ZFormat::InitialDuration;
    const int ms = ZFormat::ShowMilliseconds;
    const int hide = ZFormat::HideSeconds;
    const int fold = ZFormat::FoldHours;
    QTest::newRow("default") << sample << 0 << QStringLiteral("1:02:03");
    QTest::newRow("milliseconds") << sample << ms << QStringLiteral("1:02:03.456");
    QTest::newRow("initial") << sample << initial << QStringLiteral("1h02m03s");
    QTest::newRow("initial milliseconds") << sample << (initial | ms) << QStringLiteral("1h02m03.456s");
    QTest::newRow("fold hours") << sample << fold << QStringLiteral("62:03");
    QTest::newRow("fold hours milliseconds") << sample << (fold | ms) << QStringLiteral("62:03.456");
    QTest::newRow("initial fold hours") << sample << (initial | fold) << QStringLiteral("62m03s");
    QTest::newRow("initial fold hours milliseconds") << sample << (initial | fold | ms) << QStringLiteral("62m03.456s");
    QTest::newRow("hide seconds") << sample << hide << QStringLiteral("1:02");
    QTest::newRow("initial hide seconds") << sample << (initial | hide) << QStringLiteral("1h02m");
    QTest::newRow("hide seconds wins over milliseconds") << sample << (hide | ms) << QStringLiteral("1:02");
    // With the hours folded and the seconds hidden, the minutes still need a second field: 62.06
    // minutes round to 62 and the seconds read 00.
    QTest::newRow("fold and hide round to minutes") << sample << (fold | hide) << QStringLiteral("62:00");
    QTest::newRow("fold and hide with milliseconds") << sample << (fold | hide | ms) << QStringLiteral("62:00.000");
    QTest::newRow("seconds round half up") << quint64(1500) << 0 << QStringLiteral("0:00:02");
    QTest::newRow("seconds round down") << quint64(1499) << 0 << QStringLiteral("0:00:01");
    QTest::newRow("minutes round half up") << quint64(90000) << hide << QStringLiteral("0:02");
    QTest::newRow("minutes round down") << quint64(89999) << hide << QStringLiteral("0:01");
    // Rounding comes before the split into fields: 3599.5 s become 3600 s and so 1:00:00, where
    // rounding only the seconds field would give 0:59:60.
    QTest::newRow("rounding carries into the hour") << quint64(3599500) << 0 << QStringLiteral("1:00:00");
    QTest::newRow("hours do not wrap") << quint64(90000000) << 0 << QStringLiteral("25:00:00");
    QTest::newRow("zero") << quint64(0) << ms << QStringLiteral("0:00:00.000");
    QTest::newRow("largest") << std::numeric_limits<quint64>::max() << ms << QStringLiteral("5124095576030:25:51.615");
    // The exact rest is 51.615 s, which would round to 52, but adding half a second to the largest
    // quint64 would wrap around to a tiny duration. The expected text keeps 51.
    QTest::newRow("largest rounded") << std::numeric_limits<quint64>::max() << 0
                                     << QStringLiteral("5124095576030:25:51");
}

void ZFormatTest::duration()
{
    QFETCH(quint64, msecs);
    QFETCH(int, options);
    QFETCH(QString, expected);
    QCOMPARE(ZFormat(english()).formatDuration(msecs, ZFormat::DurationFormatOptions(options)), expected);
}

void ZFormatTest::decimalDuration_data()
{
    QTest::addColumn<quint64>("msecs");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");

    // Below one second the count is whole, so the two decimal places asked for are ignored.
    QTest::newRow("milliseconds") << quint64(999) << 2 << QStringLiteral("999 milliseconds");
    QTest::newRow("no milliseconds") << quint64(0) << 2 << QStringLiteral("0 milliseconds");
    QTest::newRow("seconds") << quint64(1000) << 2 << QStringLiteral("1.00 seconds");
    QTest::newRow("minutes") << quint64(90000) << 1 << QStringLiteral("1.5 minutes");
    QTest::newRow("hours") << quint64(9000000) << 2 << QStringLiteral("2.50 hours");
    QTest::newRow("days") << quint64(3 * 86400000) << 0 << QStringLiteral("3 days");
    QTest::newRow("huge precision is cut to every digit a double has")
        << quint64(1500) << INT_MAX
        << QString(QStringLiteral("1.5") + QString(1073, QLatin1Char('0')) + QStringLiteral(" seconds"));
    // The unit is chosen before rounding, as for byte sizes: one millisecond less than a day is
    // still counted in hours, and 23.9999997 rounds to 24.000.
    QTest::newRow("just under a day") << quint64(86399999) << 3 << QStringLiteral("24.000 hours");
}

void ZFormatTest::decimalDuration()
{
    QFETCH(quint64, msecs);
    QFETCH(int, places);
    QFETCH(QString, expected);
    QCOMPARE(ZFormat(english()).formatDecimalDuration(msecs, places), expected);
}

// The text names at most two neighbouring units, the largest one and the next below it, and drops
// whatever is smaller.
void ZFormatTest::spelloutDuration_data()
{
    QTest::addColumn<quint64>("msecs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << quint64(0) << QStringLiteral("0 seconds");
    QTest::newRow("seconds round half up") << quint64(1500) << QStringLiteral("2 seconds");
    // Rounded to whole seconds first, so 59.5 s become 60 s and the text never says "60 seconds".
    QTest::newRow("59.5 s carry into the minute") << quint64(59500) << QStringLiteral("1 minute");
    QTest::newRow("minute and seconds") << quint64(61000) << QStringLiteral("1 minute and 1 second");
    QTest::newRow("carry into the hour") << quint64(3599500) << QStringLiteral("1 hour");
    QTest::newRow("hour and minutes drop seconds") << quint64(3661000) << QStringLiteral("1 hour and 1 minute");
    // 2 h, 0 min and 30 s: the unit next to the hours is zero, and the seconds do not move up to
    // take its place.
    QTest::newRow("hours alone drop seconds") << quint64(7230000) << QStringLiteral("2 hours");
    QTest::newRow("day and hour only") << quint64(90061000) << QStringLiteral("1 day and 1 hour");
    QTest::newRow("days alone drop minutes") << quint64(2 * 86400000 + 60000) << QStringLiteral("2 days");
    QTest::newRow("carry into the day") << quint64(86399500) << QStringLiteral("1 day");
    // 2^31 days no longer fit into a signed 32-bit int, so the number shown must not pass through
    // one, even where the plural form is chosen.
    QTest::newRow("days beyond 32 bits") << quint64(2147483648) * 86400000 << QStringLiteral("2147483648 days");
    QTest::newRow("largest duration") << std::numeric_limits<quint64>::max()
                                      << QStringLiteral("213503982334 days and 14 hours");
}

void ZFormatTest::spelloutDuration()
{
    QFETCH(quint64, msecs);
    QFETCH(QString, expected);
    QCOMPARE(ZFormat(english()).formatSpelloutDuration(msecs), expected);
}

// Words exist for two days in either direction; -3 and 3 are the first offsets on each side that
// show the date itself.
void ZFormatTest::relativeDate_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("expected"); // empty: the locale's own date text

    QTest::newRow("-3") << -3 << QString();
    QTest::newRow("-2") << -2 << QStringLiteral("Two days ago");
    QTest::newRow("-1") << -1 << QStringLiteral("Yesterday");
    QTest::newRow("0") << 0 << QStringLiteral("Today");
    QTest::newRow("1") << 1 << QStringLiteral("Tomorrow");
    QTest::newRow("2") << 2 << QStringLiteral("In two days");
    QTest::newRow("3") << 3 << QString();
    QTest::newRow("400") << 400 << QString();
}

void ZFormatTest::relativeDate()
{
    QFETCH(int, days);
    QFETCH(QString, expected);
    const ZFormat format(english());
    onStableDay([&](const QDate &today) {
        const QDate date = today.addDays(days);
        // The words are the same for both format types; the type matters only for the date text of
        // the locale.
        for (const auto type : { QLocale::LongFormat, QLocale::ShortFormat }) {
            QCOMPARE(format.formatRelativeDate(date, type),
                     expected.isEmpty() ? english().toString(date, type) : expected);
        }
    });
}

// Time goes on between building the moment and formatting it, which can only raise its age. The
// values leave room for that: 110 s has 10 s to go before it counts as two minutes, and 3590 s as
// long before the hour.
void ZFormatTest::relativeDateTime_data()
{
    QTest::addColumn<int>("secondsAgo");
    QTest::addColumn<QString>("expected"); // empty: "<day> at <time>"

    QTest::newRow("now") << 0 << QStringLiteral("Just now");
    QTest::newRow("30 s ago") << 30 << QStringLiteral("Just now");
    QTest::newRow("110 s ago") << 110 << QStringLiteral("Just now");
    QTest::newRow("125 s ago") << 125 << QStringLiteral("2 minutes ago");
    QTest::newRow("5 min ago") << 300 << QStringLiteral("5 minutes ago");
    QTest::newRow("59 min ago") << 3590 << QStringLiteral("59 minutes ago");
    // A moment ahead is not "Just now", however near it is; it gets the day and the time.
    QTest::newRow("a minute ahead") << -60 << QString();
    QTest::newRow("two hours ago") << 7200 << QString();
}

void ZFormatTest::relativeDateTime()
{
    QFETCH(int, secondsAgo);
    QFETCH(QString, expected);
    const ZFormat format(english());
    onStableDay([&](const QDate &today) {
        const QDateTime dateTime = QDateTime::currentDateTime().addSecs(-secondsAgo);
        QString wanted = expected;
        if (wanted.isEmpty()) {
            // Near midnight the moment falls on the day before or after.
            const char *const days[] = { "Yesterday", "Today", "Tomorrow" };
            const qint64 day = today.daysTo(dateTime.date());
            // Also guards the array access below, where day + 1 turns -1, 0 and 1 into the indexes
            // 0, 1 and 2.
            QVERIFY2(day >= -1 && day <= 1, qPrintable(dateTime.toString(Qt::ISODate)));
            wanted = QLatin1String(days[day + 1]) + QLatin1String(" at ")
                + english().toString(dateTime.time(), QLocale::ShortFormat);
        }
        QCOMPARE(format.formatRelativeDateTime(dateTime, QLocale::ShortFormat), wanted);
    });
}

void ZFormatTest::relativeDateTimeFarAway()
{
    // Far from today: the locale's date, then the time in short form (also
    // for the long format), and the first letter in capitals.
    const QLocale french(QLocale::French, QLocale::France);
    // The 15 seconds are there to be dropped: the expected texts end in 10:30.
    const QDateTime moment(QDate(2020, 6, 1), QTime(10, 30, 15));
    QCOMPARE(ZFormat(french).formatRelativeDateTime(moment, QLocale::LongFormat),
             QStringLiteral("Lundi 1 juin 2020 at 10:30"));
    QCOMPARE(ZFormat(english()).formatRelativeDateTime(moment, QLocale::ShortFormat),
             QStringLiteral("6/1/20 at 10:30 AM"));
    // The year 2050 takes the same path from the other side, for a moment ahead.
    QCOMPARE(ZFormat(english()).formatRelativeDateTime(moment.addYears(30), QLocale::ShortFormat),
             QStringLiteral("6/1/50 at 10:30 AM"));
}

void ZFormatTest::invalidDates()
{
    const ZFormat format(english());
    // QLocale gives an empty string for an invalid date, so the text has to come from ZFormat
    // itself.
    QCOMPARE(format.formatRelativeDate(QDate(), QLocale::LongFormat), QStringLiteral("Invalid date"));
    // An invalid date-time is no moment, not "Just now".
    QCOMPARE(format.formatRelativeDateTime(QDateTime(), QLocale::ShortFormat), QStringLiteral("Invalid date"));
}

void ZFormatTest::germanCatalogue()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ZW6_BUILD_DATA_DIR "/locale/de/LC_MESSAGES/zcommons6_qt.qm")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // A failing QCOMPARE returns from the test at once. The guard removes the translator on that
    // way out too, before the local object is destroyed.
    const auto removeTranslator = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&translator);
    });

    // The locale supplies the numbers and date formats, the installed translator the words. Both
    // have to be German here, as the French locale earlier still gave "at" without a translation.
    const ZFormat format(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(format.formatSpelloutDuration(1000), QStringLiteral("1 Sekunde"));
    QCOMPARE(format.formatSpelloutDuration(2000), QStringLiteral("2 Sekunden"));
    QCOMPARE(format.formatSpelloutDuration(90061000), QStringLiteral("1 Tag und 1 Stunde"));
    QCOMPARE(format.formatSpelloutDuration(2 * 3600000 + 120000), QStringLiteral("2 Stunden und 2 Minuten"));
    // The count is far beyond an int but still has to select the plural "Tage".
    QCOMPARE(format.formatSpelloutDuration(std::numeric_limits<quint64>::max()),
             QStringLiteral("213503982334 Tage und 14 Stunden"));
    QCOMPARE(format.formatDecimalDuration(1, 2), QStringLiteral("1 Millisekunde"));
    QCOMPARE(format.formatDecimalDuration(90000, 1), QStringLiteral("1,5 Minuten"));
    QCOMPARE(format.formatByteSize(1500, 1, ZFormat::MetricBinaryDialect), QStringLiteral("1,5 kB"));
    QCOMPARE(format.formatRelativeDate(QDate(), QLocale::LongFormat), QStringLiteral("Ungültiges Datum"));
    onStableDay([&](const QDate &today) {
        QCOMPARE(format.formatRelativeDate(today.addDays(-1), QLocale::LongFormat), QStringLiteral("Gestern"));
        QCOMPARE(format.formatRelativeDate(today.addDays(2), QLocale::LongFormat), QStringLiteral("Übermorgen"));
    });
    // Needs no guard against midnight, because a text in minutes does not name a day.
    const QDateTime fiveMinutesAgo = QDateTime::currentDateTime().addSecs(-300);
    QCOMPARE(format.formatRelativeDateTime(fiveMinutesAgo, QLocale::ShortFormat), QStringLiteral("Vor 5 Minuten"));
    QCOMPARE(format.formatRelativeDateTime(QDateTime(QDate(2020, 6, 1), QTime(10, 30)), QLocale::ShortFormat),
             QStringLiteral("01.06.20 um 10:30"));
}

// Creates a QCoreApplication without a GUI, which the translator in germanCatalogue is installed
// into, and runs the slots on one ZFormatTest.
QTEST_GUILESS_MAIN(ZFormatTest)

#include "zformattest.moc"
