// zcommons format: human-readable sizes, values, durations and dates.

#include "command.h"

#include <ZFormat>

#include <QtCore/qdatetime.h>
#include <QtCore/qregularexpression.h>

#include <cmath>
#include <limits>

#include <optional>

namespace
{
// Implements the format command: runFormat picks an entry of the actions table by its name and
// hands it the remaining arguments. The action's function builds a FormatAction, which owns the
// parser, the locale and the checks of the input, then parses, converts the values and prints what
// ZFormat returns. Options have to be added before parse(), and the parsed values may be read only
// after parse() has succeeded. Failing steps return false and leave the exit status in the
// caller's variable. The tables of Name entries pair a word of the command line with its enum
// value and also supply the help texts.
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

// The words are compared with case, so "K" is accepted and "k" is refused.
const Name<ZFormat::BinarySizeUnits> sizeUnitNames[] = {
    { "auto", ZFormat::UnitAutoDetect }, { "B", ZFormat::UnitByte },     { "K", ZFormat::UnitKiloByte },
    { "M", ZFormat::UnitMegaByte },      { "G", ZFormat::UnitGigaByte }, { "T", ZFormat::UnitTeraByte },
    { "P", ZFormat::UnitPetaByte },      { "E", ZFormat::UnitExaByte },  { "Z", ZFormat::UnitZettaByte },
    { "Y", ZFormat::UnitYottaByte },
};

// "auto" equals leaving the option out, while "none" asks for Unity, which is a choice of its own.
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

// A word missing from this table is no error, unlike in the other tables: runValue then passes the
// text itself on as the unit.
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

// The array is taken by reference so that its size N is deduced, and a table can grow without a
// count to update. The search is linear and exact; a word that is not found gives nullopt, which
// the caller has to tell apart from an enum value of 0.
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

// The help is built from the same table that lookup() searches, so a new entry shows up in both.
// For dialectNames the result is "default, iec, jedec, metric".
template<typename T, size_t N>
QString nameList(const Name<T> (&names)[N])
{
    QStringList list;
    for (const Name<T> &entry : names) {
        list.append(QString::fromLatin1(entry.name));
    }
    return list.join(QLatin1String(", "));
}

// The two-argument form of arg() fills both places in one pass. Chained calls would replace a "%2"
// that the user typed as part of the value.
QString invalidValue(const QString &option, const QString &value)
{
    return ZCommonsTool::tr("invalid value \"%1\" for --%2").arg(value, option);
}

// What every format action shares: the locale option and the one number.
class FormatAction
{
public:
    // The formatter starts with the system's locale and stays so unless parse() finds --locale.
    FormatAction(const QString &description, const QString &argument, const QString &argumentHelp)
        : m_locale(QStringLiteral("locale"), ZCommonsTool::tr("The locale to format with (default: the system's)."),
                   ZCommonsTool::tr("name"))
        , m_format(QLocale::system())
    {
        m_parser.setApplicationDescription(description);
        m_parser.addPositionalArgument(argument, argumentHelp);
        // Goes through addOptions() and not straight to the parser, so that "locale" is also
        // recorded as an option that takes a value.
        addOptions({ m_locale });
    }

    const QCommandLineParser &parser() const { return m_parser; }

    // Registers the options and remembers the names of those that take a value.
    // withNegativeNumbersLast() needs that list: an option added to the parser directly would lose
    // a value such as -1, which would be moved behind "--".
    void addOptions(const QList<QCommandLineOption> &options)
    {
        for (const QCommandLineOption &option : options) {
            // A flag has no value name, so the word that follows it is not taken for its value.
            if (!option.valueName().isEmpty()) {
                m_valueOptions += option.names();
            }
        }
        m_parser.addOptions(options);
    }

    // Parses the arguments; false when the caller must return *status.
    bool parse(const QStringList &arguments, int *status)
    {
        // The arguments are reordered first, because the parser would otherwise reject a negative
        // number as unknown options.
        if (!Tool::parse(m_parser, withNegativeNumbersLast(arguments), status)) {
            return false;
        }
        // This check is what lets argument() take the first entry without looking: constFirst()
        // needs a list that is not empty.
        if (m_parser.positionalArguments().size() != 1) {
            *status = Tool::fail(ZCommonsTool::tr("exactly one argument expected; see --help"));
            return false;
        }
        if (m_parser.isSet(m_locale)) {
            const QString name = m_parser.value(m_locale);
            const QLocale locale(name);
            // QLocale falls back to C for a name it does not know.
            if (locale.language() == QLocale::C && name != QLatin1String("C") && name != QLatin1String("POSIX")) {
                *status = Tool::fail(ZCommonsTool::tr("unknown locale \"%1\"").arg(name));
                return false;
            }
            // Replaced only once the name has been accepted. Callers have to fetch format() after
            // parse(), or they get the system's locale.
            m_format = ZFormat(locale);
        }
        return true;
    }

    // Requires a successful parse(), which ensures that there is exactly one positional argument.
    QString argument() const { return m_parser.positionalArguments().constFirst(); }

    const ZFormat &format() const { return m_format; }

    // The value of an option naming one entry of names, or the default.
    template<typename T, size_t N>
    bool namedValue(const QCommandLineOption &option, const Name<T> (&names)[N], T *value, int *status) const
    {
        // An absent option counts as success and leaves *value alone, so what the caller stored
        // there beforehand is the default.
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

    // As with namedValue(), an absent option leaves *value as it was. The default text held by the
    // option itself is not read here, so the caller's variable has to start with the same number.
    bool intValue(const QCommandLineOption &option, int *value, int *status) const
    {
        if (!m_parser.isSet(option)) {
            return true;
        }
        // The upper bound is the largest int because the result is narrowed to int below.
        const std::optional<qulonglong> number
            = Tool::wholeNumber(m_parser.value(option), 0, std::numeric_limits<int>::max(),
                                QLatin1String("--") + option.names().constFirst(), status);
        if (number) {
            *value = int(*number);
        }
        return number.has_value();
    }

    // Tells three kinds of bad input apart. "inf" and "nan" convert but are not finite, "1e999" is
    // written like a number but overflows, and "abc" is no number. *value is written even on
    // failure, so it may be used only when the result is true.
    bool doubleArgument(double *value, int *status) const
    {
        const QString text = argument();
        bool ok = false;
        *value = text.toDouble(&ok);
        if (ok && std::isfinite(*value)) {
            return true;
        }
        // Conversion succeeded, so the finite check must have failed.
        if (ok) {
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is not a finite number").arg(text));
        } else if (looksNumeric(text)) {
            // Both limits in the message come from this one constant, as the range of a double is
            // symmetric around zero.
            constexpr double largest = std::numeric_limits<double>::max();
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is out of range: give a number from %2 to %3")
                                     .arg(text, QString::number(-largest), QString::number(largest)));
        } else {
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is not a number").arg(text));
        }
        return false;
    }

    // Accepts the full range of quint64, the type that the duration functions are given here.
    // *value is written only on success.
    bool millisecondsArgument(quint64 *value, int *status) const
    {
        const std::optional<qulonglong> number
            = Tool::wholeNumber(argument(), 0, std::numeric_limits<quint64>::max(),
                                ZCommonsTool::tr("the duration in milliseconds"), status);
        if (number) {
            *value = *number;
        }
        return number.has_value();
    }

private:
    // Judges the form of the text and not its size, which is how doubleArgument() recognises an
    // overflow. "5.", ".5" and "1e999" match; ".", "0x10" and "1,000" do not.
    static bool looksNumeric(const QString &text)
    {
        static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
        return number.match(text).hasMatch();
    }

    // A negative number such as -2048 would read as the options -2, -0, -4
    // and -8: it is moved behind "--", where it counts as the argument. The
    // value of an option (--precision -1) stays where it is.
    QStringList withNegativeNumbersLast(const QStringList &arguments) const
    {
        // Only the start is tested, so "-5abc" also counts as a number here and is later reported
        // as a bad argument, not as an unknown option. The class includes the dot for "-.5", and
        // case is ignored for "-INF".
        static const QRegularExpression negative(QStringLiteral("^-([0-9.]|inf|nan)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QStringList options;
        QStringList positional;
        bool afterDashes = false;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString &argument = arguments.at(i);
            // Entry 0 is the command name that runFormat puts in front, and it has to stay first.
            // After a "--" the rest is positional, whatever it looks like.
            if (i == 0 || (!afterDashes && !negative.match(argument).hasMatch())) {
                // The user's "--" is dropped here and written again after the loop, so that
                // numbers found before it and words found after it share one separator.
                if (argument == QLatin1String("--")) {
                    afterDashes = true;
                    continue;
                }
                options.append(argument);
                // Cuts the dashes off to compare with the recorded names. "--precision=3" becomes
                // "precision=3", which is not in the list, so the next word is rightly not taken
                // as its value.
                const QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(2) : argument.mid(1);
                if (i > 0 && !afterDashes && argument.startsWith(QLatin1Char('-')) && m_valueOptions.contains(name)
                    && i + 1 < arguments.size()) {
                    // Stepping i here keeps the value from being tested as a negative number. For
                    // example "size -2048 --precision -1" becomes "size --precision -1 -- -2048".
                    options.append(arguments.at(++i));
                }
                continue;
            }
            positional.append(argument);
        }
        // Without a "--" from the user and without a negative number the list is returned in its
        // old order, and a plain 2048 stays among the options.
        if (afterDashes || !positional.isEmpty()) {
            options.append(QStringLiteral("--"));
        }
        return options + positional;
    }

    QCommandLineParser m_parser;
    QCommandLineOption m_locale;
    // Names without dashes, filled by addOptions() and read by withNegativeNumbersLast().
    QStringList m_valueOptions;
    ZFormat m_format;
};

// defaultValue is what the parser would return for an absent option, but intValue() does not ask
// for it then. Callers repeat the same number in their int variable, and the two have to be
// changed together.
QCommandLineOption precisionOption(const QString &defaultValue)
{
    QCommandLineOption option(QStringLiteral("precision"), ZCommonsTool::tr("Decimal places."), ZCommonsTool::tr("N"),
                              defaultValue);
    return option;
}

int runSize(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a size in bytes."), QStringLiteral("BYTES"),
                        ZCommonsTool::tr("The size in bytes."));
    const QCommandLineOption dialect(QStringLiteral("dialect"),
                                     ZCommonsTool::tr("Units: %1.").arg(nameList(dialectNames)),
                                     ZCommonsTool::tr("dialect"));
    const QCommandLineOption unit(QStringLiteral("unit"), ZCommonsTool::tr("Unit: %1.").arg(nameList(sizeUnitNames)),
                                  ZCommonsTool::tr("unit"));
    const QCommandLineOption precision = precisionOption(QStringLiteral("1"));
    action.addOptions({ dialect, unit, precision });
    int status = 0;
    double size = 0;
    // The starting values of these variables are the defaults, since the checks below leave them
    // alone when an option is absent.
    auto dialectValue = ZFormat::DefaultBinaryDialect;
    auto unitValue = ZFormat::UnitAutoDetect;
    int precisionValue = 1;
    // parse() has to come first, as the other calls read the parsed options. The chain stops at
    // the first failure, so status belongs to that one and a single error is reported.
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
    FormatAction action(ZCommonsTool::tr("Formats a value with a unit and a prefix."), QStringLiteral("VALUE"),
                        ZCommonsTool::tr("The value."));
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
    action.addOptions({ unit, prefix, dialect, precision });
    int status = 0;
    double value = 0;
    auto prefixValue = ZFormat::AutoAdjust;
    // Leaving out --dialect means metric here. That differs from "--dialect default", which
    // selects DefaultBinaryDialect, the starting value in runSize.
    auto dialectValue = ZFormat::MetricBinaryDialect;
    int precisionValue = 1;
    if (!action.parse(arguments, &status) || !action.doubleArgument(&value, &status)
        || !action.namedValue(prefix, prefixNames, &prefixValue, &status)
        || !action.namedValue(dialect, dialectNames, &dialectValue, &status)
        || !action.intValue(precision, &precisionValue, &status)) {
        return status;
    }
    const ZFormat format = action.format();
    // Without --unit this is empty, lookup() finds nothing, and the overload for free text gets an
    // empty unit. "Meter" takes that path too, because only the lower-case "meter" is in the
    // table.
    const QString unitText = action.parser().value(unit);
    const std::optional<ZFormat::Unit> knownUnit = lookup(unitNames, unitText);
    QString text = knownUnit ? format.formatValue(value, *knownUnit, precisionValue, prefixValue, dialectValue)
                             : format.formatValue(value, unitText, precisionValue, prefixValue, dialectValue);
    // Without a unit the library leaves the space before it.
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    Tool::out(text);
    return 0;
}

int runDuration(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a duration in clock form."), QStringLiteral("MSECS"),
                        ZCommonsTool::tr("The duration in milliseconds."));
    const QCommandLineOption initial(QStringLiteral("initial"), ZCommonsTool::tr("Write unit letters (1h02m03s)."));
    const QCommandLineOption milliseconds(QStringLiteral("milliseconds"), ZCommonsTool::tr("Show milliseconds."));
    const QCommandLineOption hideSeconds(QStringLiteral("hide-seconds"), ZCommonsTool::tr("Hide the seconds."));
    const QCommandLineOption foldHours(QStringLiteral("fold-hours"), ZCommonsTool::tr("Count the hours as minutes."));
    action.addOptions({ initial, milliseconds, hideSeconds, foldHours });
    int status = 0;
    quint64 msecs = 0;
    if (!action.parse(arguments, &status) || !action.millisecondsArgument(&msecs, &status)) {
        return status;
    }
    // The set starts empty, and setFlag() with false leaves a flag cleared. The four switches are
    // independent, so combinations are passed on as given.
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
                        QStringLiteral("MSECS"), ZCommonsTool::tr("The duration in milliseconds."));
    const QCommandLineOption precision = precisionOption(QStringLiteral("2"));
    action.addOptions({ precision });
    int status = 0;
    quint64 msecs = 0;
    // The same 2 as in the option above, because this variable is what counts when --precision is
    // absent.
    int places = 2;
    if (!action.parse(arguments, &status) || !action.millisecondsArgument(&msecs, &status)
        || !action.intValue(precision, &places, &status)) {
        return status;
    }
    Tool::out(action.format().formatDecimalDuration(msecs, places));
    return 0;
}

// Adds no options of its own; --locale is still there because the constructor of FormatAction
// registers it.
int runSpellout(const QStringList &arguments)
{
    FormatAction action(ZCommonsTool::tr("Formats a duration in words."), QStringLiteral("MSECS"),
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
    FormatAction action(ZCommonsTool::tr("Formats a date or a date and time relative to now."), QStringLiteral("DATE"),
                        ZCommonsTool::tr("An ISO 8601 date (2024-05-17) or local date and time (2024-05-17T10:30)."));
    const QCommandLineOption formatType(
        QStringLiteral("format"), ZCommonsTool::tr("Date format: %1 (default: short).").arg(nameList(dateFormatNames)),
        ZCommonsTool::tr("format"));
    action.addOptions({ formatType });
    int status = 0;
    // Has to agree with the default that the help text above names.
    auto formatValue = QLocale::ShortFormat;
    if (!action.parse(arguments, &status) || !action.namedValue(formatType, dateFormatNames, &formatValue, &status)) {
        return status;
    }
    const QString text = action.argument();
    // The letter T decides between the two forms: "2024-05-17T10:30" is read as a date and time,
    // "2024-05-17" as a date. Text with a T that cannot be read is an error and is not tried again
    // as a plain date.
    if (text.contains(QLatin1Char('T'))) {
        // A text without an offset from UTC is taken as local time.
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
        if (!dateTime.isValid()) {
            return Tool::fail(ZCommonsTool::tr("\"%1\" is not a date and time").arg(text));
        }
        Tool::out(action.format().formatRelativeDateTime(dateTime, formatValue));
        return 0;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Also catches days that do not exist, such as 2024-02-30.
    if (!date.isValid()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a date").arg(text));
    }
    Tool::out(action.format().formatRelativeDate(date, formatValue));
    return 0;
}

// run gets a list that starts with the command and action names joined in one entry, followed by
// the action's own arguments.
struct Action {
    const char *name;
    const char *summary; // the action's description, marked for translation
    int (*run)(const QStringList &arguments);
};

// The order here is the order in the usage line and in the help. The summaries repeat the
// descriptions that the functions give to FormatAction, so a change of wording belongs in both
// places.
const Action actions[] = {
    { "size", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a size in bytes."), runSize },
    { "value", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a value with a unit and a prefix."), runValue },
    { "duration", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a duration in clock form."), runDuration },
    { "decimal", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a duration as a decimal amount of its largest unit."),
      runDecimal },
    { "spellout", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a duration in words."), runSpellout },
    { "date", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a date or a date and time relative to now."), runDate },
};

int runFormat(const QStringList &arguments)
{
    // value() gives an empty string when no action was typed, where at() would read past the end.
    // The empty case is handled further down.
    const QString action = arguments.value(1);
    QStringList names;
    for (const Action &entry : actions) {
        if (action == QLatin1String(entry.name)) {
            QStringList rest = arguments.mid(2);
            // Joins the action to the command name, so that the action's parser sees it as the
            // program name. With P as the first entry, "P", "size", "2048" becomes "P size",
            // "2048".
            rest.prepend(arguments.constFirst() + QLatin1Char(' ') + action);
            return entry.run(rest);
        }
        // By the time the loop ends without a match, this holds the full list for the usage text.
        names.append(QLatin1String(entry.name));
    }
    const QString usage
        = ZCommonsTool::tr("usage: zcommons format %1 ... (each with --help)").arg(names.join(QLatin1Char('|')));
    // Help is written by hand because no parser exists at this level. It is reached only when
    // --help stands in place of the action; after an action the same word goes to that action's
    // parser.
    if (action == QLatin1String("--help") || action == QLatin1String("-h")) {
        Tool::out(
            QCommandLineParser::tr("Usage: %1").arg(arguments.constFirst() + QLatin1String(" ACTION [options] VALUE")));
        Tool::out(ZCommonsTool::tr("Formats sizes, values, durations and dates for people to read."));
        Tool::out(QString());
        Tool::out(ZCommonsTool::tr("Actions:"));
        for (const Action &entry : actions) {
            // Ten columns leave at least two spaces after the longest names, "duration" and
            // "spellout" with eight letters. A name of ten letters or more would touch its
            // summary.
            Tool::out(QLatin1String("  ") + QString::fromLatin1(entry.name).leftJustified(10)
                      + ZCommonsTool::tr(entry.summary));
        }
        Tool::out(QString());
        Tool::out(ZCommonsTool::tr("\"%1 ACTION --help\" shows the options of an action.").arg(arguments.constFirst()));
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
