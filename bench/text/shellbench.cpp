// Splitting and quoting of command lines: ZShell against GLib's shell
// functions, on the same 100,000 generated command lines in one run; and
// shell-quote expansion of a template built to make the scanner rescan
// against an ordinary template of the same length.

#include "zw6medianreporter.h"

#include <ZMacroExpander>
#include <ZShell>

#include <QtCore/qrandom.h>

#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdio>
#include <string>

namespace
{
constexpr int lineCount = 100000;

// The same data in UTF-16 and UTF-8, so that neither library is charged for a conversion. Index i
// means the same command line in all four lists: the first two hold it quoted, the last two hold
// its words before quoting.
struct Corpus {
    QStringList lines; // for ZShell
    std::vector<std::string> utf8Lines; // for GLib
    QList<QStringList> argLists; // the words of each line
    std::vector<std::vector<std::string>> utf8ArgLists;
};

// Command lines as applications build and users type them: a program,
// options, and file names with spaces, quotes and non-ASCII characters,
// written with single quotes, double quotes or backslashes.
const Corpus &corpus()
{
    // Built on the first call and then shared by reference, so every benchmark that uses it works
    // on identical data.
    static const Corpus data = [] {
        const QStringList programs{ QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("git"), QStringLiteral("cp"),
                                    QStringLiteral("python3"), QStringLiteral("/opt/app/bin/viewer") };
        const QStringList options{ QStringLiteral("-i"),        QStringLiteral("--verbose"), QStringLiteral("-n"),
                                   QStringLiteral("--level=3"), QStringLiteral("-o"),        QStringLiteral("--") };
        const QStringList names{ QStringLiteral("report.pdf"),        QStringLiteral("My Documents"),
                                 QStringLiteral("it's here.txt"),     QStringLiteral("na\u00efve caf\u00e9.txt"),
                                 QStringLiteral("photo (1).jpg"),     QStringLiteral("notes"),
                                 QStringLiteral("a \"quoted\" name"), QStringLiteral("2024-01-31_backup.tar.gz") };
        // A fixed seed gives the same lines in each run. Every draw below takes from this one
        // sequence, so an added or moved call changes all the lines after it.
        QRandomGenerator random(12345);
        Corpus c;
        for (int i = 0; i < lineCount; ++i) {
            QStringList args{ programs.at(random.bounded(int(programs.size()))) };
            // bounded(6) gives 0 to 5, so 1 to 6 words follow the program and a line has 2 to 7
            // words.
            for (int n = 1 + random.bounded(6); n > 0; --n) {
                // About one word in three is an option, the others are paths.
                if (random.bounded(3) == 0) {
                    args.append(options.at(random.bounded(int(options.size()))));
                } else {
                    args.append(QStringLiteral("/home/user/") + names.at(random.bounded(int(names.size()))));
                }
            }
            QString line;
            for (const QString &arg : std::as_const(args)) {
                // No word is empty, so an empty line means that this is the first word and needs
                // no separator.
                if (!line.isEmpty()) {
                    line += QLatin1Char(' ');
                }
                // The style is drawn for each word, so one line can mix all three.
                switch (random.bounded(3)) {
                case 0:
                    line += ZShell::quoteArg(arg);
                    break;
                case 1: {
                    QString quoted = arg;
                    // Backslashes must be doubled before the quotes are escaped; the other way
                    // round, the backslashes just put before the quotes would be doubled too. The
                    // name a "quoted" name becomes "a \"quoted\" name". Dollar signs and backticks
                    // are not handled, and the word lists above contain none.
                    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                        .replace(QLatin1Char('"'), QLatin1String("\\\""));
                    line += QLatin1Char('"') + quoted + QLatin1Char('"');
                    break;
                }
                default: {
                    for (const QChar ch : arg) {
                        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\'') || ch == QLatin1Char('"')
                            || ch == QLatin1Char('(') || ch == QLatin1Char(')')) {
                            line += QLatin1Char('\\');
                        }
                        line += ch;
                    }
                    break;
                }
                }
            }
            c.lines.append(line);
            c.utf8Lines.push_back(line.toStdString());
            c.argLists.append(args);
            std::vector<std::string> utf8;
            for (const QString &arg : std::as_const(args)) {
                utf8.push_back(arg.toStdString());
            }
            c.utf8ArgLists.push_back(std::move(utf8));
        }
        return c;
    }();
    return data;
}

// The word list is destroyed within the iteration, so its release is timed, as g_strfreev() is in
// GShellParseArgv.
void ZShellSplitArgs(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        for (const QString &line : c.lines) {
            QStringList words = ZShell::splitArgs(line);
            benchmark::DoNotOptimize(words);
        }
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}

void GShellParseArgv(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        for (const std::string &line : c.utf8Lines) {
            int argc = 0;
            char **argv = nullptr;
            // Only a successful parse hands over a vector to free. The null last argument means
            // that no error object is created, so there is none to release.
            if (g_shell_parse_argv(line.c_str(), &argc, &argv, nullptr)) {
                benchmark::DoNotOptimize(argv);
                g_strfreev(argv);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}

// Starts from the unquoted words, so the quoting is part of the time, as it is in GShellQuoteJoin.
void ZShellJoinArgs(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        for (const QStringList &args : c.argLists) {
            QString line = ZShell::joinArgs(args);
            benchmark::DoNotOptimize(line);
        }
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}

// The GLib way to build a command line: g_shell_quote each argument and
// join them with spaces.
void GShellQuoteJoin(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        for (const std::vector<std::string> &args : c.utf8ArgLists) {
            GString *line = g_string_new(nullptr);
            for (const std::string &arg : args) {
                // g_shell_quote() gives at least a pair of quotes even for an empty argument, so
                // the length is 0 only before the first one.
                if (line->len) {
                    g_string_append_c(line, ' ');
                }
                gchar *quoted = g_shell_quote(arg.c_str());
                // The text is copied into the line, so the quoted string can be freed at once.
                g_string_append(line, quoted);
                g_free(quoted);
            }
            benchmark::DoNotOptimize(line->str);
            // TRUE frees the character buffer together with the GString.
            g_string_free(line, TRUE);
        }
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}

// Quotes word by word without joining, which separates the cost of quoting from that of building
// the line. Items are still counted in lines, not in words, as in the other benchmarks.
void ZShellQuoteArg(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        for (const QStringList &args : c.argLists) {
            for (const QString &arg : args) {
                QString quoted = ZShell::quoteArg(arg);
                benchmark::DoNotOptimize(quoted);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}

// The counterpart of ZShellQuoteArg: the same words in the same order, with the allocation and
// release of each result inside the timing.
void GShellQuote(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        for (const std::vector<std::string> &args : c.utf8ArgLists) {
            for (const std::string &arg : args) {
                gchar *quoted = g_shell_quote(arg.c_str());
                benchmark::DoNotOptimize(quoted);
                g_free(quoted);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}

// Blocks of 26 nested false arithmetic starts around a macro, and blocks
// of an ordinary command line of the same length (158 characters) with one.
QString repeatedTemplate(bool pathological, int blocks)
{
    // Each "$((" looks like arithmetic until its closing brackets turn out to be ") )" with a
    // space, which makes it a command substitution around a subshell. A scanner learns this only
    // at the far end, and may start again at each of the 26 levels. The length is 26 * 3 + 2 + 26
    // * 3 = 158.
    const QString nested = QString(QStringLiteral("$((")).repeated(26) + QStringLiteral("%f")
        + QString(QStringLiteral(") )")).repeated(26);
    QString ordinary = QStringLiteral("ffmpeg -hide_banner -i %f -c:v libx264 -preset slow -crf 22 -c:a aac "
                                      "-b:a 160k -movflags +faststart \"/srv/media/out/$(date +%Y%m%d).mp4\"; ");
    // Brings the command line to exactly the length of the nested one: its 138 characters get 20
    // spaces. The last argument would cut a longer one, so an edit above cannot make the lengths
    // differ.
    ordinary = ordinary.leftJustified(nested.size(), QLatin1Char(' '), true);
    // With 100 blocks either template has 15,800 characters and 100 macros.
    return (pathological ? nested : ordinary).repeated(blocks);
}

void expandShellQuote(benchmark::State &state, bool pathological)
{
    const QString templ = repeatedTemplate(pathological, int(state.range(0)));
    // The value has a space and a single quote, so the expansion has something to quote. Only %f
    // is in the table; the %Y%m%d of the date command is not.
    const QHash<QChar, QString> table{ { QLatin1Char('f'), QStringLiteral("/home/user/My Videos/it's.mkv") } };
    for (auto _ : state) {
        const QString line = ZMacroExpander::expandMacrosShellQuote(templ, table);
        // A null string is taken as a failed expansion. SkipWithError() does not leave the loop
        // itself, hence the break.
        if (line.isNull()) {
            state.SkipWithError("the template did not expand");
            break;
        }
        benchmark::DoNotOptimize(line);
    }
    // Counts one byte per character of the template, before expansion, so the rates of both
    // templates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * templ.size());
}

void ExpandNestedFalseStarts(benchmark::State &state)
{
    expandShellQuote(state, true);
}

void ExpandOrdinary(benchmark::State &state)
{
    expandShellQuote(state, false);
}

} // namespace

BENCHMARK(ZShellSplitArgs)->Unit(benchmark::kMillisecond);
// Each argument becomes part of the benchmark's name, as in ExpandNestedFalseStarts/100, and
// main() looks the times up by these names. New block counts must be added in both places.
BENCHMARK(ExpandNestedFalseStarts)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExpandOrdinary)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(GShellParseArgv)->Unit(benchmark::kMillisecond);
BENCHMARK(ZShellJoinArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(GShellQuoteJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(ZShellQuoteArg)->Unit(benchmark::kMillisecond);
BENCHMARK(GShellQuote)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    corpus(); // build the data outside the timings
    ZW6Bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions exactly, since the reporter finds the times by
    // name.
    const std::pair<const char *, const char *> pairs[] = { { "ZShellSplitArgs", "GShellParseArgv" },
                                                            { "ZShellJoinArgs", "GShellQuoteJoin" },
                                                            { "ZShellQuoteArg", "GShellQuote" } };
    for (const auto &[ours, theirs] : pairs) {
        const double a = reporter.cpuTime(ours);
        const double b = reporter.cpuTime(theirs);
        // A pair is left out when either side has no time, for example after a filtered run.
        if (a > 0 && b > 0) {
            // Above 1 means that ZShell is faster: 40 ms against 60 ms prints 1.50.
            std::printf("%s / %s: GLib takes %.2f times as long (median CPU time)\n", ours, theirs, b / a);
        }
    }
    // The target is only printed; the exit status stays 0 whatever the ratio is.
    for (const char *blocks : { "1", "100" }) {
        const double slow = reporter.cpuTime(std::string("ExpandNestedFalseStarts/") + blocks);
        const double ordinary = reporter.cpuTime(std::string("ExpandOrdinary/") + blocks);
        if (slow > 0 && ordinary > 0) {
            std::printf("%s block(s): nested false arithmetic starts take %.2fx the time of an ordinary template of "
                        "the same length (target: at most 10x)\n",
                        blocks, slow / ordinary);
        }
    }
    benchmark::Shutdown();
    return 0;
}
