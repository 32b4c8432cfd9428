/*
 * Forwards calls from QML to one constant ZFormat, which does all the formatting and is the only
 * state of its own the object keeps.
 */
#include "formats.h"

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

QString Formats::formatDuration(quint64 msecs, ZFormat::DurationFormatOptions options) const
{
    return m_format.formatDuration(msecs, options);
}

QString Formats::formatDuration(quint64 msecs, int options) const
{
    // The cast takes the bits of the int as they are, without a check, so 0 means that no option
    // is set.
    return m_format.formatDuration(msecs, ZFormat::DurationFormatOptions(options));
}

QString Formats::formatDecimalDuration(quint64 msecs, int decimalPlaces) const
{
    return m_format.formatDecimalDuration(msecs, decimalPlaces);
}

QString Formats::formatSpelloutDuration(quint64 msecs) const
{
    return m_format.formatSpelloutDuration(msecs);
}

QString Formats::formatRelativeDate(const QDate &date, QLocale::FormatType format) const
{
    return m_format.formatRelativeDate(date, format);
}

QString Formats::formatRelativeDateTime(const QDateTime &dateTime, QLocale::FormatType format) const
{
    return m_format.formatRelativeDateTime(dateTime, format);
}
