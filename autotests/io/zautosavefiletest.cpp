#include "testfiles.h"
#include "zautosavepayload.h"

#include <ZAutoSaveFile>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdir.h>
#include <QtCore/qlockfile.h>
#include <QtCore/qprocess.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <memory>
#include <vector>

#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
QString appName()
{
    return QStringLiteral("zautosavefiletest");
}

QString staleDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/stalefiles/")
        + appName();
}

// Document names whose encoded form alone is longer than a file name may be.
QList<std::pair<const char *, QString>> longNames()
{
    const QString cjk = QString::fromUtf8("文書の下書き保存用テスト名前");
    return { { "30 CJK characters", QString(cjk + cjk + cjk).left(30) + QLatin1String(".txt") },
             { "80 times e acute", QString::fromUtf8("é").repeated(80) } };
}

// Owns the objects that staleFiles() hands out.
struct StaleList {
    explicit StaleList(const QList<ZAutoSaveFile *> &list)
        : files(list)
    { }
    ~StaleList() { qDeleteAll(files); }
    QList<ZAutoSaveFile *> files;
    QStringList fileNames() const
    {
        QStringList names;
        for (const ZAutoSaveFile *file : files) {
            names.append(QFileInfo(file->fileName()).fileName());
        }
        return names;
    }
};

bool setModificationTimeBack(const QString &path, int seconds)
{
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

// Puts a copy of the lock file in its place: same contents, but a new file,
// on which the owner holds no native (flock) lock. So only what QLockFile
// reads from the file decides, as on a file system without such locks.
bool replaceByCopy(const QString &path, const QByteArray &contents)
{
    QFile copy(path + QLatin1String(".copy"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(contents) != contents.size()) {
        return false;
    }
    copy.close();
    return ::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(path).constData()) == 0;
}

// Runs the shell script @p script with @p arguments as the unprivileged user
// nobody; returns its exit status, or -1 when it could not run.
int runAsNobody(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("setpriv"),
                  QStringList{ QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-ec"), script,
                               QStringLiteral("sh") }
                      + arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}

// An editor in a process of its own that holds an auto-save file.
class Holder
{
public:
    bool start(const QString &url, int size)
    {
        m_process.setProgram(QStringLiteral(AUTOSAVE_HELPER));
        m_process.setArguments({ appName(), url, QString::number(size) });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(30000)) {
            return false;
        }
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) {
                return false;
            }
        }
        path = QFile::decodeName(m_process.readLine().trimmed());
        return !path.isEmpty();
    }
    // Starts an instance that recovers the first stale file of @p url.
    bool recover(const QString &url)
    {
        m_process.setProgram(QStringLiteral(AUTOSAVE_HELPER));
        m_process.setArguments({ appName(), url, QStringLiteral("recover") });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(30000);
    }
    // What a recovering instance says: "recovered SIZE" or "refused".
    QByteArray answer()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) {
                return QByteArray();
            }
        }
        return m_process.readLine().trimmed();
    }
    // Ends the editor normally: it releases its file.
    bool stop()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }
    // Ends it as a crash does.
    bool kill() { return ::kill(pid_t(m_process.processId()), SIGKILL) == 0 && m_process.waitForFinished(30000); }
    ~Holder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QString path;

private:
    QProcess m_process;
};
} // namespace

class ZAutoSaveFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_home.filePath(QStringLiteral("system"))));
        qputenv("ZW6_TEST_MODE", "1");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(appName());
        QVERIFY(staleDirectory().startsWith(m_home.path()));
    }

    void cleanup() { QDir(staleDirectory()).removeRecursively(); }

    void nameFormat_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("f"); // the encoded file name
        QTest::addColumn<QString>("s"); // the scheme
        QTest::addColumn<QString>("d"); // the encoded directory

        QTest::newRow("local file") << "file:///home/u/doc.txt"
                                    << "doc.txt"
                                    << "file"
                                    << "%2Fhome%2Fu";
        QTest::newRow("spaces") << "file:///tmp/my%20dir/a%20b.txt"
                                << "a%20b.txt"
                                << "file"
                                << "%2Ftmp%2Fmy%20dir";
        QTest::newRow("percent") << "file:///x%25y/100%25.txt"
                                 << "100%25.txt"
                                 << "file"
                                 << "%2Fx%25y";
        QTest::newRow("non-ASCII") << QUrl::fromLocalFile(QString::fromUtf8("/Ä/ü ß.txt")).toString()
                                   << "%C3%BC%20%C3%9F.txt"
                                   << "file"
                                   << "%2F%C3%84";
        QTest::newRow("underscores") << "file:///a_b/_c_d_.txt"
                                     << "_c_d_.txt"
                                     << "file"
                                     << "%2Fa_b";
        QTest::newRow("scheme with + . -") << "svn+ssh.x-y://host/r/e_p/f.txt"
                                           << "f.txt"
                                           << "svn+ssh.x-y"
                                           << "%2Fr%2Fe_p";
        QTest::newRow("root directory") << "file:///doc.txt"
                                        << "doc.txt"
                                        << "file"
                                        << "%2F";
        QTest::newRow("hidden file") << "file:///home/u/.bashrc"
                                     << ".bashrc"
                                     << "file"
                                     << "%2Fhome%2Fu";
    }

    // The name holds f, the last 3 characters of the random part j, s, "_",
    // d and j, and listing finds the file again, by its document and among
    // all stale files.
    void nameFormat()
    {
        QFETCH(QString, url);
        QFETCH(QString, f);
        QFETCH(QString, s);
        QFETCH(QString, d);

        const QUrl document(url);
        ZAutoSaveFile file(document);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(QFileInfo(file.fileName()).absolutePath(), staleDirectory());
        const QString name = QFileInfo(file.fileName()).fileName();
        const QString j = name.right(8);
        static const QRegularExpression randomPart(QStringLiteral("^[0-9A-Za-z]{8}$"));
        QVERIFY2(randomPart.match(j).hasMatch(), qPrintable(name));
        QCOMPARE(name, f + j.right(3) + s + QLatin1Char('_') + d + j);
        QVERIFY(QFile::exists(file.fileName() + QLatin1String(".lock")));

        const StaleList byUrl(ZAutoSaveFile::staleFiles(document));
        QCOMPARE(byUrl.fileNames(), QStringList{ name });
        QCOMPARE(byUrl.files.first()->managedFile(), document);
        QCOMPARE(byUrl.files.first()->fileName(), file.fileName());

        const StaleList all(ZAutoSaveFile::allStaleFiles());
        QCOMPARE(all.fileNames(), QStringList{ name });
        const QUrl rebuilt = all.files.first()->managedFile();
        QVERIFY(rebuilt.isValid());
        QVERIFY(rebuilt.scheme().isEmpty());
        QCOMPARE(rebuilt.path(), document.path());
    }

    void deepDirectory_data()
    {
        QTest::addColumn<QString>("directory");

        // The encoded directory is cut to 231 - 4 ("file") - 7 ("doc.txt")
        // = 220 characters. It starts with "%2F" and k ASCII letters, so the
        // cut falls at every place within the escapes of the characters after
        // them.
        const QString a = QString::fromUtf8("ä"); // %C3%A4
        const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // %F0%9F%98%80
        for (int k = 0; k < 6; ++k) {
            QTest::addRow("2-byte characters, %d letters first", k) << QString(k, QLatin1Char('x')) + a.repeated(60);
        }
        for (int k : { 0, 2, 3, 5, 8, 11 }) {
            QTest::addRow("4-byte characters, %d letters first", k)
                << QString(k, QLatin1Char('x')) + smiley.repeated(30);
        }
        QTest::newRow("ASCII") << QString(300, QLatin1Char('y'));
        QTest::newRow("escapes and components") << QStringLiteral("a b/c%d/").repeated(30) + QLatin1String("end");
    }

    // A document in a deep directory keeps only the leading, whole characters
    // of its encoded directory in the name, and is found again.
    void deepDirectory()
    {
        QFETCH(QString, directory);

        const QUrl document = QUrl::fromLocalFile(QLatin1Char('/') + directory + QLatin1String("/doc.txt"));
        const QString fullDirectory = QString::fromLatin1(QUrl::toPercentEncoding(QLatin1Char('/') + directory));
        ZAutoSaveFile file(document);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QString name = QFileInfo(file.fileName()).fileName();
        const QString head = QStringLiteral("doc.txt") + name.right(3) + QLatin1String("file_");
        QVERIFY(name.startsWith(head));
        const QString kept = name.mid(head.size(), name.size() - head.size() - 8);

        QVERIFY2(fullDirectory.startsWith(kept), qPrintable(kept));
        QVERIFY2(kept.size() <= 220 && kept.size() > 220 - 12, qPrintable(QString::number(kept.size())));
        // Whole characters only: decoding and encoding again gives it back.
        const QString decoded = QUrl::fromPercentEncoding(kept.toLatin1());
        QCOMPARE(QString::fromLatin1(QUrl::toPercentEncoding(decoded)), kept);

        const StaleList byUrl(ZAutoSaveFile::staleFiles(document));
        QCOMPARE(byUrl.fileNames(), QStringList{ name });
        const StaleList all(ZAutoSaveFile::allStaleFiles());
        QCOMPARE(all.files.size(), 1);
        QCOMPARE(all.files.first()->managedFile().path(), decoded + QLatin1String("/doc.txt"));
    }

    void findByUrl_data()
    {
        QTest::addColumn<QStringList>("names"); // files left in the stale-files directory
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("found");

        // Names as earlier runs left them, with j = Ab3dE5gH and others.
        const QString doc = QStringLiteral("doc.txt5gHfile_%2Fhome%2FuAb3dE5gH");
        const QStringList some{ doc, QStringLiteral("doc.txtR2dfile_%2Fhome%2FvQw3xyR2d"),
                                QStringLiteral("doc.txt1x9file_%2Fhome%2Fu%2FsubZZZZZ1x9"),
                                QStringLiteral("doc.tx7pQfile_%2Fhome%2FuAAAAA7pQ"), doc + QLatin1String(".lock") };
        QTest::newRow("only the document's own") << some << "file:///home/u/doc.txt" << QStringList{ doc };
        QTest::newRow("in a subdirectory, not its parent's")
            << some << "file:///home/u/sub/doc.txt"
            << QStringList{ QStringLiteral("doc.txt1x9file_%2Fhome%2Fu%2FsubZZZZZ1x9") };
        QTest::newRow("no lock files") << some << "file:///home/u/doc.txt.lock" << QStringList();
        // A directory whose name starts like the document's is another one.
        QTest::newRow("not a sibling directory") << some << "file:///home/user/doc.txt" << QStringList();
        QTest::newRow("not a parent directory") << some << "file:///home/doc.txt" << QStringList();
        QTest::newRow("doubled slash") << some << "file:///home/u//doc.txt" << QStringList{ doc };

        // The last 3 characters of the name occur earlier in the file name.
        const QString abc = QStringLiteral("abcdef.txtdeffile_%2Fhome%2FuAb3d0def");
        QTest::newRow("marker inside the file name")
            << QStringList{ abc } << "file:///home/u/abcdef.txt" << QStringList{ abc };
        const QString start = QStringLiteral("defx.txtdeffile_%2FtmpXyZ12def");
        QTest::newRow("marker at the start") << QStringList{ start } << "file:///tmp/defx.txt" << QStringList{ start };
        const QString hidden = QStringLiteral(".profileXyzfile_%2Fhome%2FuAb3d0Xyz");
        QTest::newRow("hidden document") << QStringList{ hidden } << "file:///home/u/.profile" << QStringList{ hidden };
    }

    void findByUrl()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, url);
        QFETCH(QStringList, found);

        QVERIFY(QDir().mkpath(staleDirectory()));
        for (const QString &name : std::as_const(names)) {
            QFile file(staleDirectory() + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const StaleList list(ZAutoSaveFile::staleFiles(QUrl(url)));
        QCOMPARE(list.fileNames(), found);
        for (const ZAutoSaveFile *file : list.files) {
            QCOMPARE(file->managedFile(), QUrl(url));
            QVERIFY(!file->isOpen());
        }
    }

    void rebuildUrl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");

        QTest::newRow("the format's example") << "doc.txt5gHfile_%2Fhome%2FuAb3dE5gH"
                                              << "/home/u/doc.txt";
        QTest::newRow("marker inside the file name") << "abcdef.txtdeffile_%2Fhome%2FuAb3d0def"
                                                     << "/home/u/abcdef.txt";
        // Without a URL, the marker followed by a scheme-like run and "_"
        // inside the file name is passed over when no directory follows.
        QTest::newRow("marker before a scheme-like run") << "abdefg_h.txtdeffile_%2Fhome%2FuAb3d0def"
                                                         << "/home/u/abdefg_h.txt";
        QTest::newRow("encoded characters")
            << "%C3%BC%20x.txt9Zzfile_%2F%C3%84%20bAb3d09Zz" << QString::fromUtf8("/Ä b/ü x.txt");
        QTest::newRow("root directory") << "doc.txt5gHfile_%2FAb3dE5gH"
                                        << "/doc.txt";
        QTest::newRow("other scheme") << "f.txtQ1wsvn+ssh_%2Fr%2Fe_pAbcdeQ1w"
                                      << "/r/e_p/f.txt";
    }

    // allStaleFiles() gives each stale file a URL without scheme whose path is
    // rebuilt from the name.
    void rebuildUrl()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);

        QVERIFY(QDir().mkpath(staleDirectory()));
        QFile stale(staleDirectory() + QLatin1Char('/') + name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        const StaleList list(ZAutoSaveFile::allStaleFiles(appName()));
        QCOMPARE(list.files.size(), 1);
        const QUrl rebuilt = list.files.first()->managedFile();
        QVERIFY(rebuilt.isValid());
        QVERIFY(rebuilt.scheme().isEmpty());
        QCOMPARE(rebuilt.path(), path);
        QCOMPARE(list.files.first()->fileName(), stale.fileName());
    }

    void lifecycle()
    {
        ZAutoSaveFile unmanaged;
        QVERIFY(!unmanaged.open(QIODevice::ReadWrite));
        QVERIFY(unmanaged.fileName().isEmpty());

        const QUrl document(QStringLiteral("file:///home/u/doc.txt"));
        auto file = std::make_unique<ZAutoSaveFile>(document);
        QCOMPARE(file->managedFile(), document);
        QVERIFY(file->open(QIODevice::ReadWrite));
        const QString path = file->fileName();
        QCOMPARE(file->write("one"), 3);
        file->close();
        // Closed but still locked; opening again keeps the file and the lock.
        QVERIFY(QFile::exists(path + QLatin1String(".lock")));
        QVERIFY(file->open(QIODevice::ReadWrite));
        QCOMPARE(file->fileName(), path);
        QCOMPARE(file->readAll(), QByteArray("one"));
        file->close();

        // A new document: the old file goes, the next open makes a new one.
        file->setManagedFile(QUrl(QStringLiteral("file:///home/u/other.txt")));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + QLatin1String(".lock")));
        QVERIFY(file->open(QIODevice::ReadWrite));
        const QString otherPath = file->fileName();
        QVERIFY(otherPath != path);
        QVERIFY(QFileInfo(otherPath).fileName().startsWith(QLatin1String("other.txt")));

        // Destroying an open file deletes it and its lock.
        file.reset();
        QVERIFY(!QFile::exists(otherPath));
        QVERIFY(!QFile::exists(otherPath + QLatin1String(".lock")));
        QCOMPARE(QDir(staleDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // releaseLock() deletes only what this object locked.
    void releaseWithoutLock()
    {
        QVERIFY(QDir().mkpath(staleDirectory()));
        const QString name = QStringLiteral("doc.txt5gHfile_%2Fhome%2FuAb3dE5gH");
        QFile stale(staleDirectory() + QLatin1Char('/') + name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        {
            const StaleList list(ZAutoSaveFile::allStaleFiles());
            QCOMPARE(list.files.size(), 1);
            list.files.first()->releaseLock();
        }
        QVERIFY(QFile::exists(stale.fileName()));
    }

    // Releasing deletes the auto-save file while the lock is still held, so
    // no other instance can take over a file that is about to go.
    void releaseOrder()
    {
        ZAutoSaveFile file(QUrl(QStringLiteral("file:///home/u/doc.txt")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QString name = QFileInfo(file.fileName()).fileName();

        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(fd >= 0);
        const auto closeNotifier = qScopeGuard([fd] {
            ::close(fd);
        });
        QVERIFY(::inotify_add_watch(fd, QFile::encodeName(staleDirectory()).constData(), IN_DELETE) >= 0);
        file.releaseLock();

        // The events of the two deletions are queued by the time they return.
        alignas(struct inotify_event) char buffer[4096];
        const ssize_t size = ::read(fd, buffer, sizeof buffer);
        QVERIFY(size > 0);
        QStringList deleted;
        for (ssize_t at = 0; at < size;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            deleted.append(QFile::decodeName(event->name));
            at += ssize_t(sizeof(struct inotify_event) + event->len);
        }
        QCOMPARE(deleted, (QStringList{ name, name + QLatin1String(".lock") }));
    }

    // An editor that crashed leaves its file: the next instance finds exactly
    // that file for the document, takes its lock and reads every byte.
    void crashRecovery_data()
    {
        QTest::addColumn<QString>("url");

        QTest::newRow("plain name") << "file:///home/u/report.odt";
        for (const auto &[row, name] : longNames()) {
            QTest::newRow(row) << QUrl::fromLocalFile(QLatin1String("/home/u/") + name).toString();
        }
    }

    void crashRecovery()
    {
        QFETCH(QString, url);
        const int size = 300000;
        Holder editor;
        QVERIFY(editor.start(url, size));
        QVERIFY(editor.kill());
        QVERIFY(QFile::exists(editor.path + QLatin1String(".lock")));
        const QString name = QFileInfo(editor.path).fileName() + QLatin1String(".lock");
        QVERIFY2(QFile::encodeName(name).size() <= NAME_MAX, qPrintable(name));

        const StaleList list(ZAutoSaveFile::staleFiles(QUrl(url)));
        QCOMPARE(list.files.size(), 1);
        ZAutoSaveFile *stale = list.files.first();
        QCOMPARE(stale->fileName(), editor.path);
        QVERIFY(stale->open(QIODevice::ReadWrite));
        QCOMPARE(stale->readAll(), autoSavePayload(size));

        // Once recovered, releasing removes the file and the lock.
        stale->releaseLock();
        QVERIFY(!QFile::exists(editor.path));
        QVERIFY(!QFile::exists(editor.path + QLatin1String(".lock")));
    }

    // Instances that start at once after a crash: exactly one takes the
    // stale file over and reads all of it.
    void racingRecovery()
    {
        const QString url = QStringLiteral("file:///home/u/raced.txt");
        const int size = 100000;
        Holder editor;
        QVERIFY(editor.start(url, size));
        QVERIFY(editor.kill());

        std::vector<std::unique_ptr<Holder>> instances;
        for (int i = 0; i < 6; ++i) {
            instances.push_back(std::make_unique<Holder>());
            QVERIFY(instances.back()->recover(url));
        }
        QByteArrayList answers;
        for (const auto &instance : instances) {
            answers.append(instance->answer());
        }
        QCOMPARE(answers.count(QByteArray("recovered ") + QByteArray::number(size)), 1);
        QCOMPARE(answers.count(QByteArray("refused")), 5);
        QCOMPARE(readFile(editor.path), autoSavePayload(size));
        for (const auto &instance : instances) {
            QVERIFY(instance->stop());
        }
        // The one that recovered it released it.
        QVERIFY(!QFile::exists(editor.path));
    }

    void liveOwnerKeepsFile_data()
    {
        QTest::addColumn<bool>("aged"); // the lock file's time set 120 s back
        QTest::addColumn<bool>("copied"); // the lock file replaced by a copy without native lock
        QTest::addColumn<QIODevice::OpenMode>("mode");

        const QIODevice::OpenMode read = QIODevice::ReadOnly;
        QTest::newRow("young lock") << false << false << read;
        QTest::newRow("lock older than 60 s") << true << false << read;
        QTest::newRow("old lock, no native lock") << true << true << read;
        QTest::newRow("old lock, no native lock, truncating open")
            << true << true << QIODevice::OpenMode(QIODevice::WriteOnly);
        QTest::newRow("young lock, truncating open") << false << false << QIODevice::OpenMode(QIODevice::WriteOnly);
    }

    // The auto-save file of an editor that still runs on this host is never
    // taken from it, however old its lock, and never truncated.
    void liveOwnerKeepsFile()
    {
        QFETCH(bool, aged);
        QFETCH(bool, copied);
        QFETCH(QIODevice::OpenMode, mode);

        const QString url = QStringLiteral("file:///home/u/live.txt");
        const int size = 5000;
        Holder editor;
        QVERIFY(editor.start(url, size));
        const QString lockPath = editor.path + QLatin1String(".lock");
        if (copied) {
            QVERIFY(replaceByCopy(lockPath, readFile(lockPath)));
        }
        if (aged) {
            QVERIFY(setModificationTimeBack(lockPath, 120));
        }

        {
            const StaleList list(ZAutoSaveFile::staleFiles(QUrl(url)));
            QCOMPARE(list.files.size(), 1);
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QLatin1String("Could not lock file: \"") + editor.path + QLatin1Char('"')));
            QVERIFY(!list.files.first()->open(mode));
            QVERIFY(!list.files.first()->isOpen());
        }
        QCOMPARE(readFile(editor.path), autoSavePayload(size));
        QVERIFY(QFile::exists(lockPath));

        // After a failed open, the object can still manage another document,
        // with a lock of the new file's own.
        {
            const StaleList list(ZAutoSaveFile::staleFiles(QUrl(url)));
            QCOMPARE(list.files.size(), 1);
            ZAutoSaveFile *file = list.files.first();
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QLatin1String("Could not lock file: \"") + editor.path + QLatin1Char('"')));
            QVERIFY(!file->open(mode));
            file->setManagedFile(QUrl(QStringLiteral("file:///home/u/other.txt")));
            QVERIFY(file->open(QIODevice::ReadWrite));
            QVERIFY(file->fileName() != editor.path);
            QVERIFY(QFile::exists(file->fileName() + QLatin1String(".lock")));
        }

        QVERIFY(editor.stop());
        QVERIFY(!QFile::exists(editor.path));
    }

    void otherHostLock_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("taken");

        QTest::newRow("young") << 0 << false;
        QTest::newRow("older than 60 s") << 120 << true;
    }

    // A lock written on another host cannot be checked for its owner; there
    // its age decides.
    void otherHostLock()
    {
        QFETCH(int, age);
        QFETCH(bool, taken);

        QVERIFY(QDir().mkpath(staleDirectory()));
        const QString path = staleDirectory() + QLatin1String("/doc.txt5gHfile_%2Fhome%2FuAb3dE5gH");
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        QCOMPARE(stale.write("work"), 4);
        stale.close();

        // A real lock of this live process, its host name changed.
        QByteArray contents;
        {
            QLockFile model(m_home.filePath(QStringLiteral("model.lock")));
            QVERIFY(model.tryLock(0));
            contents = readFile(model.fileName());
        }
        QList<QByteArray> lines = contents.split('\n');
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines.at(0), QByteArray::number(qint64(getpid())));
        lines[2] = "elsewhere.example";
        QVERIFY(replaceByCopy(path + QLatin1String(".lock"), lines.join('\n')));
        if (age > 0) {
            QVERIFY(setModificationTimeBack(path + QLatin1String(".lock"), age));
        }

        const StaleList list(ZAutoSaveFile::allStaleFiles());
        QCOMPARE(list.files.size(), 1);
        if (!taken) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QLatin1String("Could not lock file: \"") + path + QLatin1Char('"')));
        }
        QCOMPARE(list.files.first()->open(QIODevice::ReadOnly), taken);
        if (taken) {
            QCOMPARE(list.files.first()->readAll(), QByteArray("work"));
        }
    }

    void longFileName_data()
    {
        QTest::addColumn<QString>("name");

        for (const auto &[row, name] : longNames()) {
            QTest::newRow(row) << name;
        }
    }

    // The name of a document whose encoded name alone is longer than a file
    // name may be keeps its leading whole characters, which are matched.
    void longFileName()
    {
        QFETCH(QString, name);

        ZAutoSaveFile file(QUrl::fromLocalFile(QLatin1String("/home/u/") + name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QString staleName = QFileInfo(file.fileName()).fileName();

        // The same name elsewhere, or another name, is another document.
        for (const QString &other :
             QStringList{ QLatin1String("/home/v/") + name, QLatin1String("/home/u/x") + name }) {
            QCOMPARE(StaleList(ZAutoSaveFile::staleFiles(QUrl::fromLocalFile(other))).files.size(), 0);
        }
        const StaleList all(ZAutoSaveFile::allStaleFiles());
        QCOMPARE(all.fileNames(), QStringList{ staleName });
        const QString rebuilt = all.files.first()->managedFile().path();
        QVERIFY2(rebuilt.startsWith(QLatin1String("/home/u/")), qPrintable(rebuilt));
        const QString kept = rebuilt.mid(8);
        QVERIFY2(kept.size() > 10 && name.startsWith(kept), qPrintable(rebuilt));
    }

    // New auto-save files are the user's alone, and the user's own
    // stale-files directory, made writable by all under a permissive umask,
    // is closed to others so that its files count.
    void ownFilesArePrivate()
    {
        QVERIFY(QDir().mkpath(staleDirectory()));
        QCOMPARE(::chmod(QFile::encodeName(staleDirectory()).constData(), 0777), 0);
        ZAutoSaveFile file(QUrl(QStringLiteral("file:///home/u/doc.txt")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(staleDirectory()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0755));
        QCOMPARE(::stat(QFile::encodeName(file.fileName()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        file.close();
        const StaleList list(ZAutoSaveFile::staleFiles(file.managedFile()));
        QCOMPARE(list.fileNames(), QStringList{ QFileInfo(file.fileName()).fileName() });
    }

    void foreignFiles_data()
    {
        QTest::addColumn<QString>("how");

        // Another user plants, in a data location shared by all users, a
        // link to the victim's file and a regular file of their own, both
        // named as auto-save files of the victim's document.
        QTest::newRow("in another user's directory") << "foreign directory";
        QTest::newRow("in the user's directory, writable by all") << "shared directory";
        // The listed file is replaced by a link before it is opened.
        QTest::newRow("link in place of a listed file") << "link after listing";
        QTest::newRow("another user's link, directory opened up after listing") << "foreign link after listing";
        QTest::newRow("lock file is a link") << "lock link";
    }

    // Only the user's own regular files, in directories that no one else can
    // write, are stale files; nothing is written through a link.
    void foreignFiles()
    {
        QFETCH(QString, how);

        if (::geteuid() != 0) {
            QSKIP("needs root to act as a second user");
        }
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        QVERIFY(QFile::setPermissions(shared.path(), QFile::Permissions(0x7755)));
        const QString location = shared.filePath(QStringLiteral("pub"));
        QVERIFY(QDir().mkpath(location));
        QVERIFY(QFile::setPermissions(location, QFile::Permissions(0x7777)));
        const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_DIRS", dataDirs);
        });
        qputenv("XDG_DATA_DIRS", dataDirs + ':' + QFile::encodeName(location));
        const QString sharedStale = location + QLatin1String("/stalefiles/") + appName();

        const QString victim = m_home.filePath(QStringLiteral(".bashrc"));
        const QByteArray victimContents("export PATH=/usr/bin\n");
        QVERIFY(writeFile(victim, victimContents));
        const QString url = QStringLiteral("file:///home/u/doc.txt");
        const QString linkName = QStringLiteral("doc.txt5gHfile_%2Fhome%2FuAb3dE5gH");
        const QString fileName = QStringLiteral("doc.txtXyZfile_%2Fhome%2FuQwertXyZ");
        const QString plant = QStringLiteral("ln -s \"$1\" \"$2/$3\"; printf foreign > \"$2/$4\"");

        // The user's own stale file, which is found throughout.
        QVERIFY(QDir().mkpath(staleDirectory()));
        const QString ownName = QStringLiteral("doc.txtOwnfile_%2Fhome%2FuAbcdeOwn");
        const QString own = staleDirectory() + QLatin1Char('/') + ownName;
        QVERIFY(writeFile(own, "own work"));
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner));

        if (how == QLatin1String("foreign directory") || how == QLatin1String("shared directory")) {
            if (how == QLatin1String("shared directory")) {
                QVERIFY(QDir().mkpath(sharedStale));
                QVERIFY(QFile::setPermissions(sharedStale, QFile::Permissions(0x7777)));
                QCOMPARE(::chmod(QFile::encodeName(sharedStale).constData(), 01777), 0);
            }
            QCOMPARE(
                runAsNobody(QStringLiteral("mkdir -p \"$2\"; ") + plant, { victim, sharedStale, linkName, fileName }),
                0);
            QVERIFY(QFileInfo(sharedStale + QLatin1Char('/') + linkName).isSymLink());
            QVERIFY(QFileInfo::exists(sharedStale + QLatin1Char('/') + fileName));

            const StaleList byUrl(ZAutoSaveFile::staleFiles(QUrl(url)));
            QCOMPARE(byUrl.fileNames(), QStringList{ ownName });
            const StaleList all(ZAutoSaveFile::allStaleFiles());
            QCOMPARE(all.fileNames(), QStringList{ ownName });
            QVERIFY(byUrl.files.first()->open(QIODevice::ReadWrite));
            QCOMPARE(byUrl.files.first()->readAll(), QByteArray("own work"));
        } else {
            QString listed = own;
            if (how == QLatin1String("foreign link after listing")) {
                QVERIFY(QDir().mkpath(sharedStale));
                listed = sharedStale + QLatin1Char('/') + linkName;
                QVERIFY(writeFile(listed, "work"));
                QVERIFY(QFile::setPermissions(listed, QFile::ReadOwner | QFile::WriteOwner));
            }
            const StaleList list(ZAutoSaveFile::staleFiles(QUrl(url)));
            QStringList names = list.fileNames();
            QVERIFY2(names.contains(QFileInfo(listed).fileName()), qPrintable(names.join(QLatin1Char(' '))));
            ZAutoSaveFile *file = nullptr;
            for (ZAutoSaveFile *candidate : list.files) {
                if (candidate->fileName() == listed) {
                    file = candidate;
                }
            }
            QVERIFY(file);

            QString refusal; // the warning an open gives, if any
            if (how == QLatin1String("link after listing")) {
                QVERIFY(QFile::remove(listed));
                QVERIFY(QFile::link(victim, listed));
            } else if (how == QLatin1String("lock link")) {
                QVERIFY(QFile::link(victim, listed + QLatin1String(".lock")));
                refusal = QLatin1String("Not a trusted lock file: \"") + listed + QLatin1String(".lock\"");
            } else {
                QVERIFY(QFile::setPermissions(sharedStale, QFile::Permissions(0x7777)));
                QCOMPARE(runAsNobody(QStringLiteral("mv \"$2/$3\" \"$2/moved\"; ") + plant,
                                     { victim, sharedStale, linkName, fileName }),
                         0);
                QVERIFY(QFileInfo(listed).isSymLink());
                refusal = QLatin1String("Not a trusted stale-files directory: \"") + sharedStale + QLatin1Char('"');
            }
            for (const QIODevice::OpenMode mode :
                 { QIODevice::OpenMode(QIODevice::WriteOnly), QIODevice::ReadWrite | QIODevice::Append }) {
                if (!refusal.isEmpty()) {
                    QTest::ignoreMessage(QtWarningMsg, qPrintable(refusal));
                }
                QVERIFY(!file->open(mode));
                QVERIFY(!file->isOpen());
            }
        }
        QCOMPARE(readFile(victim), victimContents);
        QDir(sharedStale).removeRecursively();
    }

    // Two editors of the same document get a file each.
    void twoProcessesSameUrl()
    {
        const QString url = QStringLiteral("file:///home/u/shared.txt");
        Holder first;
        Holder second;
        QVERIFY(first.start(url, 100));
        QVERIFY(second.start(url, 200));
        QVERIFY(first.path != second.path);
        QCOMPARE(readFile(first.path), autoSavePayload(100));
        QCOMPARE(readFile(second.path), autoSavePayload(200));
        QVERIFY(QFile::exists(first.path + QLatin1String(".lock")));
        QVERIFY(QFile::exists(second.path + QLatin1String(".lock")));
        {
            const StaleList list(ZAutoSaveFile::staleFiles(QUrl(url)));
            QCOMPARE(list.files.size(), 2);
        }
        QVERIFY(first.stop());
        QVERIFY(second.stop());
        QCOMPARE(QDir(staleDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(ZAutoSaveFileTest)
#include "zautosavefiletest.moc"
