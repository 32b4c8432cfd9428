#ifndef ZSHELLQUOTESCANNER_P_H
#define ZSHELLQUOTESCANNER_P_H

#include <QtCore/qlist.h>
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
        Arithmetic, // $((...))
        Comment, // from a # that starts a word to the end of the line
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
    };

    // A copy of the string taken where $(( started, to rescan from when the
    // expression turns out to be a command substitution that starts with (.
    struct Snapshot {
        QString str;
        int pos;
    };

    // What the handling of one character decided.
    enum class Step { Next, Stop, Fail };

    void enter(Kind kind, bool inDoubleQuotes, bool inArithmetic);
    void leave();
    char16_t at(int i) const;

    void expandMacro(int length);
    QString quoteForContext() const;

    Step scanCharacter(char16_t c);
    void scanInsideQuotes(char16_t c, char16_t closing);
    Step scanBackquote();
    void scanDollar();
    void scanOpeningParenthesis();
    Step scanClosingParenthesis();
    void enterArithmetic();
    bool startsComment() const;

    QString &str;
    Recogniser &recogniser;
    int p = 0;
    State state;
    QVarLengthArray<State, 16> stack;
    QList<Snapshot> snapshots;
    QStringList words;
};

#endif
