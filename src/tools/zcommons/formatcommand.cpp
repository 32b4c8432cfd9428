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
// Turns one argument into readable text, with an action for each sort of value. Static tables pair
// the words a user types with library enum values, and serve both the help texts and the parsing.
// Each run function builds a FormatAction over the parsed command line, calls check() first to
// settle the argument count and the locale, then reads its values and prints what the ZFormat call
// returns. The readers return false on failure and leave the exit status in a variable that the
// run function returns.
template<typename T>
struct Name {
    const char *name;
    T value;
};

// The order of the entries is the order in which nameList() shows them in the help, so a new entry
// appears there and is accepted by lookup() without further changes.
const Name<ZFormat::BinaryUnitDialect> dialectNames[] = {
    { "default", ZFormat::DefaultBinaryDialect },
    { "iec", ZFormat::IECBinaryDialect },
    { "jedec", ZFormat::JEDECBinaryDialect },
    { "metric", ZFormat::MetricBinaryDialect },
};

// The words are matched with their case: M is found, m is not.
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

// A word outside this table is still usable as a unit, because runValue() hands it to the library
// as plain text.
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

// N is deduced from the array, so the tables need no end marker. An empty result leaves the
// meaning of an unknown word to the caller: namedValue() reports an error, runValue() takes the
// word as free text.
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
    // Table order is kept, so dateFormatNames gives "long, short, narrow".
    QStringList list;
    for (const Name<T> &entry : names) {
        list.append(QString::fromLatin1(entry.name));
    }
    return list.join(QLatin1String(", "));
}

QString invalidValue(const QString &option, const QString &value)
{
    // Both texts go into one arg() call, which fills the places in a single pass. With two chained
    // calls, a value that itself contains %2 would have the option name put into it.
    return ZCommonsTool::tr("invalid value \"%1\" for --%2").arg(value, option);
}

// The largest number of decimal places: a double holds no more significant
// digits than this, and more would only print noise.
constexpr qulonglong maxPrecision = 16;

// No default value is set, so check() asks isSet() and otherwise keeps the format made from the
// system locale.
QCommandLineOption localeOption()
{
    return { QStringLiteral("locale"), ZCommonsTool::tr("The locale to format with (default: the system's)."),
             QStringLiteral("LOCALE") };
}

// The default is text because the parser returns it from value() when the option is absent, and
// precision() then reads it like typed input.
QCommandLineOption precisionOption(const QString &defaultValue)
{
    return { QStringLiteral("precision"), ZCommonsTool::tr("Decimal places, from 0 to %1.").arg(maxPrecision),
             QStringLiteral("N"), defaultValue };
}

// The usage of an action: its description, the locale option and the
// others, and its one argument.
CommandUsage actionUsage(const QString &description, const QString &argument, const QString &argumentHelp,
                         const QList<QCommandLineOption> &options = {})
{
    // The locale option is put into a list of its own first so that it precedes the action's
    // options in the help.
    return { description,
             QList<QCommandLineOption>{ localeOption() } + options,
             { { argument, argumentHelp, QString() } } };
}

// What every format action does with its parsed arguments: the one
// argument, the locale and the values of the options.
class FormatAction
{
public:
    // The parser is kept by reference and must outlive this object. The format starts with the
    // system locale and is replaced in check() when another one is asked for.
    explicit FormatAction(const QCommandLineParser &parser)
        : m_parser(parser)
        , m_format(QLocale::system())
    { }

    const QCommandLineParser &parser() const { return m_parser; }

    // Checks the argument count and the locale; false when the caller must
    // return *status.
    bool check(int *status)
    {
        // This count is what makes argument() valid afterwards, since constFirst() must not be
        // called on an empty list. Two arguments are refused as well, so an unquoted text with a
        // space fails instead of losing its second half.
        if (m_parser.positionalArguments().size() != 1) {
            *status = Tool::fail(ZCommonsTool::tr("exactly one argument expected; see --help"));
            return false;
        }
        if (m_parser.isSet(QStringLiteral("locale"))) {
            // C and POSIX are exempt from the fallback test below because for them the C locale is
            // the wanted answer.
            const QString name = m_parser.value(QStringLiteral("locale"));
            const QLocale locale(name);
            // QLocale falls back to C for a name it does not know.
            if (locale.language() == QLocale::C && name != QLatin1String("C") && name != QLatin1String("POSIX")) {
                *status = Tool::fail(ZCommonsTool::tr("unknown locale \"%1\"").arg(name));
                return false;
            }
            m_format = ZFormat(locale);
        }
        return true;
    }

    // Call this after check() has returned true.
    QString argument() const { return m_parser.positionalArguments().constFirst(); }

    // Before check() this is still the system locale's format, even when the locale option was
    // given.
    const ZFormat &format() const { return m_format; }

    // The value of the option @p option naming one entry of names, or the default.
    template<typename T, size_t N>
    bool namedValue(const QString &option, const Name<T> (&names)[N], T *value, int *status) const
    {
        // An absent option counts as success and leaves *value alone, so the caller's initial
        // value is the default.
        if (!m_parser.isSet(option)) {
            return true;
        }
        // An option given with an empty value does count as set, and fails because no table has an
        // empty name.
        const QString text = m_parser.value(option);
        const std::optional<T> found = lookup(names, text);
        if (!found) {
            *status = Tool::fail(invalidValue(option, text));
            return false;
        }
        *value = *found;
        return true;
    }

    // There is no isSet() test here: without the option, value() yields the default from
    // precisionOption(). An action that calls this must therefore list that option in its usage.
    // *value changes on success alone.
    bool precision(int *value, int *status) const
    {
        const std::optional<qulonglong> number = Tool::wholeNumber(m_parser.value(QStringLiteral("precision")), 0,
                                                                   maxPrecision, QStringLiteral("--precision"), status);
        // The upper limit passed above is 16, so the narrowing to int loses nothing.
        if (number) {
            *value = int(*number);
        }
        return number.has_value();
    }

    // Three kinds of bad input get their own messages. The word inf converts but is not finite,
    // 1e999 fails to convert though it is written as a number and so is out of range, and abc is
    // no number at all.
    bool doubleArgument(double *value, int *status) const
    {
        const QString text = argument();
        bool ok = false;
        *value = text.toDouble(&ok);
        if (ok && std::isfinite(*value)) {
            return true;
        }
        if (ok) {
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is not a finite number").arg(text));
        } else if (looksNumeric(text)) {
            // The range of a double is symmetric, so -largest is its lowest value; min() would
            // give the smallest positive normal number instead.
            constexpr double largest = std::numeric_limits<double>::max();
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is out of range: give a number from %2 to %3")
                                     .arg(text, QString::number(-largest), QString::number(largest)));
        } else {
            *status = Tool::fail(ZCommonsTool::tr("\"%1\" is not a number").arg(text));
        }
        return false;
    }

    // Durations are read as whole numbers and not through doubleArgument(), because a double
    // cannot hold every 64-bit integer exactly.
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
    static bool looksNumeric(const QString &text)
    {
        // Being static, the expression is built on the first call and reused.
        static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
        return number.match(text).hasMatch();
    }

    // Not owned; the run functions receive the parser from their caller and keep the FormatAction
    // as a local, which ends before the parser does.
    const QCommandLineParser &m_parser;
    ZFormat m_format;
};

// The lists of words in the help come from the same tables that runSize() searches, so the two
// cannot drift apart.
CommandUsage sizeUsage()
{
    return actionUsage(ZCommonsTool::tr("Formats a size in bytes."), QStringLiteral("BYTES"),
                       ZCommonsTool::tr("The size in bytes."),
                       { { QStringLiteral("dialect"), ZCommonsTool::tr("Units: %1.").arg(nameList(dialectNames)),
                           QStringLiteral("DIALECT") },
                         { QStringLiteral("unit"), ZCommonsTool::tr("Unit: %1.").arg(nameList(sizeUnitNames)),
                           QStringLiteral("UNIT") },
                         precisionOption(QStringLiteral("1")) });
}

int runSize(const QCommandLineParser &parser)
{
    FormatAction action(parser);
    int status = 0;
    double size = 0;
    auto dialectValue = ZFormat::DefaultBinaryDialect;
    auto unitValue = ZFormat::UnitAutoDetect;
    int precisionValue = 1;
    // The chain stops at the first failure, so one error is reported and status holds that
    // reader's value. check() has to come first because doubleArgument() takes the argument
    // without counting again.
    if (!action.check(&status) || !action.doubleArgument(&size, &status)
        || !action.namedValue(QStringLiteral("dialect"), dialectNames, &dialectValue, &status)
        || !action.namedValue(QStringLiteral("unit"), sizeUnitNames, &unitValue, &status)
        || !action.precision(&precisionValue, &status)) {
        return status;
    }
    Tool::out(action.format().formatByteSize(size, precisionValue, dialectValue, unitValue));
    return 0;
}

// The unit option accepts free text, while an unknown prefix or dialect is an error.
CommandUsage valueUsage()
{
    return actionUsage(
        ZCommonsTool::tr("Formats a value with a unit and a prefix."), QStringLiteral("VALUE"),
        ZCommonsTool::tr("The value."),
        { { QStringLiteral("unit"), ZCommonsTool::tr("Unit: %1, or any other text.").arg(nameList(unitNames)),
            QStringLiteral("UNIT") },
          { QStringLiteral("prefix"), ZCommonsTool::tr("Prefix: %1.").arg(nameList(prefixNames)),
            QStringLiteral("PREFIX") },
          { QStringLiteral("dialect"), ZCommonsTool::tr("Prefixes: %1 (default: metric).").arg(nameList(dialectNames)),
            QStringLiteral("DIALECT") },
          precisionOption(QStringLiteral("1")) });
}

int runValue(const QCommandLineParser &parser)
{
    FormatAction action(parser);
    int status = 0;
    double value = 0;
    auto prefixValue = ZFormat::AutoAdjust;
    // The starting dialect is metric here, unlike in runSize(), and must agree with the default
    // named in the help.
    auto dialectValue = ZFormat::MetricBinaryDialect;
    int precisionValue = 1;
    if (!action.check(&status) || !action.doubleArgument(&value, &status)
        || !action.namedValue(QStringLiteral("prefix"), prefixNames, &prefixValue, &status)
        || !action.namedValue(QStringLiteral("dialect"), dialectNames, &dialectValue, &status)
        || !action.precision(&precisionValue, &status)) {
        return status;
    }
    const ZFormat format = action.format();
    const QString unitText = parser.value(QStringLiteral("unit"));
    // The words meter and hertz become enum values. Another text, such as parsec, is passed on as
    // typed, and so is the empty text that value() gives when the option is absent.
    const std::optional<ZFormat::Unit> knownUnit = lookup(unitNames, unitText);
    QString text = knownUnit ? format.formatValue(value, *knownUnit, precisionValue, prefixValue, dialectValue)
                             : format.formatValue(value, unitText, precisionValue, prefixValue, dialectValue);
    // Without a unit the library leaves the space before it.
    while (text.endsWith(QLatin1Char(' '))) {
        // The loop removes every trailing space and ends on an empty text, for which endsWith() is
        // false.
        text.chop(1);
    }
    Tool::out(text);
    return 0;
}

// These options have no value name, so the parser treats them as switches and runDuration() asks
// whether each is set.
CommandUsage durationUsage()
{
    return actionUsage(ZCommonsTool::tr("Formats a duration in clock form."), QStringLiteral("MSECS"),
                       ZCommonsTool::tr("The duration in milliseconds."),
                       { { QStringLiteral("initial"), ZCommonsTool::tr("Write unit letters (1h02m03s).") },
                         { QStringLiteral("milliseconds"), ZCommonsTool::tr("Show milliseconds.") },
                         { QStringLiteral("hide-seconds"), ZCommonsTool::tr("Hide the seconds.") },
                         { QStringLiteral("fold-hours"), ZCommonsTool::tr("Count the hours as minutes.") } });
}

int runDuration(const QCommandLineParser &parser)
{
    FormatAction action(parser);
    int status = 0;
    quint64 msecs = 0;
    if (!action.check(&status) || !action.millisecondsArgument(&msecs, &status)) {
        return status;
    }
    // The set starts empty and each switch controls its own flag, so the switches can be combined,
    // and without them the library gets no flags.
    ZFormat::DurationFormatOptions options;
    options.setFlag(ZFormat::InitialDuration, parser.isSet(QStringLiteral("initial")));
    options.setFlag(ZFormat::ShowMilliseconds, parser.isSet(QStringLiteral("milliseconds")));
    options.setFlag(ZFormat::HideSeconds, parser.isSet(QStringLiteral("hide-seconds")));
    options.setFlag(ZFormat::FoldHours, parser.isSet(QStringLiteral("fold-hours")));
    Tool::out(action.format().formatDuration(msecs, options));
    return 0;
}

CommandUsage decimalUsage()
{
    return actionUsage(ZCommonsTool::tr("Formats a duration as a decimal amount of its largest unit."),
                       QStringLiteral("MSECS"), ZCommonsTool::tr("The duration in milliseconds."),
                       { precisionOption(QStringLiteral("2")) });
}

// The initial 2 is overwritten by precision(), which reads the default "2" from the usage when the
// option is absent. Change the default in decimalUsage(), as a change here would have no effect.
int runDecimal(const QCommandLineParser &parser)
{
    FormatAction action(parser);
    int status = 0;
    quint64 msecs = 0;
    int places = 2;
    if (!action.check(&status) || !action.millisecondsArgument(&msecs, &status)
        || !action.precision(&places, &status)) {
        return status;
    }
    Tool::out(action.format().formatDecimalDuration(msecs, places));
    return 0;
}

CommandUsage spelloutUsage()
{
    // With no further options given, the locale option is the sole one of this action.
    return actionUsage(ZCommonsTool::tr("Formats a duration in words."), QStringLiteral("MSECS"),
                       ZCommonsTool::tr("The duration in milliseconds."));
}

int runSpellout(const QCommandLineParser &parser)
{
    FormatAction action(parser);
    int status = 0;
    quint64 msecs = 0;
    if (!action.check(&status) || !action.millisecondsArgument(&msecs, &status)) {
        return status;
    }
    Tool::out(action.format().formatSpelloutDuration(msecs));
    return 0;
}

CommandUsage dateUsage()
{
    return actionUsage(ZCommonsTool::tr("Formats a date or a date and time relative to now."), QStringLiteral("DATE"),
                       ZCommonsTool::tr("An ISO 8601 date (2024-05-17) or local date and time (2024-05-17T10:30)."),
                       { { QStringLiteral("format"),
                           ZCommonsTool::tr("Date format: %1 (default: short).").arg(nameList(dateFormatNames)),
                           QStringLiteral("FORMAT") } });
}

// A capital T in the argument decides how it is read: 2024-05-17T10:30 becomes a date and time,
// 2024-05-17 a plain date. The two go to different library calls, so a date alone is not treated
// as midnight of that day.
int runDate(const QCommandLineParser &parser)
{
    FormatAction action(parser);
    int status = 0;
    auto formatValue = QLocale::ShortFormat;
    if (!action.check(&status)
        || !action.namedValue(QStringLiteral("format"), dateFormatNames, &formatValue, &status)) {
        return status;
    }
    const QString text = action.argument();
    if (text.contains(QLatin1Char('T'))) {
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
        // A text of the right shape can still be invalid, for example with month 13, and is
        // refused before formatting.
        if (!dateTime.isValid()) {
            return Tool::fail(ZCommonsTool::tr("\"%1\" is not a date and time").arg(text));
        }
        Tool::out(action.format().formatRelativeDateTime(dateTime, formatValue));
        return 0;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Any text without a T ends up here, so a stray word is reported as not being a date.
    if (!date.isValid()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a date").arg(text));
    }
    Tool::out(action.format().formatRelativeDate(date, formatValue));
    return 0;
}

// This describes the command itself, as distinct from its actions, which bring their own usage
// functions.
CommandUsage formatUsage()
{
    return { ZCommonsTool::tr("Formats sizes, values, durations and dates for people to read."),
             {},
             { { QStringLiteral("VALUE"), ZCommonsTool::tr("The value to format."), QString() } } };
}
} // namespace

// The null pointer stands where other commands give a run function, since the work lies in the
// actions. Each action pairs the usage that defines its options with the function that reads them,
// so an option name changed in one must change in the other. The order of the actions is the order
// in which the completion and Docs::entries() list them. QT_TRANSLATE_NOOP just marks a text for
// translation and leaves it untranslated in the table.
ZCOMMONS_REGISTER_COMMAND(
    format, "format",
    QT_TRANSLATE_NOOP("ZCommonsTool", "Formats sizes, values, durations and dates for people to read."), formatUsage,
    nullptr, {},
    { { "size", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a size in bytes."), sizeUsage, runSize },
      { "value", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a value with a unit and a prefix."), valueUsage, runValue },
      { "duration", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a duration in clock form."), durationUsage,
        runDuration },
      { "decimal", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a duration as a decimal amount of its largest unit."),
        decimalUsage, runDecimal },
      { "spellout", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a duration in words."), spelloutUsage, runSpellout },
      { "date", QT_TRANSLATE_NOOP("ZCommonsTool", "Formats a date or a date and time relative to now."), dateUsage,
        runDate } },
    QT_TRANSLATE_NOOP("ZCommonsTool", "unknown format action \"%1\"; %2"));
