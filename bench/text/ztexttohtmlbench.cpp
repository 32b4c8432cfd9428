// ZTextToHTML::convertToHtml with every option on, against QString::toHtmlEscaped
// on the same mail-like text as the floor, at 1 MB and 8 MB of text; and a
// text built to make the URL scan slow against mail-like text of the same
// length, at the default and at a large URL length limit.

#include "zw6medianreporter.h"

#include <ZTextToHTML>

#include <QtCore/qrandom.h>
#include <QtCore/qstringlist.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
// A mail of the given number of characters: prose with quoted lines, links,
// addresses, telephone numbers, emphasis and smileys.
QString mailText(qsizetype size)
{
    static const QStringList words = {
        QStringLiteral("the"),   QStringLiteral("meeting"), QStringLiteral("is"),     QStringLiteral("moved"),
        QStringLiteral("to"),    QStringLiteral("Tuesday"), QStringLiteral("please"), QStringLiteral("see"),
        QStringLiteral("notes"), QStringLiteral("and"),     QStringLiteral("reply"),  QStringLiteral("before"),
        QStringLiteral("noon"),  QStringLiteral("thanks"),  QStringLiteral("a"),      QStringLiteral("for"),
        QStringLiteral("with"),  QStringLiteral("report"),  QStringLiteral("2023,"),  QStringLiteral("list."),
    };
    static const QStringList specials = {
        QStringLiteral("https://example.org/wiki/Page_(draft)?id=42&lang=en"),
        QStringLiteral("www.example.com/news."),
        QStringLiteral("anna.schmidt@example.de,"),
        QStringLiteral("+49 (0)30 1234567"),
        QStringLiteral("*important*"),
        QStringLiteral("_really_"),
        QStringLiteral(":-)"),
        QStringLiteral(";)"),
        QStringLiteral(":("),
        QStringLiteral("\"quoted\""),
        QStringLiteral("a < b & c > d"),
        QStringLiteral("<http://lists.example.org/archive/2023/05/>"),
    };
    // The fixed seed makes every call produce the same sequence, so the benchmarks compare like
    // with like, and the 1 MB text is the beginning of the 8 MB one.
    QRandomGenerator random(42);
    QString text;
    // The loop overshoots the size by less than one entry and a separator, which the spare 128
    // characters hold without another allocation.
    text.reserve(size + 128);
    qsizetype lineStart = 0;
    while (text.size() < size) {
        // True only at the start of a line, where about one line in six becomes a quoted one.
        // Elsewhere no random number is drawn.
        if (text.size() == lineStart && random.bounded(6) == 0) {
            text += QLatin1String("> ");
        }
        // About one entry in twelve is a special one, the rest are plain words.
        text += random.bounded(12) == 0 ? specials[int(random.bounded(specials.size()))]
                                        : words[int(random.bounded(words.size()))];
        // The line breaks after the word that takes it past 70 characters, so words and links stay
        // whole and full lines have at least 71.
        if (text.size() - lineStart > 70) {
            text += QLatin1Char('\n');
            lineStart = text.size();
        } else {
            text += QLatin1Char(' ');
        }
    }
    // Cuts to the exact length, possibly within a word or link. The text is all ASCII, so no
    // surrogate pair can be split.
    text.truncate(size);
    return text;
}

// Counted in characters; a QString stores each of them in two bytes.
constexpr qsizetype megabyte = 1024 * 1024;

// The text is built before the loop and is not timed; the result is created and destroyed within
// it.
void convertToHtml(benchmark::State &state)
{
    const QString text = mailText(state.range(0) * megabyte);
    const ZTextToHTML::Options options = ZTextToHTML::KeepSpacing | ZTextToHTML::EmojiSmileys
        | ZTextToHTML::EmphasisMarkup | ZTextToHTML::LinkPhoneNumbers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZTextToHTML::convertToHtml(text, options));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void toHtmlEscaped(benchmark::State &state)
{
    const QString text = mailText(state.range(0) * megabyte);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.toHtmlEscaped());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// 420,000 characters: every "www." starts a URL whose # lets the brackets in.
constexpr qsizetype pathologicalSize = 420000;

QString bracketedUrlPrefixes()
{
    // Gives 70,000 URL starts in a row without any white space between them that could end a URL
    // early.
    return QString(QStringLiteral("[www.#")).repeated(pathologicalSize / 6);
}

void convertPathological(benchmark::State &state)
{
    const QString text = bracketedUrlPrefixes();
    for (auto _ : state) {
        // No options are set, which leaves out smileys, emphasis and phone numbers. The last
        // argument is the URL length limit under test.
        benchmark::DoNotOptimize(ZTextToHTML::convertToHtml(text, {}, int(state.range(0))));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// Uses the same length, options and limit as convertPathological, so only the content of the text
// differs.
void convertOrdinary(benchmark::State &state)
{
    const QString text = mailText(pathologicalSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZTextToHTML::convertToHtml(text, {}, int(state.range(0))));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

BENCHMARK(convertToHtml)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
// The second limit is 16 times the first, so a cost that grows with the limit shows up between the
// two rows. Finalize() repeats these arguments in the names it looks up.
BENCHMARK(convertPathological)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(convertOrdinary)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(toHtmlEscaped)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Prints, after the table, how far convertToHtml is from the floor and how
// its time grows from 1 MB to 8 MB, from the medians of the repetitions.
class RatioReporter : public ZW6Bench::MedianReporter
{
public:
    // The library calls this after the last benchmark, when the medians can be computed. The base
    // class goes first so that its table is printed before the ratios.
    void Finalize() override
    {
        MedianReporter::Finalize();
        // In the benchmarks' unit, milliseconds.
        const auto seconds = [this](const std::string &name) {
            return realTime(name);
        };
        for (const char *size : { "1", "8" }) {
            const double ours = seconds(std::string("convertToHtml/") + size);
            const double floor = seconds(std::string("toHtmlEscaped/") + size);
            // A benchmark that did not run has no positive time, so its line is left out instead
            // of dividing by zero.
            if (ours > 0 && floor > 0) {
                // The times are in milliseconds, hence the factor 1e3: 8 MB in 40 ms is 8 * 1000 /
                // 40 = 200 MB/s.
                std::printf("%s MB: convertToHtml is %.2fx the time of toHtmlEscaped (%.1f MB/s against %.1f MB/s)\n",
                            size, ours / floor, std::atof(size) * 1e3 / ours, std::atof(size) * 1e3 / floor);
            }
        }
        for (const char *limit : { "4096", "65536" }) {
            const double slow = seconds(std::string("convertPathological/") + limit);
            const double ordinary = seconds(std::string("convertOrdinary/") + limit);
            if (slow > 0 && ordinary > 0) {
                std::printf("maxUrlLen %s: bracketed URL prefixes take %.2fx the time of ordinary text of the same "
                            "length (target: at most 10x)\n",
                            limit, slow / ordinary);
            }
        }
        const double one = seconds("convertToHtml/1");
        const double eight = seconds("convertToHtml/8");
        if (one > 0 && eight > 0) {
            // With 5 ms at 1 MB and 45 ms at 8 MB this prints 9.00, which is growth faster than
            // linear.
            std::printf("convertToHtml at 8 MB takes %.2fx its time at 1 MB (8.00 is linear)\n", eight / one);
        }
    }
};
} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Must outlive the run; its Finalize() prints the ratios, so nothing is left to print
    // afterwards.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
