#ifndef ZMACROEXPANDER_H
#define ZMACROEXPANDER_H

#include <zw6commons_export.h>

#include <QtCore/qchar.h>
#include <QtCore/qhash.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

#include <memory>

class ZMacroExpanderBasePrivate;

/**
 * Replaces macros in strings by caller-supplied text, either plainly or with
 * shell quoting that follows the quoting context of a Bourne-shell command
 * line.
 *
 * A macro is recognised by expandEscapedMacro() where the escape character
 * stands, or, with a null escape character, by expandPlainMacro() at every
 * position. Subclasses (usually ZCharMacroExpander or ZWordMacroExpander)
 * override the recogniser that they use. Inserted text is never scanned
 * again. Objects are not thread-safe; use one per thread.
 */
class ZW6COMMONS_EXPORT ZMacroExpanderBase
{
public:
    /** Creates an expander with escape character @p c (null for none). */
    explicit ZMacroExpanderBase(QChar c = QLatin1Char('%'));
    /** Destroys the expander. */
    virtual ~ZMacroExpanderBase();

    /** Expands every macro of @p str in place; the words of one macro are joined with spaces. */
    void expandMacros(QString &str);

    /**
     * Expands the macros of the shell command line @p str in place, from
     * position @p pos on, quoting each expansion so that the shell sees
     * exactly its words in the context where it stands (unquoted, in single,
     * double or $'...' quotes, in command or parameter substitutions, or in
     * a comment, whose expansions never hold a newline).
     * Backquoted commands are rewritten as $( ... ).
     *
     * In a here-document body an expansion is escaped for the body (left
     * as it is where the delimiter is quoted).
     *
     * Scanning stops at the end or at a ) or } that closes nothing; @p pos
     * then holds the position where it stopped. Returns false when a quote,
     * substitution, group or here-document is left open (or one closes that
     * was not open inside another), and where no quoting can be proven
     * safe: a macro in bash's $[...], in an array subscript or in [[ ... ]]
     * (which bash evaluates as arithmetic after removing the quotes), in a
     * construct of a here-document body or in its delimiter, or a value
     * that would add a line to a body or make a line its delimiter. The
     * string is then expanded only up to that point.
     */
    bool expandMacrosShellQuote(QString &str, int &pos);

    /**
     * Expands the whole command line @p str as above. Returns true only when
     * scanning reached the end with nothing left open.
     */
    bool expandMacrosShellQuote(QString &str);

    /** Sets the escape character; a null character means that there is none. */
    void setEscapeChar(QChar c);
    /** The escape character; null when there is none. */
    QChar escapeChar() const;

protected:
    /**
     * Recognises a macro at @p pos of @p str without an escape character.
     * Returns its length (> 0) after appending its words to @p ret; 0 when
     * there is no macro at @p pos; or -n to copy the next n characters
     * unexamined. The base version must not be called: it ends the program.
     */
    virtual int expandPlainMacro(const QString &str, int pos, QStringList &ret);
    /**
     * Recognises a macro that starts with the escape character at @p pos;
     * the result, as for expandPlainMacro(), counts the escape character.
     * The base version must not be called: it ends the program.
     */
    virtual int expandEscapedMacro(const QString &str, int pos, QStringList &ret);

private:
    Q_DISABLE_COPY(ZMacroExpanderBase)
    Q_DECLARE_PRIVATE(ZMacroExpanderBase)
    const std::unique_ptr<ZMacroExpanderBasePrivate> d_ptr;
};

/**
 * Expands one-character macros: with the escape character %, "%f" is the
 * macro f and "%%" a single %; without one, every character is offered as a
 * macro. Implement lookupMacro() to define the macros.
 */
class ZW6COMMONS_EXPORT ZCharMacroExpander : public ZMacroExpanderBase
{
public:
    /** Creates an expander with escape character @p c (null for none). */
    explicit ZCharMacroExpander(QChar c = QLatin1Char('%'));

protected:
    /**
     * Appends the expansion of macro @p chr to @p ret and returns true, or
     * returns false when @p chr is no macro.
     */
    virtual bool lookupMacro(QChar chr, QStringList &ret) = 0;

    int expandPlainMacro(const QString &str, int pos, QStringList &ret) override;
    int expandEscapedMacro(const QString &str, int pos, QStringList &ret) override;
};

/**
 * Expands word macros: with the escape character %, "%name" (letters, digits
 * and underscores) or "%{any text}" is a macro and "%%" a single %; without
 * one, every word standing at a word boundary is offered as a macro.
 * Implement lookupMacro() to define the macros.
 */
class ZW6COMMONS_EXPORT ZWordMacroExpander : public ZMacroExpanderBase
{
public:
    /** Creates an expander with escape character @p c (null for none). */
    explicit ZWordMacroExpander(QChar c = QLatin1Char('%'));

protected:
    /**
     * Appends the expansion of macro @p str to @p ret and returns true, or
     * returns false when @p str is no macro.
     */
    virtual bool lookupMacro(const QString &str, QStringList &ret) = 0;

    int expandPlainMacro(const QString &str, int pos, QStringList &ret) override;
    int expandEscapedMacro(const QString &str, int pos, QStringList &ret) override;
};

/**
 * Macro expansion over a table: character keys act as ZCharMacroExpander,
 * string keys as ZWordMacroExpander; a QString value is one word, a
 * QStringList value all its words. The shell-quote forms return a null
 * string when the command line is malformed.
 */
namespace ZMacroExpander
{
/** @p str with the macros of @p map expanded plainly. */
ZW6COMMONS_EXPORT QString expandMacros(const QString &str, const QHash<QChar, QString> &map,
                                       QChar c = QLatin1Char('%'));
/** @p str with the macros of @p map expanded plainly. */
ZW6COMMONS_EXPORT QString expandMacros(const QString &str, const QHash<QString, QString> &map,
                                       QChar c = QLatin1Char('%'));
/** @p str with the macros of @p map expanded plainly. */
ZW6COMMONS_EXPORT QString expandMacros(const QString &str, const QHash<QChar, QStringList> &map,
                                       QChar c = QLatin1Char('%'));
/** @p str with the macros of @p map expanded plainly. */
ZW6COMMONS_EXPORT QString expandMacros(const QString &str, const QHash<QString, QStringList> &map,
                                       QChar c = QLatin1Char('%'));
/** The command line @p str with the macros of @p map shell-quoted; null when malformed. */
ZW6COMMONS_EXPORT QString expandMacrosShellQuote(const QString &str, const QHash<QChar, QString> &map,
                                                 QChar c = QLatin1Char('%'));
/** The command line @p str with the macros of @p map shell-quoted; null when malformed. */
ZW6COMMONS_EXPORT QString expandMacrosShellQuote(const QString &str, const QHash<QString, QString> &map,
                                                 QChar c = QLatin1Char('%'));
/** The command line @p str with the macros of @p map shell-quoted; null when malformed. */
ZW6COMMONS_EXPORT QString expandMacrosShellQuote(const QString &str, const QHash<QChar, QStringList> &map,
                                                 QChar c = QLatin1Char('%'));
/** The command line @p str with the macros of @p map shell-quoted; null when malformed. */
ZW6COMMONS_EXPORT QString expandMacrosShellQuote(const QString &str, const QHash<QString, QStringList> &map,
                                                 QChar c = QLatin1Char('%'));
} // namespace ZMacroExpander

#endif
