// Fuzzes ZStringHandler::perlSplit with a separator built from the input, as
// a regular expression and as text, and compares with QString::split.
//
// Input: one byte for max (0 to 4), one byte of separator length, then UTF-8
// text: the separator followed by the string to split.

#include <ZStringHandler>

#include <QtCore/qregularexpression.h>
#include <QtCore/qstringlist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Checks a split with a limit against the unlimited one: the first max - 1
// pieces are the same, and a last piece beyond them is the rest of str.
void checkLimited(const QStringList &limited, const QStringList &unlimited, int max, const QString &str)
{
    for (const QString &piece : limited) {
        check(!piece.isEmpty(), "no empty pieces");
    }
    if (max == 0) {
        check(limited == unlimited, "max 0 is unlimited");
        return;
    }
    if (max == 1) {
        check(limited == (str.isEmpty() ? QStringList() : QStringList{ str }), "max 1 gives the string whole");
        return;
    }
    check(limited.size() <= max, "no more than max pieces");
    const qsizetype kept = std::min<qsizetype>(limited.size(), max - 1);
    for (qsizetype i = 0; i < kept; ++i) {
        check(limited.at(i) == unlimited.value(i), "limited pieces equal the unlimited ones");
    }
    if (limited.size() == max) {
        check(str.endsWith(limited.last()), "the last piece is the rest");
    } else {
        check(limited == unlimited, "a split below the limit is the unlimited one");
    }
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    if (size < 2) {
        return 0;
    }
    const int max = data[0] % 5;
    const qsizetype sepBytes = data[1];
    data += 2;
    size -= 2;
    const qsizetype cut = std::min(sepBytes, qsizetype(size));
    const QString sep = QString::fromUtf8(reinterpret_cast<const char *>(data), cut);
    const QString str = QString::fromUtf8(reinterpret_cast<const char *>(data) + cut, qsizetype(size) - cut);

    // The expression's own options are replaced; the result must not depend on them.
    const QRegularExpression expression(sep, QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression caseless(sep, QRegularExpression::CaseInsensitiveOption);
    const QStringList byExpression = ZStringHandler::perlSplit(caseless, str, max);
    check(byExpression == ZStringHandler::perlSplit(expression, str, max), "pattern options are replaced");
    const QStringList unlimitedExpression
        = expression.isValid() ? str.split(expression, Qt::SkipEmptyParts) : QStringList{ str };
    checkLimited(byExpression, str.isEmpty() ? QStringList() : unlimitedExpression, max, str);

    const QStringList byText = ZStringHandler::perlSplit(sep, str, max);
    check(byText == ZStringHandler::perlSplit(QStringView(sep), QStringView(str), max), "view and string agree");
    QStringList unlimitedText;
    if (sep.isEmpty()) {
        // Every character is a piece; a surrogate pair is one character.
        for (qsizetype i = 0; i < str.size(); ++i) {
            const qsizetype n
                = i + 1 < str.size() && str.at(i).isHighSurrogate() && str.at(i + 1).isLowSurrogate() ? 2 : 1;
            unlimitedText.append(str.mid(i, n));
            i += n - 1;
        }
    } else {
        unlimitedText = str.split(sep, Qt::SkipEmptyParts, Qt::CaseSensitive);
        if (sep.size() == 1) {
            check(byText == ZStringHandler::perlSplit(sep.at(0), str, max), "character and string agree");
        }
    }
    checkLimited(byText, unlimitedText, max, str);
    return 0;
}
