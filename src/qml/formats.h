#ifndef FORMATS_H
#define FORMATS_H

#include <ZFormat>

#include <QtCore/qdatetime.h>
#include <QtCore/qobject.h>

/**
 * The "Format" singleton of the QML module: ZFormat's formatting functions
 * for QML documents, bound to the default locale of the moment the engine
 * first asks for the singleton.
 *
 * Durations come from QML as numbers of milliseconds, rounded to the nearest
 * whole one; a duration that is not a number, negative, or not below 2^64,
 * options other than a combination of FormatTypes values, and a date format
 * other than Locale.LongFormat, Locale.ShortFormat or Locale.NarrowFormat
 * give an empty text and a warning.
 */
class Formats : public QObject
{
    Q_OBJECT

public:
    /** Creates the formatter with the default QLocale. */
    explicit Formats(QObject *parent = nullptr);
    ~Formats() override;

    /** A byte size in the user's unit dialect, such as "1.5 KiB". */
    Q_INVOKABLE QString formatByteSize(double size, int precision = 1) const;
    /** A duration in clock form, such as "1:02:03". */
    Q_INVOKABLE QString formatDuration(double msecs,
                                       ZFormat::DurationFormatOptions options = ZFormat::DefaultDuration) const;
    /** A duration in clock form; @p options is a combination of FormatTypes values. */
    Q_INVOKABLE QString formatDuration(double msecs, int options) const;
    /** A duration as a decimal amount of its largest unit, such as "2.50 hours". */
    Q_INVOKABLE QString formatDecimalDuration(double msecs, int decimalPlaces = 2) const;
    /** A duration in words, such as "1 hour and 2 minutes". */
    Q_INVOKABLE QString formatSpelloutDuration(double msecs) const;
    /** A date relative to today ("Yesterday"), else the locale's date text in @p format (a Locale format type). */
    Q_INVOKABLE QString formatRelativeDate(const QDate &date, int format) const;
    /** A date and time relative to now ("Just now", "Yesterday at 10:30"); @p format is a Locale format type. */
    Q_INVOKABLE QString formatRelativeDateTime(const QDateTime &dateTime, int format) const;

private:
    const ZFormat m_format;
};

#endif
