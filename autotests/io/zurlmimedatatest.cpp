/*
 * Checks how URL lists and string metadata are written into a QMimeData and read back. One test
 * compares the raw bytes of the formats, while others write with the setters, or place bytes by
 * hand, and then go through urlsFromMimeData(). The table-driven tests take their rows from the
 * function of the same name ending in _data, which Qt Test runs first. Each test builds its own
 * QMimeData, so none depends on another.
 */
#include <ZUrlMimeData>

#include <QtCore/qmimedata.h>
#include <QtTest/qtest.h>

using Map = QMap<QString, QString>;

class ZUrlMimeDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The bytes of each format, as receivers of other programs read them.
    void formats()
    {
        // The space and the ü show the percent-encoding: they must be stored as %20 and as %C3%BC,
        // the two UTF-8 bytes of ü. The query and the fragment of the second URL must come through
        // unchanged.
        const QList<QUrl> urls{ QUrl(QStringLiteral("sftp://host/a b/ü.txt")),
                                QUrl(QStringLiteral("https://example.org/?q=1#f")) };
        const QList<QUrl> local{ QUrl::fromLocalFile(QString::fromUtf8("/tmp/a b/ü.txt")) };
        QMimeData data;
        ZUrlMimeData::setUrls(urls, local, &data);
        // Each URL ends with CRLF, the last one too. This format holds the first list passed to
        // setUrls(), and "text/uri-list" holds the second.
        QCOMPARE(data.data(QStringLiteral("application/x-zavo4-urilist")),
                 QByteArray("sftp://host/a%20b/%C3%BC.txt\r\nhttps://example.org/?q=1#f\r\n"));
        QCOMPARE(data.data(QStringLiteral("text/uri-list")), QByteArray("file:///tmp/a%20b/%C3%BC.txt\r\n"));

        // The pairs are given as b, a but come out as a, b, since QMap iterates in key order. The
        // separator $@@$ follows each key and each value, so two pairs give four separators.
        ZUrlMimeData::setMetaData(
            Map{ { QStringLiteral("b"), QStringLiteral("x") }, { QStringLiteral("a"), QStringLiteral("1") } }, &data);
        QCOMPARE(data.data(QStringLiteral("application/x-quorb-metadata")), QByteArray("a$@@$1$@@$b$@@$x$@@$"));

        // An empty map replaces the earlier pairs but leaves the format present with no bytes.
        ZUrlMimeData::setMetaData(Map(), &data);
        QVERIFY(data.hasFormat(QStringLiteral("application/x-quorb-metadata")));
        QCOMPARE(data.data(QStringLiteral("application/x-quorb-metadata")), QByteArray());

        QCOMPARE(ZUrlMimeData::mimeDataTypes(),
                 (QStringList{ QStringLiteral("application/x-zavo4-urilist"), QStringLiteral("text/uri-list") }));
    }

    void roundTrip_data()
    {
        QTest::addColumn<Map>("metaData");

        QTest::newRow("plain") << Map{ { QStringLiteral("b"), QStringLiteral("x") },
                                       { QStringLiteral("a"), QStringLiteral("1") } };
        // By the layout checked in formats(), the empty key puts a separator at the very start and
        // an empty value puts two in a row, as in k$@@$$@@$. A reader that skipped empty parts
        // would pair the rest wrongly.
        QTest::newRow("empty key and values") << Map{ { QString(), QStringLiteral("no key") },
                                                      { QStringLiteral("k"), QString() },
                                                      { QStringLiteral("z"), QString() } };
        QTest::newRow("non-ASCII") << Map{ { QString::fromUtf8("Schlüssel"), QString::fromUtf8("Wert ✓") } };
        // One pair of empty strings must come back as one entry, unlike an empty map, which adds
        // nothing.
        QTest::newRow("one empty pair") << Map{ { QString(), QString() } };
    }

    void roundTrip()
    {
        // QFETCH is a macro, so the comma in QMap<QString, QString> would split its arguments; the
        // alias Map avoids that.
        QFETCH(Map, metaData);

        const QList<QUrl> urls{ QUrl(QStringLiteral("sftp://host/a%20b")), QUrl(QStringLiteral("trash:/x")) };
        QMimeData data;
        ZUrlMimeData::setUrls(urls, { QUrl::fromLocalFile(QStringLiteral("/a b")) }, &data);
        ZUrlMimeData::setMetaData(metaData, &data);
        // Reading must add to the caller's map, so it starts with an entry that is not in the
        // data.
        Map read{ { QStringLiteral("kept"), QStringLiteral("before") } };
        QCOMPARE(ZUrlMimeData::urlsFromMimeData(&data, ZUrlMimeData::PreferListedUrls, &read), urls);
        Map expected = metaData;
        expected.insert(QStringLiteral("kept"), QStringLiteral("before"));
        QCOMPARE(read, expected);
        // The same data now gives only the local list: the preference picks one list and does not
        // merge the two.
        QCOMPARE(ZUrlMimeData::urlsFromMimeData(&data, ZUrlMimeData::PreferLocalUrlsFirst),
                 QList<QUrl>{ QUrl::fromLocalFile(QStringLiteral("/a b")) });
    }

    void decodeOptions_data()
    {
        QTest::addColumn<QByteArray>("listed"); // "application/x-zavo4-urilist", if not null
        QTest::addColumn<QList<QUrl>>("standard"); // "text/uri-list", if not empty
        QTest::addColumn<bool>("localFirst");
        QTest::addColumn<QList<QUrl>>("urls");

        const QUrl a(QStringLiteral("sftp://host/a"));
        const QUrl b(QStringLiteral("sftp://host/b"));
        const QUrl local = QUrl::fromLocalFile(QStringLiteral("/a"));
        const QByteArray both("sftp://host/a\r\nsftp://host/b\r\n");
        QTest::newRow("own list first") << both << QList<QUrl>{ local } << false << QList<QUrl>{ a, b };
        QTest::newRow("standard list first") << both << QList<QUrl>{ local } << true << QList<QUrl>{ local };
        // The preference is not a filter: with no standard list present, the other list is still
        // returned.
        QTest::newRow("only the own list, local first") << both << QList<QUrl>() << true << QList<QUrl>{ a, b };
        QTest::newRow("only the standard list")
            << QByteArray() << QList<QUrl>{ local } << false << QList<QUrl>{ local };
        // QByteArray("") is empty but not null, so the format is set with no bytes. An empty list
        // must not hide the standard one.
        QTest::newRow("empty own list") << QByteArray("") << QList<QUrl>{ local } << false << QList<QUrl>{ local };
        QTest::newRow("LF endings, blank lines, spaces")
            << QByteArray("\n  sftp://host/a  \n\n\tsftp://host/b") << QList<QUrl>() << false << QList<QUrl>{ a, b };
        // The raw space must parse to the same URL as %20.
        QTest::newRow("tolerant parsing") << QByteArray("sftp://host/a b\r\n") << QList<QUrl>() << false
                                          << QList<QUrl>{ QUrl(QStringLiteral("sftp://host/a%20b")) };
        QTest::newRow("nothing") << QByteArray() << QList<QUrl>() << true << QList<QUrl>();
    }

    void decodeOptions()
    {
        QFETCH(QByteArray, listed);
        QFETCH(QList<QUrl>, standard);
        QFETCH(bool, localFirst);
        QFETCH(QList<QUrl>, urls);

        QMimeData data;
        // Tests for null, not for empty, so that the "empty own list" row still sets the format.
        if (!listed.isNull()) {
            data.setData(QStringLiteral("application/x-zavo4-urilist"), listed);
        }
        if (!standard.isEmpty()) {
            data.setUrls(standard);
        }
        QCOMPARE(ZUrlMimeData::urlsFromMimeData(
                     &data, localFirst ? ZUrlMimeData::PreferLocalUrlsFirst : ZUrlMimeData::PreferListedUrls),
                 urls);
    }

    void readMetaData_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no metadata format at all
        QTest::addColumn<Map>("metaData"); // read into {old: kept}

        const Map untouched{ { QStringLiteral("old"), QStringLiteral("kept") } };
        QTest::newRow("missing") << QByteArray() << untouched;
        QTest::newRow("empty") << QByteArray("") << untouched;
        // The key b has no value after it and is dropped, while the complete pair before it is
        // kept.
        QTest::newRow("last key without value")
            << QByteArray("a$@@$1$@@$b$@@$")
            << Map{ { QStringLiteral("a"), QStringLiteral("1") }, { QStringLiteral("old"), QStringLiteral("kept") } };
        QTest::newRow("later key wins") << QByteArray("a$@@$1$@@$a$@@$2$@@$")
                                        << Map{ { QStringLiteral("a"), QStringLiteral("2") },
                                                { QStringLiteral("old"), QStringLiteral("kept") } };
        QTest::newRow("replaces an existing key")
            << QByteArray("old$@@$new$@@$") << Map{ { QStringLiteral("old"), QStringLiteral("new") } };
        // The length is passed because the constructor would otherwise stop at the zero byte
        // inside the literal. Nothing after that byte may be read, so b does not appear.
        QTest::newRow("up to a zero byte")
            << QByteArray("a$@@$1$@@$\0b$@@$2$@@$", 20)
            << Map{ { QStringLiteral("a"), QStringLiteral("1") }, { QStringLiteral("old"), QStringLiteral("kept") } };
        QTest::newRow("shorter than a separator") << QByteArray("ab") << untouched;
    }

    void readMetaData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Map, metaData);

        QMimeData data;
        if (!bytes.isNull()) {
            data.setData(QStringLiteral("application/x-quorb-metadata"), bytes);
        }
        Map read{ { QStringLiteral("old"), QStringLiteral("kept") } };
        // No URL format is set, so the list is empty, yet the metadata must still be read.
        QVERIFY(ZUrlMimeData::urlsFromMimeData(&data, ZUrlMimeData::PreferListedUrls, &read).isEmpty());
        QCOMPARE(read, metaData);
    }

    void exportUrlsToPortal()
    {
        QMimeData data;
        ZUrlMimeData::setUrls({ QUrl(QStringLiteral("sftp://host/a")) }, {}, &data);
        // With an sftp URL and no local one, the export must return false and leave the formats as
        // they were, in the same order.
        const QStringList formats = data.formats();
        QVERIFY(!ZUrlMimeData::exportUrlsToPortal(&data));
        QCOMPARE(data.formats(), formats);
    }
};

QTEST_GUILESS_MAIN(ZUrlMimeDataTest)
#include "zurlmimedatatest.moc"
