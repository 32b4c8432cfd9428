#ifndef ZW6_VALUESEMANTICS_H
#define ZW6_VALUESEMANTICS_H

// What every implicitly shared value class of the library promises beyond
// copying: moves and swaps that never throw, a moved-from object that can be
// assigned again, and moves that leave the other sharers of a record alone.

#include <QtCore/qtypeinfo.h>
#include <QtTest/qtest.h>

#include <type_traits>
#include <utility>

// Checks type T with two values @p a and @p b that differ in @p key (a
// function giving something QCOMPARE can compare, such as a name).
template<typename T, typename Key>
void verifyValueSemantics(const T &a, const T &b, Key key)
{
    static_assert(std::is_nothrow_move_constructible_v<T>);
    static_assert(std::is_nothrow_move_assignable_v<T>);
    static_assert(std::is_nothrow_swappable_v<T>);
    static_assert(QTypeInfo<T>::isRelocatable);
    QVERIFY2(key(a) != key(b), "the two sample values must differ");

    // Moving out of one copy leaves the other sharers of the record intact.
    const auto keyOfA = key(a);
    T source = a;
    {
        T moved(std::move(source));
        QCOMPARE(key(moved), keyOfA);
    }
    QCOMPARE(key(a), keyOfA);

    // A moved-from object takes a copy and a moved value.
    source = b;
    QCOMPARE(key(source), key(b));
    T stolen(std::move(source));
    source = T(a);
    QCOMPARE(key(source), key(a));

    // Move assignment takes the value; the source stays usable.
    T target = a;
    target = std::move(stolen);
    QCOMPARE(key(target), key(b));
    QCOMPARE(key(stolen), key(a));
    stolen = target;
    QCOMPARE(key(stolen), key(b));

    // Member swap, the free swap that argument lookup finds, and self-swap.
    T x = a;
    T y = b;
    x.swap(y);
    QCOMPARE(key(x), key(b));
    QCOMPARE(key(y), key(a));
    using std::swap;
    swap(x, y);
    QCOMPARE(key(x), key(a));
    QCOMPARE(key(y), key(b));
    x.swap(x);
    QCOMPARE(key(x), key(a));
}

#endif
