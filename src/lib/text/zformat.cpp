#include "zformat.h"
#include "zformat_p.h"

#include "zbinarydialectsetting_p.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdatetime.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// A text with the disambiguation it was marked with. QT_TRANSLATE_NOOP3 expands to a braced pair
// in this order, which is why the tables can use it as an initializer. A null text stands for no
// text.
struct SourceText {
    const char *text;
    const char *disambiguation;
};

// Byte-size formats by power of the base, one column per dialect.
const SourceText byteSizeFormats[3][9] = {
    {
        QT_TRANSLATE_NOOP3("ZFormat", "%1 B", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 KiB", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 MiB", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 GiB", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 TiB", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 PiB", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 EiB", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 ZiB", "IECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 YiB", "IECBinaryDialect"),
    },
    {
        QT_TRANSLATE_NOOP3("ZFormat", "%1 B", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 KB", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 MB", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 GB", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 TB", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 PB", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 EB", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 ZB", "JEDECBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 YB", "JEDECBinaryDialect"),
    },
    {
        QT_TRANSLATE_NOOP3("ZFormat", "%1 B", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 kB", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 MB", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 GB", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 TB", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 PB", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 EB", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 ZB", "MetricBinaryDialect"),
        QT_TRANSLATE_NOOP3("ZFormat", "%1 YB", "MetricBinaryDialect"),
    },
};

// One prefix of formatValue(). The binary factor is 2^(10 * binaryStep);
// prefixes without a binary counterpart (centi, deci, deca, hecto) always
// scale decimally and use their SI symbol.
struct PrefixRow {
    // The value is divided by this factor, so 1500 with 1e3 gives 1.5.
    double decimalFactor;
    int binaryStep;
    bool decimalOnly;
    SourceText si;
    SourceText iec;
};

// Indexed by ZFormat::UnitPrefix (0 to 20).
const PrefixRow prefixRows[21] = {
    { 1e-24, -8, false, QT_TRANSLATE_NOOP3("ZFormat", "y", "SI prefix for 10^⁻24"), { nullptr, nullptr } },
    { 1e-21, -7, false, QT_TRANSLATE_NOOP3("ZFormat", "z", "SI prefix for 10^⁻21"), { nullptr, nullptr } },
    { 1e-18, -6, false, QT_TRANSLATE_NOOP3("ZFormat", "a", "SI prefix for 10^⁻18"), { nullptr, nullptr } },
    { 1e-15, -5, false, QT_TRANSLATE_NOOP3("ZFormat", "f", "SI prefix for 10^⁻15"), { nullptr, nullptr } },
    { 1e-12, -4, false, QT_TRANSLATE_NOOP3("ZFormat", "p", "SI prefix for 10^⁻12"), { nullptr, nullptr } },
    { 1e-9, -3, false, QT_TRANSLATE_NOOP3("ZFormat", "n", "SI prefix for 10^⁻9"), { nullptr, nullptr } },
    { 1e-6, -2, false, QT_TRANSLATE_NOOP3("ZFormat", "µ", "SI prefix for 10^⁻6"), { nullptr, nullptr } },
    { 1e-3, -1, false, QT_TRANSLATE_NOOP3("ZFormat", "m", "SI prefix for 10^⁻3"), { nullptr, nullptr } },
    { 1e-2, 0, true, QT_TRANSLATE_NOOP3("ZFormat", "c", "SI prefix for 10^⁻2"), { nullptr, nullptr } },
    { 1e-1, 0, true, QT_TRANSLATE_NOOP3("ZFormat", "d", "SI prefix for 10^⁻1"), { nullptr, nullptr } },
    { 1, 0, false, { nullptr, nullptr }, { nullptr, nullptr } },
    { 1e1, 0, true, QT_TRANSLATE_NOOP3("ZFormat", "da", "SI prefix for 10^1"), { nullptr, nullptr } },
    { 1e2, 0, true, QT_TRANSLATE_NOOP3("ZFormat", "h", "SI prefix for 10^2"), { nullptr, nullptr } },
    { 1e3, 1, false, QT_TRANSLATE_NOOP3("ZFormat", "k", "SI prefix for 10^3"),
      QT_TRANSLATE_NOOP3("ZFormat", "Ki", "IEC binary prefix for 2^10") },
    { 1e6, 2, false, QT_TRANSLATE_NOOP3("ZFormat", "M", "SI prefix for 10^6"),
      QT_TRANSLATE_NOOP3("ZFormat", "Mi", "IEC binary prefix for 2^20") },
    { 1e9, 3, false, QT_TRANSLATE_NOOP3("ZFormat", "G", "SI prefix for 10^9"),
      QT_TRANSLATE_NOOP3("ZFormat", "Gi", "IEC binary prefix for 2^30") },
    { 1e12, 4, false, QT_TRANSLATE_NOOP3("ZFormat", "T", "SI prefix for 10^12"),
      QT_TRANSLATE_NOOP3("ZFormat", "Ti", "IEC binary prefix for 2^40") },
    { 1e15, 5, false, QT_TRANSLATE_NOOP3("ZFormat", "P", "SI prefix for 10^15"),
      QT_TRANSLATE_NOOP3("ZFormat", "Pi", "IEC binary prefix for 2^50") },
    { 1e18, 6, false, QT_TRANSLATE_NOOP3("ZFormat", "E", "SI prefix for 10^18"),
      QT_TRANSLATE_NOOP3("ZFormat", "Ei", "IEC binary prefix for 2^60") },
    { 1e21, 7, false, QT_TRANSLATE_NOOP3("ZFormat", "Z", "SI prefix for 10^21"),
      QT_TRANSLATE_NOOP3("ZFormat", "Zi", "IEC binary prefix for 2^70") },
    { 1e24, 8, false, QT_TRANSLATE_NOOP3("ZFormat", "Y", "SI prefix for 10^24"),
      QT_TRANSLATE_NOOP3("ZFormat", "Yi", "IEC binary prefix for 2^80") },
};

// The prefixes chosen by AutoAdjust, indexed by the power of the base + 8.
const ZFormat::UnitPrefix autoPrefixes[17] = {
    ZFormat::Yocto, ZFormat::Zepto, ZFormat::Atto,  ZFormat::Femto, ZFormat::Pico,  ZFormat::Nano,
    ZFormat::Micro, ZFormat::Milli, ZFormat::Unity, ZFormat::Kilo,  ZFormat::Mega,  ZFormat::Giga,
    ZFormat::Tera,  ZFormat::Peta,  ZFormat::Exa,   ZFormat::Zetta, ZFormat::Yotta,
};

// Must equal the context named in the translation marks of this file, or the lookups would miss
// their translations.
const char *const translationContext = "ZFormat";

// Looks up a text marked for translation elsewhere.
QString translatedMark(const char *text, const char *disambiguation = nullptr)
{
    // A null text gives an empty string, which lets prefix rows without a symbol pass through
    // here.
    return text ? QCoreApplication::translate(translationContext, text, disambiguation) : QString();
}

QString translated(const SourceText &source)
{
    return translatedMark(source.text, source.disambiguation);
}

// A double written out in full has at most 1074 digits after the point (the
// smallest subnormal is 2^-1074); more digits could only be zeros, and far
// larger precisions make QLocale abort.
constexpr int maximumPrecision = 1074;

// The number in fixed notation with the given digits after the point.
QString fixedNumber(const QLocale &locale, double value, int precision)
{
    // Fixed notation keeps exponents out of the text; the locale supplies the decimal point and
    // the digit grouping.
    return locale.toString(value, 'f', std::min(precision, maximumPrecision));
}

// Takes an int because a value from the settings file or a caller may lie outside the enumeration.
// The dialects also index byteSizeFormats, so they must stay contiguous and in the order of that
// table.
bool isDialect(int dialect)
{
    return dialect >= ZFormat::IECBinaryDialect && dialect <= ZFormat::MetricBinaryDialect;
}

// formatValue() with the unit already turned into its text.
QString formatValueText(const QLocale &locale, double value, const QString &unitText, bool isByte, int precision,
                        int prefix, int dialect)
{
    // An unknown dialect falls back to IEC at once; the user's setting is not asked here, unlike
    // in formatByteSize().
    if (!isDialect(dialect)) {
        dialect = ZFormat::IECBinaryDialect;
    }

    // Any value outside the table means that the prefix is chosen from the magnitude. With base
    // 1000, 1500 is divided once to 1.5, giving power 1 and Kilo; 0.002 is multiplied once to 2,
    // giving power -1 and Milli.
    if (prefix < ZFormat::Yocto || prefix > ZFormat::Yotta) {
        const double base = dialect == ZFormat::MetricBinaryDialect ? 1000.0 : 1024.0;
        // Bounded at the outermost prefixes, which also ends the loops for
        // infinite values.
        int power = 0;
        // The absolute value gives a negative number the same prefix as its positive counterpart.
        double magnitude = std::abs(value);
        while (magnitude >= base && power < 8) {
            magnitude /= base;
            ++power;
        }
        // Zero stays below 1 however often it is multiplied, so without this test it would end at
        // the smallest prefix instead of Unity.
        if (magnitude != 0) {
            while (magnitude < 1 && power > -8) {
                magnitude *= base;
                --power;
            }
        }
        // The offset maps the powers -8 to 8 onto the indexes 0 to 16.
        prefix = autoPrefixes[power + 8];
    }

    // Unity has no symbol and no scaling, hence a pattern of its own without a place for the
    // prefix.
    if (prefix == ZFormat::Unity) {
        // Unscaled bytes are shown as a whole number whatever precision was asked for. This needs
        // the Byte unit: a unit passed as the string "B" keeps its decimals.
        if (isByte) {
            precision = 0;
        }
        // Passing the texts to one arg() call replaces the markers in a single pass, so a unit
        // text that contains something like %1 is not substituted again.
        return QCoreApplication::translate("ZFormat", "%1 %2", "no Prefix")
            .arg(fixedNumber(locale, value, precision), unitText);
    }

    // The prefix is within 0 to 20 here, either because the caller's value passed the range test
    // or because it came from autoPrefixes.
    const PrefixRow &row = prefixRows[prefix];
    // ldexp() builds the power of two exactly: step 2 gives 2^20 = 1048576, and a negative step
    // gives a factor below 1.
    double factor = std::ldexp(1.0, 10 * row.binaryStep);
    QString symbol;
    // The factor and the symbol must change together. Centi, for example, has step 0 and would not
    // be scaled at all if it kept the binary factor.
    if (row.decimalOnly || dialect == ZFormat::MetricBinaryDialect) {
        factor = row.decimalFactor;
        symbol = translated(row.si);
    } else if (dialect == ZFormat::JEDECBinaryDialect) {
        // JEDEC scales by 1024 but borrows the SI letters in upper case: 2048 bytes with precision
        // 1 read 2.0 KB, where IEC gives 2.0 KiB.
        symbol = translated(row.si).toUpper();
    } else {
        symbol = translated(row.iec);
    }
    // The disambiguation is part of the lookup key and is the same text for every dialect, so
    // changing it would lose the existing translations.
    return QCoreApplication::translate("ZFormat", "%1 %2%3", "MetricBinaryDialect")
        .arg(fixedNumber(locale, value / factor, precision), symbol, unitText);
}

// Rounds half up to a multiple of unit, without overflowing at the top of
// the range (where it rounds down instead).
quint64 roundToMultiple(quint64 value, quint64 unit)
{
    // With unit 1000, 1500 has quotient 1 and remainder 500; twice the remainder reaches the unit,
    // so the result is 2000, while 1499 gives 1000. A unit of 1 leaves no remainder and changes
    // nothing. The bound on the quotient guarantees that the multiplication below still fits.
    quint64 quotient = value / unit;
    if (2 * (value % unit) >= unit && quotient < std::numeric_limits<quint64>::max() / unit) {
        ++quotient;
    }
    return quotient * unit;
}

// A plural text such as "%n day(s)" for any 64-bit count. Qt's translation
// takes the count as an int; a larger count picks its plural form through a
// stand-in with the same last nine digits (those that plural rules look at)
// that is itself large, and the stand-in's digits are then replaced by the
// count's.
QString countedText(const char *text, quint64 n)
{
    if (n <= quint64(INT_MAX)) {
        return QCoreApplication::translate(translationContext, text, nullptr, int(n));
    }
    const int standIn = int(1000000000 + n % 1000000000);
    QString counted = QCoreApplication::translate(translationContext, text, nullptr, standIn);
    // %n shows the digits alone, %Ln in the system locale's form.
    const QLocale system = QLocale::system();
    const std::pair<QString, QString> forms[] = {
        { QString::number(standIn), QString::number(n) },
        { system.toString(standIn), system.toString(n) },
    };
    for (const auto &[standInText, countText] : forms) {
        const qsizetype at = counted.indexOf(standInText);
        if (at >= 0) {
            return counted.replace(at, standInText.size(), countText);
        }
    }
    return counted;
}
} // namespace

// The locale is handed to the private record here; the formatting methods read it back from d.
ZFormat::ZFormat(const QLocale &locale)
    : d(new ZFormatPrivate(locale))
{ }

ZFormat::ZFormat(const ZFormat &other) = default;
ZFormat::ZFormat(ZFormat &&other) noexcept = default;
ZFormat &ZFormat::operator=(const ZFormat &other) = default;
ZFormat::~ZFormat() = default;

QLocale ZFormat::locale() const
{
    return d->locale;
}

// Works out a dialect, a power of the base and a precision, then puts the number into the format
// for that pair. Values outside the enumerations are requests for a default: the user's setting
// for the dialect, automatic choice for the units.
QString ZFormat::formatByteSize(double size, int precision, BinaryUnitDialect dialect, BinarySizeUnits units) const
{
    int dialectValue = dialect;
    if (!isDialect(dialectValue)) {
        dialectValue = ZBinaryDialectSetting::current();
    }
    // The stored setting is unchecked, so it can still be out of range. A value such as 7 then
    // gets base 1024 here and the IEC formats below, which agree with each other.
    const double base = dialectValue == MetricBinaryDialect ? 1000.0 : 1024.0;
    const int column = isDialect(dialectValue) ? dialectValue : IECBinaryDialect;

    int unitsValue = units;
    if (unitsValue < UnitAutoDetect || unitsValue > UnitYottaByte) {
        unitsValue = UnitAutoDetect;
    }

    double value = size;
    int power = 0;
    // The units value serves as exponent and as table index alike, so the units must keep the
    // values 0 (bytes) to 8 (yotta).
    if (unitsValue == UnitByte) {
        precision = 0;
    } else if (unitsValue > UnitByte) {
        // A fixed unit is used even if the result is small or large: 1536 bytes with units value 1
        // and base 1024 give 1.5.
        value = size / std::pow(base, unitsValue);
        power = unitsValue;
    } else if (std::abs(size) < base) {
        // A size below the base stays in bytes, where decimals would have no meaning.
        precision = 0;
    } else {
        // The size is known to reach the base, so one division is due before the first test. For
        // 1536 and base 1024 it leaves 1.5 with power 1, or 1.5 KiB at precision 1. The limit on
        // the power keeps the index inside the table and ends the loop for infinite sizes.
        do {
            value /= base;
            ++power;
        } while (std::abs(value) >= base && power < UnitYottaByte);
    }

    const QString number = fixedNumber(d->locale, value, precision);
    return translated(byteSizeFormats[column][power]).arg(number);
}

// Translates the symbol of a known unit and leaves the rest to formatValueText(), telling it
// whether the unit is Byte.
QString ZFormat::formatValue(double value, Unit unit, int precision, UnitPrefix prefix, BinaryUnitDialect dialect) const
{
    QString unitText;
    switch (unit) {
    case Bit:
        unitText = QCoreApplication::translate("ZFormat", "bit", "Symbol of binary digit");
        break;
    case Byte:
        unitText = QCoreApplication::translate("ZFormat", "B", "Symbol of byte");
        break;
    case Meter:
        unitText = QCoreApplication::translate("ZFormat", "m", "Symbol of meter");
        break;
    case Hertz:
        unitText = QCoreApplication::translate("ZFormat", "Hz", "Symbol of hertz");
        break;
    // The unit text stays empty here, as it does for a value that no case handles.
    case Other:
        break;
    }
    return formatValueText(d->locale, value, unitText, unit == Byte, precision, prefix, dialect);
}

// Without a dialect the value is scaled by thousands: 1500 with "Hz", precision 1 and an automatic
// prefix reads 1.5 kHz.
QString ZFormat::formatValue(double value, const QString &unit, int precision, UnitPrefix prefix) const
{
    return formatValueText(d->locale, value, unit, false, precision, prefix, MetricBinaryDialect);
}

// The unit text is not interpreted, so even "B" is not treated as bytes and the precision holds at
// Unity too.
QString ZFormat::formatValue(double value, const QString &unit, int precision, UnitPrefix prefix,
                             BinaryUnitDialect dialect) const
{
    return formatValueText(d->locale, value, unit, false, precision, prefix, dialect);
}

// Rounds to the smallest unit shown, splits the result into fields and fills the pattern that the
// options select. FoldHours is tested before HideSeconds and keeps a seconds field, which reads 00
// when both are set because the rounding left whole minutes. The fields are plain digits that do
// not follow the locale.
QString ZFormat::formatDuration(quint64 msecs, DurationFormatOptions options) const
{
    quint64 unit = 1;
    if (options & HideSeconds) {
        unit = 60000;
    } else if (!(options & ShowMilliseconds)) {
        unit = 1000;
    }
    // Rounding comes before the split so that it carries into the larger fields: 3599600 ms
    // becomes 3600000 and reads 1:00:00. Rounding the seconds field alone would give 0:59:60.
    msecs = roundToMultiple(msecs, unit);

    const quint64 hours = msecs / 3600000;
    const quint64 rest = msecs % 3600000;
    const quint64 minutes = rest / 60000;
    const quint64 seconds = (rest % 60000) / 1000;
    const quint64 milliseconds = rest % 1000;
    // With FoldHours the hours are counted as minutes: 3661000 ms is 1 hour, 1 minute and 1 second
    // and reads 61:01.
    const quint64 totalMinutes = hours * 60 + minutes;

    const QLatin1Char zero('0');
    // Both spellings are marked for translation; the options pick one.
    const auto pattern = [options](const char *initialForm, const char *clockForm) {
        const char *form = options & InitialDuration ? initialForm : clockForm;
        return translatedMark(form);
    };
    const bool millisecondsShown = options & ShowMilliseconds;
    if (options & FoldHours) {
        if (millisecondsShown) {
            // The leading field keeps its natural width, seconds are padded to two digits and
            // milliseconds to three, so that 5 ms reads .005 and not .5.
            return pattern(QT_TRANSLATE_NOOP("ZFormat", "%1m%2.%3s"), QT_TRANSLATE_NOOP("ZFormat", "%1:%2.%3"))
                .arg(totalMinutes, 1, 10, zero)
                .arg(seconds, 2, 10, zero)
                .arg(milliseconds, 3, 10, zero);
        }
        return pattern(QT_TRANSLATE_NOOP("ZFormat", "%1m%2s"), QT_TRANSLATE_NOOP("ZFormat", "%1:%2"))
            .arg(totalMinutes, 1, 10, zero)
            .arg(seconds, 2, 10, zero);
    }
    // The minutes already include the rounded seconds: 5370000 ms is 1 hour 29.5 minutes and reads
    // 1:30.
    if (options & HideSeconds) {
        return pattern(QT_TRANSLATE_NOOP("ZFormat", "%1h%2m"), QT_TRANSLATE_NOOP("ZFormat", "%1:%2"))
            .arg(hours, 1, 10, zero)
            .arg(minutes, 2, 10, zero);
    }
    if (millisecondsShown) {
        // For example, 3661005 ms reads 1:01:01.005, or 1h01m01.005s with InitialDuration.
        return pattern(QT_TRANSLATE_NOOP("ZFormat", "%1h%2m%3.%4s"), QT_TRANSLATE_NOOP("ZFormat", "%1:%2:%3.%4"))
            .arg(hours, 1, 10, zero)
            .arg(minutes, 2, 10, zero)
            .arg(seconds, 2, 10, zero)
            .arg(milliseconds, 3, 10, zero);
    }
    return pattern(QT_TRANSLATE_NOOP("ZFormat", "%1h%2m%3s"), QT_TRANSLATE_NOOP("ZFormat", "%1:%2:%3"))
        .arg(hours, 1, 10, zero)
        .arg(minutes, 2, 10, zero)
        .arg(seconds, 2, 10, zero);
}

// Uses the largest unit that the duration reaches and expresses all of it in that unit, so 5400000
// ms with one decimal place reads 1.5 hours. The thresholds are tested from large to small, and on
// the unrounded duration.
QString ZFormat::formatDecimalDuration(quint64 msecs, int decimalPlaces) const
{
    const auto amount = [&](double divisor) {
        return fixedNumber(d->locale, double(msecs) / divisor, decimalPlaces);
    };
    if (msecs >= 86400000) {
        return QCoreApplication::translate("ZFormat", "%1 days").arg(amount(86400000));
    }
    if (msecs >= 3600000) {
        return QCoreApplication::translate("ZFormat", "%1 hours").arg(amount(3600000));
    }
    if (msecs >= 60000) {
        return QCoreApplication::translate("ZFormat", "%1 minutes").arg(amount(60000));
    }
    if (msecs >= 1000) {
        return QCoreApplication::translate("ZFormat", "%1 seconds").arg(amount(1000));
    }
    // Fewer than 1000 ms remain here, so the conversion to int is exact. The count is whole and
    // decimalPlaces has no effect.
    return QCoreApplication::translate("ZFormat", "%n millisecond(s)", nullptr, int(msecs));
}

QString ZFormat::formatSpelloutDuration(quint64 msecs) const
{
    quint64 days;
    quint64 hours;
    quint64 minutes;
    quint64 seconds;
    for (;;) {
        days = msecs / 86400000;
        const quint64 inDay = msecs - days * 86400000;
        hours = inDay / 3600000;
        const quint64 inHour = inDay % 3600000;
        minutes = inHour / 60000;
        const quint64 inMinute = inHour % 60000;
        seconds = (inMinute + 500) / 1000;
        // 59.5 seconds and more round to a whole minute: count it there.
        if (seconds != 60 || msecs > std::numeric_limits<quint64>::max() - 60000) {
            break;
        }
        msecs += 60000 - inMinute;
    }

    const auto daysText = [&] {
        return countedText(QT_TRANSLATE_N_NOOP("ZFormat", "%n day(s)"), days);
    };
    const auto hoursText = [&] {
        return countedText(QT_TRANSLATE_N_NOOP("ZFormat", "%n hour(s)"), hours);
    };
    const auto minutesText = [&] {
        return countedText(QT_TRANSLATE_N_NOOP("ZFormat", "%n minute(s)"), minutes);
    };
    const auto secondsText = [&] {
        return countedText(QT_TRANSLATE_N_NOOP("ZFormat", "%n second(s)"), seconds);
    };
    const auto joined = [](const QString &first, const QString &second) {
        return QCoreApplication::translate("ZFormat", "%1 and %2").arg(first, second);
    };

    if (days) {
        return hours ? joined(daysText(), hoursText()) : daysText();
    }
    if (hours) {
        return minutes ? joined(hoursText(), minutesText()) : hoursText();
    }
    if (!minutes) {
        return secondsText();
    }
    return seconds ? joined(minutesText(), secondsText()) : minutesText();
}

// Dates up to two days from today get words; others are written by the locale in the given format,
// which the words ignore.
QString ZFormat::formatRelativeDate(const QDate &date, QLocale::FormatType format) const
{
    if (!date.isValid()) {
        return QCoreApplication::translate(
            "ZFormat", "Invalid date",
            "used when a relative date string can't be generated because the date is invalid");
    }
    // The difference is negative for past dates and positive for future ones, counted from the
    // current local date.
    switch (QDate::currentDate().daysTo(date)) {
    case -2:
        return QCoreApplication::translate("ZFormat", "Two days ago");
    case -1:
        return QCoreApplication::translate("ZFormat", "Yesterday");
    case 0:
        return QCoreApplication::translate("ZFormat", "Today");
    case 1:
        return QCoreApplication::translate("ZFormat", "Tomorrow");
    case 2:
        return QCoreApplication::translate("ZFormat", "In two days");
    default:
        return d->locale.toString(date, format);
    }
}

// Recent moments are given as elapsed time, others as a date and a time of day. Future moments
// skip the elapsed forms because their difference is negative, so one that is 30 seconds ahead
// reads as today at its time.
QString ZFormat::formatRelativeDateTime(const QDateTime &dateTime, QLocale::FormatType format) const
{
    // An invalid date-time is no moment at all; it must not read as "Just now".
    if (!dateTime.isValid()) {
        // A null date leads to the same "Invalid date" text that formatRelativeDate() gives.
        return formatRelativeDate(QDate(), format);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 secondsAgo = dateTime.secsTo(now);
    if (secondsAgo >= 0 && secondsAgo < 120) {
        return QCoreApplication::translate("ZFormat", "Just now");
    }
    if (secondsAgo >= 120 && secondsAgo < 3600) {
        // Whole minutes, rounded down: 120 seconds give 2 and 3599 give 59, so the count is at
        // least 2.
        const int minutesAgo = int(secondsAgo / 60);
        return QCoreApplication::translate("ZFormat", "%n minute(s) ago", nullptr, minutesAgo);
    }

    // Counts changes of the calendar date, not spans of 24 hours: 23:00 seen at 01:00 the next
    // night is one day ago. Words are used for yesterday, today and tomorrow; at two days the
    // locale's date is used, although formatRelativeDate() has words for it.
    const qint64 daysAgo = dateTime.daysTo(now);
    const QString dateText = daysAgo >= -1 && daysAgo <= 1 ? formatRelativeDate(dateTime.date(), format)
                                                           : d->locale.toString(dateTime.date(), format);
    // A long format applies to the date alone; the time is shortened, since long times usually add
    // seconds and a time zone.
    const QString timeText
        = d->locale.toString(dateTime.time(), format == QLocale::LongFormat ? QLocale::ShortFormat : format);
    QString text = QCoreApplication::translate("ZFormat", "%1 at %2").arg(dateText, timeText);
    if (!text.isEmpty()) {
        // The text can start with a lower-case letter from a translation or from the locale's
        // date. The test above is needed because an empty translation would leave no first
        // character to change.
        text[0] = text.at(0).toUpper();
    }
    return text;
}
