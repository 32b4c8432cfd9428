#ifndef FORMATS_H
#define FORMATS_H

#include <ZFormat>

#include <QtCore/qdatetime.h>
#include <QtCore/qobject.h>

/**
 * The "Format" singleton of the QML module: ZFormat's formatting functions
 * for QML documents, bound to the default locale of the moment the engine
 * first asks for the singleton.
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
    Q_INVOKABLE QString formatDuration(quint64 msecs,
                                       ZFormat::DurationFormatOptions options = ZFormat::DefaultDuration) const;
    /** A duration in clock form; @p options is a combination of FormatTypes values. */
    Q_INVOKABLE QString formatDuration(quint64 msecs, int options) const;
    /** A duration as a decimal amount of its largest unit, such as "2.50 hours". */
    Q_INVOKABLE QString formatDecimalDuration(quint64 msecs, int decimalPlaces = 2) const;
    /** A duration in words, such as "1 hour(s) and 2 minute(s)". */
    Q_INVOKABLE QString formatSpelloutDuration(quint64 msecs) const;
    /** A date relative to today ("Yesterday"), else the locale's date text in @p format. */
    Q_INVOKABLE QString formatRelativeDate(const QDate &date, QLocale::FormatType format) const;
    /** A date and time relative to now ("Just now", "Yesterday at 10:30"). */
    Q_INVOKABLE QString formatRelativeDateTime(const QDateTime &dateTime, QLocale::FormatType format) const;

private:
    const ZFormat m_format;
};

#endif
