/*
 * Checks matching of a pattern against a string as a case-insensitive subsequence: whether it
 * matches, what score it gets and which stretches of the string are used. A slot ending in _data
 * fills a table of patterns, strings and expected results, and the slot without that ending runs
 * once per row and fetches the columns. The matcher is reached through static functions, so the
 * tests share no state and do not depend on their order. The small helpers ahead of the test class
 * print ranges when a comparison fails and build long or non-ASCII input.
 */
#include <ZFuzzyMatcher>

#include <QtTest/qtest.h>

using Ranges = QList<ZFuzzyMatcher::Range>;
// Test data columns are stored by meta-type, so addColumn and QFETCH need both types declared
// before the test class uses them.
Q_DECLARE_METATYPE(Ranges)
Q_DECLARE_METATYPE(ZFuzzyMatcher::RangeType)

namespace QTest
{
// QCOMPARE calls this to print both sides when two range lists differ. Two ranges come out as "{
// (0, 1) (3, 1) }", start before length, and an empty list as "{ }".
template<>
char *toString(const Ranges &ranges)
{
    QByteArray text = "{";
    for (const ZFuzzyMatcher::Range &range : ranges) {
        text += " (" + QByteArray::number(range.start) + ", " + QByteArray::number(range.length) + ")";
    }
    text += " }";
    // QtTest frees the returned text with delete[], so it has to be a heap copy; the byte array's
    // own buffer is gone once the function returns.
    return qstrdup(text.constData());
}
} // namespace QTest

namespace
{
// UTF-16 literals keep the non-ASCII rows independent of the encoding used for narrow strings. The
// input must be null-terminated, since no length is passed.
QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

QString repeated(QStringView piece, int count)
{
    return piece.toString().repeated(count);
}
} // namespace

class ZFuzzyMatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchSimple_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("str");
        QTest::addColumn<bool>("expected");
        // An empty pattern asks for nothing and so matches even the empty string, while a
        // non-empty pattern needs characters to consume and fails there.
        QTest::newRow("empty pattern, empty string") << QString() << QString() << true;
        QTest::newRow("empty pattern") << QString() << QStringLiteral("abc") << true;
        QTest::newRow("empty string") << QStringLiteral("a") << QString() << false;
        QTest::newRow("subsequence") << QStringLiteral("abc") << QStringLiteral("xaxbxcx") << true;
        QTest::newRow("upper pattern") << QStringLiteral("ABC") << QStringLiteral("abc") << true;
        QTest::newRow("lower pattern") << QStringLiteral("abc") << QStringLiteral("AbC") << true;
        QTest::newRow("order matters") << QStringLiteral("acb") << QStringLiteral("abc") << false;
        // Each pattern character consumes a character of the string, so the second "a" finds
        // nothing left.
        QTest::newRow("each occurrence used once") << QStringLiteral("aa") << QStringLiteral("a") << false;
        QTest::newRow("longer than string") << QStringLiteral("abcd") << QStringLiteral("abc") << false;
        QTest::newRow("non-ASCII") << text(u"üß") << text(u"Übermaß") << true;
        QTest::newRow("digits and symbols") << QStringLiteral("1/") << QStringLiteral("a1b/") << true;
    }

    void matchSimple()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, str);
        QFETCH(bool, expected);
        QCOMPARE(ZFuzzyMatcher::matchSimple(pattern, str), expected);
        // match() agrees on whether there is a match at all.
        QCOMPARE(ZFuzzyMatcher::match(pattern, str).matched, expected);
    }

    // Scores and placements. The candidates are built so that each bonus
    // and penalty decides a case:
    //  ab/ab: 100 + first letter 15 + leading run 25;
    //  ab/xab: 100 - 5 (one leading letter) - 1 (unmatched) + 10 (adjacent);
    //  fb/FooBar: 100 - 4 + 15 + camel case 25, fb/foobar: the same without 25;
    //  b/a_b: 100 - 10 - 2 + separator 25; b/x y: 100 - 10 - 2 + 25;
    //  b/xxxxb: the leading-letter penalty stops at -15;
    //  ab/xa_ab: the greedy placement (1, 4) scores 92, the one found by
    //  skipping the first "a", (3, 4), 100 - 15 - 3 + 25 + 10 = 117;
    //  aa/a_b_aAb_: an occurrence reached without skipping a character is
    //  not tried elsewhere, so (4, 5) with 139 is not considered; (0, 4) and
    //  (0, 5) both score 134, and on equal scores the greedy one stays.
    void match_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("str");
        QTest::addColumn<int>("score");
        QTest::addColumn<Ranges>("ranges");
        QTest::newRow("ab/ab") << QStringLiteral("ab") << QStringLiteral("ab") << 140 << Ranges{ { 0, 2 } };
        QTest::newRow("ab/xab") << QStringLiteral("ab") << QStringLiteral("xab") << 104 << Ranges{ { 1, 2 } };
        QTest::newRow("fb/foobar") << QStringLiteral("fb") << QStringLiteral("foobar") << 111
                                   << Ranges{ { 0, 1 }, { 3, 1 } };
        QTest::newRow("fb/FooBar") << QStringLiteral("fb") << QStringLiteral("FooBar") << 136
                                   << Ranges{ { 0, 1 }, { 3, 1 } };
        // 100 - 3 (unmatched "bar") + 15 for the first letter + 25 for each of the two letters
        // that continue the leading run = 162.
        QTest::newRow("foo/foobar") << QStringLiteral("foo") << QStringLiteral("foobar") << 162 << Ranges{ { 0, 3 } };
        QTest::newRow("underscore") << QStringLiteral("b") << QStringLiteral("a_b") << 113 << Ranges{ { 2, 1 } };
        QTest::newRow("space") << QStringLiteral("b") << QStringLiteral("x b") << 113 << Ranges{ { 2, 1 } };
        QTest::newRow("penalty capped") << QStringLiteral("b") << QStringLiteral("xxxxb") << 81 << Ranges{ { 4, 1 } };
        QTest::newRow("better placement")
            << QStringLiteral("ab") << QStringLiteral("xa_ab") << 117 << Ranges{ { 3, 2 } };
        QTest::newRow("in-sequence start kept")
            << QStringLiteral("aa") << QStringLiteral("a_b_aAb_") << 134 << Ranges{ { 0, 1 }, { 4, 1 } };
        // 100 - 1 (the unmatched "x") + 15 + 25 = 139: the camel case bonus depends on Unicode
        // case, as "Ö" is an upper-case letter after a lower-case one.
        QTest::newRow("non-ASCII camel case") << text(u"éö") << text(u"éxÖ") << 139 << Ranges{ { 0, 1 }, { 2, 1 } };
    }

    void match()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, str);
        QFETCH(int, score);
        QFETCH(Ranges, ranges);
        const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(pattern, str);
        QVERIFY(result.matched);
        QCOMPARE(result.score, score);
        QCOMPARE(ZFuzzyMatcher::matchedRanges(pattern, str), ranges);
        // When the whole pattern is found, asking for partial matches too must not change the
        // ranges.
        QCOMPARE(ZFuzzyMatcher::matchedRanges(pattern, str, ZFuzzyMatcher::RangeType::All), ranges);
    }

    // "fizbuz" holds two "z", so "zz" matches and "zzz" does not. A failed match and an empty
    // pattern both score 0, so a caller has to look at matched and cannot tell the two apart by
    // score.
    void noMatch()
    {
        const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(QStringLiteral("zz"), QStringLiteral("fizbuz"));
        QVERIFY(result.matched);
        const ZFuzzyMatcher::Result none = ZFuzzyMatcher::match(QStringLiteral("zzz"), QStringLiteral("fizbuz"));
        QVERIFY(!none.matched);
        QCOMPARE(none.score, 0);
        const ZFuzzyMatcher::Result empty = ZFuzzyMatcher::match(QString(), QStringLiteral("abc"));
        QVERIFY(empty.matched);
        QCOMPARE(empty.score, 0);
    }

    // The search for a better placement is bounded: the occurrence after a
    // separator wins while it is within the nine invocations of one search,
    // and is not found when it lies one occurrence further.
    void searchIsBounded()
    {
        const QString pattern = QStringLiteral("a");
        // Eight pairs put an "a" at 1, 3, up to 15, and the one after the underscore is the ninth,
        // at 17. It scores 93, against 100 - 5 - 17 = 78 for the first occurrence.
        const QString reached = repeated(u"xa", 8) + QLatin1String("_a");
        QCOMPARE(ZFuzzyMatcher::match(pattern, reached).score, 100 - 15 - 17 + 25);
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // argument.
        QCOMPARE(ZFuzzyMatcher::matchedRanges(pattern, reached), (Ranges{ { 17, 1 } }));

        // One more pair makes the "a" after the underscore the tenth occurrence, at 19, so the
        // result falls back to the first one, at 1, with a score of 76.
        const QString beyond = repeated(u"xa", 9) + QLatin1String("_a");
        QCOMPARE(ZFuzzyMatcher::match(pattern, beyond).score, 100 - 5 - 19);
        QCOMPARE(ZFuzzyMatcher::matchedRanges(pattern, beyond), (Ranges{ { 1, 1 } }));
    }

    void matchedRangesPartial_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("str");
        QTest::addColumn<ZFuzzyMatcher::RangeType>("type");
        QTest::addColumn<Ranges>("ranges");
        const auto all = ZFuzzyMatcher::RangeType::All;
        const auto full = ZFuzzyMatcher::RangeType::FullyMatched;
        // "f" and "o" are found at 0 and 1 and "x" is missing. All still reports the part found,
        // as one range of length 2; FullyMatched, in the next row, reports nothing.
        QTest::newRow("partial, all") << QStringLiteral("fox") << QStringLiteral("foobar") << all << Ranges{ { 0, 2 } };
        QTest::newRow("partial, full only") << QStringLiteral("fox") << QStringLiteral("foobar") << full << Ranges{};
        // Neighbouring positions are merged into one range, but "o" at 1 and "b" at 3 have a gap
        // between them and stay apart.
        QTest::newRow("split partial") << QStringLiteral("obz") << QStringLiteral("foobar") << all
                                       << Ranges{ { 1, 1 }, { 3, 1 } };
        QTest::newRow("nothing found") << QStringLiteral("q") << QStringLiteral("foobar") << all << Ranges{};
        QTest::newRow("empty pattern") << QString() << QStringLiteral("foobar") << all << Ranges{};
        QTest::newRow("empty string") << QStringLiteral("a") << QString() << all << Ranges{};
    }

    void matchedRangesPartial()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, str);
        QFETCH(ZFuzzyMatcher::RangeType, type);
        QFETCH(Ranges, ranges);
        QCOMPARE(ZFuzzyMatcher::matchedRanges(pattern, str, type), ranges);
    }

    // Positions past 255 are recorded as they are; a pattern of more than
    // 256 characters does not fit the position table and never matches.
    void longStrings()
    {
        const QString pattern = QStringLiteral("ab");
        const QString str = repeated(u"x", 300) + QLatin1String("ab");
        const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(pattern, str);
        QVERIFY(result.matched);
        // The sum is -205: the penalty for unmatched letters has no floor, so a successful match
        // can have a negative score.
        QCOMPARE(result.score, 100 - 15 - 300 + 10);
        QCOMPARE(ZFuzzyMatcher::matchedRanges(pattern, str), (Ranges{ { 300, 2 } }));

        // 256 is the longest pattern that fits. Together with the 257 characters below it pins
        // both sides of the limit.
        const QString full = repeated(u"a", 256);
        QVERIFY(ZFuzzyMatcher::match(full, QString(full + QLatin1Char('b'))).matched);
        QCOMPARE(ZFuzzyMatcher::matchedRanges(full, full), (Ranges{ { 0, 256 } }));

        const QString tooLong = repeated(u"a", 257);
        // The limit belongs to the recorded positions; matchSimple() gives just a yes or no and
        // accepts the longer pattern.
        QVERIFY(ZFuzzyMatcher::matchSimple(tooLong, tooLong));
        QVERIFY(!ZFuzzyMatcher::match(tooLong, tooLong).matched);
        QCOMPARE(ZFuzzyMatcher::matchedRanges(tooLong, tooLong), Ranges{});
        // The 256 positions recorded before the table was full are still reported as a partial
        // match, whereas the default type above gives an empty list.
        QCOMPARE(ZFuzzyMatcher::matchedRanges(tooLong, tooLong, ZFuzzyMatcher::RangeType::All), (Ranges{ { 0, 256 } }));
    }
};

// No window is needed, so the test runs on QCoreApplication without a display. The moc include
// after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ZFuzzyMatcherTest)
#include "zfuzzymatchertest.moc"
