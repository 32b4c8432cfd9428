// Shell-quoted macro expansion of a command template.
//
// An application lets its users configure a command such as
//   convert %f -resize %{size} %{output}
// and fills in the macros. Values may hold spaces, quotes or "$(...)":
// expanded with expandMacrosShellQuote() each becomes exactly one word of
// the command line (or, for a list, one word per element), whatever it
// holds, and inside quotes it is escaped for the quotes it stands in.
#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <ZMacroExpander>
#include <ZShell>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QHash<QString, QStringList> macros;
    macros.insert(QStringLiteral("f"), {QStringLiteral("My Photo.jpg"), QStringLiteral("it's $(rm -rf ~).png")});
    macros.insert(QStringLiteral("size"), {QStringLiteral("50%")});
    macros.insert(QStringLiteral("output"), {QStringLiteral("/tmp/out dir/")});
    macros.insert(QStringLiteral("title"), {QStringLiteral("Say \"cheese\"")});

    const QStringList templates = {
        QStringLiteral("convert %f -resize %{size} %{output}"),
        QStringLiteral("notify-send \"Done: %title\" 'in %output'"),
        QStringLiteral("echo \"unterminated %f"),
    };
    for (const QString &command : templates) {
        std::printf("template: %s\n", qPrintable(command));
        const QString expanded = ZMacroExpander::expandMacrosShellQuote(command, macros);
        if (expanded.isNull()) {
            // A template whose quoting cannot be made safe is refused.
            std::printf("refused:  the template is malformed\n");
            continue;
        }
        std::printf("command:  %s\n", qPrintable(expanded));
        // What a shell makes of it: the words the program receives. With
        // FailOnMeta splitting also tells whether a shell is needed at all
        // (pipes, redirections, substitutions): the quoted values add none.
        ZShell::Errors error = ZShell::Success;
        const QStringList words = ZShell::splitArgs(expanded, ZShell::FailOnMeta, &error);
        if (error != ZShell::Success) {
            std::printf("  needs a shell to run\n");
        }
        for (const QString &word : words) {
            std::printf("  word:   [%s]\n", qPrintable(word));
        }
    }
    return 0;
}
