#ifndef ZSHELLQUOTESCANNER_P_H
#define ZSHELLQUOTESCANNER_P_H

#include <QtCore/qhash.h>
#include <QtCore/qlist.h>
#include <QtCore/qset.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qvarlengtharray.h>

// Scans a shell command line for macros, keeping track of the quoting
// context at every position, and replaces each macro by its words quoted so
// that the shell reads back exactly these words and nothing of them can end
// the context they stand in.
class ZShellQuoteScanner
{
public:
    // Recognises the macro at a position, with the contract of
    // ZMacroExpanderBase::expandPlainMacro().
    class Recogniser
    {
    public:
        virtual int recognise(const QString &str, int pos, QStringList &words) = 0;

    protected:
        ~Recogniser() = default;
    };

    ZShellQuoteScanner(QString &str, Recogniser &recogniser);

    // Expands from @p pos on, and sets @p pos to where the scan stopped.
    // True when no quote or construct is left open there.
    bool scan(int &pos);

private:
    // The quoting contexts of a shell command line.
    enum class Kind {
        Unquoted, // the bottom level, never left
        SingleQuoted, // '...'
        DoubleQuoted, // "..." and $"..."
        DollarQuoted, // $'...'
        Parenthesised, // $(...), a rewritten backquote command, or a bare (...)
        BraceSubstitution, // ${...}
        BraceGroup, // a bare {...}
        Arithmetic, // $((...)) and a bare ((...))
        Comment, // from a # that starts a word to the end of the line
        DollarBracket, // bash's $[...]
        Subscript, // [...] of an array element, or a bracket inside such text
        Conditional, // bash's [[ ... ]]
        HereDocument, // the body of a here-document with an unquoted delimiter
        QuotedHereDocument, // the body of one with a quoted delimiter
    };

    struct State {
        Kind kind = Kind::Unquoted;
        // Inside double quotes: quotes do not nest, and inserted text is
        // escaped with backslashes.
        bool inDoubleQuotes = false;
        // Inside an arithmetic expansion and no command substitution since:
        // shells expand $(...) even within single quotes there, and an
        // unescaped parenthesis could close the expression early.
        bool inArithmetic = false;
        // Inside text that bash evaluates as arithmetic after removing its
        // quotes, where an array subscript of a value would be expanded
        // again: no quoting protects a value there, so a macro fails.
        bool refusesMacros = false;
        // Inside the body of a here-document, possibly nested in a
        // construct of it.
        bool inHereDocument = false;

        bool operator==(const State &other) const
        {
            return kind == other.kind && inDoubleQuotes == other.inDoubleQuotes && inArithmetic == other.inArithmetic
                && refusesMacros == other.refusesMacros && inHereDocument == other.inHereDocument;
        }
    };

    // A here-document whose operator has been read and whose body starts
    // after the next newline.
    struct HereDocument {
        QString delimiter;
        bool quoted = false; // nothing in the body is expanded
        bool stripTabs = false; // <<-: leading tabs of every line are removed
        qsizetype depth = 0; // the depth of the stack at the operator
    };

    // Where $(( or (( started, to rescan from when the expression turns out
    // to be a command substitution or subshell that starts with (. The
    // string is restored by undoing the edits made since.
    struct Snapshot {
        int pos;
        qsizetype edits;
        qsizetype recordings;
        QList<HereDocument> pendingDocuments;
    };

    // The rescan of a false start, from just after its (( to where the
    // outer of its two levels closed, while it is under way...
    struct Recording {
        int start;
        qsizetype edits; // the edits made before it began
        qsizetype depth; // of the stack once the outer level has closed
        State entry;
    };
    // ...and its result, by the length of the text from the start to the
    // end of the string: the text that the stretch became.
    struct Replay {
        qsizetype endSuffix;
        QString original;
        QString text;
        State entry;
    };

    struct Edit {
        int pos;
        int insertedLength;
        QString removed;
        // For the stretch of a false start's rescan, the key of its replay.
        qsizetype replayKey;
    };

    // What the handling of one character decided.
    enum class Step { Next, Stop, Fail };

    void enter(Kind kind, bool inDoubleQuotes, bool inArithmetic);
    void leave();
    char16_t at(int i) const;
    void edit(int pos, int length, const QString &text);
    bool isCommandContext() const;
    bool atWordStart(int i) const;

    bool expandMacro(int length);
    QString quoteForContext() const;
    bool fitsHereDocumentLine(const QString &text) const;

    Step scanCharacter(char16_t c);
    void scanInsideQuotes(char16_t c, char16_t closing);
    Step scanBackquote();
    Step scanDollar();
    Step scanOpeningParenthesis();
    Step scanClosingParenthesis();
    Step enterArithmetic();
    void finishRecording();
    int rescanStart(const Snapshot &snapshot, const State &parenthesised) const;
    bool startsComment() const;
    void scanOpeningBracket();
    void scanClosingBracket();
    Step scanHereDocumentOperator();
    void openHereDocumentBody();
    Step scanNewline();
    Step startHereDocumentLine();
    Step endHereDocumentLine();
    QStringView hereDocumentLine(int from, int to) const;

    QString &str;
    Recogniser &recogniser;
    int p = 0;
    State state;
    QVarLengthArray<State, 16> stack;
    QList<Snapshot> snapshots;
    QList<Edit> edits;
    // The $(( and (( found to be false starts, by the length of the text
    // from them to the end, which no later edit changes: met again in a
    // rescan they are read as parentheses at once.
    QSet<qsizetype> falseArithmeticStarts;
    // Cleared when a backquote command was rewritten while a snapshot was
    // open: a rescan may rewrite it differently, and the lengths no longer
    // identify the starts.
    bool falseStartsKnown = true;
    QList<Recording> recordings;
    QHash<qsizetype, Replay> replays;
    // Characters scanned again after false starts, against a bound that
    // keeps the scan linear in the length of the string.
    qsizetype rescanned = 0;
    QStringList words;
    QList<HereDocument> pendingDocuments;
    // The line of the here-document body being scanned.
    int lineStart = 0;
    bool lineExpanded = false;
};

#endif
