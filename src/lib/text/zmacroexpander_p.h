/*
 * Decides whether a macro starts at a position and how many characters it takes, leaving the
 * meaning of its name to a lookup callable. A result of 0 means that the text stays as it is;
 * otherwise the words have been appended and the length covers the escape character and any
 * braces. ZMacroMapExpander plugs a hash table into these recognisers, choosing the character or
 * word form at compile time by its key type.
 */
#ifndef ZMACROEXPANDER_P_H
#define ZMACROEXPANDER_P_H

#include "zmacroexpander.h"
#include "ztextchars_p.h"

#include <type_traits>

class ZMacroExpanderBasePrivate
{
public:
    explicit ZMacroExpanderBasePrivate(QChar c)
        : escapeChar(c)
    { }

    QChar escapeChar;
};

// The recognisers of character and word macros, shared by the public
// expanders and the table expanders. Each takes the lookup as a callable
// bool(key, QStringList &).
namespace ZMacroRecognition
{
using ZTextChars::isIdentifierChar;

template<typename Lookup>
int charPlain(const QString &str, int pos, QStringList &ret, Lookup &&lookup)
{
    return lookup(str.at(pos), ret) ? 1 : 0;
}

template<typename Lookup>
int charEscaped(QChar escape, const QString &str, int pos, QStringList &ret, Lookup &&lookup)
{
    if (pos + 1 >= str.size()) {
        return 0;
    }
    const QChar macro = str.at(pos + 1);
    // Tested before the lookup, so a macro named like the escape character is never looked up.
    // "%%" takes two characters and yields one %.
    if (macro == escape) {
        ret.append(QString(escape));
        return 2;
    }
    return lookup(macro, ret) ? 2 : 0;
}

// Returns from itself when no identifier character stands there, which callers see as an empty
// name.
inline int identifierEnd(const QString &str, int from)
{
    int end = from;
    while (end < str.size() && isIdentifierChar(str.at(end).unicode())) {
        ++end;
    }
    return end;
}

template<typename Lookup>
int wordPlain(const QString &str, int pos, QStringList &ret, Lookup &&lookup)
{
    if (pos > 0 && isIdentifierChar(str.at(pos - 1).unicode())) {
        return 0; // a word macro starts only at a word boundary
    }
    // The whole run is the name: in "foobar" neither foo nor bar is looked up. If the lookup
    // declines, the boundary test above rejects the later positions of the same word.
    const int end = identifierEnd(str, pos);
    if (end == pos) {
        return 0;
    }
    return lookup(str.mid(pos, end - pos), ret) ? end - pos : 0;
}

template<typename Lookup>
int wordEscaped(QChar escape, const QString &str, int pos, QStringList &ret, Lookup &&lookup)
{
    if (pos + 1 >= str.size()) {
        return 0;
    }
    const QChar next = str.at(pos + 1);
    if (next == escape) {
        ret.append(QString(escape));
        return 2;
    }
    QString name;
    int length;
    if (next == QLatin1Char('{')) {
        // The first } ends the name, so braces do not nest; without one, the text is no macro.
        const int close = int(str.indexOf(QLatin1Char('}'), pos + 2));
        if (close < 0) {
            return 0;
        }
        name = str.mid(pos + 2, close - pos - 2);
        // Adds the escape character and both braces: "%{ab}" has a name of 2 and a length of 5,
        // while "%ab" below has 3.
        length = int(name.size()) + 3;
    } else {
        name = str.mid(pos + 1, identifierEnd(str, pos + 1) - pos - 1);
        length = int(name.size()) + 1;
    }
    // Reached by "%{}" and by an escape character before a non-identifier character such as a
    // space; both stay in the text.
    if (name.isEmpty()) {
        return 0;
    }
    return lookup(name, ret) ? length : 0;
}
} // namespace ZMacroRecognition

// Expands the macros of a table: QChar keys are character macros, QString
// keys word macros; a QString value is one word, a QStringList value a list.
// Holds an implicitly shared copy of the table.
template<typename Key, typename Value>
class ZMacroMapExpander : public ZMacroExpanderBase
{
    // The else branches below take any key other than QChar to be a QString.
    static_assert(std::is_same_v<Key, QChar> || std::is_same_v<Key, QString>);

public:
    ZMacroMapExpander(const QHash<Key, Value> &map, QChar c)
        : ZMacroExpanderBase(c)
        , m_map(map)
    { }

protected:
    int expandPlainMacro(const QString &str, int pos, QStringList &ret) override
    {
        // Inside the lambda, this-> is needed to reach the member function, because the local
        // variable of the same name hides it.
        const auto lookup = [this](const Key &key, QStringList &words) {
            return this->lookup(key, words);
        };
        if constexpr (std::is_same_v<Key, QChar>) {
            return ZMacroRecognition::charPlain(str, pos, ret, lookup);
        } else {
            return ZMacroRecognition::wordPlain(str, pos, ret, lookup);
        }
    }

    int expandEscapedMacro(const QString &str, int pos, QStringList &ret) override
    {
        const auto lookup = [this](const Key &key, QStringList &words) {
            return this->lookup(key, words);
        };
        if constexpr (std::is_same_v<Key, QChar>) {
            return ZMacroRecognition::charEscaped(escapeChar(), str, pos, ret, lookup);
        } else {
            return ZMacroRecognition::wordEscaped(escapeChar(), str, pos, ret, lookup);
        }
    }

private:
    bool lookup(const Key &key, QStringList &ret) const
    {
        const auto it = m_map.constFind(key);
        if (it == m_map.constEnd()) {
            return false;
        }
        // Appends one word for a QString and all words for a QStringList. An empty list still
        // counts as found, so its macro is replaced by nothing.
        ret += *it;
        return true;
    }

    QHash<Key, Value> m_map;
};

#endif
