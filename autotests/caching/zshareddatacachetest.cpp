/*
 * Tests a file-backed shared cache from both sides: through its public calls, and through a reader
 * that decodes the cache file and can patch bytes in it. A typical test stores items, reads the
 * tables to check placement and page counts, then changes fields and watches how the next call
 * reacts. The expected numbers rest on the default geometry of 256 pages of 4096 bytes and 128
 * index entries, so a change of defaults touches most of them. Cache files live under a temporary
 * home directory, and after a cache call has changed the file the reader needs reload() before its
 * tables are read again.
 */
#include "zsdcfile.h"
#include "zsdcvalue.h"

#include <ZSharedDataCache>

#include <QtCore/qdir.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qhash.h>
#include <QtCore/qrandom.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qset.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <ctime>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs the private slots: initTestCase() once, then init() before each test function or,
// where a matching _data slot exists, before each of its rows. The cache name is derived from the
// running test and row, so no run inherits the items of another.
class ZSharedDataCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void layout_data();
    void layout();
    void hashAndPlacement_data();
    void hashAndPlacement();
    void probing();
    void insertFindContains();
    void sizeLimits();
    void eviction_data();
    void eviction();
    void defragmentation();
    void roomBeforeLastStore();
    void unknownPolicyIsStored();
    void freePageCountHeals();
    void evictionRunsDry();
    void damagedFile_data();
    void damagedFile();
    void damagedItemIsNotReturned();
    void otherLockKinds_data();
    void otherLockKinds();
    void otherVersionIsReplaced_data();
    void otherVersionIsReplaced();
    void deleteWhileOpen();
    void anonymousFallback();
    void nameWithDirectories();
    void sizeBeyondLimits();
    void reinsertedKeyLeavesNoStaleEntry();
    void largeInsertEvicts();
    void loneSurrogateKeys();
    void unsafeFileIsReplaced_data();
    void unsafeFileIsReplaced();
    void unsafeFileInReadOnlyDirectory();
    void refusedNames_data();
    void refusedNames();

private:
    QString name() const;
    // Not a slot, so Qt Test doesn't run it as a test. It supplies real key hashes to the test
    // that has to construct a collision.
    QHash<QString, quint32> hashesOf(const QStringList &keys);

    // Serves as HOME for the whole run. The directory is removed along with the test object, which
    // clears away cache files that the tests leave behind.
    QTemporaryDir m_home;
};

namespace
{
constexpr unsigned int megabyte = 1024 * 1024;

// A value that fills exactly @p pages pages of @p pageSize bytes after the key.
QByteArray valueFilling(const QString &key, unsigned int pages, unsigned int pageSize, char fill)
{
    // The stored item is the key in UTF-8, a NUL and the value, so the key's bytes and one more
    // are taken off. For key "big" and 255 pages of 4096 that is 1044480 - 3 - 1 = 1044476 bytes;
    // one byte more would spill into another page. The key must be shorter than the requested
    // space, or the length goes negative.
    return QByteArray(qsizetype(pages) * pageSize - key.toUtf8().size() - 1, fill);
}

// Finds the index position of the item stored under @p key, by its bytes.
int positionOf(const ZSDCFile &file, const QString &key)
{
    // The NUL is part of the comparison, so "key-1" does not match an item stored under "key-10".
    const QByteArray stored = key.toUtf8() + '\0';
    for (quint32 i = 0; i < file.indexCount(); ++i) {
        const ZSDCFile::Entry entry = file.entry(i);
        // An entry without uses or without a first page holds no item. Testing firstPage first
        // also keeps a negative page number from being cast to a huge unsigned one in the read
        // that follows.
        if (entry.useCount > 0 && entry.firstPage >= 0
            && file.page(quint32(entry.firstPage), stored.size()) == stored) {
            return int(i);
        }
    }
    // No position is a valid answer for a missing key, since a colliding insert or an eviction may
    // have dropped it. Callers that cast the result to unsigned must know that the key is there.
    return -1;
}
} // namespace

void ZSharedDataCacheTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME is redirected before any cache path is asked for. Together with test mode this puts the
    // generic cache location inside the temporary directory, and the last check stops the run if
    // it does not, before a test could delete or damage caches in the real home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).startsWith(m_home.path()));
}

void ZSharedDataCacheTest::init()
{
    // Qt Test already knows the current function and row at this point, so name() gives the same
    // name here as in the test body. Tests that use another name, such as a nested one, have to
    // clear that themselves.
    ZSharedDataCache::deleteCache(name());
}

QString ZSharedDataCacheTest::name() const
{
    // Without a data row the tag is null and becomes an empty string, which gives names like
    // "probing-". Row "item 1" of layout gives "layout-item-1"; spaces are replaced so that the
    // tag reads as one word in the file name.
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    tag.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QLatin1String(QTest::currentTestFunction()) + QLatin1Char('-') + tag;
}

void ZSharedDataCacheTest::layout_data()
{
    QTest::addColumn<unsigned int>("defaultSize");
    QTest::addColumn<unsigned int>("itemSize");
    QTest::addColumn<unsigned int>("pageSize");
    QTest::addColumn<unsigned int>("cacheSize");
    QTest::addColumn<qint64>("fileSize");

    // 256 pages of 4096: tables end at 96 + 128 * 24 + 256 * 4 = 4192, data at 8192.
    QTest::newRow("defaults") << 0u << 0u << 4096u << 1048576u << qint64(8192 + 1048576);
    // With a default size of 0 the cache gets 256 pages of whatever page size follows from the
    // item size, here 256 * 512 = 131072. The tables still end at 4192, and rounding up to the
    // next 512-byte boundary puts the data at 4608.
    QTest::newRow("item 1") << 0u << 1u << 512u << 131072u << qint64(4608 + 131072);
    QTest::newRow("item 1023") << 0u << 1023u << 512u << 131072u << qint64(4608 + 131072);
    // Together with the row before, this pins the step between page sizes: an expected item size
    // of 1023 still gets 512-byte pages, 1024 gets pages of 1024. The tables' end at 4192 then
    // rounds up to 5120.
    QTest::newRow("item 1024") << 0u << 1024u << 1024u << 262144u << qint64(5120 + 262144);
    QTest::newRow("item 5000") << 0u << 5000u << 4096u << 1048576u << qint64(8192 + 1048576);
    // One page is far larger than all the tables here, so the data begins at the second page,
    // 262144, and most of the first page is unused.
    QTest::newRow("item 300000") << 0u << 300000u << 262144u << 67108864u << qint64(262144 + 67108864);
    // 2441 pages, 1220 entries: tables end at 39140, data at 40960, and the
    // last, partial page still lies in the file: 2442 pages of data.
    QTest::newRow("not whole pages") << 10000000u << 0u << 4096u << 10000000u << qint64(40960 + 2442 * 4096);
}

void ZSharedDataCacheTest::layout()
{
    QFETCH(unsigned int, defaultSize);
    QFETCH(unsigned int, itemSize);
    QFETCH(unsigned int, pageSize);
    QFETCH(unsigned int, cacheSize);
    QFETCH(qint64, fileSize);

    // Must come before the constructor, which creates the file. It also confirms that init()
    // removed what an earlier run may have left under this name.
    QVERIFY(!ZSharedDataCache::exists(name()));
    ZSharedDataCache cache(name(), defaultSize, itemSize);
    QVERIFY(ZSharedDataCache::exists(name()));
    QCOMPARE(ZSharedDataCache::fileName(name()),
             QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + name()
                 + QLatin1String(".zcache"));
    QCOMPARE(cache.totalSize(), cacheSize);
    // Only whole pages count as free. For 10000000 bytes that is 2441 * 4096 = 9998336, less than
    // totalSize(), which reports the size as requested.
    QCOMPARE(cache.freeSize(), cacheSize / pageSize * pageSize);
    QCOMPARE(cache.pageSize(), pageSize);
    QCOMPARE(cache.entryCount(), 0u);
    QCOMPARE(cache.evictionPolicy(), ZSharedDataCache::EvictByDefault);
    // The creation time is in whole seconds and the clock moves on between the two calls, hence a
    // tolerance instead of equality.
    QVERIFY(qAbs(qint64(cache.timestamp()) - qint64(::time(nullptr))) < 5);

    // The file is read while the cache is still open, so these checks see what another process
    // opening it would see.
    const ZSDCFile file(name());
    QCOMPARE(file.size(), fileSize);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(ZSDCFile::path(name())).constData(), &info), 0);
    // Only the owner may read or write the file. The tests on unsafe files expect one with wider
    // write permission to be turned down, so a looser mode here would make the cache refuse its
    // own files.
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(file.ready(), 2);
    QCOMPARE(file.version(), quint8(12));
    QCOMPARE(file.lockKind(), 1);
    QCOMPARE(file.cacheSize(), cacheSize);
    QCOMPARE(file.pageSize(), pageSize);
    QCOMPARE(file.freePages(), cacheSize / pageSize);
    QCOMPARE(file.dataOffset() % pageSize, 0);
    // Regions follow one another: header, index entries of 24 bytes, page table of 4 bytes per
    // page, then data from the next page boundary. Data that began earlier would overwrite page
    // owners when the first item is stored.
    QVERIFY(file.dataOffset() >= file.pageTableOffset() + 4 * file.pageCount());
    // In an empty cache -1 marks both a page without owner and an entry without first page. Zero
    // could not serve, since page 0 and entry 0 are real positions.
    for (quint32 page = 0; page < file.pageCount(); ++page) {
        QCOMPARE(file.pageOwner(page), -1);
    }
    for (quint32 i = 0; i < file.indexCount(); ++i) {
        QCOMPARE(file.entry(i).firstPage, -1);
        QCOMPARE(file.entry(i).useCount, 0u);
    }
}

void ZSharedDataCacheTest::hashAndPlacement_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint32>("hash");

    // The expected hashes are fixed numbers because they belong to the file format: processes
    // sharing a file must compute the same ones, or they would look for each other's items at the
    // wrong positions.
    QTest::newRow("abc") << QStringLiteral("abc") << 0x79b4cf81u;
    QTest::newRow("empty") << QString() << 0x8b1d3abcu;
    QTest::newRow("not ASCII") << QString::fromUtf8("zwölf") << 0x43ab4bc7u;
    // Around the length up to which ASCII keys are encoded without
    // QString::toUtf8, and a long key that is not ASCII at its end only.
    QTest::newRow("ASCII 256") << QString(256, QLatin1Char('k')) << 0xacb0a4c4u;
    QTest::newRow("ASCII 257") << QString(257, QLatin1Char('k')) << 0xaeaa4dc1u;
    QTest::newRow("long, last not ASCII") << QString(255, QLatin1Char('k')) + QChar(0xe9) << 0x6a08a517u;
}

void ZSharedDataCacheTest::hashAndPlacement()
{
    QFETCH(QString, key);
    QFETCH(quint32, hash);

    ZSharedDataCache cache(name(), 0, 0);
    const qint32 before = qint32(::time(nullptr));
    QVERIFY(cache.insert(key, QByteArrayLiteral("value")));

    const ZSDCFile file(name());
    // With 128 entries the home position is the low seven bits of the hash. For "abc", 0x79b4cf81
    // gives 1; for the empty key, 0x8b1d3abc gives 60. The cache is empty, so the item must sit at
    // its home and not at a later probe position.
    const quint32 position = hash % file.indexCount();
    const ZSDCFile::Entry entry = file.entry(position);
    QCOMPARE(entry.keyHash, hash);
    // Key bytes, the NUL and the five bytes of "value". The count is in UTF-8 bytes, not
    // characters: "zwölf" takes 6, so its item is 12 bytes long.
    QCOMPARE(entry.totalItemSize, quint32(key.toUtf8().size() + 1 + 5));
    // Storing counts as the first use. The file was read before the find() further down, which
    // would have raised the count.
    QCOMPARE(entry.useCount, 1u);
    QVERIFY(entry.addTime >= before && entry.addTime <= before + 5);
    QCOMPARE(entry.lastUsedTime, entry.addTime);
    QVERIFY(entry.firstPage >= 0);
    // The two tables point at each other: the entry names its first page, and that page names the
    // entry's index position. Later tests break this link on purpose.
    QCOMPARE(file.pageOwner(quint32(entry.firstPage)), qint32(position));
    QCOMPARE(file.page(quint32(entry.firstPage), entry.totalItemSize), key.toUtf8() + '\0' + "value");
    QCOMPARE(file.freePages(), file.pageCount() - 1);
    QByteArray value;
    QVERIFY(cache.find(key, &value));
    QCOMPARE(value, QByteArrayLiteral("value"));
}

// Every stored item sits at one of the six probe positions of its hash.
void ZSharedDataCacheTest::probing()
{
    ZSharedDataCache cache(name(), 0, 0);
    for (int i = 0; i < 100; ++i) {
        QVERIFY(cache.insert(ZSDCTestValue::key(i), QByteArray::number(i)));
    }
    const ZSDCFile file(name());
    int stored = 0;
    for (int i = 0; i < 100; ++i) {
        const QString key = ZSDCTestValue::key(i);
        const int position = positionOf(file, key);
        // The raw file and the cache must agree on which keys survived. A key missing from both is
        // accepted, because an insert whose probe positions are all taken may displace another
        // item.
        QCOMPARE(position >= 0, cache.contains(key));
        if (position < 0) {
            continue;
        }
        ++stored;
        const quint32 hash = file.entry(quint32(position)).keyHash;
        bool onSequence = false;
        for (quint32 step = 0; step < 6; ++step) {
            // The offsets from the home position are 0, 1, 3, 6, 10 and 15, wrapping at the end of
            // the table. An item with home 126 may thus sit at 126, 127, 1, 4, 8 or 13. An item
            // elsewhere would be unreachable for a lookup.
            onSequence |= (hash + (step + step * step) / 2) % file.indexCount() == quint32(position);
        }
        QVERIFY2(onSequence, qPrintable(key));
        QByteArray value;
        QVERIFY(cache.find(key, &value));
        QCOMPARE(value, QByteArray::number(i));
    }
    // 100 keys in 128 entries: some collide, most are kept.
    QVERIFY2(stored > 60 && stored <= 100, qPrintable(QString::number(stored)));
}

void ZSharedDataCacheTest::insertFindContains()
{
    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(cache.insert(QStringLiteral("one"), QByteArrayLiteral("first")));
    QVERIFY(cache.insert(QString::fromUtf8("zwölf"), QByteArray()));
    QCOMPARE(cache.entryCount(), 2u);

    // A miss must leave the destination as it was, while a hit on an empty value must empty it.
    // The return value is what tells an absent key from a stored empty value.
    QByteArray value("untouched");
    QVERIFY(!cache.find(QStringLiteral("two"), &value));
    QCOMPARE(value, QByteArrayLiteral("untouched"));
    QVERIFY(!cache.contains(QStringLiteral("two")));
    QVERIFY(cache.find(QString::fromUtf8("zwölf"), &value));
    QCOMPARE(value, QByteArray());

    // Replacing keeps the position and frees the old pages.
    ZSDCFile file(name());
    const int position = positionOf(file, QStringLiteral("one"));
    QVERIFY(position >= 0);
    const quint32 freePages = file.freePages();
    QVERIFY(cache.insert(QStringLiteral("one"), QByteArray(9000, 'x')));
    file.reload();
    QCOMPARE(positionOf(file, QStringLiteral("one")), position);
    // The new item needs 3 + 1 + 9000 = 9004 bytes, so three pages, and the old one gave back one:
    // the free count falls by two. Had the old page leaked, it would fall by three.
    QCOMPARE(file.freePages(), freePages - 2);
    // The old first page, left behind, tells what stood there.
    const QByteArray marker = "ENTRY " + QByteArray::number(position) + " REMOVED: one";
    // Removal writes this marker over the start of the item's first page. It is still readable
    // here because the replacement needs three pages and could not go into the single page freed
    // in front of the other item.
    QCOMPARE(file.page(0, marker.size() + 1), marker + '\0');
    // The value arrives whatever the destination held before: a copy
    // shared with another array (which keeps its bytes), or a buffer
    // too small or larger than needed.
    const QByteArray shared = value;
    QVERIFY(cache.find(QStringLiteral("one"), &value));
    QCOMPARE(value, QByteArray(9000, 'x'));
    QCOMPARE(shared, QByteArray());
    value = QByteArray(20000, 'y');
    QVERIFY(cache.find(QStringLiteral("one"), &value));
    QCOMPARE(value, QByteArray(9000, 'x'));
    value = QByteArray(3, 'z');
    QVERIFY(cache.find(QStringLiteral("one"), &value));
    QCOMPARE(value, QByteArray(9000, 'x'));

    // find counts a use, also without a destination; contains does not.
    file.reload();
    // The base count is read from the file just before the two calls, so that the earlier finds
    // don't matter. The entry must then show exactly one use more, from find() with a null
    // destination.
    const quint32 uses = file.entry(quint32(position)).useCount;
    QVERIFY(cache.find(QStringLiteral("one"), nullptr));
    QVERIFY(cache.contains(QStringLiteral("one")));
    file.reload();
    QCOMPARE(file.entry(quint32(position)).useCount, uses + 1);

    // A second object, as another process would, sees the same items.
    ZSharedDataCache other(name(), 0, 0);
    QVERIFY(other.find(QStringLiteral("one"), &value));
    QCOMPARE(value, QByteArray(9000, 'x'));
    other.clear();
    // Both objects map the same file, so clearing through one empties the other as well, without
    // reopening it.
    QVERIFY(!cache.contains(QStringLiteral("one")));
    QCOMPARE(cache.freeSize(), 1048576u);
}

void ZSharedDataCacheTest::sizeLimits()
{
    ZSharedDataCache cache(name(), 0, 0);
    const QString key = QStringLiteral("big");
    // An item may take at most 255 of the 256 pages, so one page, 4096 bytes, stays free.
    const QByteArray largest = valueFilling(key, 255, 4096, 'b');
    QVERIFY(cache.insert(key, largest));
    QCOMPARE(cache.freeSize(), 4096u);
    QByteArray value;
    QVERIFY(cache.find(key, &value));
    QCOMPARE(value, largest);

    // One byte more needs all 256 pages: refused, and the old item is gone.
    QVERIFY(!cache.insert(key, largest + 'b'));
    QVERIFY(!cache.contains(key));
    QCOMPARE(cache.freeSize(), 1048576u);

    // Items evict each other when the cache is full.
    for (int i = 0; i < 20; ++i) {
        // Twenty items of 40 pages would need 800 pages, and only six fit at a time (240 of 256).
        // Each insert must succeed by pushing out earlier items, and the one stored last must be
        // present.
        QVERIFY(cache.insert(ZSDCTestValue::key(i), valueFilling(ZSDCTestValue::key(i), 40, 4096, 'c')));
    }
    QVERIFY(cache.contains(ZSDCTestValue::key(19)));
    QVERIFY(cache.freeSize() < 1048576u);
    cache.clear();
    QCOMPARE(cache.freeSize(), 1048576u);
    QCOMPARE(cache.totalSize(), 1048576u);
    QVERIFY(!cache.contains(ZSDCTestValue::key(19)));
}

void ZSharedDataCacheTest::eviction_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("olderSurvives");

    // The older item was added earlier but used more, and more recently.
    QTest::newRow("default") << int(ZSharedDataCache::EvictByDefault) << true;
    QTest::newRow("last use") << int(ZSharedDataCache::EvictByLastUse) << true;
    QTest::newRow("use count") << int(ZSharedDataCache::EvictByUseCount) << true;
    QTest::newRow("age") << int(ZSharedDataCache::EvictByAge) << false;
}

void ZSharedDataCacheTest::eviction()
{
    QFETCH(int, policy);
    QFETCH(bool, olderSurvives);

    ZSharedDataCache cache(name(), 0, 0);
    cache.setEvictionPolicy(ZSharedDataCache::EvictionPolicy(policy));
    const QString older = QStringLiteral("older");
    const QString newer = QStringLiteral("newer");
    // Two items of 125 pages leave 6 free. Evicting either one gives 131 free pages, enough for
    // the third item, so the policy decides alone which one goes and the other must remain.
    QVERIFY(cache.insert(older, valueFilling(older, 125, 4096, 'o')));
    QVERIFY(cache.insert(newer, valueFilling(newer, 125, 4096, 'n')));
    // Storing plus three finds gives the older item a use count of 4 against 1 for the newer one.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(cache.find(older, nullptr));
    }

    // Seconds are too coarse to order two inserts; date them in the file.
    ZSDCFile file(name());
    QCOMPARE(file.policy(), policy);
    const qint64 olderEntry = ZSDCFile::entryOffset(quint32(positionOf(file, older)));
    const qint64 newerEntry = ZSDCFile::entryOffset(quint32(positionOf(file, newer)));
    const qint32 now = qint32(::time(nullptr));
    // After these patches the older item was added 1000 seconds ago and used 10 seconds ago, the
    // newer one added 500 and used 400 seconds ago. Only the date of adding speaks against the
    // older item, so just the age policy evicts it.
    QVERIFY(file.patchValue<qint32>(olderEntry + ZSDCFile::addTimeField, now - 1000));
    QVERIFY(file.patchValue<qint32>(olderEntry + ZSDCFile::lastUsedTimeField, now - 10));
    QVERIFY(file.patchValue<qint32>(newerEntry + ZSDCFile::addTimeField, now - 500));
    QVERIFY(file.patchValue<qint32>(newerEntry + ZSDCFile::lastUsedTimeField, now - 400));

    // 6 pages are free; 10 more are needed, so one of the two must go.
    const QString third = QStringLiteral("third");
    QVERIFY(cache.insert(third, valueFilling(third, 10, 4096, 't')));
    QVERIFY(cache.contains(third));
    QCOMPARE(cache.contains(older), olderSurvives);
    QCOMPARE(cache.contains(newer), !olderSurvives);
    QByteArray value;
    QVERIFY(cache.find(olderSurvives ? older : newer, &value));
    QCOMPARE(value, olderSurvives ? valueFilling(older, 125, 4096, 'o') : valueFilling(newer, 125, 4096, 'n'));
}

void ZSharedDataCacheTest::defragmentation()
{
    ZSharedDataCache cache(name(), 0, 0);
    // 24 items of 10 pages, then every other one shrunk to one page: 120
    // pages are free, in holes of at most 10 pages.
    for (int i = 0; i < 24; ++i) {
        QVERIFY(cache.insert(ZSDCTestValue::key(i), valueFilling(ZSDCTestValue::key(i), 10, 4096, char('a' + i))));
    }
    for (int i = 0; i < 24; i += 2) {
        QVERIFY(cache.insert(ZSDCTestValue::key(i), QByteArray(1, char('a' + i))));
    }
    // Twelve items of 10 pages and twelve of one page use 132 pages and leave 124 free. The total
    // would hold the 60-page item below twice over, but no single run of free pages is long
    // enough.
    QCOMPARE(cache.freeSize(), (256u - 12 * 10 - 12) * 4096);

    const QString large = QStringLiteral("large");
    // Items occupy consecutive pages, so this succeeds only once the others have been moved
    // together. Nothing needs evicting, and the loop below demands that all 24 smaller items are
    // still there.
    QVERIFY(cache.insert(large, valueFilling(large, 60, 4096, 'L')));

    // Everything moved and still reads back whole.
    QByteArray value;
    QVERIFY(cache.find(large, &value));
    QCOMPARE(value, valueFilling(large, 60, 4096, 'L'));
    for (int i = 0; i < 24; ++i) {
        const QString key = ZSDCTestValue::key(i);
        QVERIFY2(cache.find(key, &value), qPrintable(key));
        // Odd items kept their 10 pages, even ones hold a single byte. The fill letter differs
        // from item to item, so pages mixed up during the move would show.
        QCOMPARE(value, i % 2 ? valueFilling(key, 10, 4096, char('a' + i)) : QByteArray(1, char('a' + i)));
    }
    const ZSDCFile file(name());
    QCOMPARE(file.freePages(), 256u - 12 * 10 - 12 - 60);
    // Packed: the 132 pages that stayed, then the new item, then free pages.
    for (quint32 page = 0; page < file.pageCount(); ++page) {
        // 132 pages of older items and 60 of the new one make 192, so pages 0 to 191 have an owner
        // and those from 192 on have none. A hole left in the middle fails as well.
        QVERIFY2((file.pageOwner(page) == -1) == (page >= 192), qPrintable(QString::number(page)));
    }
}

// The search for room starts after the item stored last, and must still find
// room that lies only before it.
void ZSharedDataCacheTest::roomBeforeLastStore()
{
    ZSharedDataCache cache(name(), 0, 0);
    const QString first = QStringLiteral("first");
    QVERIFY(cache.insert(first, valueFilling(first, 200, 4096, 'f')));
    cache.clear();
    const QString second = QStringLiteral("second");
    // If the search went on from page 200, where the first item ended, only 56 pages would lie
    // ahead. The 100 pages are found only by wrapping round to page 0, which the last check
    // confirms.
    QVERIFY(cache.insert(second, valueFilling(second, 100, 4096, 's')));
    QByteArray value;
    QVERIFY(cache.find(second, &value));
    QCOMPARE(value, valueFilling(second, 100, 4096, 's'));
    const ZSDCFile file(name());
    QCOMPARE(file.freePages(), 156u);
    QCOMPARE(file.entry(quint32(positionOf(file, second))).firstPage, 0);
}

void ZSharedDataCacheTest::unknownPolicyIsStored()
{
    ZSharedDataCache cache(name(), 0, 0);
    cache.setEvictionPolicy(ZSharedDataCache::EvictionPolicy(7));
    QCOMPARE(int(cache.evictionPolicy()), 7);
    QCOMPARE(ZSDCFile(name()).policy(), 7);
    // Eviction still works, by use count.
    for (int i = 0; i < 40; ++i) {
        // Forty items of 30 pages need 1200 pages, and eight fit at once, so most of the inserts
        // have to evict under the unknown policy.
        QVERIFY(cache.insert(ZSDCTestValue::key(i), valueFilling(ZSDCTestValue::key(i), 30, 4096, 'p')));
    }
    QVERIFY(cache.contains(ZSDCTestValue::key(39)));
    QCOMPARE(int(cache.evictionPolicy()), 7);
}

void ZSharedDataCacheTest::freePageCountHeals()
{
    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(cache.insert(QStringLiteral("a"), QByteArrayLiteral("1")));
    ZSDCFile file(name());
    // The header now claims that no page is free, although 255 are.
    QVERIFY(file.patchValue<quint32>(ZSDCFile::freePagesOffset, 0));

    QVERIFY(cache.insert(QStringLiteral("b"), QByteArrayLiteral("2")));
    QVERIFY(cache.contains(QStringLiteral("a")));
    QVERIFY(cache.contains(QStringLiteral("b")));
    file.reload();
    // Two one-page items leave 256 - 2 = 254. An insert that believed the zero would have evicted
    // "a" needlessly or counted down from a wrong number; instead the count agrees with the page
    // table again and both items stay.
    QCOMPARE(file.freePages(), 254u);
}

// A page owned by no item is found when eviction has removed every item and
// still lacks room: the cache is made anew.
void ZSharedDataCacheTest::evictionRunsDry()
{
    ZSharedDataCache cache(name(), 0, 0);
    // "abc" has position 1, the empty key position 60.
    const QString big = QStringLiteral("abc");
    QVERIFY(cache.insert(big, valueFilling(big, 255, 4096, 'b')));
    const ZSDCFile file(name());
    QCOMPARE(positionOf(file, big), 1);
    // The big item fills pages 0 to 254. Page 255 now names entry 7 as its owner, which holds no
    // item, so no eviction can ever release it.
    QVERIFY(file.patchValue<qint32>(file.pageOwnerOffset(255), 7));

    // Qt Test fails the test if an announced message does not appear, so this also proves that
    // eviction went on until there was no entry left to remove.
    QTest::ignoreMessage(QtCriticalMsg, "Trying to remove index -1 out-of-bounds for index table of size 128");
    // The insert that hits the inconsistency reports failure even though the cache is rebuilt
    // during it. The same insert repeated on the empty cache succeeds.
    QVERIFY(!cache.insert(QString(), valueFilling(QString(), 100, 4096, 'e')));
    QCOMPARE(cache.freeSize(), 1048576u);
    QVERIFY(cache.insert(QString(), valueFilling(QString(), 100, 4096, 'e')));
}

void ZSharedDataCacheTest::damagedFile_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("mapped");

    // Each region is damaged once before the cache is opened, which exercises the checks on
    // opening, and once under a live mapping, where a later operation has to notice.
    for (const bool mapped : { false, true }) {
        const char *when = mapped ? " while mapped" : " while closed";
        for (const char *region :
             { "header", "lock kind", "page size", "cache size", "no pages", "ready", "index", "page table", "data" }) {
            QTest::newRow(qPrintable(QLatin1String(region) + QLatin1String(when)))
                << QString::fromLatin1(region) << mapped;
        }
    }
}

// Whatever was damaged, no operation crashes or hands back a value that was
// not stored under its key, and the cache works again afterwards.
void ZSharedDataCacheTest::damagedFile()
{
    QFETCH(QString, region);
    QFETCH(bool, mapped);

    auto cache = std::make_unique<ZSharedDataCache>(name(), 0, 0);
    for (int i = 0; i < 40; ++i) {
        // The values carry their key and a checksum, so a wrong or mangled one can be recognised
        // later. Lengths vary with the seed: i = 1 gives 7919 % 3000 = 1919 payload bytes, i = 0
        // none.
        QVERIFY(cache->insert(ZSDCTestValue::key(i), ZSDCTestValue::make(ZSDCTestValue::key(i), quint32(i * 7919))));
    }
    if (!mapped) {
        cache.reset();
    }

    const ZSDCFile file(name());
    // Seeding from the region name gives the closed and the mapped row of a region the same noise,
    // so a difference between them comes from the timing of the damage.
    QRandomGenerator random(quint32(qHash(region)));
    auto noise = [&random](qsizetype length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &byte : bytes) {
            byte = char(random.bounded(256));
        }
        return bytes;
    };
    if (region == QLatin1String("header")) {
        QVERIFY(file.patch(0, noise(ZSDC::headerSize)));
    } else if (region == QLatin1String("lock kind")) {
        QVERIFY(file.patchValue<qint32>(ZSDCFile::lockKindOffset, 9));
    } else if (region == QLatin1String("page size")) {
        // The new page size is a plausible one, but it no longer fits the tables and data laid out
        // for 4096. The cache must notice the mismatch, as the page size is expected to be 4096
        // again at the end.
        QVERIFY(file.patchValue<qint32>(ZSDCFile::pageSizeOffset, 8192));
    } else if (region == QLatin1String("cache size")) {
        QVERIFY(file.patchValue<quint32>(ZSDCFile::cacheSizeOffset, 0x7fffffff));
    } else if (region == QLatin1String("no pages")) {
        // A cache size of zero means no pages and no index entries, so a position computed as hash
        // modulo the entry count would divide by zero if this were not checked first.
        QVERIFY(file.patchValue<quint32>(ZSDCFile::cacheSizeOffset, 0));
    } else if (region == QLatin1String("ready")) {
        QVERIFY(file.patchValue<qint32>(ZSDCFile::readyOffset, 1));
    } else if (region == QLatin1String("index")) {
        QVERIFY(file.patch(ZSDCFile::entryOffset(0), noise(qsizetype(sizeof(ZSDCFile::Entry)) * file.indexCount())));
    } else if (region == QLatin1String("page table")) {
        QVERIFY(file.patch(file.pageTableOffset(), noise(qsizetype(sizeof(qint32)) * file.pageCount())));
    } else {
        QVERIFY(file.patch(file.dataOffset(), noise(file.size() - file.dataOffset())));
    }

    if (!mapped) {
        cache = std::make_unique<ZSharedDataCache>(name(), 0, 0);
    }
    // The first round may run into the damage and have the cache made anew, the second then works
    // on the result. Misses are acceptable in both; only a value that find() does return has to be
    // genuine.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40; ++i) {
            const QString key = ZSDCTestValue::key(i);
            QByteArray value;
            if (cache->find(key, &value)) {
                QVERIFY2(ZSDCTestValue::valid(key, value), qPrintable(key));
            }
        }
        // The result is ignored on purpose, since the insert that discovers the damage may fail.
        // By the second round the item must have been stored, as the find after the loop requires.
        cache->insert(QStringLiteral("fresh"), QByteArrayLiteral("value"));
    }
    QByteArray value;
    QVERIFY(cache->find(QStringLiteral("fresh"), &value));
    QCOMPARE(value, QByteArrayLiteral("value"));

    const ZSDCFile after(name());
    QCOMPARE(after.ready(), 2);
    QCOMPARE(after.version(), quint8(12));
    QCOMPARE(after.lockKind(), 1);
    QCOMPARE(after.pageSize(), 4096u);
}

// An entry whose size or pages do not add up is never trusted.
void ZSharedDataCacheTest::damagedItemIsNotReturned()
{
    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(cache.insert(QStringLiteral("victim"), QByteArrayLiteral("short")));
    QVERIFY(cache.insert(QStringLiteral("other"), QByteArray(5000, 'o')));
    const ZSDCFile file(name());
    const int position = positionOf(file, QStringLiteral("victim"));
    QVERIFY(position >= 0);
    // Claim that the item runs over two pages, the second one the other item's.
    QVERIFY(file.patchValue<quint32>(ZSDCFile::entryOffset(quint32(position)) + ZSDCFile::totalSizeField, 6000));

    QByteArray value("untouched");
    QVERIFY(!cache.find(QStringLiteral("victim"), &value));
    QCOMPARE(value, QByteArrayLiteral("untouched"));
    // The cache was made anew and works.
    QVERIFY(!cache.contains(QStringLiteral("other")));
    QVERIFY(cache.insert(QStringLiteral("victim"), QByteArrayLiteral("again")));
    QVERIFY(cache.find(QStringLiteral("victim"), &value));
    QCOMPARE(value, QByteArrayLiteral("again"));
}

void ZSharedDataCacheTest::otherLockKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("semaphore") << 2;
    QTest::newRow("spin lock") << 3;
}

// A segment made where another lock kind was chosen is used with that kind.
void ZSharedDataCacheTest::otherLockKinds()
{
    QFETCH(int, kind);
    {
        // The scope closes the first cache before its lock kind is changed, so no object in this
        // test holds a lock of one kind while others use another.
        ZSharedDataCache cache(name(), 0, 0);
        QVERIFY(cache.insert(QStringLiteral("kept"), QByteArrayLiteral("item")));
    }
    QVERIFY(ZSDCFile(name()).patchValue<qint32>(ZSDCFile::lockKindOffset, kind));

    ZSharedDataCache cache(name(), 0, 0);
    ZSharedDataCache second(name(), 0, 0);
    QByteArray value;
    QVERIFY(cache.find(QStringLiteral("kept"), &value));
    QCOMPARE(value, QByteArrayLiteral("item"));
    QVERIFY(second.insert(QStringLiteral("more"), QByteArrayLiteral("items")));
    QVERIFY(cache.find(QStringLiteral("more"), &value));
    QCOMPARE(value, QByteArrayLiteral("items"));
    // The kind is still the patched one, which together with the kept item shows that the file was
    // adopted and not rebuilt with the default kind 1.
    QCOMPARE(ZSDCFile(name()).lockKind(), kind);
}

void ZSharedDataCacheTest::otherVersionIsReplaced_data()
{
    QTest::addColumn<int>("version");
    // One version below and one above the current 12: a newer layout is as unreadable as an older
    // one, so the check has to be for equality.
    QTest::newRow("11") << 11;
    QTest::newRow("13") << 13;
}

void ZSharedDataCacheTest::otherVersionIsReplaced()
{
    QFETCH(int, version);
    {
        ZSharedDataCache cache(name(), 0, 0);
        QVERIFY(cache.insert(QStringLiteral("old"), QByteArrayLiteral("item")));
    }
    QVERIFY(ZSDCFile(name()).patchValue<quint8>(ZSDCFile::versionOffset, quint8(version)));

    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(!cache.contains(QStringLiteral("old")));
    QVERIFY(cache.insert(QStringLiteral("new"), QByteArrayLiteral("item")));
    const ZSDCFile file(name());
    QCOMPARE(file.version(), quint8(12));
    // One page is in use, that of "new". The file was laid out afresh, so the old item's page is
    // free again.
    QCOMPARE(file.freePages(), 255u);
}

void ZSharedDataCacheTest::deleteWhileOpen()
{
    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(cache.insert(QStringLiteral("kept"), QByteArrayLiteral("value")));
    ZSharedDataCache::deleteCache(name());
    QVERIFY(!QFile::exists(ZSDCFile::path(name())));

    QByteArray value;
    // Removing the file takes away its name only. The open cache keeps its mapping and its items,
    // while an object created afterwards finds no file and starts an empty one.
    QVERIFY(cache.find(QStringLiteral("kept"), &value));
    QCOMPARE(value, QByteArrayLiteral("value"));
    ZSharedDataCache fresh(name(), 0, 0);
    QVERIFY(!fresh.contains(QStringLiteral("kept")));
}

void ZSharedDataCacheTest::anonymousFallback()
{
    // A plain file where the cache directory should be: nothing can be created.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // A failing QVERIFY returns from the function at once, so HOME is put back by a guard. Without
    // it the tests that follow would run in a directory that no longer exists.
    const auto restore = qScopeGuard([&oldHome] {
        qputenv("HOME", oldHome);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    // In test mode Qt places the cache location below ".qttest" in HOME. With a plain file of that
    // name no directory can be made there, not even by the superuser, whom permission bits would
    // not stop.
    QFile blocker(home.filePath(QStringLiteral(".qttest")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(cache.insert(QStringLiteral("key"), QByteArrayLiteral("value")));
    QByteArray value;
    QVERIFY(cache.find(QStringLiteral("key"), &value));
    QCOMPARE(value, QByteArrayLiteral("value"));
    QCOMPARE(cache.totalSize(), 1048576u);
    QVERIFY(!QFile::exists(ZSDCFile::path(name())));

    // Anonymous memory is this object's alone.
    ZSharedDataCache other(name(), 0, 0);
    QVERIFY(!other.contains(QStringLiteral("key")));
}

// A name with slashes puts the file in subdirectories of the cache location,
// which are made as needed.
void ZSharedDataCacheTest::nameWithDirectories()
{
    const QString nested = QStringLiteral("nested/deeper/") + name();
    // init() removes only the cache called name(), so the nested one is cleared here.
    ZSharedDataCache::deleteCache(nested);
    ZSharedDataCache cache(nested, 0, 0);
    QVERIFY(cache.insert(QStringLiteral("key"), QByteArrayLiteral("value")));
    QVERIFY(QFile::exists(ZSDCFile::path(nested)));
    QCOMPARE(ZSDCFile(nested).ready(), 2);

    ZSharedDataCache other(nested, 0, 0);
    QByteArray value;
    QVERIFY(other.find(QStringLiteral("key"), &value));
    QCOMPARE(value, QByteArrayLiteral("value"));
}

// A size whose pages cannot be counted in 32 bits leaves a cache that fails
// every operation instead of crashing.
void ZSharedDataCacheTest::sizeBeyondLimits()
{
    // Both messages are expected from the constructor, which reports the failure there. The object
    // stays usable in the sense that later calls return false or zero, and setTimestamp() has no
    // effect.
    QTest::ignoreMessage(QtWarningMsg, "Error detected in cache!");
    QTest::ignoreMessage(QtCriticalMsg, "Failed to initialize ZSharedDataCache!");
    ZSharedDataCache cache(name(), 0xffffffffu, 0);
    QVERIFY(!cache.insert(QStringLiteral("key"), QByteArrayLiteral("value")));
    QVERIFY(!cache.find(QStringLiteral("key"), nullptr));
    QVERIFY(!cache.contains(QStringLiteral("key")));
    cache.clear();
    QCOMPARE(cache.totalSize(), 0u);
    QCOMPARE(cache.freeSize(), 0u);
    cache.setTimestamp(5);
    QCOMPARE(cache.timestamp(), 0u);
    QVERIFY(!QFile::exists(ZSDCFile::path(name())));
}

// Key hashes, read from the entries a scratch cache stored them in.
QHash<QString, quint32> ZSharedDataCacheTest::hashesOf(const QStringList &keys)
{
    const QString scratch = name() + QLatin1String("-hashes");
    ZSharedDataCache::deleteCache(scratch);
    QHash<QString, quint32> hashes;
    {
        // 16 megabytes give 4096 pages and, at one entry per two pages, 2048 index entries. The
        // 300 keys passed in rarely crowd each other out there. The hash does not depend on the
        // cache size, so it holds for the small cache as well.
        ZSharedDataCache cache(scratch, 16 * megabyte, 0);
        for (const QString &key : keys) {
            cache.insert(key, QByteArrayLiteral("h"));
        }
    }
    const ZSDCFile file(scratch);
    for (const QString &key : keys) {
        const int position = positionOf(file, key);
        // A key that lost its place is left out of the result, so callers have to ask contains()
        // first; value() would give 0 for it, which looks like a hash.
        if (position >= 0) {
            hashes.insert(key, file.entry(quint32(position)).keyHash);
        }
    }
    ZSharedDataCache::deleteCache(scratch);
    return hashes;
}

// K is stored at its second probe position because another key A holds the
// first; A is evicted, and K stored again takes the first position. When the
// new K is evicted in turn, the old K must not come back.
void ZSharedDataCacheTest::reinsertedKeyLeavesNoStaleEntry()
{
    QStringList candidates;
    for (int i = 0; i < 300; ++i) {
        candidates.append(ZSDCTestValue::key(i));
    }
    const QHash<QString, quint32> hashes = hashesOf(candidates);
    constexpr quint32 indexCount = 128;
    // A and K share the home position; F, G and H each have one of their own.
    QString a;
    QString k;
    QStringList others;
    QHash<quint32, QString> byHome;
    for (const QString &key : candidates) {
        if (!hashes.contains(key)) {
            continue;
        }
        const quint32 home = hashes.value(key) % indexCount;
        // Takes the first two keys whose homes coincide although their full hashes differ. With
        // hashes for more than 128 of the 300 candidates such a pair must turn up, as there are
        // only 128 homes.
        if (a.isEmpty() && byHome.contains(home) && hashes.value(byHome.value(home)) != hashes.value(key)) {
            a = byHome.value(home);
            k = key;
        }
        byHome.insert(home, key);
    }
    QVERIFY(!k.isEmpty());
    const quint32 home = hashes.value(k) % indexCount;
    // K's first two probe positions are reserved, so that none of the three fillers has its home
    // there and disturbs the collision between A and K.
    QSet<quint32> taken{ home, (hashes.value(k) + 1) % indexCount };
    for (const QString &key : candidates) {
        const quint32 keyHome = hashes.value(key) % indexCount;
        if (others.size() < 3 && hashes.contains(key) && !taken.contains(keyHome)) {
            others.append(key);
            taken.insert(keyHome);
        }
    }
    QCOMPARE(others.size(), 3);
    const QString &f = others.at(0);
    const QString &g = others.at(1);
    const QString &h = others.at(2);

    ZSharedDataCache cache(name(), 0, 0);
    cache.setEvictionPolicy(ZSharedDataCache::EvictByUseCount);
    QVERIFY(cache.insert(a, QByteArrayLiteral("a")));
    QVERIFY(cache.insert(k, QByteArrayLiteral("old")));
    ZSDCFile file(name());
    QCOMPARE(positionOf(file, a), int(home));
    QCOMPARE(positionOf(file, k), int((hashes.value(k) + 1) % indexCount));
    // K now has 6 uses, F will have 3 and A has 1. The old K must outlast the next eviction, as
    // the test depends on its still being stored when K is inserted again.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(cache.find(k, nullptr));
    }
    QVERIFY(cache.insert(f, valueFilling(f, 200, 4096, 'f')));
    QVERIFY(cache.find(f, nullptr));
    QVERIFY(cache.find(f, nullptr));
    // Evicts A and F, the two least used.
    QVERIFY(cache.insert(g, valueFilling(g, 150, 4096, 'g')));
    QVERIFY(!cache.contains(a));
    QVERIFY(!cache.contains(f));

    // A's place at the home position is free again, so the new item goes there while the old one
    // still sits one position further on. This insert has to remove the old one as well.
    QVERIFY(cache.insert(k, QByteArrayLiteral("new")));
    file.reload();
    QCOMPARE(positionOf(file, k), int(home));
    QByteArray value;
    QVERIFY(cache.find(k, &value));
    QCOMPARE(value, QByteArrayLiteral("new"));
    // G reaches 4 uses while the new K has 2, so K is evicted first. If G went first, its 150
    // pages would be enough and the new K would survive, proving nothing.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(cache.find(g, nullptr));
    }
    // Evicts the new K and G.
    QVERIFY(cache.insert(h, valueFilling(h, 200, 4096, 'h')));
    QVERIFY(!cache.contains(g));
    value.clear();
    // Were the old entry still there, its 6 uses would have kept it from eviction, and find()
    // would reach it at the second probe position. The failure message shows which value came
    // back.
    QVERIFY2(!cache.find(k, &value), value.constData());
}

// An item that fits once others are evicted is stored, even when eviction
// would stop early because free pages abound.
void ZSharedDataCacheTest::largeInsertEvicts()
{
    ZSharedDataCache cache(name(), 0, 0);
    const QString first = QStringLiteral("first");
    const QString second = QStringLiteral("second");
    QVERIFY(cache.insert(first, valueFilling(first, 100, 4096, '1')));
    // After the first item 156 pages are free, more than half the cache, yet 200 are needed. The
    // two items together would take 300 of 256 pages, so the first has to go.
    QVERIFY(cache.insert(second, valueFilling(second, 200, 4096, '2')));
    QByteArray value;
    QVERIFY(cache.find(second, &value));
    QCOMPARE(value, valueFilling(second, 200, 4096, '2'));
    QVERIFY(!cache.contains(first));
}

// Lone surrogates would all become the same character in UTF-8, so keys
// differing only in them would share one item.
void ZSharedDataCacheTest::loneSurrogateKeys()
{
    ZSharedDataCache cache(name(), 0, 0);
    const QString high = QString(QChar(0xd800)) + QLatin1Char('x');
    const QString low = QString(QChar(0xdc00)) + QLatin1Char('x');
    const QRegularExpression warning(QStringLiteral("^Refusing the cache key .* lone surrogate"));
    // One announcement covers one message, so it is repeated before each refused call. Insert,
    // find and contains must each warn for themselves.
    QTest::ignoreMessage(QtWarningMsg, warning);
    QVERIFY(!cache.insert(high, QByteArrayLiteral("high")));
    QTest::ignoreMessage(QtWarningMsg, warning);
    QByteArray value("untouched");
    QVERIFY(!cache.find(low, &value));
    QCOMPARE(value, QByteArrayLiteral("untouched"));
    QTest::ignoreMessage(QtWarningMsg, warning);
    QVERIFY(!cache.contains(high));
    QCOMPARE(cache.entryCount(), 0u);

    // A surrogate pair is a character like any other.
    const QString pair = QString::fromUcs4(U"\U0001F600x");
    QVERIFY(cache.insert(pair, QByteArrayLiteral("pair")));
    QVERIFY(cache.find(pair, &value));
    QCOMPARE(value, QByteArrayLiteral("pair"));
}

void ZSharedDataCacheTest::unsafeFileIsReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link") << QStringLiteral("symlink");
    QTest::newRow("group writable") << QStringLiteral("group");
    QTest::newRow("other writable") << QStringLiteral("other");
    QTest::newRow("second name") << QStringLiteral("hardlink");
    QTest::newRow("foreign owner") << QStringLiteral("foreign");
}

// A file at the cache's path that is a link, or that another account could
// have written, is neither followed nor trusted: a fresh private file takes
// its place, and what stood there stays as it was.
void ZSharedDataCacheTest::unsafeFileIsReplaced()
{
    QFETCH(QString, kind);
    const QString path = ZSharedDataCache::fileName(name());
    const QString other = m_home.filePath(name() + QLatin1String(".other"));
    QFile::remove(other);
    // In the symbolic link case no cache has been created yet, so the directory for the link may
    // not exist.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (kind == QLatin1String("symlink")) {
        QFile notes(other);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("my notes\n");
        notes.close();
        QVERIFY(QFile::link(other, path));
    } else {
        {
            // The scope closes the planted cache before its file is changed. Its item must not be
            // visible later, which shows that the file was replaced and not merely given new
            // permissions.
            ZSharedDataCache planted(name(), 0, 0);
            QVERIFY(planted.insert(QStringLiteral("key"), QByteArrayLiteral("planted")));
        }
        if (kind == QLatin1String("hardlink")) {
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        } else if (kind == QLatin1String("foreign")) {
            // Changing a file's owner needs superuser rights. The account number only has to
            // differ from that of the running user.
            if (::geteuid() != 0) {
                QSKIP("only the superuser can give a file to another account");
            }
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        } else {
            // The owner's access plus a single write bit, for the group or for others, so each row
            // shows that its bit alone is enough for refusal.
            const mode_t mode = kind == QLatin1String("group") ? 0620 : 0602;
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        }
    }
    // With a link the bytes that must survive are reachable under the other name, since the
    // cache's path will lead to a new file. Only those two kinds are compared again at the end.
    QFile before(kind == QLatin1String("symlink") || kind == QLatin1String("hardlink") ? other : path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray otherBytes = before.readAll();
    before.close();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is no regular file of this user")));
    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(!cache.contains(QStringLiteral("key")));
    QVERIFY(cache.insert(QStringLiteral("key"), QByteArrayLiteral("mine")));
    QByteArray value;
    QVERIFY(cache.find(QStringLiteral("key"), &value));
    QCOMPARE(value, QByteArrayLiteral("mine"));

    struct stat info;
    // lstat() looks at the path itself. stat() would follow a link that had been left in place and
    // report on its target.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_mode & 0777, 0600u);
    // A single name shows that the file is new: the hard-linked one would still count two.
    QCOMPARE(info.st_nlink, nlink_t(1));
    QCOMPARE(info.st_uid, ::geteuid());
    if (kind == QLatin1String("symlink") || kind == QLatin1String("hardlink")) {
        QFile after(other);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), otherBytes);
    }
    // Another object shares the new file.
    ZSharedDataCache second(name(), 0, 0);
    // The replacement passes the same checks that the former file failed, so a second object joins
    // it and finds the item.
    QVERIFY(second.find(QStringLiteral("key"), &value));
    QCOMPARE(value, QByteArrayLiteral("mine"));
}

// Where an unsafe file cannot be removed, the cache lives in memory of its
// own and leaves the file alone.
void ZSharedDataCacheTest::unsafeFileInReadOnlyDirectory()
{
    // Permission bits on a directory do not hold back the superuser, so the removal would succeed
    // and the case could not arise.
    if (::geteuid() == 0) {
        QSKIP("the superuser may remove files from read-only directories");
    }
    const QString nested = QStringLiteral("readonly/") + name();
    const QString path = ZSharedDataCache::fileName(nested);
    const QByteArray directory = QFile::encodeName(QFileInfo(path).absolutePath());
    {
        ZSharedDataCache planted(nested, 0, 0);
        QVERIFY(planted.insert(QStringLiteral("key"), QByteArrayLiteral("planted")));
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    // Deleting a file needs write permission on its directory, not on the file. Mode 0500 still
    // lets the cache reach and inspect the file but not remove or replace it.
    QCOMPARE(::chmod(directory.constData(), 0500), 0);
    // Gives the directory its write permission back even when a check returns early; otherwise
    // neither this file nor the temporary home could be removed. The guard runs after the two
    // caches declared below it are gone.
    const auto restore = qScopeGuard([&directory, &path] {
        ::chmod(directory.constData(), 0700);
        QFile::remove(path);
    });

    ZSharedDataCache cache(nested, 0, 0);
    QVERIFY(!cache.contains(QStringLiteral("key")));
    QVERIFY(cache.insert(QStringLiteral("key"), QByteArrayLiteral("mine")));
    ZSharedDataCache second(nested, 0, 0);
    // The two objects share nothing, as each has memory of its own. The file keeps its mode 0666,
    // so it was not quietly repaired either.
    QVERIFY(!second.contains(QStringLiteral("key")));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0666u);
}

void ZSharedDataCacheTest::refusedNames_data()
{
    QTest::addColumn<QString>("cacheName");
    // Where a file of that name would have gone, relative to the cache location.
    QTest::addColumn<QString>("wouldBe");

    QTest::newRow("empty") << QString() << QStringLiteral(".zcache");
    // An empty second column means that the name is itself an absolute path, to which the test
    // only adds the suffix.
    QTest::newRow("absolute") << m_home.filePath(QStringLiteral("absolute")) << QString();
    QTest::newRow("parent") << QStringLiteral("../escaped") << QStringLiteral("../escaped.zcache");
    // The name starts harmlessly and leaves the location only after its parts are resolved:
    // "sub/../../escaped" comes to "../escaped". Looking for a leading ".." would not catch it.
    QTest::newRow("inner parent") << QStringLiteral("sub/../../escaped") << QStringLiteral("../escaped.zcache");
    QTest::newRow("nul") << (QStringLiteral("before") + QChar(0) + QStringLiteral("after")) << QStringLiteral("before");
}

// A name that would put the file outside the cache location, or be cut short
// by the system, gives a cache in memory of its own, with a warning.
void ZSharedDataCacheTest::refusedNames()
{
    QFETCH(QString, cacheName);
    QFETCH(QString, wouldBe);
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString outside = wouldBe.isEmpty() ? cacheName + QLatin1String(".zcache")
                                              : QDir::cleanPath(location + QLatin1Char('/') + wouldBe);
    QFile::remove(outside);
    if (wouldBe == QLatin1String("before")) {
        // What the name would be cut to is another cache's file.
        ZSharedDataCache before(QStringLiteral("before"), 0, 0);
        QVERIFY(before.insert(QStringLiteral("key"), QByteArrayLiteral("before")));
    }
    const QFileInfo outsideBefore(outside);
    const qint64 sizeBefore = outsideBefore.exists() ? outsideBefore.size() : -1;

    const QRegularExpression warning(QStringLiteral("^Refusing the cache name"));
    QTest::ignoreMessage(QtWarningMsg, warning);
    ZSharedDataCache cache(cacheName, 0, 0);
    QVERIFY(cache.insert(QStringLiteral("key"), QByteArrayLiteral("value")));
    QByteArray value;
    QVERIFY(cache.find(QStringLiteral("key"), &value));
    QCOMPARE(value, QByteArrayLiteral("value"));
    // A size of -1 stands for no file, so this one comparison covers both a file created where
    // none was and an existing one that changed its size.
    QCOMPARE(QFileInfo::exists(outside) ? QFileInfo(outside).size() : -1, sizeBefore);
    QVERIFY(ZSharedDataCache::fileName(cacheName).isEmpty());
    QVERIFY(!ZSharedDataCache::exists(cacheName));

    QTest::ignoreMessage(QtWarningMsg, warning);
    // Refused names are not shared even within one process: the second object warns again and does
    // not see the first one's item.
    ZSharedDataCache second(cacheName, 0, 0);
    QVERIFY(!second.contains(QStringLiteral("key")));
    if (sizeBefore >= 0) {
        QTest::ignoreMessage(QtWarningMsg, warning);
        ZSharedDataCache::deleteCache(cacheName);
        QVERIFY(QFile::exists(outside));
    }
}

// Runs the tests with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(ZSharedDataCacheTest)

#include "zshareddatacachetest.moc"
