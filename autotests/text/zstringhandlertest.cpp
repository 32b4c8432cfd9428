/*
 * Pins down the results of the static text functions of ZStringHandler, largely through tables of
 * inputs and exact expected values. A slot ending in _data fills a table, and Qt Test then runs
 * the slot of the same name without that ending once per row, fetching the values by column name.
 * Column names and types must therefore agree in both slots, and the values of a row must follow
 * the order of the addColumn() calls. Small helpers build the strings and lists that plain
 * literals cannot express.
 */
#include <ZStringHandler>

#include <QtCore/qregularexpression.h>
#include <QtTest/qtest.h>

namespace
{
// Takes UTF-16 so that an escape such as \U0001F600 arrives as two code units, a surrogate pair.
// No length is passed, so the text ends at the first zero unit.
QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Lets a row write its pieces as plain u"" literals. Each view is copied into a string of its own,
// and list({}) gives an empty list, not a list with one empty string.
QStringList list(std::initializer_list<QStringView> items)
{
    QStringList result;
    for (QStringView item : items) {
        result.append(item.toString());
    }
    return result;
}

// The expected output of preProcessWrap(), with "|" for a zero-width space
// and "~" for a word joiner.
QString wrapped(const char *s)
{
    // The marks are replaced after the Latin-1 conversion, since neither real character exists in
    // Latin-1. A literal "|" or "~" can therefore not be expected through this helper.
    QString result = QString::fromLatin1(s);
    result.replace(QLatin1Char('|'), QChar(0x200B));
    result.replace(QLatin1Char('~'), QChar(0x2060));
    return result;
}
} // namespace

// Qt Test finds the tests through the private slots, so a helper that is not a test must stay out
// of that section.
class ZStringHandlerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capwords_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("outer spaces kept") << QStringLiteral("  hello world  ") << QStringLiteral("  Hello World  ");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("   ");
        QTest::newRow("double space") << QStringLiteral("a  b") << QStringLiteral("A  B");
        QTest::newRow("rest untouched") << QStringLiteral("hELLO wORLD") << QStringLiteral("HELLO WORLD");
        // Only the space separates words here: "four" gets its capital, but "two" after a tab and
        // "three" after a newline do not. "one" does, because white space at the very start is
        // passed over to reach the first word.
        QTest::newRow("tab and newline do not separate")
            << QStringLiteral("\tone\ttwo\nthree four\n") << QStringLiteral("\tOne\ttwo\nthree Four\n");
        QTest::newRow("non-ASCII") << text(u"élan vital") << text(u"Élan Vital");
    }

    void capwords()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Kept to show that the call leaves its argument as it was. The copy shares its data with
        // input until one of them is changed, so a change through input would not reach it.
        const QString original = input;
        QCOMPARE(ZStringHandler::capwords(input), expected);
        QCOMPARE(input, original);
    }

    void capwordsList()
    {
        // An empty entry must stay in its place, and "1x" is unchanged because its first character
        // has no upper case.
        const QStringList list{ QStringLiteral("abc def"), QString(), text(u"ölk"), QStringLiteral("1x") };
        const QStringList expected{ QStringLiteral("Abc def"), QString(), text(u"Ölk"), QStringLiteral("1x") };
        QCOMPARE(ZStringHandler::capwords(list), expected);
    }

    // The three dots count towards maxlen: "abcdef" cut to 4 keeps one character and the dots. The
    // side column picks the function under test.
    void squeeze_data()
    {
        QTest::addColumn<char>("side");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("maxlen");
        QTest::addColumn<QString>("expected");
        const QString abcdef = QStringLiteral("abcdef");
        QTest::newRow("left 4") << 'l' << abcdef << 4 << QStringLiteral("...f");
        QTest::newRow("left 3") << 'l' << abcdef << 3 << QStringLiteral("...");
        QTest::newRow("left fits") << 'l' << abcdef << 6 << abcdef;
        // A limit below 3 has no room even for the dots. The whole text is then expected with the
        // dots added, so a limit of 2 gives nine characters.
        QTest::newRow("left below 3") << 'l' << abcdef << 2 << QStringLiteral("...abcdef");
        QTest::newRow("left negative") << 'l' << abcdef << -4 << QStringLiteral("...abcdef");
        QTest::newRow("right 4") << 'r' << abcdef << 4 << QStringLiteral("a...");
        QTest::newRow("right fits") << 'r' << abcdef << 7 << abcdef;
        QTest::newRow("right below 3") << 'r' << abcdef << 1 << QStringLiteral("abcdef...");
        // A limit of 7 leaves 4 characters beside the dots, two for each end. A limit of 8 leaves
        // 5, and the odd one is not used, so the next row expects the same text.
        QTest::newRow("centre odd") << 'c' << QStringLiteral("abcdefghij") << 7 << QStringLiteral("ab...ij");
        QTest::newRow("centre even") << 'c' << QStringLiteral("abcdefghij") << 8 << QStringLiteral("ab...ij");
        // One character is left beside the dots, and half of it rounds down to zero, so both ends
        // vanish.
        QTest::newRow("centre 4") << 'c' << QStringLiteral("abcdefghij") << 4 << QStringLiteral("...");
        // Unlike the left and right forms, the centre form gives back the text without dots at
        // this limit.
        QTest::newRow("centre 3 never shortens") << 'c' << abcdef << 3 << abcdef;
        QTest::newRow("centre fits") << 'c' << abcdef << 6 << abcdef;
        // A cut that would fall inside a surrogate pair keeps one unit fewer.
        QTest::newRow("left keeps pairs whole") << 'l' << text(u"xya\U0001F600bc") << 6 << QStringLiteral("...bc");
        // The limit of 7 leaves 4 units, which are exactly the surrogate pair and "bc", so nothing
        // more is dropped.
        QTest::newRow("left keeps a whole pair") << 'l' << text(u"xyza\U0001F600bc") << 7 << text(u"...\U0001F600bc");
        QTest::newRow("right keeps pairs whole") << 'r' << text(u"xya\U0001F600bcd") << 7 << QStringLiteral("xya...");
        // The text has 11 units and each end may keep 2. Both cuts would split a pair, so each end
        // gives up one unit and only "a" and "g" remain.
        QTest::newRow("centre keeps pairs whole")
            << 'c' << text(u"a\U0001F600bcdef\U0001F600g") << 7 << QStringLiteral("a...g");
    }

    void squeeze()
    {
        QFETCH(char, side);
        QFETCH(QString, input);
        QFETCH(int, maxlen);
        QFETCH(QString, expected);
        // Any side other than 'l' and 'r' reaches csqueeze(), so a mistyped letter in a row would
        // test the centre form.
        const QString result = side == 'l' ? ZStringHandler::lsqueeze(input, maxlen)
            : side == 'r'                  ? ZStringHandler::rsqueeze(input, maxlen)
                                           : ZStringHandler::csqueeze(input, maxlen);
        QCOMPARE(result, expected);
    }

    // A max of 0 sets no limit. A positive max bounds the number of pieces, and the last piece
    // then holds the rest of the text with its separators still in it.
    void perlSplitText_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("expected");
        const QString comma = QStringLiteral(",");
        QTest::newRow("empty pieces dropped") << comma << QStringLiteral("a,,b") << 0 << list({ u"a", u"b" });
        QTest::newRow("outer separators") << comma << QStringLiteral(",,a,b,") << 0 << list({ u"a", u"b" });
        QTest::newRow("max 2") << comma << QStringLiteral("a,b,c") << 2 << list({ u"a", u"b,c" });
        // The empty piece between the first two commas is dropped without being counted. "a" and
        // "b" are therefore the first two pieces, and "c,d" is the third.
        QTest::newRow("max counts kept pieces")
            << comma << QStringLiteral("a,,b,c,d") << 3 << list({ u"a", u"b", u"c,d" });
        QTest::newRow("max 1") << comma << QStringLiteral("a,b,c") << 1 << list({ u"a,b,c" });
        // A negative max gives the same result as 1: the text comes back as a single piece.
        QTest::newRow("max negative") << comma << QStringLiteral("a,b") << -1 << list({ u"a,b" });
        // Negating this value or subtracting one from it would overflow an int, so it covers a
        // limit that ordinary negative numbers do not.
        QTest::newRow("max minimum") << comma << QStringLiteral("a,b") << std::numeric_limits<int>::min()
                                     << list({ u"a,b" });
        QTest::newRow("max above pieces") << comma << QStringLiteral("a,b") << 5 << list({ u"a", u"b" });
        QTest::newRow("no separator") << comma << QStringLiteral("abc") << 0 << list({ u"abc" });
        QTest::newRow("only separators") << comma << QStringLiteral(",,,") << 0 << list({});
        QTest::newRow("empty string") << comma << QString() << 0 << list({});
        QTest::newRow("case-sensitive") << QStringLiteral("x") << QStringLiteral("aXbxc") << 0
                                        << list({ u"aXb", u"c" });
        // The search goes from left to right, so the first two of the three colons form the
        // separator and the third begins the next piece.
        QTest::newRow("long separator") << QStringLiteral("::") << QStringLiteral("a::b:::c") << 0
                                        << list({ u"a", u"b", u":c" });
        // An empty separator splits between characters. With max 2 the first character is taken
        // off and the rest stays together, and a surrogate pair counts as one character.
        QTest::newRow("empty separator") << QString() << QStringLiteral("abc") << 0 << list({ u"a", u"b", u"c" });
        QTest::newRow("empty separator max 2") << QString() << QStringLiteral("abc") << 2 << list({ u"a", u"bc" });
        QTest::newRow("empty separator keeps pairs")
            << QString() << text(u"x\U0001F600y") << 0 << list({ u"x", text(u"\U0001F600"), u"y" });
        QTest::newRow("empty separator, empty string") << QString() << QString() << 0 << list({});
    }

    // The three text overloads follow the same rules.
    void perlSplitText()
    {
        QFETCH(QString, sep);
        QFETCH(QString, input);
        QFETCH(int, max);
        QFETCH(QStringList, expected);
        QCOMPARE(ZStringHandler::perlSplit(QStringView(sep), QStringView(input), max), expected);
        QCOMPARE(ZStringHandler::perlSplit(sep, input, max), expected);
        // The overload for a single character can only take part when the separator is one code
        // unit long. This leaves out the rows with "::" and those with an empty separator, where
        // at(0) would be out of range.
        if (sep.size() == 1) {
            QCOMPARE(ZStringHandler::perlSplit(sep.at(0), input, max), expected);
        }
    }

    void perlSplitRegularExpression_data()
    {
        QTest::addColumn<QRegularExpression>("sep");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("expected");
        // Takes in the white space around the comma, so the pieces come out trimmed.
        const QRegularExpression commaSpaces(QStringLiteral("\\s*,\\s*"));
        QTest::newRow("pieces") << commaSpaces << QStringLiteral("a , b,c") << 0 << list({ u"a", u"b", u"c" });
        QTest::newRow("empty pieces dropped")
            << commaSpaces << QStringLiteral(" , a,,b , ") << 0 << list({ u"a", u"b" });
        QTest::newRow("max 2") << commaSpaces << QStringLiteral("a, b, c") << 2 << list({ u"a", u"b, c" });
        QTest::newRow("max 1") << commaSpaces << QStringLiteral("a, b") << 1 << list({ u"a, b" });
        QTest::newRow("empty string") << commaSpaces << QString() << 0 << list({});
        // The expression ignores case, yet "X" must not split. The options set by the caller thus
        // have no effect on the result.
        QTest::newRow("options replaced")
            << QRegularExpression(QStringLiteral("x"), QRegularExpression::CaseInsensitiveOption)
            << QStringLiteral("aXbxc") << 0 << list({ u"aXb", u"c" });
        // By default \W counts only ASCII letters as word characters and would break the first
        // word at "ö". The expected pieces need Unicode character classes.
        QTest::newRow("unicode classes") << QRegularExpression(QStringLiteral("\\W+")) << text(u"größe – maß") << 0
                                         << list({ text(u"größe"), text(u"maß") });
        // "x*" matches the empty string between "a" and "b", which splits them, while the real "x"
        // is consumed as a separator.
        QTest::newRow("empty match") << QRegularExpression(QStringLiteral("x*")) << QStringLiteral("abxc") << 0
                                     << list({ u"a", u"b", u"c" });
        QTest::newRow("empty expression")
            << QRegularExpression(QString()) << QStringLiteral("abc") << 2 << list({ u"a", u"bc" });
    }

    void perlSplitRegularExpression()
    {
        QFETCH(QRegularExpression, sep);
        QFETCH(QString, input);
        QFETCH(int, max);
        QFETCH(QStringList, expected);
        QCOMPARE(ZStringHandler::perlSplit(sep, input, max), expected);
    }

    void perlSplitInvalidExpression()
    {
        // Has to be set up before the call that prints the warning. The test also fails if no such
        // warning appears. For an invalid expression the text comes back whole, as the only piece.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid QRegularExpression")));
        const QString input = QStringLiteral("a(b");
        QCOMPARE(ZStringHandler::perlSplit(QRegularExpression(QStringLiteral("(")), input), list({ input }));
    }

    void tagUrls_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("www address") << QStringLiteral("see www.example.org now")
                                     << QStringLiteral("see <a href=\"www.example.org\">www.example.org</a> now");
        // The address runs on to the next space, so the comma after "#top" becomes part of the
        // link.
        QTest::newRow("http with query")
            << QStringLiteral("http://a.example/p?q=1&r=%20#top, then")
            << QStringLiteral(
                   "<a href=\"http://a.example/p?q=1&r=%20#top,\">http://a.example/p?q=1&r=%20#top,</a> then");
        QTest::newRow("schemes") << QStringLiteral("fish://h/x ftp://h/y https://h/z")
                                 << QStringLiteral("<a href=\"fish://h/x\">fish://h/x</a> "
                                                   "<a href=\"ftp://h/y\">ftp://h/y</a> "
                                                   "<a href=\"https://h/z\">https://h/z</a>");
        // The characters "<", ">" and the double quote end an address and stay outside the link,
        // each in its old place.
        QTest::newRow("stops at angle bracket and quote")
            << QStringLiteral("<http://x.org/a>\"http://y.org/\"")
            << QStringLiteral("<<a href=\"http://x.org/a\">http://x.org/a</a>>\"<a href=\"http://y.org/\">"
                              "http://y.org/</a>\"");
        QTest::newRow("www followed by a dot") << QStringLiteral("www..org") << QStringLiteral("www..org");
        QTest::newRow("bare prefixes") << QStringLiteral("www. and http:// alone")
                                       << QStringLiteral("www. and http:// alone");
        QTest::newRow("unknown scheme") << QStringLiteral("mailto://x") << QStringLiteral("mailto://x");
        QTest::newRow("plain text") << QStringLiteral("no links here") << QStringLiteral("no links here");
        // The unpaired surrogates make this text invalid as UTF-16. Both addresses must still be
        // found, and the stray units must come through in place. The one after the second address
        // also ends it.
        QTest::newRow("lone surrogates")
            << QString(QChar(0xDC00) + QLatin1String("www.a.org ") + QChar(0xD800) + QLatin1String("http://b.org")
                       + QChar(0xD800) + text(u"\U0001F600"))
            << QString(QChar(0xDC00) + QLatin1String("<a href=\"www.a.org\">www.a.org</a> ") + QChar(0xD800)
                       + QLatin1String("<a href=\"http://b.org\">http://b.org</a>") + QChar(0xD800)
                       + text(u"\U0001F600"));
    }

    void tagUrls()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(ZStringHandler::tagUrls(input), expected);
    }

    // Every code unit, obscured twice, comes back; above the kept control
    // range none stays as it was, and none falls into that range.
    void obscureIsItsOwnInverse()
    {
        // Holds each UTF-16 code unit at the index equal to its value, surrogates included. The
        // memory starts uninitialised, so the loop has to fill all 65536 places.
        QString all(0x10000, Qt::Uninitialized);
        // The counter is an int because a char16_t would wrap from 0xFFFF to 0 and the loop would
        // not end.
        for (int u = 0; u < 0x10000; ++u) {
            all[u] = QChar(char16_t(u));
        }
        const QString obscured = ZStringHandler::obscure(all);
        QCOMPARE(obscured.size(), all.size());
        for (int u = 0; u < 0x10000; ++u) {
            const char16_t o = obscured.at(u).unicode();
            if (u <= 0x21) {
                QCOMPARE(o, char16_t(u));
            } else {
                QVERIFY2(o > 0x21 && o != u, qPrintable(QStringLiteral("%1 -> %2").arg(u, 0, 16).arg(o, 0, 16)));
            }
        }
        QCOMPARE(ZStringHandler::obscure(obscured), all);
        QCOMPARE(ZStringHandler::obscure(QString()), QString());
    }

    // A zero-width space allows a line break where it stands, and a word joiner forbids one.
    void preProcessWrap_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain words") << QStringLiteral("two words") << QStringLiteral("two words");
        QTest::newRow("path") << QStringLiteral("/usr/lib") << wrapped("/|usr/|lib");
        // The break comes before an opening bracket and after a closing one, so a bracket stays
        // with the text inside it. The next row needs none, as a space already stands before the
        // bracket.
        QTest::newRow("brackets") << QStringLiteral("x(y)z") << wrapped("x|(y)|z");
        QTest::newRow("bracket after space") << QStringLiteral("f (a)") << QStringLiteral("f (a)");
        // The break after the symbol and the one before the bracket fall on the same spot, where
        // only one zero-width space is expected.
        QTest::newRow("symbol then bracket") << QStringLiteral("a+(b") << wrapped("a+|(b");
        QTest::newRow("nested opening") << QStringLiteral("((a") << wrapped("(|(a");
        QTest::newRow("punctuation before space") << QStringLiteral("end. Next") << QStringLiteral("end. Next");
        // Capitals inside a word give break points only if the text has no space. The next row has
        // one and stays unchanged.
        QTest::newRow("camel case, no space") << QStringLiteral("fooBarBaz") << wrapped("foo|Bar|Baz");
        QTest::newRow("camel case with space") << QStringLiteral("fooBar baz") << QStringLiteral("fooBar baz");
        // Keeps a word from being broken before its apostrophe. An apostrophe that follows a space
        // gets no joiner, as the next row shows.
        QTest::newRow("apostrophe") << QStringLiteral("don't stop") << wrapped("don~'t stop");
        QTest::newRow("apostrophe after space") << QStringLiteral("a 'b'") << wrapped("a 'b~'");
    }

    void preProcessWrap()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(ZStringHandler::preProcessWrap(input), expected);
    }

    // East Asian wide characters count as two and others as one, so "a日b" gives 1 + 2 + 1 = 4.
    void logicalLength_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("latin") << QStringLiteral("abc") << 3;
        QTest::newRow("han") << text(u"日本") << 4;
        QTest::newRow("hangul") << text(u"한국어") << 6;
        QTest::newRow("kana") << text(u"ひらカタ") << 8;
        QTest::newRow("yi") << text(u"\uA000") << 2;
        QTest::newRow("mixed") << text(u"a日b") << 4;
        // The pair forms one wide character and counts 2 as a whole. The emoji below is also a
        // pair but counts 1, so the length does not follow from the number of code units.
        QTest::newRow("han outside the BMP") << text(u"\U00020000") << 2;
        QTest::newRow("emoji pair") << text(u"\U0001F600") << 1;
        // An unpaired high surrogate counts as wide, an unpaired low one does not. Before a letter
        // the high one is still unpaired, which gives 2 + 1 = 3.
        QTest::newRow("unpaired high surrogate") << QString(QChar(0xD800)) << 2;
        QTest::newRow("unpaired low surrogate") << QString(QChar(0xDC00)) << 1;
        QTest::newRow("high surrogate before letter") << QString(QChar(0xD83D) + QLatin1String("a")) << 3;
    }

    void logicalLength()
    {
        QFETCH(QString, input);
        QFETCH(int, expected);
        QCOMPARE(ZStringHandler::logicalLength(input), expected);
    }
};

// Creates a QCoreApplication, so no display is needed. The class is defined in a .cpp file with
// Q_OBJECT, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(ZStringHandlerTest)
#include "zstringhandlertest.moc"
