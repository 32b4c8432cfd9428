// zcommons format: human-readable sizes, values, durations and dates.

#include "command.h"

#include <ZFormat>

#include <QtCore/qdatetime.h>

#include <optional>

namespace
{
template<typename T>
struct Name {
    const char *name;
    T value;
};

const Name<ZFormat::BinaryUnitDialect> dialectNames[] = {
    { "default", ZFormat::DefaultBinaryDialect },
    { "iec", ZFormat::IECBinaryDialect },
    { "jedec", ZFormat::JEDECBinaryDialect },
    { "metric", ZFormat::MetricBinaryDialect },
};

const Name<ZFormat::BinarySizeUnits> sizeUnitNames[] = {
    { "auto", ZFormat::UnitAutoDetect }, { "B", ZFormat::UnitByte },     { "K", ZFormat::UnitKiloByte },
    { "M", ZFormat::UnitMegaByte },      { "G", ZFormat::UnitGigaByte }, { "T", ZFormat::UnitTeraByte },
    { "P", ZFormat::UnitPetaByte },      { "E", ZFormat::UnitExaByte },  { "Z", ZFormat::UnitZettaByte },
    { "Y", ZFormat::UnitYottaByte },
};

const Name<ZFormat::UnitPrefix> prefixNames[] = {
    { "auto", ZFormat::AutoAdjust }, { "yocto", ZFormat::Yocto }, { "zepto", ZFormat::Zepto },
    { "atto", ZFormat::Atto },       { "femto", ZFormat::Femto }, { "pico", ZFormat::Pico },
    { "nano", ZFormat::Nano },       { "micro", ZFormat::Micro }, { "milli", ZFormat::Milli },
    { "centi", ZFormat::Centi },     { "deci", ZFormat::Deci },   { "none", ZFormat::Unity },
    { "deca", ZFormat::Deca },       { "hecto", ZFormat::Hecto }, { "kilo", ZFormat::Kilo },
    { "mega", ZFormat::Mega },       { "giga", ZFormat::Giga },   { "tera", ZFormat::Tera },
    { "peta", ZFormat::Peta },       { "exa", ZFormat::Exa },     { "zetta", ZFormat::Zetta },
    { "yotta", ZFormat::Yotta },
};

const Name<ZFormat::Unit> unitNames[] = {
    { "bit", ZFormat::Bit },
    { "byte", ZFormat::Byte },
    { "meter", ZFormat::Meter },
    { "hertz", ZFormat::Hertz },
};

const Name<QLocale::FormatType> dateFormatNames[] = {
    { "long", QLocale::LongFormat },
    { "short", QLocale::ShortFormat },
    { "narrow", QLocale::NarrowFormat },
};

template<typename T, size_t N>
std::optional<T> lookup(const Name<T> (&names)[N], const QString &text)
{
    for (const Name<T> &entry : names) {
        if (text == QLatin1String(entry.name)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

template<typename T, size_t N>
QString nameList(const Name<T> (&names)[N])
{
    QStringList list;
    for (const Name<T> &entry : names) {
        list.append(QString::fromLatin1(entry.name));
    }
    return list.join(QLatin1String(", "));
}

QString invalidValue(const QString &option, const QString &value)
{
    return ZCommonsTool::tr("invalid value \"%1\" for --%2").arg(value, option);
}

// What every format action shares: the locale option and the one number.
class FormatAction
{
public:
    FormatAction(const QString &description, const QString &argument, const QString &argumentHelp)
        : m_locale(QStringLiteral("locale"), ZCommonsTool::tr("The locale to format with (default: the system's)."),
                   ZCommonsTool::tr("name"))
    {
        m_parser.setApplicationDescription(description);
        m_parser.addPositionalArgument(argument, argumentHelp);
        m_parser.addOption(m_locale);
    }

    QCommandLineParser &parser() { return m_parser; }

    // Parses the arguments; false when the caller must return *status.
    bool parse(const QStringList &arguments, int *status)
    {
        if (!Tool::parse(m_parser, arguments, status)) {
            return false;
        }
        if (m_parser.positionalArguments().size() != 1) {
            *status = Tool::fail(ZCommonsTool::tr("exactly one argument expected; see --help"));
            return false;
        }
        return true;
    }

    QString argument() const { return m_parser.positionalArguments().constFirst(); }

    ZFormat format() const
    {
        return ZFormat(m_parser.isSet(m_locale) ? QLocale(m_parser.value(m_locale)) : QLocale::system());
    }

    // The value of an option naming one entry of names, or the default.
    template<typename T, size_t N>
    bool namedValue(const QCommandLineOption &option, const Name<T> (&names)[N], T *value, int *status) const
    {
        if (!m_parser.isSet(option)) {
            return true;
        }
        const QString text = m_parser.value(option);
        const std::optional<T> found = lookup(names, text);
        if (!found) {
            *status = Tool::fail(invalidValue(option.names().constFirst(), text));
            return false;
        }
        *value = *found;
        return true;
    }

    bool intValue(const QCommandLineOption &option, int *value, int *status) const
    {
        if (!m_parser.isSet(option)) {
            return true;
        }
        bool ok = false;
        const int number = m_parser.value(option).toInt(&ok);
        if (!ok || number < 0) {
            *status = Tool::fail(invalidValue(option.names().constFirst(), m_parser.value(option)));
            return false;
        }
        *value = number;
        return true;
    }

    bool doubleArgument(double *value, int *status) const
    {
        bool ok = false;
        *value = argument().toDouble(&ok);
        if (!ok) {
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is not a number").arg(argument()));
        }
        return ok;
    }

    bool millisecondsArgument(quint64 *value, int *status) const
    {
        bool ok = false;
        *value = argument().toULongLong(&ok);
        if (!ok) {
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is not a number of milliseconds").arg(argument()));
        }
        return ok;
    }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_locale;
};

QCommandLineOption precisionOption(const QString &defaultValue)
{
    QCommandLineOption option(QStringLiteral("precision"), ZCommonsTool::tr("Decimal places."), ZCommonsTool::tr("N"),
                              defaultValue);
    return option;
}

int runSize(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a size in bytes."), QStringLiteral("bytes"),
                        ZCommonsTool::tr("The size in bytes; after \"--\" when it is negative."));
    const QCommandLineOption dialect(QStringLiteral("dialect"),
                                     ZCommonsTool::tr("Units: %1.").arg(nameList(dialectNames)),
                                     ZCommonsTool::tr("dialect"));
    const QCommandLineOption unit(QStringLiteral("unit"), ZCommonsTool::tr("Unit: %1.").arg(nameList(sizeUnitNames)),
                                  ZCommonsTool::tr("unit"));
    const QCommandLineOption precision = precisionOption(QStringLiteral("1"));
    action.parser().addOptions({ dialect, unit, precision });
    int status = 0;
    double size = 0;
    auto dialectValue = ZFormat::DefaultBinaryDialect;
    auto unitValue = ZFormat::UnitAutoDetect;
    int precisionValue = 1;
    if (!action.parse(arguments, &status) || !action.doubleArgument(&size, &status)
        || !action.namedValue(dialect, dialectNames, &dialectValue, &status)
        || !action.namedValue(unit, sizeUnitNames, &unitValue, &status)
        || !action.intValue(precision, &precisionValue, &status)) {
        return status;
    }
    Tool::out(action.format().formatByteSize(size, precisionValue, dialectValue, unitValue));
    return 0;
}

int runValue(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a value with a unit and a prefix."), QStringLiteral("value"),
                        ZCommonsTool::tr("The value; after \"--\" when it is negative."));
    const QCommandLineOption unit(QStringLiteral("unit"),
                                  ZCommonsTool::tr("Unit: %1, or any other text.").arg(nameList(unitNames)),
                                  ZCommonsTool::tr("unit"));
    const QCommandLineOption prefix(QStringLiteral("prefix"),
                                    ZCommonsTool::tr("Prefix: %1.").arg(nameList(prefixNames)),
                                    ZCommonsTool::tr("prefix"));
    const QCommandLineOption dialect(QStringLiteral("dialect"),
                                     ZCommonsTool::tr("Prefixes: %1 (default: metric).").arg(nameList(dialectNames)),
                                     ZCommonsTool::tr("dialect"));
    const QCommandLineOption precision = precisionOption(QStringLiteral("1"));
    action.parser().addOptions({ unit, prefix, dialect, precision });
    int status = 0;
    double value = 0;
    auto prefixValue = ZFormat::AutoAdjust;
    auto dialectValue = ZFormat::MetricBinaryDialect;
    int precisionValue = 1;
    if (!action.parse(arguments, &status) || !action.doubleArgument(&value, &status)
        || !action.namedValue(prefix, prefixNames, &prefixValue, &status)
        || !action.namedValue(dialect, dialectNames, &dialectValue, &status)
        || !action.intValue(precision, &precisionValue, &status)) {
        return status;
    }
    const ZFormat format = action.format();
    const QString unitText = action.parser().value(unit);
    const std::optional<ZFormat::Unit> knownUnit = lookup(unitNames, unitText);
    Tool::out(knownUnit ? format.formatValue(value, *knownUnit, precisionValue, prefixValue, dialectValue)
                        : format.formatValue(value, unitText, precisionValue, prefixValue, dialectValue));
    return 0;
}

int runDuration(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a duration in clock form."), QStringLiteral("msecs"),
                        ZCommonsTool::tr("The duration in milliseconds."));
    const QCommandLineOption initial(QStringLiteral("initial"), ZCommonsTool::tr("Write unit letters (1h02m03s)."));
    const QCommandLineOption milliseconds(QStringLiteral("milliseconds"), ZCommonsTool::tr("Show milliseconds."));
    const QCommandLineOption hideSeconds(QStringLiteral("hide-seconds"), ZCommonsTool::tr("Hide the seconds."));
    const QCommandLineOption foldHours(QStringLiteral("fold-hours"), ZCommonsTool::tr("Count the hours as minutes."));
    action.parser().addOptions({ initial, milliseconds, hideSeconds, foldHours });
    int status = 0;
    quint64 msecs = 0;
    if (!action.parse(arguments, &status) || !action.millisecondsArgument(&msecs, &status)) {
        return status;
    }
    ZFormat::DurationFormatOptions options;
    options.setFlag(ZFormat::InitialDuration, action.parser().isSet(initial));
    options.setFlag(ZFormat::ShowMilliseconds, action.parser().isSet(milliseconds));
    options.setFlag(ZFormat::HideSeconds, action.parser().isSet(hideSeconds));
    options.setFlag(ZFormat::FoldHours, action.parser().isSet(foldHours));
    Tool::out(action.format().formatDuration(msecs, options));
    return 0;
}

int runDecimal(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a duration as a decimal amount of its largest unit."),
                        QStringLiteral("msecs"), ZCommonsTool::tr("The duration in milliseconds."));
    const QCommandLineOption precision = precisionOption(QStringLiteral("2"));
    action.parser().addOption(precision);
    int status = 0;
    quint64 msecs = 0;
    int places = 2;
    if (!action.parse(arguments, &status) || !action.millisecondsArgument(&msecs, &status)
        || !action.intValue(precision, &places, &status)) {
        return status;
    }
    Tool::out(action.format().formatDecimalDuration(msecs, places));
    return 0;
}

int runSpellout(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a duration in words."), QStringLiteral("msecs"),
                        ZCommonsTool::tr("The duration in milliseconds."));
    int status = 0;
    quint64 msecs = 0;
    if (!action.parse(arguments, &status) || !action.millisecondsArgument(&msecs, &status)) {
        return status;
    }
    Tool::out(action.format().formatSpelloutDuration(msecs));
    return 0;
}

int runDate(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a date or a date and time relative to now."), QStringLiteral("date"),
                        ZCommonsTool::tr("An ISO 8601 date (2024-05-17) or local date and time (2024-05-17T10:30)."));
    const QCommandLineOption formatType(
        QStringLiteral("format"), ZCommonsTool::tr("Date format: %1 (default: short).").arg(nameList(dateFormatNames)),
        ZCommonsTool::tr("format"));
    action.parser().addOption(formatType);
    int status = 0;
    auto formatValue = QLocale::ShortFormat;
    if (!action.parse(arguments, &status) || !action.namedValue(formatType, dateFormatNames, &formatValue, &status)) {
        return status;
    }
    const QString text = action.argument();
    if (text.contains(QLatin1Char('T'))) {
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
        if (!dateTime.isValid()) {
            return Tool::fail(ZCommonsTool::tr("\"%1\" is not a date and time").arg(text));
        }
        Tool::out(action.format().formatRelativeDateTime(dateTime, formatValue));
        return 0;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a date").arg(text));
    }
    Tool::out(action.format().formatRelativeDate(date, formatValue));
    return 0;
}

const Name<int (*)(const QStringList &)> actions[] = {
    { "size", runSize },       { "value", runValue },       { "duration", runDuration },
    { "decimal", runDecimal }, { "spellout", runSpellout }, { "date", runDate },
};

int runFormat(const QStringList &arguments)
{
    const QString action = arguments.value(1);
    if (const auto run = lookup(actions, action)) {
        QStringList rest = arguments.mid(2);
        rest.prepend(arguments.constFirst() + QLatin1Char(' ') + action);
        return (*run)(rest);
    }
    const QString usage = ZCommonsTool::tr("usage: zcommons format %1 ... (each with --help)")
                              .arg(nameList(actions).replace(QLatin1String(", "), QLatin1String("|")));
    if (action == QLatin1String("--help") || action == QLatin1String("-h")) {
        Tool::out(usage);
        return 0;
    }
    if (action.isEmpty()) {
        return Tool::fail(usage);
    }
    return Tool::fail(ZCommonsTool::tr("unknown format action \"%1\"; %2").arg(action, usage));
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(format, "format",
                          QT_TRANSLATE_NOOP("ZCommonsTool",
                                            "Formats sizes, values, durations and dates for people to read."),
                          runFormat);
