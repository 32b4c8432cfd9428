// zcommons html: plain text from standard input as an HTML fragment.

#include "command.h"

#include <ZTextToHTML>

namespace
{
// Turns text from standard input into HTML, with each command-line switch mapped to one conversion
// flag. The switch names declared in htmlUsage must match the strings that runHtml asks the parser
// for. Arguments are checked before any input is read, so a mistaken call fails without waiting on
// standard input.
CommandUsage htmlUsage()
{
    return { ZCommonsTool::tr("Converts plain text read from standard input to HTML."),
             { { QStringLiteral("keep-spacing"), ZCommonsTool::tr("Keep spaces and tabs visible.") },
               { QStringLiteral("emoji"), ZCommonsTool::tr("Replace smileys by emoji.") },
               { QStringLiteral("skip-links"), ZCommonsTool::tr("Make no links of URLs, addresses or numbers.") },
               { QStringLiteral("emphasis"),
                 ZCommonsTool::tr("Render *bold*, _underlined_, /italic/ and -struck- text.") },
               { QStringLiteral("phone"), ZCommonsTool::tr("Make links of telephone numbers.") } },
             {} };
}

int runHtml(const QCommandLineParser &parser)
{
    int status = 0;
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("html takes no arguments; it reads the text from standard input"));
    }

    ZTextToHTML::Options options;
    // setFlag also clears: a switch that was not given sets its flag to false, so the flags depend
    // on the command line alone.
    options.setFlag(ZTextToHTML::KeepSpacing, parser.isSet(QStringLiteral("keep-spacing")));
    options.setFlag(ZTextToHTML::EmojiSmileys, parser.isSet(QStringLiteral("emoji")));
    options.setFlag(ZTextToHTML::SkipLinks, parser.isSet(QStringLiteral("skip-links")));
    options.setFlag(ZTextToHTML::EmphasisMarkup, parser.isSet(QStringLiteral("emphasis")));
    options.setFlag(ZTextToHTML::LinkPhoneNumbers, parser.isSet(QStringLiteral("phone")));

    // Without a text there is nothing to convert, and the status filled in by readTextInput
    // becomes the command's own.
    const std::optional<QString> text = Tool::readTextInput(&status);
    if (!text) {
        return status;
    }
    QString html = ZTextToHTML::convertToHtml(*text, options);
    // Tool::out ends the output with a newline of its own.
    if (html.endsWith(QLatin1Char('\n'))) {
        // Just one newline goes: a fragment ending in two keeps the first, and Tool::out adds the
        // other back.
        html.chop(1);
    }
    Tool::out(html);
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(html, "html",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Converts plain text read from standard input to HTML."),
                          htmlUsage, runHtml);
