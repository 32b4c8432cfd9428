#include "formats.h"

#include <QtQml/qqmlinfo.h>

#include <cmath>
#include <optional>

namespace
{
// The QML engine hands numbers and enumeration values over unchecked: a
// JavaScript number converted to an unsigned 64-bit count wraps or is
// undefined when it is negative, not a number or too large, and a value that
// is none of an enumeration's is undefined once it has the enumeration's type.
// Each is checked here, while it is still a double or an int.

// 2^64, the first number of milliseconds that does not fit.
constexpr double durationLimit = 18446744073709551616.0;

std::optional<quint64> duration(const QObject *formats, const char *function, double msecs)
{
    const double rounded = std::round(msecs);
    if (!(rounded >= 0 && rounded < durationLimit)) { // also false for NaN
        qmlWarning(formats) << function << "(): the duration " << msecs << " is out of range (0 to 2^64 milliseconds)";
        return std::nullopt;
    }
    return quint64(rounded);
}

bool areDurationOptions(const QObject *formats, int options)
{
    constexpr int known
        = ZFormat::InitialDuration | ZFormat::ShowMilliseconds | ZFormat::HideSeconds | ZFormat::FoldHours;
    if (options & ~known) {
        qmlWarning(formats) << "formatDuration(): the options " << options
                            << " are out of range (a combination of FormatTypes values)";
        return false;
    }
    return true;
}

std::optional<QLocale::FormatType> formatType(const QObject *formats, const char *function, int format)
{
    if (format < QLocale::LongFormat || format > QLocale::NarrowFormat) {
        qmlWarning(formats) << function << "(): the format " << format
                            << " is out of range (Locale.LongFormat, ShortFormat or NarrowFormat)";
        return std::nullopt;
    }
    return QLocale::FormatType(format);
}
} // namespace

Formats::Formats(QObject *parent)
    : QObject(parent)
    , m_format(QLocale())
{ }

Formats::~Formats() = default;

QString Formats::formatByteSize(double size, int precision) const
{
    // QML chooses only the size and the precision; the dialect is fixed here and the choice of
    // unit is left to ZFormat.
    return m_format.formatByteSize(size, precision, ZFormat::DefaultBinaryDialect, ZFormat::UnitAutoDetect);
}

QString Formats::formatDuration(double msecs, ZFormat::DurationFormatOptions options) const
{
    return formatDuration(msecs, int(options));
}

QString Formats::formatDuration(double msecs, int options) const
{
    const std::optional<quint64> value = duration(this, "formatDuration", msecs);
    if (!value || !areDurationOptions(this, options))
        return QString();
    return m_format.formatDuration(*value, ZFormat::DurationFormatOptions(options));
}

QString Formats::formatDecimalDuration(double msecs, int decimalPlaces) const
{
    const std::optional<quint64> value = duration(this, "formatDecimalDuration", msecs);
    return value ? m_format.formatDecimalDuration(*value, decimalPlaces) : QString();
}

QString Formats::formatSpelloutDuration(double msecs) const
{
    const std::optional<quint64> value = duration(this, "formatSpelloutDuration", msecs);
    return value ? m_format.formatSpelloutDuration(*value) : QString();
}

QString Formats::formatRelativeDate(const QDate &date, int format) const
{
    const std::optional<QLocale::FormatType> type = formatType(this, "formatRelativeDate", format);
    return type ? m_format.formatRelativeDate(date, *type) : QString();
}

QString Formats::formatRelativeDateTime(const QDateTime &dateTime, int format) const
{
    const std::optional<QLocale::FormatType> type = formatType(this, "formatRelativeDateTime", format);
    return type ? m_format.formatRelativeDateTime(dateTime, *type) : QString();
}
