// zcommons expand: macros of a template replaced by values.

#include "command.h"

#include <ZMacroExpander>

namespace
{
// Replaces macros in a template with values given as NAME=VALUE and prints the result. The usage
// function describes the option and arguments, and the parser built for them reaches the run
// function, which collects the definitions into two hashes, picks one for the expander and writes
// the outcome. A bad definition ends the run before anything is expanded.
CommandUsage expandUsage()
{
    return { ZCommonsTool::tr("Expands the macros %x, %name and %{name} of a template. When every name is a single "
                              "character, %xy is the macro x followed by y."),
             { { QStringLiteral("shell"),
                 ZCommonsTool::tr("Treat the template as a shell command line and quote every "
                                  "value for the place where it stands.") } },
             { { QStringLiteral("TEMPLATE"), ZCommonsTool::tr("The text with macros."), QString() },
               { QStringLiteral("NAME=VALUE"), ZCommonsTool::tr("The macros, as NAME=VALUE."),
                 QStringLiteral("[NAME=VALUE...]") } } };
}

int runExpand(const QCommandLineParser &parser)
{
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("expand needs a template"));
    }
    const QString templ = positional.takeFirst();

    // Both hashes are filled because the choice between them depends on all names: a=1 and b=2
    // leave allCharacters true, and a further name=3 switches to words.
    QHash<QString, QString> words;
    QHash<QChar, QString> characters;
    bool allCharacters = true;
    for (const QString &definition : std::as_const(positional)) {
        const qsizetype equals = definition.indexOf(QLatin1Char('='));
        // This refuses both a missing sign (-1) and an empty name (0). Later signs belong to the
        // value, so A=b=c defines A as b=c, and A= gives an empty value.
        if (equals <= 0) {
            return Tool::fail(ZCommonsTool::tr("\"%1\" is not of the form NAME=VALUE").arg(definition));
        }
        const QString name = definition.left(equals);
        const QString value = definition.mid(equals + 1);
        // A repeated name replaces its earlier value, so the last definition wins.
        words.insert(name, value);
        if (name.size() == 1) {
            characters.insert(name.at(0), value);
        } else {
            allCharacters = false;
        }
    }

    QString result;
    if (parser.isSet(QStringLiteral("shell"))) {
        result = allCharacters ? ZMacroExpander::expandMacrosShellQuote(templ, characters)
                               : ZMacroExpander::expandMacrosShellQuote(templ, words);
        // Null means failure here, while an empty string that is not null is printed as a result.
        if (result.isNull()) {
            return Tool::fail(ZCommonsTool::tr(
                "the template is not a complete shell command line, or a value stands where no quoting is safe"));
        }
    } else {
        result = allCharacters ? ZMacroExpander::expandMacros(templ, characters)
                               : ZMacroExpander::expandMacros(templ, words);
    }
    Tool::out(result);
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(expand, "expand",
                          QT_TRANSLATE_NOOP("ZCommonsTool",
                                            "Expands the macros of a template, optionally for a shell."),
                          expandUsage, runExpand);
