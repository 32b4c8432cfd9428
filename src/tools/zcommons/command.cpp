/*
 * Keeps the lists of commands and info lines and gives the commands their common output, argument
 * and input handling. The lists fill up during static initialization, through the registration
 * macros in the commands' source files. Text and bytes for standard output pass through write(),
 * which remembers the first error; finish() turns that error into a failing exit status and so has
 * to come after the last output. Helpers that can fail print the message themselves and leave
 * status 1 for the caller to return.
 */
#include "command.h"

#include <QtCore/qfile.h>
#include <QtCore/qstringconverter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace
{
// The list is built on the first call. Commands register from static initializers of other source
// files, whose order is not defined, and a plain global list might not exist yet at that time.
QList<Command> &commandList()
{
    static QList<Command> list;
    return list;
}

// Built on first use for the same reason as commandList().
QList<InfoLine> &infoList()
{
    static QList<InfoLine> list;
    return list;
}

// The first error of a write to standard output (errno), 0 while none failed.
int outputError = 0;

// A short write counts as an error, but only on standard output. The first error is kept, as later
// ones tend to be its consequences.
void write(std::FILE *stream, const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size()) && stream == stdout
        && outputError == 0) {
        // fwrite() need not set errno, and 0 would read as no error, so EIO stands in for it.
        outputError = errno != 0 ? errno : EIO;
    }
}
} // namespace

// Inserts at the sorted place, so the list is in byte order of the names after each call: "backup"
// comes before "cache" whichever registers first.
void Tool::registerCommand(const Command &command)
{
    QList<Command> &list = commandList();
    const auto pos = std::lower_bound(list.begin(), list.end(), command, [](const Command &a, const Command &b) {
        return qstrcmp(a.name, b.name) < 0;
    });
    list.insert(pos, command);
}

const QList<Command> &Tool::commands()
{
    return commandList();
}

void Tool::registerInfoLine(const InfoLine &line)
{
    QList<InfoLine> &list = infoList();
    // upper_bound puts a line behind those of equal order: a second line of order 10 goes after
    // the first and before one of order 20.
    const auto pos = std::upper_bound(list.begin(), list.end(), line, [](const InfoLine &a, const InfoLine &b) {
        return a.order < b.order;
    });
    list.insert(pos, line);
}

const QList<InfoLine> &Tool::infoLines()
{
    return infoList();
}

void Tool::out(const QString &text)
{
    write(stdout, text.toUtf8() + '\n');
}

void Tool::err(const QString &text)
{
    write(stderr, text.toUtf8() + '\n');
}

void Tool::outBytes(const QByteArray &bytes)
{
    write(stdout, bytes);
}

bool Tool::outputFailed()
{
    // The stream's own flag also catches failures of output that did not go through write().
    return outputError != 0 || std::ferror(stdout);
}

bool Tool::flushOut()
{
    // Standard output is buffered, so a full disk may show only here, after each fwrite() has
    // succeeded.
    if (std::fflush(stdout) != 0 && outputError == 0) {
        outputError = errno != 0 ? errno : EIO;
    }
    return !outputFailed();
}

int Tool::finish(int status)
{
    if (!flushOut()) {
        // A flush outside flushOut() may have failed and left only the
        // stream's error flag.
        if (outputError == 0) {
            outputError = EIO;
        }
        // This replaces the status given, whatever it was, with 1.
        return fail(ZCommonsTool::tr("cannot write standard output: %1").arg(qt_error_string(outputError)));
    }
    return status;
}

void Tool::outTable(const QList<std::pair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &row : rows) {
        width = std::max(width, row.first.size());
    }
    for (const auto &row : rows) {
        // The 2 extra places hold the colon and a space. With the labels "Qt" and "Locale" the
        // width is 6, and both values start after 8 characters.
        out(QString(row.first + QLatin1Char(':')).leftJustified(width + 2) + row.second);
    }
}

int Tool::fail(const QString &message)
{
    err(QLatin1String("zcommons: ") + message);
    return 1;
}

// Uses the parser's parse() and not process(), which would end the program itself on an error.
// Options must be added before this call. On success *status is left as it was.
bool Tool::parse(QCommandLineParser &parser, const QStringList &arguments, int *status)
{
    // Qt's own help option would offer --help-all, which shows nothing more
    // for this tool and which a parser run by parse() does not act on.
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
                                  QCommandLineParser::tr("Displays help on commandline options."));
    parser.addOption(help);
    if (!parser.parse(arguments)) {
        *status = fail(parser.errorText());
        return false;
    }
    // Looked at only after parsing has succeeded, so an unknown option next to --help is still
    // reported as an error.
    if (parser.isSet(help)) {
        out(helpText(parser, arguments.constFirst()));
        *status = 0;
        return false;
    }
    return true;
}

QString Tool::helpText(const QCommandLineParser &parser, const QString &command)
{
    // Qt names the program file in the usage line; a command names itself.
    QString text = parser.helpText().trimmed();
    // Built from Qt's own translated text, so the line is found in any language; if it does not
    // match, the help text stays unchanged.
    const QString qtUsage = QCommandLineParser::tr("Usage: %1").arg(QCoreApplication::arguments().constFirst());
    if (text.startsWith(qtUsage)) {
        text.replace(0, qtUsage.size(), QCommandLineParser::tr("Usage: %1").arg(command));
    }
    return text;
}

std::optional<qulonglong> Tool::wholeNumber(const QString &text, qulonglong min, qulonglong max, const QString &what,
                                            int *status)
{
    bool ok = false;
    // Base 10 is fixed: "010" is 10 and "0x10" is refused. Empty, negative or too large text also
    // leaves ok false.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (ok && value >= min && value <= max) {
        return value;
    }
    *status = fail(ZCommonsTool::tr("%1 must be a whole number from %2 to %3, not \"%4\"")
                       .arg(what, QString::number(min), QString::number(max), text));
    return std::nullopt;
}

// Stateless decoding has no later call to wait for, so a character cut off at the end of the bytes
// is an error too.
bool Tool::isUtf8(const QByteArray &bytes)
{
    // Decoding, into a string that is then dropped, is what finds an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

std::optional<QString> Tool::readTextInput(int *status)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        *status = fail(ZCommonsTool::tr("cannot read standard input: %1").arg(input.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = input.readAll();
    // readAll() returns what it got even when reading broke off, so without this check a part of
    // the input would pass for all of it.
    if (input.error() != QFileDevice::NoError) {
        *status = fail(ZCommonsTool::tr("cannot read standard input: %1").arg(input.errorString()));
        return std::nullopt;
    }
    // Has to come before fromUtf8(), which would silently put replacement characters in place of
    // invalid bytes.
    if (!isUtf8(bytes)) {
        *status = fail(ZCommonsTool::tr("standard input is not valid UTF-8 text"));
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}
