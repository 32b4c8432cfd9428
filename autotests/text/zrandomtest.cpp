#include <ZRandom>

#include <QtCore/qhash.h>
#include <QtTest/qtest.h>

class ZRandomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nonPositiveLengthGivesNull_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        QTest::newRow("minimum") << std::numeric_limits<int>::min();
    }

    void nonPositiveLengthGivesNull()
    {
        QFETCH(int, length);
        QVERIFY(ZRandom::randomString(length).isNull());
    }

    void drawsFromTheAlphabet()
    {
        const QString s = ZRandom::randomString(8);
        QCOMPARE(s.size(), 8);
        for (const QChar c : s) {
            QVERIFY2(isAlphabet(c), qPrintable(s));
        }
    }

    // Every one of the 62 characters must come up, about equally often: a
    // mapping that skips or favours a character fails this.
    void drawsUniformly()
    {
        constexpr int perCharacter = 1000;
        const QString s = ZRandom::randomString(62 * perCharacter);
        QHash<QChar, int> counts;
        for (const QChar c : s) {
            QVERIFY2(isAlphabet(c), qPrintable(QString::number(c.unicode(), 16)));
            ++counts[c];
        }
        QCOMPARE(counts.size(), 62);
        // The standard deviation of a count is about 31; 300 away is far
        // beyond chance.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            QVERIFY2(qAbs(it.value() - perCharacter) < 300,
                     qPrintable(QStringLiteral("%1 drawn %2 times").arg(it.key()).arg(it.value())));
        }
        QVERIFY(ZRandom::randomString(32) != ZRandom::randomString(32));
    }

private:
    static bool isAlphabet(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    }
};

QTEST_GUILESS_MAIN(ZRandomTest)
#include "zrandomtest.moc"
