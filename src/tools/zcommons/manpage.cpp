// The manual page zcommons(1): the tool's help and every command's, in roff.

#include "docs.h"

#include <ZCommons>

namespace
{
// @p text as roff text on one or more input lines: backslashes and dashes
// are escaped (a dash stays a dash in every output, as options need), other
// than ASCII is written as a named code point so the page reads the same in
// any encoding, and no line starts with a control character ('.' or '\'').
QString roff(const QString &text)
{
    QStringList lines;
    // Each line of the text is escaped by itself, because the check for a leading control
    // character applies to every input line.
    for (const QString &line : text.split(u'\n')) {
        QString escaped;
        // Leading spaces are trimmed because roff would break the line and indent at them. Going
        // through UCS-4 keeps a character beyond U+FFFF whole instead of as two surrogates, so
        // U+1F600 becomes \[u1F600].
        for (const char32_t c : line.trimmed().toUcs4()) {
            if (c == U'\\') {
                escaped += QLatin1String("\\e");
            } else if (c == U'-') {
                escaped += QLatin1String("\\-");
            } else if (c < 0x20) {
                // A tab or other control character inside the line becomes a plain space.
                escaped += u' ';
            } else if (c > 0x7e) {
                // The name needs at least four upper-case hexadecimal digits, hence the padding:
                // U+00E9 is written \[u00E9].
                escaped
                    += QLatin1String("\\[u") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u']';
            } else {
                escaped += QChar(char16_t(c));
            }
        }
        if (escaped.startsWith(u'.') || escaped.startsWith(u'\'')) {
            // \& prints nothing and takes no width, but it moves the dot or quote away from the
            // start of the line. ".config" would otherwise be read as a request and vanish from
            // the page.
            escaped.prepend(QLatin1String("\\&"));
        }
        lines.append(escaped);
    }
    // roff fills consecutive input lines into one paragraph, so .br keeps each line break of the
    // text.
    return lines.join(QLatin1String("\n.br\n"));
}

// @p text as the quoted argument of a macro (.SS, .TH).
QString macroArgument(const QString &text)
{
    // The quotes keep several words together as one argument, and a quote inside would end it
    // early. The replacement comes after roff(), which would otherwise turn the backslash of \(dq
    // into \e.
    return u'"' + roff(text).replace(u'"', QLatin1String("\\(dq")) + u'"';
}

// Returns finished roff, to be passed to raw() and not text(), which would escape the font
// changes. The closing \fR returns to roman rather than to the font before, so these calls do not
// nest.
QString bold(const QString &text)
{
    return QLatin1String("\\fB") + roff(text) + QLatin1String("\\fR");
}

QString italic(const QString &text)
{
    return QLatin1String("\\fI") + roff(text) + QLatin1String("\\fR");
}

// An option's names in bold, then its value's placeholder in italics.
QString optionTag(const QStringList &names, const QString &valueName)
{
    // The names -h and --help come out as two bold words with a roman comma between them. The
    // result is roff already and goes out unescaped as an item's tag.
    QStringList tags;
    for (const QString &name : names) {
        tags.append(bold(name));
    }
    QString tag = tags.join(QLatin1String(", "));
    if (!valueName.isEmpty()) {
        tag += u' ' + italic(valueName);
    }
    return tag;
}

// Collects the page as one string to which each method adds complete lines, so that a macro starts
// at the beginning of a line as roff demands. text() and the descriptions take plain text and
// escape it; raw() and the tags take finished roff.
class Page
{
public:
    // The arguments are written as they are, so free text or several words meant as one argument
    // must go through macroArgument first. Without arguments only the name is written, as for the
    // .PD that restores the default spacing.
    void macro(const QString &name, const QString &arguments = QString())
    {
        m_text += u'.' + name + (arguments.isEmpty() ? QString() : u' ' + arguments) + u'\n';
    }
    // A line of text that is already roff.
    void raw(const QString &line) { m_text += line + u'\n'; }
    void text(const QString &text) { raw(roff(text)); }
    void item(const QString &tag, const QString &description)
    {
        // .TP takes the next input line as the tag and indents what follows, so the tag has to fit
        // on a single line.
        macro(QStringLiteral("TP"));
        raw(tag);
        text(description);
    }
    // A sub-heading within a command's part ("Options:").
    void label(const QString &label)
    {
        macro(QStringLiteral("PP"));
        raw(bold(label));
    }
    // The usage line with the name the user types in bold.
    void usage(const QString &line, const QString &name)
    {
        macro(QStringLiteral("PP"));
        // The rest of the line begins with a space that roff() trims away, so one is added by
        // hand. "zcommons html [options]" becomes the bold name, a space and "[options]".
        if (line.startsWith(name)) {
            raw(bold(name) + u' ' + roff(line.mid(name.size())));
        } else {
            text(line);
        }
    }
    QString result() const { return m_text; }

private:
    QString m_text;
};

// Writes one command as a subsection: heading, usage line and description, then either its actions
// or its options, arguments and exit statuses.
void writeCommand(Page &page, const Docs::Entry &entry)
{
    const Command &command = *entry.command;
    const CommandUsage usage = command.usage();
    page.macro(QStringLiteral("SS"), macroArgument(entry.fullName));
    page.usage(Docs::usageLine(entry), entry.fullName);
    page.macro(QStringLiteral("PP"));
    page.text(usage.description);

    if (!command.actions.empty()) {
        page.label(ZCommonsTool::tr("Actions:"));
        // Sets the distance between items to zero for a compact list. The bare .PD after the loop
        // must follow, or the rest of the page would be set just as tightly.
        page.macro(QStringLiteral("PD"), QStringLiteral("0"));
        for (const Command &action : command.actions) {
            page.item(bold(QLatin1String(action.name)), ZCommonsTool::tr(action.summary));
        }
        page.macro(QStringLiteral("PD"));
        page.macro(QStringLiteral("PP"));
        page.text(ZCommonsTool::tr("\"%1 ACTION --help\" shows the options of an action.").arg(entry.fullName));
        // A command with actions ends here, without options, arguments or exit statuses; the
        // sentence above points to the help of the action instead.
        return;
    }

    // Translated in the context of Qt's parser, so the heading uses the same words as Qt's own
    // help output.
    page.label(QCommandLineParser::tr("Options:"));
    for (const QCommandLineOption &option : Docs::options(command)) {
        page.item(optionTag(Docs::dashedNames(option), option.valueName()), option.description());
    }
    if (!usage.arguments.isEmpty()) {
        page.label(QCommandLineParser::tr("Arguments:"));
        for (const CommandArgument &argument : usage.arguments) {
            page.item(italic(argument.name), argument.description);
        }
    }
    page.label(ZCommonsTool::tr("Exit status:"));
    page.macro(QStringLiteral("PD"), QStringLiteral("0"));
    // A command can give a status its own meaning, as fuzzy does for 1 when no line matches, so
    // the list is asked for each command.
    for (const ExitStatus &status : Tool::exitStatuses(command)) {
        page.item(bold(QString::number(status.code)), ZCommonsTool::tr(status.meaning));
    }
    page.macro(QStringLiteral("PD"));
}

// What the tool reads from its environment, and which files it reads or
// writes, beyond the arguments of its commands.
const char *const environment[][2] = {
    { "LANG, LC_ALL, LC_MESSAGES, LANGUAGE",
      "The language of the messages and of the help, and the locale that format uses without --locale." },
    { "QT_LOGGING_RULES",
      "When set, the library's own log messages reach standard error beside the tool's reports; without it the tool "
      "keeps them back." },
    { "ZDIRWATCH_METHOD", "How watch observes paths without --method: Stat polls, anything else asks the kernel." },
    { "XDG_CACHE_HOME", "Where cache finds and creates shared data caches (default ~/.cache)." },
    { "XDG_DATA_HOME", "Where stale-files finds auto-save files (default ~/.local/share)." },
    { "XDG_CONFIG_HOME, XDG_CONFIG_DIRS",
      "Where the settings file zavoglobals (the default units of format size) is looked up (default ~/.config, then "
      "/etc/xdg); XDG_CONFIG_HOME also holds the network_mounts settings that fstype reads." },
    { "XDG_DATA_DIRS", "Where the message catalogues are looked up, before the data directory beside the library." },
    { "QT_PLUGIN_PATH", "More directories in which plugins looks for plug-ins." },
    { "PATH", "Where run looks for a command given without a directory." },
};

// Pairs of path and description in plain text: manPage escapes both, so roff written here would
// show up literally.
const char *const files[][2] = {
    { "$XDG_CACHE_HOME/NAME.zcache", "The shared data cache NAME, readable by its owner only." },
    { "$XDG_DATA_HOME/stalefiles/APPNAME/", "The auto-save files of the application APPNAME, each beside its lock." },
    { "$XDG_CONFIG_HOME/zavoglobals, $XDG_CONFIG_HOME/network_mounts", "The settings of units and of network mounts." },
    { "/etc/os-release, /usr/lib/os-release", "The operating system's identification, for info and os-release." },
    { "/proc", "The processes (ps, info) and the memory figures (/proc/meminfo)." },
    { "/etc/passwd, /etc/group", "The accounts and groups that user shows, through the system's database." },
    { "share/locale/LANGUAGE/LC_MESSAGES/zcommons6_qt.qm",
      "The message catalogues, below each data directory and beside the library." },
};

// The separator must stay a comma and one space, at which manPage splits, and each entry needs its
// section in parentheses.
const char *const seeAlso = "env(1), timeout(1), ps(1), lsof(8), os-release(5), proc(5), environ(7)";
} // namespace

QString Docs::manPage()
{
    Page page;
    const ToolHelp help = toolHelp();
    // A roff comment, which has to go out raw, as text() would escape its backslash and print the
    // line.
    page.raw(QStringLiteral(".\\\" The manual page of zcommons, written from its help when it was built."));
    page.macro(QStringLiteral("TH"),
               QLatin1String("ZCOMMONS 1 \"\" ")
                   + macroArgument(QLatin1String("ZW6Commons ") + ZCommons::versionString())
                   + QLatin1String(" \"User Commands\""));
    // Option names and paths read better unbroken.
    page.macro(QStringLiteral("nh"));

    page.macro(QStringLiteral("SH"), QStringLiteral("NAME"));
    // value(0) gives an empty string when there are no paragraphs; the test for empty below then
    // keeps at(0) within bounds.
    QString summary = help.paragraphs.value(0);
    if (summary.endsWith(u'.')) {
        summary.chop(1);
    }
    if (!summary.isEmpty()) {
        // NAME entries are by custom a phrase and not a sentence, so "Uses the library." becomes
        // "uses the library".
        summary[0] = summary.at(0).toLower();
    }
    // Index tools such as mandb look for this form, the name, an escaped dash and a summary on one
    // line.
    page.raw(QLatin1String("zcommons \\- ") + roff(summary));

    page.macro(QStringLiteral("SH"), QStringLiteral("SYNOPSIS"));
    page.usage(help.usage, QStringLiteral("zcommons"));
    page.macro(QStringLiteral("SH"), QStringLiteral("DESCRIPTION"));
    // Starts again with the first paragraph, this time with its capital and full stop, since only
    // a copy was changed for NAME.
    for (const QString &paragraph : help.paragraphs) {
        page.macro(QStringLiteral("PP"));
        page.text(paragraph);
    }

    page.macro(QStringLiteral("SH"), QStringLiteral("OPTIONS"));
    for (const HelpOption &option : help.options) {
        page.item(optionTag(option.names, option.valueName), option.description);
    }

    page.macro(QStringLiteral("SH"), QStringLiteral("COMMANDS"));
    for (const Entry &entry : entries()) {
        writeCommand(page, entry);
    }

    page.macro(QStringLiteral("SH"), macroArgument(QStringLiteral("EXIT STATUS")));
    page.text(
        QStringLiteral("Each command above lists its exit statuses. Unless it says otherwise, zcommons exits with:"));
    page.macro(QStringLiteral("PD"), QStringLiteral("0"));
    // An empty Command brings no statuses of its own, which leaves the ones that hold for the tool
    // in general.
    for (const ExitStatus &status : Tool::exitStatuses(Command{})) {
        page.item(bold(QString::number(status.code)), ZCommonsTool::tr(status.meaning));
    }
    page.macro(QStringLiteral("PD"));
    page.macro(QStringLiteral("PP"));
    page.text(QStringLiteral("A failure to write standard output counts as a failure."));

    page.macro(QStringLiteral("SH"), QStringLiteral("ENVIRONMENT"));
    for (const auto &entry : environment) {
        page.item(bold(QLatin1String(entry[0])), QLatin1String(entry[1]));
    }
    page.macro(QStringLiteral("SH"), QStringLiteral("FILES"));
    for (const auto &entry : files) {
        page.item(italic(QLatin1String(entry[0])), QLatin1String(entry[1]));
    }
    page.macro(QStringLiteral("SH"), macroArgument(QStringLiteral("SEE ALSO")));
    QStringList references;
    for (const QString &reference : QString::fromLatin1(seeAlso).split(QLatin1String(", "))) {
        // Splits "env(1)" at index 3 into "env", set in bold, and "(1)", left in roman.
        const qsizetype paren = reference.indexOf(u'(');
        references.append(bold(reference.left(paren)) + roff(reference.mid(paren)));
    }
    // Each reference gets its own input line, which roff fills into running text with a space
    // after each comma.
    page.raw(references.join(QLatin1String(",\n")));
    return page.result();
}
