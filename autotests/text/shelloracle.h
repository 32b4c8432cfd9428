#ifndef SHELLORACLE_H
#define SHELLORACLE_H

// Runs many command lines through a real shell in one go and collects the
// words each one passed to the printargs helper.

#include <ZShell>

#include <QtCore/qmap.h>
#include <QtCore/qprocess.h>
#include <QtCore/qrandom.h>
#include <QtCore/qtemporaryfile.h>
#include <QtTest/qtest.h>

namespace ShellOracle
{
// Stands in a command line for the helper; it receives the case number as
// its first argument, which is dropped again from the result.
inline QLatin1String helperMark()
{
    return QLatin1String("@H");
}

// Runs @p script with @p shell and an empty input; false when it could not
// be run to its end. Its output and error output go to @p output and
// @p errors when they are given.
inline bool runScript(const QString &shell, const QString &script, QByteArray *output = nullptr,
                      QString *errors = nullptr)
{
    QTemporaryFile file;
    if (!file.open()) {
        qWarning("cannot write the shell script");
        return false;
    }
    file.write(script.toUtf8());
    file.close();

    QProcess process;
    process.setProgram(shell);
    process.setArguments({ file.fileName() });
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(60000)) {
        qWarning("the shell did not finish");
        return false;
    }
    if (output) {
        *output = process.readAllStandardOutput();
    }
    if (errors) {
        *errors = QString::fromUtf8(process.readAllStandardError());
    }
    return true;
}

// The words that @p shell passed to the helper for each of @p commands, by
// index; a command that never ran the helper has no entry. Every command
// line goes on its own line of one script; fd 3 is the script's standard
// output, so that a helper inside a command substitution can write there.
inline QMap<int, QStringList> run(const QString &shell, const QStringList &commands, QString *errors = nullptr)
{
    QString script = QStringLiteral("exec 3>&1\n");
    const QString helper = ZShell::quoteArg(QStringLiteral(PRINTARGS_PATH));
    for (int i = 0; i < commands.size(); ++i) {
        QString line = commands.at(i);
        line.replace(helperMark(), helper + QLatin1Char(' ') + QString::number(i));
        script += line + QLatin1Char('\n');
    }
    QByteArray output;
    if (!runScript(shell, script, &output, errors)) {
        return {};
    }
    const QList<QByteArray> fields = output.split('\0');
    QMap<int, QStringList> result;
    qsizetype i = 0;
    while (i + 1 < fields.size()) {
        const int count = fields.at(i).toInt();
        if (count < 1 || i + count >= fields.size()) {
            break;
        }
        QStringList words;
        for (int k = 2; k <= count; ++k) {
            words.append(QString::fromUtf8(fields.at(i + k)));
        }
        result.insert(fields.at(i + 1).toInt(), words);
        i += count + 1;
    }
    return result;
}

// A random string of up to @p maxLength characters, biased towards the
// characters that mean something to a shell: every ASCII character but NUL,
// and some non-ASCII ones (a surrogate pair included).
inline QString randomText(QRandomGenerator &random, int maxLength)
{
    static const QString specials = QStringLiteral(" \t\n'\"\\$`~!#&*()[]{}|;<>?=%^,:@/-+.");
    static const QString wide = QString::fromUtf8("\u00e9\u00a0\u20ac\u4e2d\U0001F600");
    const int length = random.bounded(maxLength + 1);
    QString text;
    for (int i = 0; i < length; ++i) {
        const int kind = random.bounded(10);
        if (kind < 4) {
            text += specials.at(random.bounded(int(specials.size())));
        } else if (kind < 7) {
            text += QLatin1Char(char('a' + random.bounded(26)));
        } else if (kind < 9) {
            text += QChar(char16_t(1 + random.bounded(127)));
        } else {
            const int pick = random.bounded(5);
            text += pick < 4 ? QString(wide.at(pick)) : wide.mid(4, 2);
        }
    }
    return text;
}

inline QStringList randomWords(QRandomGenerator &random, int maxWords, int maxLength)
{
    QStringList words;
    const int count = random.bounded(maxWords + 1);
    for (int i = 0; i < count; ++i) {
        words.append(randomText(random, maxLength));
    }
    return words;
}
} // namespace ShellOracle

#endif
