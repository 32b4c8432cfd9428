#ifndef ZHTMLESCAPE_P_H
#define ZHTMLESCAPE_P_H

#include <QtCore/qstring.h>

// The escape of the four characters that HTML text and attribute values
// give a meaning: &, <, > and ".
namespace ZHtmlEscape
{
// The entity that stands for @p c, or an empty string when @p c stands for itself.
inline QLatin1String entity(char16_t c)
{
    switch (c) {
    case u'&':
        return QLatin1String("&amp;");
    case u'<':
        return QLatin1String("&lt;");
    case u'>':
        return QLatin1String("&gt;");
    case u'"':
        return QLatin1String("&quot;");
    default:
        return QLatin1String();
    }
}

// Appends @p text to @p out with the four characters replaced by their entities.
inline void append(QString &out, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QLatin1String replacement = entity(text[i].unicode());
        if (replacement.isEmpty()) {
            continue;
        }
        out.append(text.mid(from, i - from));
        out.append(replacement);
        from = i + 1;
    }
    out.append(text.mid(from));
}

inline QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    append(out, text);
    return out;
}
} // namespace ZHtmlEscape

#endif
