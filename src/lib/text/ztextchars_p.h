#ifndef ZTEXTCHARS_P_H
#define ZTEXTCHARS_P_H

// Character classes that several text facilities test in the same way.
namespace ZTextChars
{
constexpr bool isAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The characters of a shell name and of a word macro: ASCII letters, digits
// and the underscore, nothing else.
constexpr bool isIdentifierChar(char16_t c)
{
    return isAsciiAlnum(c) || c == u'_';
}
} // namespace ZTextChars

#endif
