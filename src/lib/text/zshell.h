#ifndef ZSHELL_H
#define ZSHELL_H

#include <zw6commons_export.h>

#include <QtCore/qflags.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

/**
 * Splitting of Bourne-shell command lines into words, and quoting of words
 * so that a shell reads them back unchanged. All functions are reentrant.
 */
namespace ZShell
{
/** Options of splitArgs(). */
enum Option {
    NoOptions = 0, ///< plain splitting
    ExpandTilde = 1, ///< a word starting with ~ is expanded to a home directory
    /**
     * Fail with MetaCharacterFound when the command line needs a real shell:
     * redirections, pipes, substitutions, globbing, variable assignments,
     * command separators (including unquoted tabs and newlines) and line
     * continuations.
     */
    FailOnMeta = 2,
};
/** A combination of Option values. */
Q_DECLARE_FLAGS(Options, Option)

/** The outcome of splitArgs(). */
enum Errors {
    Success = 0, ///< the list was produced
    QuotingError = 1, ///< an unterminated quote, a trailing backslash or a malformed $'...' escape
    MetaCharacterFound = 2, ///< with FailOnMeta: the command line needs a real shell
};

/**
 * The words that a Bourne shell makes of @p cmd. Only the space character
 * separates words (without FailOnMeta, tabs and newlines are ordinary
 * characters). Understands single and double quotes, backslashes, $'...'
 * strings and, with ExpandTilde, ~ and ~user at the start of a word.
 *
 * On failure the list is empty and @p err, when not null, receives the
 * reason; on success it receives Success.
 */
ZW6COMMONS_EXPORT QStringList splitArgs(const QString &cmd, Options flags = NoOptions, Errors *err = nullptr);

/**
 * @p arg in a form that a shell reads back as exactly one word with the same
 * text: unchanged when it needs no quoting, otherwise in single quotes. An
 * empty @p arg gives ''.
 */
ZW6COMMONS_EXPORT QString quoteArg(const QString &arg);

/** Every element of @p args passed through quoteArg(), separated by single spaces. */
ZW6COMMONS_EXPORT QString joinArgs(const QStringList &args);

/**
 * @p path with a leading ~ or ~user replaced by the home directory. An
 * unknown user gives a null string; a leading \~ loses its backslash; any
 * other path is returned unchanged.
 */
ZW6COMMONS_EXPORT QString tildeExpand(const QString &path);

/** @p path with a leading home directory (QDir::homePath()) replaced by ~. */
ZW6COMMONS_EXPORT QString tildeCollapse(const QString &path);
} // namespace ZShell

Q_DECLARE_OPERATORS_FOR_FLAGS(ZShell::Options)

#endif
