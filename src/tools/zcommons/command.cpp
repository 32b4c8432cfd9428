#include "command.h"

#include <QtCore/qtextstream.h>

#include <algorithm>
#include <cstdio>

namespace
{
QList<Command> &commandList()
{
    static QList<Command> list;
    return list;
}

QList<InfoLine> &infoList()
{
    static QList<InfoLine> list;
    return list;
}
} // namespace

void Tool::registerCommand(const Command &command)
{
    QList<Command> &list = commandList();
    const auto pos = std::lower_bound(list.begin(), list.end(), command, [](const Command &a, const Command &b) {
        return qstrcmp(a.name, b.name) < 0;
    });
    list.insert(pos, command);
}

const QList<Command> &Tool::commands()
{
    return commandList();
}

void Tool::registerInfoLine(const InfoLine &line)
{
    QList<InfoLine> &list = infoList();
    const auto pos = std::upper_bound(list.begin(), list.end(), line, [](const InfoLine &a, const InfoLine &b) {
        return a.order < b.order;
    });
    list.insert(pos, line);
}

const QList<InfoLine> &Tool::infoLines()
{
    return infoList();
}

void Tool::out(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void Tool::err(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void Tool::outTable(const QList<std::pair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &row : rows) {
        width = std::max(width, row.first.size());
    }
    for (const auto &row : rows) {
        out(QString(row.first + QLatin1Char(':')).leftJustified(width + 2) + row.second);
    }
}

int Tool::fail(const QString &message)
{
    err(QLatin1String("zcommons: ") + message);
    return 1;
}

bool Tool::parse(QCommandLineParser &parser, const QStringList &arguments, int *status)
{
    parser.addHelpOption();
    if (!parser.parse(arguments)) {
        *status = fail(parser.errorText());
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out(parser.helpText().trimmed());
        *status = 0;
        return false;
    }
    return true;
}
