#ifndef ZTEXTTOHTMLCONVERTER_P_H
#define ZTEXTTOHTMLCONVERTER_P_H

#include "ztexttohtml.h"
#include "ztexttohtmlscanner_p.h"

// One conversion of plain text to HTML: a single pass over the text that
// copies plain characters in runs and hands every other position to the
// step that handles it.
class ZTextToHtmlConverter
{
public:
    ZTextToHtmlConverter(const QString &text, ZTextToHTML::Options options, int maxUrlLen, int maxAddressLen);

    QString convert();

private:
    void flush(qsizetype upTo);
    void tookMarkup(qsizetype &p);
    void writeTab();
    void writeSpace(qsizetype &p);
    void writeLineBreak();
    // The links and emphasis that may start at @p p; false when none does.
    // A bad URL sets @p badUrl.
    bool writeUrl(qsizetype &p, bool *badUrl);
    bool writeEmailAddress(qsizetype &p);
    bool writePhoneNumber(qsizetype &p);
    bool writeEmphasis(qsizetype &p);

    const QString &text;
    const qsizetype size;
    const bool keepSpacing;
    const bool links;
    const bool phones;
    const bool emphasis;
    const bool smileys;
    ZTextToHtmlScanner scanner;

    QString result;
    // Plain characters go out in runs: [runStart, p) is still to be appended.
    qsizetype runStart = 0;
    // What lies before plainFrom went out as markup rather than character by
    // character, so an e-mail address may not reach back into it.
    qsizetype plainFrom = 0;
    // The column, for tab stops.
    qsizetype x = 0;
    bool startOfLine = true;
};

#endif
