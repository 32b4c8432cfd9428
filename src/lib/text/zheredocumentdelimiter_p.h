#ifndef ZHEREDOCUMENTDELIMITER_P_H
#define ZHEREDOCUMENTDELIMITER_P_H

#include <QtCore/qstring.h>

// The delimiter word of a here-document, read as the shells read it: quote
// removal, and no expansion. A word whose reading the shells do not agree
// on (one with $ or a backquote, an escaped newline, an open quote) or an
// empty word is not valid.
class ZHereDocumentDelimiter
{
public:
    // Reads the operator << or <<- at @p at of @p str and the word after it.
    static ZHereDocumentDelimiter read(const QString &str, int at);

    bool valid = false;
    QString text;
    bool stripTabs = false; // <<-
    int wordStart = 0;
    // Whether any part of the word was quoted: then nothing in the body expands.
    bool quoted = false;
    // The index just after the word.
    int end = 0;
};

#endif
