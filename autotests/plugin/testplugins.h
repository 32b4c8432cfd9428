#ifndef TESTPLUGINS_H
#define TESTPLUGINS_H

// Fixtures shared by the plug-in tests: copies of the plug-in libraries that
// the test build makes, and a recorder for the library's log messages.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QString>

namespace TestPlugins
{
// The plug-in library @p name (file name, with sub-folder if any) as built.
inline QString built(const QString &name)
{
    return QStringLiteral(ZW6_TEST_PLUGIN_DIR "/") + name;
}

// Copies the built plug-in @p name to @p target, creating its folder; returns
// the target's absolute path, or an empty string on failure.
inline QString install(const QString &name, const QString &target)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(built(name), target)) {
        return QString();
    }
    return QFileInfo(target).absoluteFilePath();
}

// Writes @p bytes to @p path; returns whether it worked.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace TestPlugins

// Records the messages of the category "zw.commons" while it exists.
class LogRecorder
{
public:
    struct Message {
        QtMsgType type;
        QString text;
    };

    // Debug messages are enabled while a recorder exists.
    LogRecorder()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("zw.commons.debug=true"));
        current() = this;
        m_previous = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    // The texts of the recorded messages of @p type.
    QStringList texts(QtMsgType type) const
    {
        QStringList result;
        for (const Message &message : m_messages) {
            if (message.type == type) {
                result.append(message.text);
            }
        }
        return result;
    }

private:
    static LogRecorder *&current()
    {
        static LogRecorder *recorder = nullptr;
        return recorder;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        LogRecorder *recorder = current();
        if (recorder && context.category && qstrcmp(context.category, "zw.commons") == 0) {
            recorder->m_messages.append({ type, text });
            return;
        }
        if (recorder && recorder->m_previous) {
            recorder->m_previous(type, context, text);
        }
    }

    QtMessageHandler m_previous = nullptr;
    QList<Message> m_messages;
};

#endif
