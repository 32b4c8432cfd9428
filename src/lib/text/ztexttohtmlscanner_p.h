#ifndef ZTEXTTOHTMLSCANNER_P_H
#define ZTEXTTOHTMLSCANNER_P_H

#include <QtCore/qstring.h>

// Looks ahead from the current position of the text for a URL, an e-mail
// address, a telephone number or an emphasis span. A recogniser that takes a
// stretch moves the position to its last character and returns its text;
// one that finds nothing returns an empty string and leaves the position.
// The position only moves forwards from one call to the next, which lets
// the recognisers reuse what they searched before.
class ZTextToHtmlScanner
{
public:
    // What a character may start, for the converter's fast path over plain text.
    enum CharClass : unsigned char {
        Plain = 0,
        Special = 1, // escaped, a line break, or spacing
        UrlStart = 2, // first character of a scheme or prefix
        At = 4,
        PhoneStart = 8,
        Marker = 16,
    };
    static unsigned char classOf(QChar c);

    ZTextToHtmlScanner(const QString &text, int maxUrlLen, int maxAddressLen)
        : text(text)
        , size(text.size())
        , maxUrlLen(std::max(maxUrlLen, 0))
        , maxAddressLen(maxAddressLen)
    { }

    bool urlStartsAt(qsizetype at) const;
    // A URL, or an empty string; sets *badUrl when the text holds a URL
    // that makes the whole conversion fall back to escaping.
    QString takeUrl(bool *badUrl);
    // An e-mail address whose @ is at the position; its local part does
    // not reach back before @p plainFrom, and *localStart is where it starts.
    QString takeEmailAddress(qsizetype plainFrom, qsizetype *localStart);
    QString takePhoneNumber();
    // The HTML of an emphasis span.
    QString takeHighlightedText();

    qsizetype pos = 0;

private:
    // The state of a URL scan, which can be carried on from where it stopped.
    struct UrlScan {
        enum Outcome { Ended, EndedWithSpace, TooLong, BadUrl };
        qsizetype start = -1;
        qsizetype next = 0; // the index to look at next
        qsizetype length = 0; // characters taken into the URL
        qsizetype lastHash = -1; // index of the last # taken
        char16_t delimiter = 0;
        bool previousWasSpace = false;
        bool previousWasQuote = false;
        bool bracketAdded = false;
    };
    // A forward search for one character, whose result is reused while it
    // still lies ahead.
    struct Search {
        qsizetype from = -1; // -1: not searched yet
        qsizetype found = -1; // -1: nothing up to the end of the text
    };

    UrlScan::Outcome scanUrl(UrlScan &scan) const;
    bool continuesTooLongScan(UrlScan &scan);
    void dropLastUrlChar();
    qsizetype nextOf(Search &search, QChar c, qsizetype from) const;
    qsizetype nextBracket(qsizetype from);
    qsizetype nextEmphasisEnd(int slot, char16_t marker, qsizetype from);
    qsizetype codePointLength(qsizetype at) const
    {
        return at + 1 < size && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
    }
    char32_t codePointAt(qsizetype at) const
    {
        return codePointLength(at) == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    }

    const QString &text;
    const qsizetype size;
    const int maxUrlLen;
    const int maxAddressLen;

    // The converter moves forwards only, and so do the starting points of
    // these searches: a result that still lies ahead is reused, which keeps
    // them linear in the length of the text.
    Search newlineSearch;
    Search hashSearch;
    Search openingBracketSearch;
    Search closingBracketSearch;
    Search emphasisSearch[4];
    UrlScan lastTooLongScan;
};

#endif
