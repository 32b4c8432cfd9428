// zcommons fuzzy: ranks the lines of standard input against a typed pattern.

#include "command.h"

#include <ZFuzzyMatcher>

#include <QtCore/qfile.h>

#include <algorithm>
#include <cstdio>

namespace
{
struct Candidate {
    int score;
    QString text;
};

int runFuzzy(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        ZCommonsTool::tr("Prints the lines of standard input that match the pattern, best first, each after its "
                         "score and a tab."));
    parser.addPositionalArgument(QStringLiteral("pattern"), ZCommonsTool::tr("The characters to look for, in order."));
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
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
        QString text = QString::fromLocal8Bit(line);
        const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(pattern, text);
        if (result.matched) {
            matches.append(Candidate{ result.score, std::move(text) });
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
        Tool::out(QString::number(candidate.score) + QLatin1Char('\t') + candidate.text);
    }
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(fuzzy, "fuzzy",
                          QT_TRANSLATE_NOOP("ZCommonsTool",
                                            "Filters and ranks lines of standard input by a fuzzy pattern."),
                          runFuzzy);
