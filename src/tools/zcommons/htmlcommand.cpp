// zcommons html: plain text from standard input as an HTML fragment.

#include "command.h"

#include <ZTextToHTML>

namespace
{
// Converts text from standard input to HTML with ZTextToHTML and prints the result. The
// command-line switches are turned into option flags for the library. Input is read only after the
// arguments have been checked, so a wrong call fails at once and does not wait for text.
int runHtml(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(ZCommonsTool::tr("Converts plain text read from standard input to HTML."));
    const QCommandLineOption keepSpacing(QStringLiteral("keep-spacing"),
                                         ZCommonsTool::tr("Keep spaces and tabs visible."));
    const QCommandLineOption emoji(QStringLiteral("emoji"), ZCommonsTool::tr("Replace smileys by emoji."));
    const QCommandLineOption skipLinks(QStringLiteral("skip-links"),
                                       ZCommonsTool::tr("Make no links of URLs, addresses or numbers."));
    const QCommandLineOption emphasis(QStringLiteral("emphasis"),
                                      ZCommonsTool::tr("Render *bold*, _underlined_, /italic/ and -struck- text."));
    const QCommandLineOption phone(QStringLiteral("phone"), ZCommonsTool::tr("Make links of telephone numbers."));
    parser.addOptions({ keepSpacing, emoji, skipLinks, emphasis, phone });
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    // A file name given by mistake is refused here; otherwise it would be ignored while the
    // command waits for standard input.
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("html takes no arguments; it reads the text from standard input"));
    }

    ZTextToHTML::Options options;
    // Switches that are absent leave their flags cleared. --skip-links and --phone may be given
    // together, and both are passed on.
    options.setFlag(ZTextToHTML::KeepSpacing, parser.isSet(keepSpacing));
    options.setFlag(ZTextToHTML::EmojiSmileys, parser.isSet(emoji));
    options.setFlag(ZTextToHTML::SkipLinks, parser.isSet(skipLinks));
    options.setFlag(ZTextToHTML::EmphasisMarkup, parser.isSet(emphasis));
    options.setFlag(ZTextToHTML::LinkPhoneNumbers, parser.isSet(phone));

    const std::optional<QString> text = Tool::readTextInput(&status);
    // Tests whether there is a text, not whether it has content: an empty string is still
    // converted. On failure the status was filled in by the read.
    if (!text) {
        return status;
    }
    QString html = ZTextToHTML::convertToHtml(*text, options);
    // Tool::out ends the output with a newline of its own.
    if (html.endsWith(QLatin1Char('\n'))) {
        // Removes one newline only, so further blank lines at the end of the HTML are kept.
        html.chop(1);
    }
    Tool::out(html);
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(html, "html",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Converts plain text read from standard input to HTML."),
                          runHtml);
