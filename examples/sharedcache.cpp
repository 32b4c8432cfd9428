// The shared data cache used by two processes.
//
// The program stores a few items in the cache "zw6-example-cache", then
// starts itself a second time as a separate process, which opens the same
// cache, reads the items the first one stored and adds one of its own. The
// first process then finds that item too. The cache file lives in the
// generic cache location ($XDG_CACHE_HOME, usually ~/.cache) and is deleted
// at the end.
#include <QCoreApplication>
#include <QProcess>

#include <ZSharedDataCache>

#include <cstdio>

namespace
{
QString cacheName()
{
    return QStringLiteral("zw6-example-cache");
}
// The size of a new cache; one that exists already keeps its own.
constexpr unsigned int cacheSize = 1024 * 1024;

// The second process: reads what the first one stored, then answers.
int runReader()
{
    ZSharedDataCache cache(cacheName(), cacheSize);
    for (const QString &key : {QStringLiteral("greeting"), QStringLiteral("answer")}) {
        QByteArray value;
        if (!cache.find(key, &value)) {
            std::printf("reader: %s is missing\n", qPrintable(key));
            return 1;
        }
        std::printf("reader: %s = %s\n", qPrintable(key), value.constData());
    }
    return cache.insert(QStringLiteral("reply"), QByteArrayLiteral("hello from the reader")) ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--reader"))) {
        return runReader();
    }

    ZSharedDataCache::deleteCache(cacheName()); // start from an empty cache
    int status = 1;
    {
        ZSharedDataCache cache(cacheName(), cacheSize);
        if (!cache.isShared()) {
            std::printf("the cache lives in this process only: %s cannot be used\n",
                        qPrintable(ZSharedDataCache::fileName(cacheName())));
            return 1;
        }
        cache.insert(QStringLiteral("greeting"), QByteArrayLiteral("hello from the writer"));
        cache.insert(QStringLiteral("answer"), QByteArray::number(42));
        std::printf("writer: stored %u items\n", cache.entryCount());

        // The second process: this program again.
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reader")});
        if (reader.waitForFinished() && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0) {
            QByteArray reply;
            if (cache.find(QStringLiteral("reply"), &reply)) {
                std::printf("writer: reply = %s (%u items now)\n", reply.constData(), cache.entryCount());
                status = 0;
            }
        }
    }
    ZSharedDataCache::deleteCache(cacheName());
    return status;
}
