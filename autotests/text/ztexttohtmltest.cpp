/*
 * Checks convertToHtml in two ways: against tables of exact expected HTML, and against random
 * texts assembled from fragments. The tables pin down single rules, such as where a link ends or
 * how wide a tab is. For emphasis and telephone numbers, the random texts are also run through
 * small reference converters built directly on regular expressions, and both outputs must be
 * equal. A further random test asks HtmlSafety whether the HTML is acceptable and whether the
 * visible text still matches the input. The random generators have fixed seeds, so a failure comes
 * back on the next run.
 */
#include "htmlsafety.h"

#include <ZTextToHTML>

#include <QtCore/qrandom.h>
#include <QtCore/qregularexpression.h>
#include <QtTest/qtest.h>

#include <array>

using ZTextToHTML::convertToHtml;
using Options = ZTextToHTML::Options;

// The data tables store Options in a column, so the type must be known to QMetaType. The macro has
// to stand outside any namespace, ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(ZTextToHTML::Options)

namespace
{
// Lets the rows hold accented letters and emoji as plain UTF-8 literals.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The rows pass the distance to the next tab stop, with stops 8 columns apart: 8 - 3 = 5 for a tab
// after "abc".
QString nbsp(int count)
{
    return QStringLiteral("&nbsp;").repeated(count);
}

// Random texts made of the pieces that the recognisers react to.
QString randomText(QRandomGenerator &random, const QStringList &pieces, int maxPieces)
{
    // The upper limit of bounded() is exclusive, hence the + 1: a text has 0 to maxPieces pieces,
    // so the empty text occurs too. The list of pieces must not be empty, or the index below would
    // be out of range.
    QString text;
    const int count = int(random.bounded(maxPieces + 1));
    for (int i = 0; i < count; ++i) {
        text += pieces[int(random.bounded(pieces.size()))];
    }
    return text;
}

// Pieces that make links stand next to each other.
const QStringList &linkPieces()
{
    // An entry listed twice is drawn twice as often. "@" fills 2 of the 20 places, so about one
    // piece in ten can start an address.
    static const QStringList pieces = {
        QStringLiteral("a"),         QStringLiteral("x"),     QStringLiteral("&"),
        QStringLiteral("+"),         QStringLiteral("."),     QStringLiteral("@"),
        QStringLiteral("@"),         QStringLiteral(" "),     QStringLiteral("-"),
        QString::fromUtf8("bé.de"),  QStringLiteral("c.org"), QStringLiteral("030123456"),
        QStringLiteral("www.a.org"), QStringLiteral("<"),     QStringLiteral(">"),
        QStringLiteral(")"),         QStringLiteral("\""),    QStringLiteral("http://b.org/"),
        QStringLiteral("_"),         QStringLiteral(":)"),
    };
    return pieces;
}

const QStringList &trickyPieces()
{
    static const QStringList pieces = {
        QStringLiteral("<"),
        QStringLiteral(">"),
        QStringLiteral("&"),
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral("*"),
        QStringLiteral("_"),
        QStringLiteral("/"),
        QStringLiteral("-"),
        QStringLiteral(":"),
        QStringLiteral("("),
        QStringLiteral(")"),
        QStringLiteral("@"),
        QStringLiteral("."),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral("\n"),
        QStringLiteral("\t"),
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("#"),
        QStringLiteral(";"),
        QStringLiteral("+"),
        QStringLiteral("0"),
        QStringLiteral("49"),
        QStringLiteral("1234567"),
        QStringLiteral("a"),
        QStringLiteral("bc"),
        QStringLiteral("D"),
        QStringLiteral("http://"),
        QStringLiteral("https://"),
        QStringLiteral("www."),
        QStringLiteral("ftp."),
        QStringLiteral("mailto:"),
        QStringLiteral("tel:"),
        QStringLiteral("example.org"),
        QStringLiteral("a@b.c"),
        QStringLiteral("x@example.com"),
        QStringLiteral("&amp;"),
        QStringLiteral("&lt;"),
        QStringLiteral(":-)"),
        QStringLiteral(";-(!)"),
        QStringLiteral("<3"),
        QStringLiteral(">:("),
        QStringLiteral(":-&"),
        QStringLiteral("= #"),
        QStringLiteral("\"-("),
        u("é"),
        u("bé.de"),
        u("030123456"),
        u("\u00a0"),
        u("😀"),
        QStringLiteral("\r"),
    };
    return pieces;
}

// The emphasis rule written with the expression it is defined by, for a text
// without links: what convertToHtml must produce with SkipLinks|EmphasisMarkup.
QString emphasisReference(const QString &text)
{
    // The position in this string selects both the expression and the tag below, so the three
    // lists must keep the same order: * gives b, _ gives u, / gives i and - gives s. It must also
    // be initialised before the expressions, which are built from it.
    static const QString markers = QStringLiteral("*_/-");
    // One expression for each marker, in the order of the markers.
    static const std::array<QRegularExpression, 4> expressions = [] {
        std::array<QRegularExpression, 4> list;
        for (qsizetype i = 0; i < markers.size(); ++i) {
            // Inside the brackets | and ^ are ordinary characters, so a span can neither begin nor
            // end with them, with white space or with its own marker. Two inner characters are
            // needed, which is why "*x*" stays plain. The inverted greediness makes .* stop at the
            // first possible closing marker, so "*ab* *cd*" gives two spans instead of one. The
            // dot does not match a line feed, which keeps a span on one line.
            list[i] = QRegularExpression(QStringLiteral("\\%1([^\\s|^\\%1].*[^\\s|^\\%1])\\%1").arg(markers[i]),
                                         QRegularExpression::InvertedGreedinessOption);
        }
        return list;
    }();
    QString out;
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar c = text[p];
        if (c == QLatin1Char('\n')) {
            out += QLatin1String("<br />\n");
            continue;
        }
        // None of these four is a marker, so they can be escaped and left behind here. The
        // apostrophe is not among them and passes through unchanged.
        if (QStringView(u"&<>\"").contains(c)) {
            out += QString(c).toHtmlEscaped();
            continue;
        }
        const qsizetype marker = markers.indexOf(c);
        // The character before is looked up in the input, not in the output, so tags already
        // written have no influence on whether a marker may open a span.
        if (marker >= 0 && (p == 0 || text[p - 1].isSpace())) {
            // Anchoring makes the match begin exactly at p. Without it the search could return a
            // span further on, and the text before that span would be lost.
            const QRegularExpressionMatch match = expressions[marker].match(
                text, p, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            const qsizetype end = match.capturedEnd();
            // capturedEnd() is -1 without a match, so hasMatch() must be tested before text[end]
            // is read. Only the first closing marker found is considered: in "a *bold*b" it is
            // followed by a letter, and the opening marker is then written as plain text.
            if (match.hasMatch() && (end == text.size() || text[end].isSpace())) {
                const char *tags[] = { "b", "u", "i", "s" };
                const QString tag = QLatin1String(tags[marker]);
                // The markers stay visible inside the element. The inner text has not passed
                // through the escaping above, so it is escaped here.
                out += QLatin1Char('<') + tag + QLatin1Char('>') + c + match.captured(1).toHtmlEscaped() + c
                    + QLatin1String("</") + tag + QLatin1Char('>');
                // The loop's increment then lands on end. In "a *bold* b" the span runs from 2 to
                // 8, p becomes 7, and the space at 8 is handled next.
                p = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The telephone rule written with the expression applied to the whole text,
// for a text of digits and separators only (no URL or address can start).
QString phoneReference(const QString &text)
{
    // A number starts with + or 0, followed by 6 to 30 groups of digits. A group may be a single
    // digit, so "0123456" is the shortest unspaced match that starts with 0. Between groups there
    // may be one space, or one slash or hyphen with at most one space on either side; two spaces
    // in a row end the number.
    static const QRegularExpression expression(QStringLiteral("[+0](( |( ?[/-] ?)?)\\(?\\d+\\)?+){6,30}"));
    // Narrower than isSpace(): only these four characters separate a number from its surroundings.
    const auto separator = [](QChar c) {
        return QStringView(u" \r\t\n").contains(c);
    };
    QString out;
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar c = text[p];
        if (c == QLatin1Char('\n')) {
            out += QLatin1String("<br />\n");
            continue;
        }
        // Any digit passes this test, but the expression accepts only 0 or + in first place. In
        // "12/05/2023" the match fails at the 1, and the later digits follow a digit or a slash,
        // so nothing is linked.
        if ((c.isDigit() || c == QLatin1Char('+'))
            && (p == 0 || separator(text[p - 1]) || text[p - 1] == QLatin1Char(':'))) {
            const QRegularExpressionMatch match = expression.match(text, p, QRegularExpression::NormalMatch,
                                                                   QRegularExpression::AnchorAtOffsetMatchOption);
            QString number = match.captured(0);
            // The expression alone would accept "030/1234/567" and a run of 16 digits. The limits
            // of one slash and 15 digits are checked on the whole match, before any open
            // parenthesis is cut off.
            bool ok = match.hasMatch() && number.count(QLatin1Char('/')) <= 1
                && std::count_if(number.begin(), number.end(),
                                 [](QChar ch) {
                                     return ch.isDigit();
                                 })
                    <= 15;
            // Index of the parenthesis still open, or -1. A second opening one before the first is
            // closed, or a closing one without a partner, rejects the number.
            int open = -1;
            for (int i = 0; ok && i < number.size(); ++i) {
                if (number[i] == QLatin1Char('(')) {
                    ok = open < 0;
                    open = i;
                } else if (number[i] == QLatin1Char(')')) {
                    ok = open >= 0;
                    open = -1;
                }
            }
            // The first character is + or 0, so an open parenthesis has an index of at least 1.
            // The cut also takes the character before it: in "0301 23456 (12" it stands at 11,
            // left(10) gives "0301 23456", and the rest is written as plain text.
            if (ok && open > 0) {
                number = number.left(open - 1).trimmed();
            }
            // Computed after the cut, so that the character tested below is the one following the
            // shortened number. The number has no leading white space, so trimming cannot shift
            // its start away from p.
            const qsizetype after = p + number.size();
            ok = ok && !number.isEmpty()
                && (after == text.size() || separator(text[after]) || text[after] == QLatin1Char(',')
                    || text[after] == QLatin1Char('.'));
            if (ok) {
                // The link target holds only digits and +, while the visible text keeps the typed
                // form: "+49 (0)30 1234567" dials +490301234567. The number consists of digits, +,
                // spaces, slashes, hyphens and parentheses, so neither part needs escaping.
                QString digits = number;
                static const QRegularExpression notDialled(QStringLiteral("[^0-9+]"));
                digits.remove(notDialled);
                out += QLatin1String("<a href=\"tel:") + digits + QLatin1String("\">") + number + QLatin1String("</a>");
                p = after - 1;
                continue;
            }
        }
        // Also reached when a candidate was rejected: the scan goes on with the next character,
        // and a later one after a separator may still start a number. Nothing is escaped here, so
        // the input must not contain characters special to HTML.
        out += c;
    }
    return out;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs each test once for every row of
// the slot with the same name and the suffix _data. Tests without such a slot run once.
class ZTextToHtmlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convert_data();
    void convert();
    void limits_data();
    void limits();
    void smileys_data();
    void smileys();
    void safeForAnyInput();
    void emphasisFollowsItsExpression();
    void phoneNumbersFollowTheirExpression();
};

void ZTextToHtmlTest::convert_data()
{
    // The names must equal the variable names in QFETCH, and each row must supply its values in
    // this order and with these types.
    QTest::addColumn<QString>("input");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QString>("expected");

    // Typed as Options because the test data checks the type of each value against its column. A
    // single enumerator has a type of its own and would not fit, which is why the row for
    // SkipLinks converts it explicitly.
    const Options none;
    const Options spacing = ZTextToHTML::KeepSpacing;
    const Options phone = ZTextToHTML::LinkPhoneNumbers;
    const Options emphasis = ZTextToHTML::EmphasisMarkup;

    QTest::newRow("escaping") << u("a < b & \"c\"") << none << u("a &lt; b &amp; &quot;c&quot;");
    QTest::newRow("newline") << u("a\nb") << none << u("a<br />\nb");
    QTest::newRow("apostrophe kept") << u("it's") << none << u("it's");

    // This and the next rows fix how columns are counted: a tab fills up to the next multiple of
    // 8, and a line break sets the column back to 0.
    QTest::newRow("tab at column 3") << u("abc\td") << spacing << u("abc") + nbsp(5) + u("d");
    QTest::newRow("tab stops after tab") << u("\t\tx") << spacing << nbsp(16) + u("x");
    QTest::newRow("tab column restarts on a new line")
        << u("abc\n\tx") << spacing << u("abc<br />\n") + nbsp(8) + u("x");
    QTest::newRow("tab after a link") << u("www.a.org\tx") << spacing
                                      << u("<a href=\"http://www.a.org\">www.a.org</a>") + nbsp(7) + u("x");
    // A lone space between two other characters stays an ordinary one. In a run, at the start of a
    // line and at its end, spaces become entities, since a browser would collapse or drop them.
    QTest::newRow("space run") << u("a  b") << spacing << u("a&nbsp;&nbsp;b");
    QTest::newRow("single space") << u("a b") << spacing << u("a b");
    QTest::newRow("space at line start and before newline") << u(" a \nb") << spacing << u("&nbsp;a&nbsp;<br />\nb");
    QTest::newRow("trailing space") << u("a ") << spacing << u("a&nbsp;");
    QTest::newRow("spacing off") << u("a  \tb") << none << u("a  \tb");

    QTest::newRow("www with final dot") << u("see www.example.org.") << none
                                        << u("see <a href=\"http://www.example.org\">www.example.org</a>.");
    QTest::newRow("ftp prefix") << u("ftp.example.org") << none
                                << u("<a href=\"ftp://ftp.example.org\">ftp.example.org</a>");
    QTest::newRow("in parentheses") << u("(http://example.org/a)") << none
                                    << u("(<a href=\"http://example.org/a\">http://example.org/a</a>)");
    // The first closing parenthesis has its partner inside the URL and belongs to it. The second
    // has none and stays outside.
    QTest::newRow("balanced parenthesis kept")
        << u("http://example.org/a_(b))") << none
        << u("<a href=\"http://example.org/a_(b)\">http://example.org/a_(b)</a>)");
    QTest::newRow("letter before scheme") << u("xhttp://example.org") << none << u("xhttp://example.org");
    QTest::newRow("scheme alone") << u("http://") << none << u("http://");
    QTest::newRow("prefix alone after clean-up") << u("www. ftp.! mailto::") << none << u("www. ftp.! mailto::");
    // The ampersand and the quotes must be escaped in the attribute as well as in the visible
    // text, otherwise the quote would end the attribute.
    QTest::newRow("ampersand and quote in URL")
        << u("http://a.org/?x=1&y=\"2\"") << none
        << u("<a href=\"http://a.org/?x=1&amp;y=&quot;2&quot;\">http://a.org/?x=1&amp;y=&quot;2&quot;</a>");
    // Between angle brackets a URL may be wrapped; the line break vanishes from both the target
    // and the visible text.
    QTest::newRow("angle delimited across lines")
        << u("<http://a.org/x\ny>") << none << u("&lt;<a href=\"http://a.org/xy\">http://a.org/xy</a>&gt;");
    QTest::newRow("delimited URL keeps its dot before a space")
        << u("<http://a.org. >") << none << u("&lt;<a href=\"http://a.org\">http://a.org</a>. &gt;");
    QTest::newRow("two URLs separated by <") << u("http://a.org<http://b.org>") << none
                                             << u("<a href=\"http://a.org\">http://a.org</a>&lt;"
                                                  "<a href=\"http://b.org\">http://b.org</a>&gt;");
    // The next two rows belong together: a square bracket ends the URL, unless a # came before it.
    QTest::newRow("bracket ends a URL") << u("http://a.org/x[1]") << none
                                        << u("<a href=\"http://a.org/x\">http://a.org/x</a>[1]");
    QTest::newRow("bracket kept after an anchor")
        << u("http://a.org/#x[1]") << none << u("<a href=\"http://a.org/#x[1]\">http://a.org/#x[1]</a>");
    QTest::newRow("quote then > is a bad URL")
        << u("http://example.org/\"> x\n<b>") << none << u("http://example.org/&quot;&gt; x\n&lt;b&gt;");
    QTest::newRow("links skipped") << u("www.a.org a@b.org") << Options(ZTextToHTML::SkipLinks)
                                   << u("www.a.org a@b.org");

    QTest::newRow("address") << u("mail me at a.b@example.com, please") << none
                             << u("mail me at <a href=\"mailto:a.b@example.com\">a.b@example.com</a>, please");
    QTest::newRow("address with non-ASCII domain")
        << u("x@bücher.de") << none << u("<a href=\"mailto:x@bücher.de\">x@bücher.de</a>");
    QTest::newRow("no dot in domain") << u("a@b") << none << u("a@b");
    QTest::newRow("no local part") << u("@example.com") << none << u("@example.com");
    QTest::newRow("leading specials dropped") << u("..a@b.c") << none << u("..<a href=\"mailto:a@b.c\">a@b.c</a>");
    QTest::newRow("second @ in domain") << u("a@b.c@d.e") << none << u("a@b.c@d.e");
    QTest::newRow("ampersand in address")
        << u("a&b@c.org") << none << u("<a href=\"mailto:a&amp;b@c.org\">a&amp;b@c.org</a>");
    // The characters before the second @ that could form a local part reach back into the link
    // already written. Only what follows that link may be used, and its leading + stays plain
    // text, so x remains.
    QTest::newRow("address after a non-ASCII domain")
        << u("a@bé.de+x@c.org") << none
        << u("<a href=\"mailto:a@bé.de\">a@bé.de</a>+<a href=\"mailto:x@c.org\">x@c.org</a>");
    // The same limit after another kind of link: without it, the digits of the telephone number
    // would be taken into the address a second time.
    QTest::newRow("address right after a telephone link")
        << u("030123456.x@c.org") << phone
        << u("<a href=\"tel:030123456\">030123456</a>.<a href=\"mailto:x@c.org\">x@c.org</a>");
    QTest::newRow("address right after a URL") << u("<www.a.org>b@c.org") << none
                                               << u("&lt;<a href=\"http://www.a.org\">www.a.org</a>&gt;"
                                                    "<a href=\"mailto:b@c.org\">b@c.org</a>");

    QTest::newRow("phone") << u("call +49 (0)30 1234567 now") << phone
                           << u("call <a href=\"tel:+490301234567\">+49 (0)30 1234567</a> now");
    QTest::newRow("phone at start, before comma")
        << u("0301234567, x") << phone << u("<a href=\"tel:0301234567\">0301234567</a>, x");
    QTest::newRow("phone after colon") << u("Tel:+4930123456") << phone
                                       << u("Tel:<a href=\"tel:+4930123456\">+4930123456</a>");
    QTest::newRow("phone option off") << u("call +49 30 1234567") << none << u("call +49 30 1234567");
    QTest::newRow("16 digits") << u("0123456789012345") << phone << u("0123456789012345");
    QTest::newRow("two slashes") << u("030/1234/567") << phone << u("030/1234/567");
    QTest::newRow("date") << u("12/05/2023") << phone << u("12/05/2023");
    QTest::newRow("no separator after") << u("+49 30 1234567x") << phone << u("+49 30 1234567x");
    QTest::newRow("letter before") << u("a0301234567") << phone << u("a0301234567");
    QTest::newRow("open parenthesis cut")
        << u("0301 23456 (12") << phone << u("<a href=\"tel:030123456\">0301 23456</a> (12");
    QTest::newRow("phone ignored with SkipLinks")
        << u("0301234567") << (phone | ZTextToHTML::SkipLinks) << u("0301234567");

    QTest::newRow("bold") << u("a *bold* b") << emphasis << u("a <b>*bold*</b> b");
    QTest::newRow("all markers") << u("_un_ /it/ -st-") << emphasis << u("<u>_un_</u> <i>/it/</i> <s>-st-</s>");
    QTest::newRow("inner text too short") << u("a *x* b") << emphasis << u("a *x* b");
    QTest::newRow("no white space after") << u("a *bold*b") << emphasis << u("a *bold*b");
    QTest::newRow("no white space before") << u("x*y*") << emphasis << u("x*y*");
    QTest::newRow("inner text escaped") << u("a *<i>* b") << emphasis << u("a <b>*&lt;i&gt;*</b> b");
    QTest::newRow("shortest span") << u("*ab* *cd*") << emphasis << u("<b>*ab*</b> <b>*cd*</b>");
    QTest::newRow("not across lines") << u("*ab\ncd*") << emphasis << u("*ab<br />\ncd*");
    QTest::newRow("emphasis off") << u("a *bold* b") << none << u("a *bold* b");
}

// Compares the complete output, so an unexpected tag or entity anywhere in a row is caught.
void ZTextToHtmlTest::convert()
{
    QFETCH(QString, input);
    QFETCH(Options, options);
    QFETCH(QString, expected);
    QCOMPARE(convertToHtml(input, options), expected);
}

void ZTextToHtmlTest::limits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("maxUrlLen");
    QTest::addColumn<int>("maxAddressLen");
    QTest::addColumn<bool>("linked");

    QTest::newRow("URL at its limit") << u("http://a.org/") << 13 << 255 << true;
    QTest::newRow("URL over its limit") << u("http://a.org/x") << 13 << 255 << false;
    QTest::newRow("negative URL limit") << u("http://a.org/") << -5 << 255 << false;
    // 13 characters plus 4083 make 4096, exactly the limit, and the next row has one more.
    QTest::newRow("default URL limit") << u("http://a.org/") + QString(4083, QLatin1Char('x')) << 4096 << 255 << true;
    QTest::newRow("over the default URL limit")
        << u("http://a.org/") + QString(4084, QLatin1Char('x')) << 4096 << 255 << false;
    QTest::newRow("address at its limit") << u("ab@cd.ef") << 4096 << 8 << true;
    QTest::newRow("address over its limit") << u("abc@cd.ef") << 4096 << 8 << false;
}

void ZTextToHtmlTest::limits()
{
    QFETCH(QString, input);
    QFETCH(int, maxUrlLen);
    QFETCH(int, maxAddressLen);
    QFETCH(bool, linked);
    const QString html = convertToHtml(input, {}, maxUrlLen, maxAddressLen);
    QCOMPARE(html.startsWith(QLatin1String("<a href=")), linked);
    // These inputs contain nothing to escape and no line break, so without a link the output must
    // equal the input.
    if (!linked) {
        QCOMPARE(html, input);
    }
    // Rows that use 4096 and 255 also check that these are the default arguments: calling without
    // limits must give the same result.
    if (maxUrlLen == 4096 && maxAddressLen == 255) {
        QCOMPARE(convertToHtml(input), html);
    }
}

void ZTextToHtmlTest::smileys_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("smiley") << u("hi :-)") << u("hi 🙂");
    QTest::newRow("smiley before a line break") << u("hi :)\nyo") << u("hi 🙂<br />\nyo");
    // Several keys share a beginning, for example ":-)" and ":-))". The longer one has to win, or
    // a stray parenthesis would be left behind the emoji.
    QTest::newRow("longest key wins") << u(":-)) :-)* :->>") << u("😀 😗 ☺️");
    // Keys with angle brackets or an ampersand are recognised as typed, although these characters
    // are otherwise escaped in the output.
    QTest::newRow("typed angle brackets and ampersand") << u("<3 >:( :-> :-&") << u("♥️ 😠 ☺️ 🤢");
    QTest::newRow("typed double quote") << u(":\"-(") << u("😢");
    QTest::newRow("key with a space") << u("= # x") << u("😗 x");
    // A smiley has to stand alone: this row has a letter directly after it, the next one a letter
    // directly before it.
    QTest::newRow("followed by a letter") << u(":-)x") << u(":-)x");
    QTest::newRow("not after a letter") << u("a:-)") << u("a:-)");
    QTest::newRow("angle smiley in text") << u("a >:( b") << u("a 😠 b");
    QTest::newRow("at the very end") << u(";-(!) ;-(") << u("😗 😢");
    QTest::newRow("after links")
        << u("www.a.org :-) a&b@c.org :)")
        << u("<a href=\"http://www.a.org\">www.a.org</a> 🙂 <a href=\"mailto:a&amp;b@c.org\">a&amp;b@c.org</a> 🙂");
    QTest::newRow("after emphasis") << u("*ab* :-)") << u("<b>*ab*</b> 🙂");
    QTest::newRow("no smiley") << u("plain text") << u("plain text");
}

void ZTextToHtmlTest::smileys()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Emphasis is switched on too, because many smileys contain a hyphen or an asterisk, which are
    // also emphasis markers.
    QCOMPARE(convertToHtml(input, ZTextToHTML::EmojiSmileys | ZTextToHTML::EmphasisMarkup), expected);
}

void ZTextToHtmlTest::safeForAnyInput()
{
    QRandomGenerator random(20261222);
    for (int round = 0; round < 1500; ++round) {
        const QString input = randomText(random, round % 2 ? linkPieces() : trickyPieces(), 40);
        // The shift leaves the lowest bit clear and runs through all 32 combinations of the next
        // five option bits, values 0 to 62.
        for (int bits = 0; bits < 32; ++bits) {
            const Options options = Options::fromInt(bits << 1);
            QString text;
            // Limits far below the defaults, so that texts of up to 40 pieces can exceed them and
            // the refused links are exercised as well.
            const QString html = convertToHtml(input, options, 64, 32);
            // An empty result means that no problem was found. The call also fills in the text
            // that is compared with the input below, so it has to come first.
            const QString problem = HtmlSafety::violation(html, &text);
            if (!problem.isEmpty()) {
                // QFAIL leaves the function at the first problem. The options and the input in the
                // message are enough to repeat the case by hand.
                QFAIL(qPrintable(QStringLiteral("options %1, input \"%2\": %3").arg(bits << 1).arg(input, problem)));
            }
            // Apart from smileys and white space, nothing of the text is lost or added.
            if (!(options & ZTextToHTML::EmojiSmileys)
                && HtmlSafety::withoutWhiteSpace(text) != HtmlSafety::withoutWhiteSpace(input)) {
                QFAIL(qPrintable(QStringLiteral("options %1, input \"%2\": text changed to \"%3\"")
                                     .arg(bits << 1)
                                     .arg(input, html)));
            }
        }
    }
}

void ZTextToHtmlTest::emphasisFollowsItsExpression()
{
    // "|" and "^" are here because the expression excludes them at the edges of a span. The
    // no-break space is a special case: isSpace() accepts it around a span, but \s in the
    // expression does not match it.
    const QStringList pieces = { u("*"), u("_"),  u("/"),  u("-"),  u(" "),      u(" "), u("a"), u("bc"), u("|"),
                                 u("^"), u("\t"), u("\n"), u("\r"), u("\u00a0"), u("é"), u("😀"), u("&"),  u("<") };
    QRandomGenerator random(7);
    for (int round = 0; round < 4000; ++round) {
        const QString input = randomText(random, pieces, 30);
        // SkipLinks is required, since the reference knows nothing about links.
        QCOMPARE(convertToHtml(input, ZTextToHTML::SkipLinks | ZTextToHTML::EmphasisMarkup), emphasisReference(input));
    }
}

void ZTextToHtmlTest::phoneNumbersFollowTheirExpression()
{
    // The long piece has ten digits with single spaces between them, so two in a row already
    // exceed the 15 digits allowed. The "x" places a letter next to a number, which must prevent
    // the link.
    const QStringList pieces
        = { u("0"),   u("+"),    u(" "),   u(" "),   u("/"), u("-"),  u("("), u(")"),
            u("12"),  u("3456"), u(","),   u("."),   u(":"), u("\n"), u("x"), u("0 1 2 3 4 5 6 7 8 9 "),
            u(" / "), u(" - "),  u("(0)"), u("+49 ") };
    QRandomGenerator random(11);
    for (int round = 0; round < 10000; ++round) {
        // Long enough for numbers to cross the matching window.
        const QString input = randomText(random, pieces, round % 10 == 0 ? 300 : 30);
        // SkipLinks must stay off here, because it also suppresses telephone links.
        QCOMPARE(convertToHtml(input, ZTextToHTML::LinkPhoneNumbers), phoneReference(input));
    }
}

// Runs the tests with a QCoreApplication, without a display. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ZTextToHtmlTest)

#include "ztexttohtmltest.moc"
