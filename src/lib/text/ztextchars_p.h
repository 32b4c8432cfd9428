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
// The blanks that separate shell words.
constexpr bool isShellBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The characters that end an unquoted shell word.
constexpr bool endsShellWord(char16_t c)
{
    switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u';':
    case u'&':
    case u'|':
    case u'(':
    case u')':
    case u'<':
    case u'>':
        return true;
    default:
        return false;
    }
}
} // namespace ZTextChars

#endif
