// Expands arbitrary templates for the shell with arbitrary values. A result
// must itself be a complete command line to the scanner: no value may have
// opened or closed a quote or a construct.

#include <ZMacroExpander>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The template, then the values of the macros a, b and the word w,
    // separated by NUL bytes; b's value is split at spaces into a list.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    const QString templ = QString::fromUtf8(parts.value(0));
    const QString a = QString::fromUtf8(parts.value(1));
    const QStringList b = QString::fromUtf8(parts.value(2)).split(QLatin1Char(' '));
    const QString w = QString::fromUtf8(parts.value(3));

    const QHash<QChar, QStringList> chars{ { QLatin1Char('a'), { a } }, { QLatin1Char('b'), b } };
    const QHash<QString, QStringList> words{ { QStringLiteral("w"), { w } }, { QStringLiteral("b"), b } };
    for (const QString &result : { ZMacroExpander::expandMacrosShellQuote(templ, chars),
                                   ZMacroExpander::expandMacrosShellQuote(templ, words) }) {
        if (!result.isNull() && ZMacroExpander::expandMacrosShellQuote(result, QHash<QChar, QString>()).isNull()) {
            std::abort();
        }
    }
    ZMacroExpander::expandMacros(templ, words);
    return 0;
}
