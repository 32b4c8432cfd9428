/*
 * Keeps the registry of sub-commands, runs the requested one and provides the input, output and
 * error reporting they share. Commands enter the registry during static initialization;
 * runCommand() later picks an action or parses the arguments, answers --help and calls the
 * command's function, whose result is the exit status. Standard output is buffered and its first
 * error is kept in outputError, so finish() has to come after the last output to turn a failure
 * into status 1. checkStandardStreams() has to run before any file is opened, as it fills the
 * places of closed standard descriptors and records them for the later reports.
 */
#include "command.h"

#include <QtCore/qlogging.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qstringconverter.h>
#include <QtCore/qvarlengtharray.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The list is a local static because commands register from the static initializers of several
// source files, whose order is not fixed. It is constructed by whichever call comes first.
QList<Command> &commandList()
{
    static QList<Command> list;
    return list;
}

// The first error of a write to standard output (errno), 0 while none failed.
int outputError = 0;
// Whether the tool was started with standard input closed.
bool inputClosed = false;

// Only the first failure on standard output is kept; one on standard error is dropped, as there is
// nowhere left to report it. EIO stands in when errno is 0, since outputError must not be 0 after
// a failure. A full return from fwrite() may only mean that the data was buffered, so flushOut()
// has to look again.
void write(std::FILE *stream, const char *data, size_t size)
{
    if (std::fwrite(data, 1, size, stream) != size && stream == stdout && outputError == 0) {
        outputError = errno != 0 ? errno : EIO;
    }
}

void write(std::FILE *stream, const QByteArray &bytes)
{
    write(stream, bytes.constData(), size_t(bytes.size()));
}

// The option is built once, at the first call, and its description keeps the language in use at
// that time.
const QCommandLineOption &helpOption()
{
    // Qt's own help option would offer --help-all, which shows nothing more
    // for this tool and which a parser run here does not act on.
    static const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
                                         QCommandLineParser::tr("Displays help on commandline options."));
    return help;
}

// The names of the options of @p usage that take a value.
QStringList valueOptionNames(const CommandUsage &usage)
{
    QStringList names;
    for (const QCommandLineOption &option : usage.options) {
        // An option without a value name is a switch, so the argument after it is not its value.
        // All names of the others are collected, short and long.
        if (!option.valueName().isEmpty()) {
            names += option.names();
        }
    }
    return names;
}

// A negative number such as -2048 would read as the options -2, -0, -4 and
// -8. Every argument that is not an option is moved behind "--", in its
// order, so that a negative number counts as the argument it is. The value
// of an option (--precision -1) stays with its option.
QStringList withArgumentsLast(const QStringList &arguments, const QStringList &valueOptions)
{
    // Only the start is compared, so "-5", "-.5" and "-INF" match, but so does "-info". An option
    // written with a single dash must therefore not begin with a digit, a dot, inf or nan.
    static const QRegularExpression negative(QStringLiteral("^-([0-9.]|inf|nan)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The first entry is the command's full name, which the parser skips as it would a program
    // name. The list must therefore not be empty.
    QStringList options{ arguments.constFirst() };
    QStringList positional;
    bool afterDashes = false;
    // With --precision taking a value, the arguments "-5 --precision -1" leave "--precision -1"
    // among the options and "-5" among the positional ones, and the result ends in "--precision -1
    // -- -5".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (afterDashes) {
            positional.append(argument);
        } else if (argument == QLatin1String("--")) {
            afterDashes = true;
        } else if (!argument.startsWith(u'-') || argument == QLatin1String("-")
                   || negative.match(argument).hasMatch()) {
            positional.append(argument);
        } else {
            options.append(argument);
            const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
            // "--precision=2" yields the name "precision=2", which is not in the list, so the next
            // argument is not taken as its value. An option that ends the line without its value
            // is passed on as it is, for the parser to report.
            if (valueOptions.contains(name) && i + 1 < arguments.size()) {
                options.append(arguments.at(++i));
            }
        }
    }
    if (!positional.isEmpty()) {
        options.append(QStringLiteral("--"));
    }
    return options + positional;
}

QString dashed(const QString &name)
{
    return (name.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + name;
}

// How the user asks for the help of the command named @p fullName.
QString helpHint(const QString &fullName)
{
    // "zcommons random" has two words and gives "zcommons help random"; "zcommons format size" has
    // three and gives "zcommons format size --help".
    const QStringList words = fullName.split(u' ');
    if (words.size() == 2) {
        return QLatin1String("zcommons help ") + words.at(1);
    }
    return fullName + QLatin1String(" --help");
}

// Dispatches on the argument after the full name. value(1) yields an empty string when there is
// none, which leads to the plain usage message at the end.
int runActions(const Command &command, const QStringList &arguments)
{
    const QString action = arguments.value(1);
    for (const Command &entry : command.actions) {
        if (action == QLatin1String(entry.name)) {
            QStringList rest = arguments.mid(2);
            // Joins the action to the full name, so that runCommand() again finds one name in
            // front: "zcommons format", "size", "5" becomes "zcommons format size", "5".
            rest.prepend(arguments.constFirst() + u' ' + action);
            return Tool::runCommand(entry, rest);
        }
    }
    if (action == QLatin1String("--help") || action == QLatin1String("-h")) {
        Tool::out(Tool::helpText(command, arguments.constFirst()));
        return 0;
    }
    QStringList names;
    for (const Command &entry : command.actions) {
        names.append(QLatin1String(entry.name));
    }
    const QString usage = ZCommonsTool::tr("usage: %1 %2 ... (each with --help)")
                              .arg(arguments.constFirst(), names.join(QLatin1Char('|')));
    if (action.isEmpty()) {
        return Tool::fail(usage);
    }
    // The two-argument arg() replaces both places in one pass, so a "%2" typed as part of the
    // action is not expanded.
    return Tool::fail(ZCommonsTool::tr(command.unknownAction).arg(action, usage));
}

QString readError(int error)
{
    // A closed input was replaced with /dev/null, so the error number would not describe it; the
    // recorded flag decides first.
    if (inputClosed) {
        return ZCommonsTool::tr("cannot read standard input: it is closed");
    }
    return ZCommonsTool::tr("cannot read standard input: %1").arg(qt_error_string(error));
}
} // namespace

QString Tool::parseError(const QCommandLineParser &parser, const QString &fullName)
{
    const QStringList unknown = parser.unknownOptionNames();
    const QString hint = helpHint(fullName);
    // Only the first unknown option is named. Other errors, such as a missing value, keep Qt's own
    // text with the hint added.
    if (!unknown.isEmpty()) {
        return ZCommonsTool::tr("unknown option %1 (see %2)").arg(dashed(unknown.constFirst()), hint);
    }
    return ZCommonsTool::tr("%1 (see %2)").arg(parser.errorText(), hint);
}

void Tool::registerCommand(const Command &command)
{
    QList<Command> &list = commandList();
    // Inserting in name order makes the list independent of the order in which the static
    // initializers run.
    const auto pos = std::lower_bound(list.cbegin(), list.cend(), command, [](const Command &a, const Command &b) {
        return qstrcmp(a.name, b.name) < 0;
    });
    list.insert(pos, command);
}

const QList<Command> &Tool::commands()
{
    return commandList();
}

// Finds top-level commands only, not actions. The pointer leads into the registry's list, so it
// must not be kept across a later registerCommand(), which may move the entries.
const Command *Tool::findCommand(const QString &name)
{
    for (const Command &command : commands()) {
        if (name == QLatin1String(command.name)) {
            return &command;
        }
    }
    return nullptr;
}

void Tool::setUpParser(const Command &command, QCommandLineParser &parser)
{
    const CommandUsage usage = command.usage();
    parser.setApplicationDescription(usage.description);
    parser.addOptions(usage.options);
    // A parser refuses a second option of the same name, so a command's usage must not define -h
    // or --help itself.
    parser.addOption(helpOption());
    for (const CommandArgument &argument : usage.arguments) {
        parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
    }
}

QCommandLineOption Tool::commandHelpOption()
{
    return helpOption();
}

QList<ExitStatus> Tool::exitStatuses(const Command &command)
{
    QList<ExitStatus> statuses = command.exitStatuses;
    for (const ExitStatus &standard : { ExitStatus{ 0, QT_TRANSLATE_NOOP("ZCommonsTool", "success") },
                                        ExitStatus{ 1, QT_TRANSLATE_NOOP("ZCommonsTool", "failure") } }) {
        // An entry of the command's own takes precedence over the standard one with the same code.
        // A command that lists 1 and 2 thus gets only 0 added, and the result is 0, 1, 2.
        if (std::none_of(statuses.begin(), statuses.end(), [&](const ExitStatus &status) {
                return status.code == standard.code;
            })) {
            statuses.append(standard);
        }
    }
    std::sort(statuses.begin(), statuses.end(), [](const ExitStatus &a, const ExitStatus &b) {
        return a.code < b.code;
    });
    return statuses;
}

// For a command with actions, its own run function is not called; the chosen action comes back
// through here as a command of its own.
int Tool::runCommand(const Command &command, const QStringList &arguments)
{
    if (!command.actions.empty()) {
        return runActions(command, arguments);
    }
    QCommandLineParser parser;
    setUpParser(command, parser);
    // parse() only returns whether it succeeded, where process() would print Qt's message and end
    // the program itself. As errors are handled first, an unknown option beside --help gives the
    // error and not the help.
    if (!parser.parse(withArgumentsLast(arguments, valueOptionNames(command.usage())))) {
        return fail(parseError(parser, arguments.constFirst()));
    }
    if (parser.isSet(helpOption())) {
        out(helpText(command, arguments.constFirst()));
        return 0;
    }
    // The parser does not check the number of positional arguments; that is left to the command's
    // function.
    return command.run(parser);
}

QString Tool::helpText(const Command &command, const QString &fullName)
{
    if (!command.actions.empty()) {
        QStringList syntax;
        for (const CommandArgument &argument : command.usage().arguments) {
            syntax.append(argument.syntax.isEmpty() ? argument.name : argument.syntax);
        }
        QStringList lines{
            QCommandLineParser::tr("Usage: %1").arg(fullName + QLatin1String(" ACTION [options] ") + syntax.join(u' ')),
            command.usage().description, QString(), ZCommonsTool::tr("Actions:")
        };
        for (const Command &entry : command.actions) {
            // leftJustified() pads but does not cut, so an action name needs fewer than ten
            // characters to keep a gap before its summary.
            lines.append(QLatin1String("  ") + QString::fromLatin1(entry.name).leftJustified(10)
                         + ZCommonsTool::tr(entry.summary));
        }
        lines.append(QString());
        lines.append(ZCommonsTool::tr("\"%1 ACTION --help\" shows the options of an action.").arg(fullName));
        return lines.join(u'\n');
    }
    QCommandLineParser parser;
    setUpParser(command, parser);
    QString text = parserHelp(parser, fullName);
    text += QLatin1String("\n\n") + ZCommonsTool::tr("Exit status:");
    for (const ExitStatus &status : exitStatuses(command)) {
        text
            += QLatin1String("\n  ") + QString::number(status.code).leftJustified(5) + ZCommonsTool::tr(status.meaning);
    }
    return text;
}

QString Tool::parserHelp(const QCommandLineParser &parser, const QString &fullName)
{
    // Qt names the program file in the usage line; a command names itself.
    QString text = parser.helpText().trimmed();
    // The prefix is built with the same translation and program name as Qt's usage line, so it
    // also matches in other languages. If it does not match, Qt's text stays unchanged. A
    // QCoreApplication must exist by now.
    const QString qtUsage = QCommandLineParser::tr("Usage: %1").arg(QCoreApplication::arguments().constFirst());
    if (text.startsWith(qtUsage)) {
        text.replace(0, qtUsage.size(), QCommandLineParser::tr("Usage: %1").arg(fullName));
    }
    return text;
}

// The text is written as given, in UTF-8 whatever the locale; a caller that prints a name from
// outside has to pass it through escaped() first.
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

void Tool::outBytes(const char *data, qsizetype size)
{
    write(stdout, data, size_t(size));
}

bool Tool::outputFailed()
{
    // The stream's own flag also covers output that did not go through write() here.
    return outputError != 0 || std::ferror(stdout);
}

bool Tool::flushOut()
{
    // Buffered data may meet a full disk only here. An error recorded earlier is kept, as it is
    // the first cause.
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
        // EBADF is also what checkStandardStreams() records for an output closed from the start,
        // so a command then ends with status 1 even if all its writes went to /dev/null.
        if (outputError == EBADF) {
            return fail(ZCommonsTool::tr("cannot write standard output: it is closed"));
        }
        return fail(ZCommonsTool::tr("cannot write standard output: %1").arg(qt_error_string(outputError)));
    }
    return status;
}

void Tool::outTable(const QList<std::pair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &row : rows) {
        // Measured after escaping, since that can lengthen a label. With the labels "OS" and
        // "Memory" the width is 6, and each label with its colon is padded to 8, so both values
        // start in the same column.
        width = std::max(width, escaped(row.first).size());
    }
    for (const auto &row : rows) {
        out(QString(escaped(row.first) + QLatin1Char(':')).leftJustified(width + 2) + escaped(row.second));
    }
}

// Returning the status lets a caller report and leave in one statement. Line breaks in the message
// are escaped too, so each report is a single line.
int Tool::fail(const QString &message)
{
    err(QLatin1String("zcommons: ") + escaped(message));
    return 1;
}

int Tool::emptyArgument(const QString &name)
{
    return fail(ZCommonsTool::tr("the argument %1 is empty").arg(name));
}

QString Tool::escaped(const QString &text)
{
    // Covers the C0 controls, DEL (0x7f) and the C1 controls from 0x80 to 0x9f. A backslash is not
    // escaped, so the result is meant for reading and not for converting back.
    const auto isControl = [](char16_t c) {
        return c < 0x20 || (c >= 0x7f && c < 0xa0);
    };
    if (std::none_of(text.begin(), text.end(), [&](QChar c) {
            return isControl(c.unicode());
        })) {
        return text;
    }
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (!isControl(code)) {
            result += c;
            continue;
        }
        switch (code) {
        case u'\n':
            result += QLatin1String("\\n");
            break;
        case u'\t':
            result += QLatin1String("\\t");
            break;
        case u'\r':
            result += QLatin1String("\\r");
            break;
        default:
            // C1 controls as \u, so that they do not read as raw bytes.
            result += code < 0x80 ? QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'))
                                  : QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
        }
    }
    return result;
}

QString Tool::escaped(const QByteArray &bytes)
{
    QString text;
    qsizetype start = 0;
    // ASCII stretches are taken as they are, each multi-byte sequence when it
    // is valid UTF-8; the lead byte of an invalid one is shown on its own, and
    // reading resumes after it.
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && uchar(bytes.at(end)) < 0x80) {
            ++end;
        }
        text += QString::fromLatin1(bytes.constData() + start, end - start);
        if (end == bytes.size()) {
            break;
        }
        const uchar lead = uchar(bytes.at(end));
        // The lead byte tells how long the sequence should be. A stray continuation byte (0x80 to
        // 0xbf) gets length 1 and is shown as a byte without a decoding attempt.
        const qsizetype length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        const QByteArray sequence = bytes.mid(end, length);
        // mid() returns fewer bytes at the end of the data, so the size comparison catches a
        // sequence that was cut off.
        if (length > 1 && sequence.size() == length && isUtf8(sequence)) {
            text += QString::fromUtf8(sequence);
            start = end + length;
        } else {
            // For the bytes 61 c3 28, "a" is copied, c3 asks for two bytes but "c3 28" is invalid,
            // so "\xc3" is added and reading resumes at 28, giving "a\xc3(".
            text += QStringLiteral("\\x%1").arg(uint(lead), 2, 16, QLatin1Char('0'));
            start = end + 1;
        }
    }
    // The second pass escapes ASCII controls and decoded C1 characters. The "\xHH" texts added
    // above are printable and pass through it unchanged.
    return escaped(text);
}

std::optional<qulonglong> Tool::wholeNumber(const QString &text, qulonglong min, qulonglong max, const QString &what,
                                            int *status)
{
    bool ok = false;
    // Base 10 refuses "0x10"; an empty text or a number too large for the type also clears ok.
    // status is written only on failure, so the caller looks at it only when no value came back.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (ok && value >= min && value <= max) {
        return value;
    }
    *status = fail(ZCommonsTool::tr("%1 must be a whole number from %2 to %3, not \"%4\"")
                       .arg(what, QString::number(min), QString::number(max), text));
    return std::nullopt;
}

bool Tool::isUtf8(const QByteArray &bytes)
{
    // Decoding, into a buffer that is then dropped, is what finds an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // appendToBuffer() does not check the size of its target, so the buffer needs the full
    // requiredSpace(). The decoder is stateless, so a sequence cut off at the end counts as an
    // error and is not held for more input.
    QVarLengthArray<QChar, 256> decoded(decoder.requiredSpace(bytes.size()));
    decoder.appendToBuffer(decoded.data(), bytes);
    return !decoder.hasError();
}

void Tool::checkStandardStreams()
{
    // The ascending order matters. With 0 and 1 both closed, 0 is filled first and the next open()
    // returns 1; starting from the top, the first open() would return 0 and not the descriptor
    // meant.
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open() takes the lowest free descriptor: this one.
        if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) {
            continue;
        }
        if (fd == STDIN_FILENO) {
            inputClosed = true;
        } else if (fd == STDOUT_FILENO) {
            // Set before anything is written, this stays the recorded error, because later
            // failures do not overwrite a value other than 0.
            outputError = EBADF;
        }
    }
}

std::optional<QByteArray> Tool::readInput(int *status)
{
    if (inputClosed) {
        *status = fail(readError(EBADF));
        return std::nullopt;
    }
    // A regular file is read at its size in one go; anything else (a pipe,
    // a terminal) in blocks that grow with what arrives.
    struct stat info = {};
    qsizetype block = 1 << 20;
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        // A file of 3000000 bytes gets a buffer of 3000001, so that the read after the last byte
        // still has room and can return 0 without the buffer growing.
        block = std::max<qsizetype>(qsizetype(info.st_size) + 1, block);
    }
    QByteArray bytes;
    qsizetype used = 0;
    for (;;) {
        // Grown only when full: the one byte beyond a regular file's size
        // takes the read that finds its end.
        if (used == bytes.size()) {
            // For a pipe the buffer grows to 1, 2, 4 and 8 MiB and so on; doubling keeps the total
            // copying in proportion to the input.
            bytes.resize(std::max(used + block, used * 2));
        }
        // Reads the descriptor and not the stdin stream, so nothing may have been read through
        // stdio before, or its buffered bytes would be missing here. An interrupted read (EINTR)
        // is simply repeated with used unchanged.
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + used, size_t(bytes.size() - used));
        if (got > 0) {
            used += got;
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            *status = fail(readError(errno));
            return std::nullopt;
        }
    }
    // Drops the part of the buffer that no read has filled.
    bytes.truncate(used);
    return bytes;
}

std::optional<QString> Tool::readTextInput(int *status)
{
    const std::optional<QByteArray> bytes = readInput(status);
    if (!bytes) {
        return std::nullopt;
    }
    // Checked before converting, because fromUtf8() would silently put replacement characters in
    // place of invalid bytes.
    if (!isUtf8(*bytes)) {
        *status = fail(ZCommonsTool::tr("standard input is not valid UTF-8 text"));
        return std::nullopt;
    }
    return QString::fromUtf8(*bytes);
}

namespace
{
QtMessageHandler previousHandler = nullptr;

void libraryLogFilter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The library's own categories; the tool reports their failures itself.
    if (type != QtFatalMsg && context.category && qstrncmp(context.category, "zw.commons", 10) == 0) {
        return;
    }
    previousHandler(type, context, message);
}
} // namespace

// To be called once: a second call would store the filter as its own previous handler, and it
// would then call itself without end. The variable counts as set even when its value is empty.
void Tool::quietLibraryLog()
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES")) {
        return;
    }
    previousHandler = qInstallMessageHandler(libraryLogFilter);
}
