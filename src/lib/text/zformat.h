#ifndef ZFORMAT_H
#define ZFORMAT_H

#include <zw6commons_export.h>

#include <QtCore/qlocale.h>
#include <QtCore/qobjectdefs.h>
#include <QtCore/qshareddata.h>
#include <QtCore/qstring.h>

class QDate;
class QDateTime;
class ZFormatPrivate;

/**
 * Turns numbers into short, human-readable, translated texts: byte sizes,
 * values with a unit and a prefix, durations and dates relative to today.
 *
 * A ZFormat is an immutable value bound to the QLocale given at construction;
 * that locale prints the numbers, dates and times. Copies share their data
 * and every operation is const, so a ZFormat may be used from several threads
 * at once. The fixed words come from the library's translation catalogue
 * (context "ZFormat").
 *
 * Numbers with a precision are printed in fixed notation with that many
 * digits after the point; precisions above 1074, more than any double has,
 * print 1074 digits.
 */
class ZW6COMMONS_EXPORT ZFormat
{
    Q_GADGET

public:
    /** How byte sizes are scaled and named. */
    enum BinaryUnitDialect {
        DefaultBinaryDialect = -1, ///< the user's choice (see formatByteSize())
        IECBinaryDialect = 0, ///< powers of 1024, "KiB", "MiB", ...
        JEDECBinaryDialect = 1, ///< powers of 1024, "KB", "MB", ...
        MetricBinaryDialect = 2, ///< powers of 1000, "kB", "MB", ...
    };

    /** The unit a byte size is shown in; the value is the power of the base. */
    enum BinarySizeUnits {
        UnitAutoDetect = -1, ///< the largest unit that keeps the number at least 1
        UnitByte = 0,
        UnitKiloByte = 1,
        UnitMegaByte = 2,
        UnitGigaByte = 3,
        UnitTeraByte = 4,
        UnitPetaByte = 5,
        UnitExaByte = 6,
        UnitZettaByte = 7,
        UnitYottaByte = 8,
    };

    /** Units that formatValue() knows the symbol of. */
    enum Unit {
        Other = 0, ///< no symbol
        Bit = 1, ///< "bit"
        Byte = 2, ///< "B"
        Meter = 3, ///< "m"
        Hertz = 4, ///< "Hz"
    };

    /** Prefixes of formatValue(), numbered by their place in the SI series. */
    enum UnitPrefix {
        AutoAdjust = -128, ///< the prefix that keeps the number between 1 and the base
        Yocto = 0,
        Zepto = 1,
        Atto = 2,
        Femto = 3,
        Pico = 4,
        Nano = 5,
        Micro = 6,
        Milli = 7,
        Centi = 8, ///< decimal only: 10^-2, "c", whatever the dialect
        Deci = 9, ///< decimal only: 10^-1, "d", whatever the dialect
        Unity = 10, ///< no prefix
        Deca = 11, ///< decimal only: 10^1, "da", whatever the dialect
        Hecto = 12, ///< decimal only: 10^2, "h", whatever the dialect
        Kilo = 13,
        Mega = 14,
        Giga = 15,
        Tera = 16,
        Peta = 17,
        Exa = 18,
        Zetta = 19,
        Yotta = 20,
    };

    /** Options of formatDuration(). */
    enum DurationFormatOption {
        DefaultDuration = 0, ///< "H:MM:SS"
        InitialDuration = 1, ///< with unit letters: "1h02m03s"
        ShowMilliseconds = 2, ///< add milliseconds: "1:02:03.456"
        HideSeconds = 4, ///< hours and minutes only, rounded to the minute
        FoldHours = 8, ///< minutes and seconds only, hours counted as minutes
    };
    /** A combination of DurationFormatOption values. */
    Q_DECLARE_FLAGS(DurationFormatOptions, DurationFormatOption)
    Q_FLAG(DurationFormatOptions)

    /** Creates a formatter that prints with @p locale. */
    explicit ZFormat(const QLocale &locale = QLocale());
    /** Shares the record of @p other. */
    ZFormat(const ZFormat &other);
    /** Takes over the record of @p other, which can then only be assigned to or destroyed. */
    ZFormat(ZFormat &&other) noexcept;
    /** Shares the record of @p other. */
    ZFormat &operator=(const ZFormat &other);
    /** Takes over the record of @p other, which receives this object's record in exchange. */
    ZFormat &operator=(ZFormat &&other) noexcept
    {
        swap(other);
        return *this;
    }
    /** Drops this reference to the shared record. */
    ~ZFormat();

    /** Exchanges the records of this object and @p other; never fails. */
    void swap(ZFormat &other) noexcept { d.swap(other.d); }

    /** The locale given at construction. */
    QLocale locale() const;

    /**
     * Formats a size in bytes, such as "1.5 KiB".
     *
     * With DefaultBinaryDialect (or any value that is no dialect) the dialect
     * is read, on every call, from the key "Locale/BinaryUnitDialect" of the
     * INI file "zavoglobals" in the generic configuration locations; without
     * that file IEC is used. Sizes below one kilobyte, and UnitByte, are shown
     * without decimals. Negative sizes keep their sign. Automatic units go up
     * to yottabytes at most.
     */
    QString formatByteSize(double size, int precision = 1, BinaryUnitDialect dialect = DefaultBinaryDialect,
                           BinarySizeUnits units = UnitAutoDetect) const;

    /**
     * Formats a value with the symbol of @p unit and a prefix, such as "1.5 km".
     *
     * With AutoAdjust the prefix is the one that brings the number between 1
     * and the base (1000 for MetricBinaryDialect, else 1024), from Yocto to
     * Yotta. The binary dialects scale by powers of 1024; JEDEC writes the SI
     * prefix in capitals, IEC writes "Ki", "Mi", ... and no prefix symbol below
     * one. DefaultBinaryDialect counts as IECBinaryDialect here; no setting is
     * read. Bytes without a prefix are shown without decimals.
     */
    QString formatValue(double value, Unit unit, int precision = 1, UnitPrefix prefix = AutoAdjust,
                        BinaryUnitDialect dialect = MetricBinaryDialect) const;
    /** Formats a value with the given unit text and metric prefixes, such as "2.5 kV". */
    QString formatValue(double value, const QString &unit, int precision = 1, UnitPrefix prefix = AutoAdjust) const;
    /** Formats a value with the given unit text, a prefix and the prefixes of @p dialect. */
    QString formatValue(double value, const QString &unit, int precision, UnitPrefix prefix,
                        BinaryUnitDialect dialect) const;

    /**
     * Formats a duration in clock form, such as "1:02:03", or "1h02m03s" with
     * InitialDuration. The hours are not wrapped at a day. The duration is
     * rounded (half up) to the smallest part shown.
     */
    QString formatDuration(quint64 msecs, DurationFormatOptions options = DefaultDuration) const;

    /**
     * Formats a duration as a decimal amount of its largest unit, such as
     * "2.50 hours"; durations under a second are whole milliseconds.
     */
    QString formatDecimalDuration(quint64 msecs, int decimalPlaces = 2) const;

    /**
     * Formats a duration in words: its largest part, joined with the next
     * smaller part when that is not zero, such as "1 hour(s) and 2 minute(s)"
     * in the untranslated texts. Seconds are rounded half up; a duration of
     * days drops its minutes and seconds, one of hours its seconds.
     */
    QString formatSpelloutDuration(quint64 msecs) const;

    /**
     * Formats a date relative to today: "Two days ago", "Yesterday", "Today",
     * "Tomorrow", "In two days", or else the locale's date text in @p format.
     * An invalid date gives "Invalid date".
     */
    QString formatRelativeDate(const QDate &date, QLocale::FormatType format) const;

    /**
     * Formats a date and time relative to now: "Just now" for the last two
     * minutes, "5 minute(s) ago" within the hour, and otherwise the relative
     * date joined with the time, such as "Yesterday at 10:30" (a long
     * @p format prints the time in the short format).
     */
    QString formatRelativeDateTime(const QDateTime &dateTime, QLocale::FormatType format) const;

private:
    QSharedDataPointer<ZFormatPrivate> d;
};

Q_DECLARE_SHARED(ZFormat)
Q_DECLARE_OPERATORS_FOR_FLAGS(ZFormat::DurationFormatOptions)

#endif
