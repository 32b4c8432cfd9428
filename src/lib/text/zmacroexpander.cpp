#include "zmacroexpander.h"
#include "zmacroexpander_p.h"

#include "zshellquotescanner_p.h"

namespace
{
template<typename Key, typename Value>
QString expandWithMap(const QString &str, const QHash<Key, Value> &map, QChar c)
{
    QString result = str;
    ZMacroMapExpander<Key, Value> expander(map, c);
    expander.expandMacros(result);
    return result;
}

template<typename Key, typename Value>
QString expandWithMapShellQuote(const QString &str, const QHash<Key, Value> &map, QChar c)
{
    QString result = str;
    ZMacroMapExpander<Key, Value> expander(map, c);
    // A failed scan leaves the copy expanded only in part, so it is dropped and a null string
    // reports the failure.
    if (!expander.expandMacrosShellQuote(result)) {
        return QString();
    }
    return result;
}
} // namespace

ZMacroExpanderBase::ZMacroExpanderBase(QChar c)
    : d_ptr(new ZMacroExpanderBasePrivate(c))
{ }

// Defaulted here because unique_ptr can delete the private class only where that class is
// complete.
ZMacroExpanderBase::~ZMacroExpanderBase() = default;

void ZMacroExpanderBase::setEscapeChar(QChar c)
{
    Q_D(ZMacroExpanderBase);
    d->escapeChar = c;
}

QChar ZMacroExpanderBase::escapeChar() const
{
    Q_D(const ZMacroExpanderBase);
    return d->escapeChar;
}

int ZMacroExpanderBase::expandPlainMacro(const QString &, int, QStringList &)
{
    // A subclass may leave out the recogniser its escape character does not select, but
    // setEscapeChar() can switch to the other one, which then has to be overridden.
    qFatal("ZMacroExpanderBase::expandPlainMacro called!");
    return 0;
}

int ZMacroExpanderBase::expandEscapedMacro(const QString &, int, QStringList &)
{
    qFatal("ZMacroExpanderBase::expandEscapedMacro called!");
    return 0;
}

void ZMacroExpanderBase::expandMacros(QString &str)
{
    Q_D(ZMacroExpanderBase);
    const QChar escape = d->escapeChar;
    QStringList words;
    int p = 0;
    while (p < str.size()) {
        int length = 0;
        if (escape.isNull()) {
            length = expandPlainMacro(str, p, words);
        } else if (str.at(p) == escape) {
            length = expandEscapedMacro(str, p, words);
        }
        if (length == 0) {
            ++p;
        } else if (length < 0) {
            p -= length;
        } else {
            const QString text = words.join(QLatin1Char(' '));
            words.clear();
            str.replace(p, length, text);
            p += int(text.size());
        }
    }
}

bool ZMacroExpanderBase::expandMacrosShellQuote(QString &str)
{
    int pos = 0;
    // The scan can also succeed by stopping at a ) or } that closes nothing, so the whole string
    // counts as expanded only when pos has reached its end. The size is read after the scan, which
    // changes it.
    return expandMacrosShellQuote(str, pos) && pos == str.size();
}

bool ZMacroExpanderBase::expandMacrosShellQuote(QString &str, int &pos)
{
    // Offers the scanner the macros of this expander, with the escape
    // character tested as in expandMacros().
    class Recogniser : public ZShellQuoteScanner::Recogniser
    {
    public:
        explicit Recogniser(ZMacroExpanderBase *expander)
            : expander(expander)
        { }

        int recognise(const QString &str, int pos, QStringList &words) override
        {
            const QChar escape = expander->escapeChar();
            if (escape.isNull()) {
                return expander->expandPlainMacro(str, pos, words);
            }
            if (str.at(pos) == escape) {
                return expander->expandEscapedMacro(str, pos, words);
            }
            return 0;
        }

    private:
        ZMacroExpanderBase *const expander;
    };

    Recogniser recogniser(this);
    return ZShellQuoteScanner(str, recogniser).scan(pos);
}

ZCharMacroExpander::ZCharMacroExpander(QChar c)
    : ZMacroExpanderBase(c)
{ }

int ZCharMacroExpander::expandPlainMacro(const QString &str, int pos, QStringList &ret)
{
    // The recogniser is a free template and cannot call the protected lookupMacro() itself, so it
    // gets a lambda that can.
    return ZMacroRecognition::charPlain(str, pos, ret, [this](QChar chr, QStringList &words) {
        return lookupMacro(chr, words);
    });
}

int ZCharMacroExpander::expandEscapedMacro(const QString &str, int pos, QStringList &ret)
{
    return ZMacroRecognition::charEscaped(escapeChar(), str, pos, ret, [this](QChar chr, QStringList &words) {
        return lookupMacro(chr, words);
    });
}

ZWordMacroExpander::ZWordMacroExpander(QChar c)
    : ZMacroExpanderBase(c)
{ }

int ZWordMacroExpander::expandPlainMacro(const QString &str, int pos, QStringList &ret)
{
    return ZMacroRecognition::wordPlain(str, pos, ret, [this](const QString &name, QStringList &words) {
        return lookupMacro(name, words);
    });
}

int ZWordMacroExpander::expandEscapedMacro(const QString &str, int pos, QStringList &ret)
{
    return ZMacroRecognition::wordEscaped(escapeChar(), str, pos, ret, [this](const QString &name, QStringList &words) {
        return lookupMacro(name, words);
    });
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QChar, QString> &map, QChar c)
{
    // The key type of the map decides between character and word macros when the template is
    // instantiated; the overloads differ in nothing else.
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QString, QString> &map, QChar c)
{
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QChar, QStringList> &map, QChar c)
{
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QString, QStringList> &map, QChar c)
{
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QChar, QString> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QString, QString> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QChar, QStringList> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QString, QStringList> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}
