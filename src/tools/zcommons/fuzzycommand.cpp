// zcommons fuzzy: ranks the lines of standard input against a typed pattern.

#include "command.h"

#include <ZFuzzyMatcher>

#include <QtCore/qstringconverter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// A matching line, by its place in the input: bytes that are not UTF-8 are
// printed back unchanged, as a filter of file names must.
struct Candidate {
    int score;
    qsizetype start;
    qsizetype length;
};

// Below this much input one thread does it all: starting threads would
// cost more than they save.
constexpr qsizetype parallelThreshold = 1 << 20;

// Matches the lines that start in [begin, end) of @p input (each line
// without its end of line and trailing carriage returns; empty lines are
// skipped), appending the matches to @p matches in input order.
void matchLines(QStringView pattern, const QByteArray &input, qsizetype begin, qsizetype end,
                std::vector<Candidate> *matches)
{
    const char *data = input.constData();
    // One buffer for the decoded lines, grown only for a longer line.
    QString buffer;
    while (begin < end) {
        const void *newline = std::memchr(data + begin, '\n', size_t(input.size() - begin));
        const qsizetype lineEnd = newline ? static_cast<const char *>(newline) - data : input.size();
        qsizetype length = lineEnd - begin;
        while (length > 0 && data[begin + length - 1] == '\r') {
            --length;
        }
        if (length > 0) {
            if (buffer.size() < length) {
                buffer.resize(length);
            }
            // Each line alone, as QString::fromUtf8 decodes it.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QChar *out = decoder.appendToBuffer(buffer.data(), QByteArrayView(data + begin, length));
            const ZFuzzyMatcher::Result result
                = ZFuzzyMatcher::match(pattern, QStringView(buffer.constData(), out - buffer.constData()));
            if (result.matched) {
                matches->push_back(Candidate{ result.score, begin, length });
            }
        }
        begin = lineEnd + 1;
    }
}

// The matches of every line of @p input, in input order; a large input is
// cut at line ends into one piece per processor, matched side by side.
std::vector<Candidate> matchAll(QStringView pattern, const QByteArray &input)
{
    const qsizetype size = input.size();
    const qsizetype threads = size < parallelThreshold
        ? 1
        : std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()), 1, size / (parallelThreshold / 4));
    std::vector<qsizetype> bounds{ 0 };
    for (qsizetype i = 1; i < threads; ++i) {
        qsizetype at = std::max(bounds.back(), size * i / threads);
        const void *newline = std::memchr(input.constData() + at, '\n', size_t(size - at));
        at = newline ? static_cast<const char *>(newline) - input.constData() + 1 : size;
        bounds.push_back(at);
    }
    bounds.push_back(size);

    std::vector<std::vector<Candidate>> pieces(bounds.size() - 1);
    std::vector<std::thread> workers;
    for (size_t i = 1; i < pieces.size(); ++i) {
        workers.emplace_back(matchLines, pattern, std::cref(input), bounds[i], bounds[i + 1], &pieces[i]);
    }
    matchLines(pattern, input, bounds[0], bounds[1], &pieces[0]);
    for (std::thread &worker : workers) {
        worker.join();
    }
    std::vector<Candidate> matches = std::move(pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) {
        matches.insert(matches.end(), pieces[i].begin(), pieces[i].end());
    }
    return matches;
}

CommandUsage fuzzyUsage()
{
    return { ZCommonsTool::tr("Prints the lines of standard input that match the pattern, best first, each after its "
                              "score and a tab. Exits with 1 when no line matches."),
             {},
             { { QStringLiteral("PATTERN"), ZCommonsTool::tr("The characters to look for, in order."), QString() } } };
}

int runFuzzy(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("fuzzy takes exactly one pattern"));
    }
    const QString pattern = positional.first();
    int status = 0;
    const std::optional<QByteArray> input = Tool::readInput(&status);
    if (!input) {
        return status;
    }
    std::vector<Candidate> matches = matchAll(pattern, *input);

    // Best first; equal scores keep the order of the input.
    std::sort(matches.begin(), matches.end(), [](const Candidate &a, const Candidate &b) {
        return a.score != b.score ? a.score > b.score : a.start < b.start;
    });
    // The output in large pieces rather than a write per line.
    QByteArray output;
    output.reserve(qsizetype(std::min<size_t>(matches.size() * 64, 1 << 22)));
    char number[16];
    for (const Candidate &candidate : matches) {
        const int digits = std::snprintf(number, sizeof number, "%d\t", candidate.score);
        output.append(number, digits);
        output.append(input->constData() + candidate.start, candidate.length);
        output.append('\n');
        if (output.size() >= (1 << 22)) {
            Tool::outBytes(output);
            output.resize(0);
        }
    }
    Tool::outBytes(output);
    // No match is a failure, as it is for grep.
    return matches.empty() ? 1 : 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(
    fuzzy, "fuzzy", QT_TRANSLATE_NOOP("ZCommonsTool", "Filters and ranks lines of standard input by a fuzzy pattern."),
    fuzzyUsage, runFuzzy, { { 1, QT_TRANSLATE_NOOP("ZCommonsTool", "no line matches, or a failure") } });
