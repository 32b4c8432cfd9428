// zcommons fuzzy: ranks the lines of standard input against a typed pattern.

#include "command.h"

#include <ZFuzzyMatcher>

#include <QtCore/qfile.h>

#include <algorithm>
#include <cstdio>

namespace
{
// A matching line as it came: bytes that are not UTF-8 are printed back
// unchanged, as a filter of file names must.
struct Candidate {
    int score;
    QByteArray line;
};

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

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        return Tool::fail(ZCommonsTool::tr("cannot read standard input: %1").arg(input.errorString()));
    }
    QList<Candidate> matches;
    while (!input.atEnd()) {
        QByteArray line = input.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty()) {
            continue;
        }
        const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(pattern, QString::fromUtf8(line));
        if (result.matched) {
            matches.append(Candidate{ result.score, std::move(line) });
        }
    }
    if (input.error() != QFileDevice::NoError) {
        return Tool::fail(ZCommonsTool::tr("cannot read standard input: %1").arg(input.errorString()));
    }

    // Equal scores keep the order of the input.
    std::stable_sort(matches.begin(), matches.end(), [](const Candidate &a, const Candidate &b) {
        return a.score > b.score;
    });
    for (const Candidate &candidate : std::as_const(matches)) {
        Tool::outBytes(QByteArray::number(candidate.score) + '\t' + candidate.line + '\n');
    }
    // No match is a failure, as it is for grep.
    return matches.isEmpty() ? 1 : 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(fuzzy, "fuzzy",
                          QT_TRANSLATE_NOOP("ZCommonsTool",
                                            "Filters and ranks lines of standard input by a fuzzy pattern."),
                          fuzzyUsage, runFuzzy,
                          { { 1, QT_TRANSLATE_NOOP("ZCommonsTool", "no line matches, or a failure") } });
