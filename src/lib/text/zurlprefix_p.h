#ifndef ZURLPREFIX_P_H
#define ZURLPREFIX_P_H

#include <QtCore/qregularexpression.h>
#include <QtCore/qstring.h>

#include <array>
#include <string_view>

// Where a URL may start in plain text: one of these schemes or prefixes.
// The text-to-HTML scanner looks for all of them; ZStringHandler::tagUrls()
// links the ones marked for it.
namespace ZUrlPrefix
{
struct Prefix {
    std::string_view text;
    bool taggedByTagUrls;
};

constexpr Prefix prefixes[] = {
    { "http://", true },  { "https://", true }, { "vnc://", false }, { "fish://", true },  { "ftp://", true },
    { "ftps://", false }, { "sftp://", false }, { "smb://", false }, { "irc://", false },  { "ircs://", false },
    { "mailto:", false }, { "www.", true },     { "ftp.", false },   { "file://", false }, { "news:", false },
    { "tel:", false },    { "xmpp:", false },
};

// Whether @p text starts with the ASCII string @p prefix, case-sensitively.
inline bool startsWithAscii(QStringView text, std::string_view prefix)
{
    if (text.size() < qsizetype(prefix.size())) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (text[qsizetype(i)].unicode() != char16_t(prefix[i])) {
            return false;
        }
    }
    return true;
}

constexpr std::array<bool, 128> makeFirstChars()
{
    std::array<bool, 128> first{};
    for (const Prefix &prefix : prefixes) {
        first[size_t(prefix.text.front())] = true;
    }
    return first;
}
// The characters a prefix starts with, to pass over most text at once.
constexpr std::array<bool, 128> firstChars = makeFirstChars();

constexpr bool mayStartPrefix(char16_t c)
{
    return c < 128 && firstChars[c];
}

// Whether one of the prefixes starts @p text.
inline bool startsWithPrefix(QStringView text)
{
    if (text.isEmpty() || !mayStartPrefix(text.front().unicode())) {
        return false;
    }
    for (const Prefix &prefix : prefixes) {
        if (startsWithAscii(text, prefix.text)) {
            return true;
        }
    }
    return false;
}

// A regular expression alternation of the prefixes that tagUrls() links; a
// prefix ending in a dot may not be followed by another one.
inline QString tagUrlsAlternation()
{
    QStringList alternatives;
    for (const Prefix &prefix : prefixes) {
        if (!prefix.taggedByTagUrls) {
            continue;
        }
        const QString text = QLatin1String(prefix.text.data(), qsizetype(prefix.text.size()));
        QString alternative = QRegularExpression::escape(text);
        if (text.endsWith(QLatin1Char('.'))) {
            alternative += QLatin1String("(?!\\.)");
        }
        alternatives.append(alternative);
    }
    return alternatives.join(QLatin1Char('|'));
}
} // namespace ZUrlPrefix

#endif
