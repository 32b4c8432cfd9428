// zcommonsdocs: writes the tool's manual page and bash completion from its
// command table. Built and run by the build only; it is not installed.
//
//   zcommonsdocs --man FILE --bash-completion FILE

#include "docs.h"

#include <QtCore/qdir.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qsavefile.h>

#include <cstdio>

QList<Docs::Entry> Docs::entries()
{
    QList<Entry> list;
    for (const Command &command : Tool::commands()) {
        const QString fullName = QLatin1String("zcommons ") + QLatin1String(command.name);
        list.append({ &command, fullName });
        for (const Command &action : command.actions) {
            list.append({ &action, fullName + u' ' + QLatin1String(action.name) });
        }
    }
    return list;
}

QString Docs::usageLine(const Entry &entry)
{
    const QString line = Tool::helpText(*entry.command, entry.fullName).section(u'\n', 0, 0);
    const QString prefix = QCommandLineParser::tr("Usage: %1").arg(QString());
    return line.startsWith(prefix) ? line.mid(prefix.size()) : line;
}

QList<QCommandLineOption> Docs::options(const Command &command)
{
    if (!command.actions.empty()) {
        return {};
    }
    QList<QCommandLineOption> list;
    for (const QCommandLineOption &option : command.usage().options) {
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp)) {
            list.append(option);
        }
    }
    list.append(Tool::commandHelpOption());
    return list;
}

QStringList Docs::dashedNames(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names()) {
        names.append((name.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + name);
    }
    return names;
}

Docs::ToolHelp Docs::toolHelp()
{
    // Qt's help is made of paragraphs parted by empty lines: the usage line
    // with the description, and lists ("Options:") whose items are indented
    // by two spaces, their terms parted from their texts by two or more
    // spaces, with deeper indented lines continuing a text.
    ToolHelp help;
    const QStringList paragraphs = Tool::toolHelpText().split(QLatin1String("\n\n"));
    const QString prefix = QCommandLineParser::tr("Usage: %1").arg(QString());
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        QStringList lines = paragraphs.at(i).split(u'\n');
        if (i == 0 && lines.constFirst().startsWith(prefix)) {
            help.usage = lines.takeFirst().mid(prefix.size());
        }
        if (lines.isEmpty()) {
            continue;
        }
        const bool isList
            = lines.size() > 1 && lines.constFirst().endsWith(u':') && lines.at(1).startsWith(QLatin1String("  "));
        if (!isList) {
            help.paragraphs.append(lines.join(u' '));
            continue;
        }
        if (lines.constFirst() != QCommandLineParser::tr("Options:")) {
            continue; // the commands and the arguments, which the table tells in full
        }
        for (qsizetype l = 1; l < lines.size(); ++l) {
            const QString line = lines.at(l);
            const QString text = line.trimmed();
            if (line.startsWith(QLatin1String("   ")) && !help.options.isEmpty()) {
                help.options.last().description += u' ' + text;
                continue;
            }
            const qsizetype gap = text.indexOf(QLatin1String("  "));
            QString term = text.left(gap);
            HelpOption option;
            option.description = gap < 0 ? QString() : text.mid(gap).trimmed();
            const qsizetype open = term.indexOf(QLatin1String(" <"));
            if (open >= 0 && term.endsWith(u'>')) {
                option.valueName = term.mid(open + 2, term.size() - open - 3);
                term.truncate(open);
            }
            option.names = term.split(QLatin1String(", "));
            help.options.append(option);
        }
    }
    return help;
}

namespace
{
bool writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "zcommonsdocs: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    // The page is English and the same on every machine: the tool's texts in
    // their own language, whatever the user who builds it speaks.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QCoreApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    QString manPath;
    QString completionPath;
    bool unknown = false;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--man")) {
            manPath = arguments.at(i + 1);
        } else if (arguments.at(i) == QLatin1String("--bash-completion")) {
            completionPath = arguments.at(i + 1);
        } else {
            unknown = true;
        }
    }
    if (unknown || arguments.size() % 2 == 0 || (manPath.isEmpty() && completionPath.isEmpty())) {
        std::fprintf(stderr, "usage: zcommonsdocs [--man FILE] [--bash-completion FILE]\n");
        return 2;
    }
    if (!manPath.isEmpty() && !writeFile(manPath, Docs::manPage())) {
        return 1;
    }
    if (!completionPath.isEmpty() && !writeFile(completionPath, Docs::bashCompletion())) {
        return 1;
    }
    return 0;
}
