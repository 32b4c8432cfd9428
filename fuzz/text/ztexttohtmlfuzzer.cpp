// Feeds arbitrary text and options to ZTextToHTML::convertToHtml and checks
// that the result holds no markup but the library's own and keeps the text.

#include "htmlsafety.h"

#include <ZTextToHTML>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3) {
        return 0;
    }
    // The first byte picks the options, the next two the length limits.
    const auto options = ZTextToHTML::Options::fromInt((data[0] & 0x1f) << 1);
    const int maxUrlLen = data[1] == 0xff ? 4096 : int(data[1]) - 16;
    const int maxAddressLen = data[2] == 0xff ? 255 : int(data[2]);
    data += 3;
    size -= 3;

    // Odd lengths are read as UTF-8, even ones as raw UTF-16 so that lone
    // surrogates and any other code unit reach the converter too.
    QString text;
    if (size % 2) {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    } else {
        text.resize(qsizetype(size / 2));
        for (size_t i = 0; i < size / 2; ++i) {
            text[qsizetype(i)] = QChar(char16_t(data[2 * i] | (data[2 * i + 1] << 8)));
        }
    }

    QString plain;
    const QString html = ZTextToHTML::convertToHtml(text, options, maxUrlLen, maxAddressLen);
    const QString problem = HtmlSafety::violation(html, &plain);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "options %d: %s\n", options.toInt(), problem.toUtf8().constData());
        std::abort();
    }
    // Apart from smileys and white space, nothing of the text is lost or added.
    if (!(options & ZTextToHTML::EmojiSmileys)
        && HtmlSafety::withoutWhiteSpace(plain) != HtmlSafety::withoutWhiteSpace(text)) {
        std::fprintf(stderr, "options %d: the text changed in \"%s\"\n", options.toInt(), html.toUtf8().constData());
        std::abort();
    }
    return 0;
}
