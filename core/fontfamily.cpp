/*
 * Checks a font family's name and writes it as a CSS string. The two functions don't call each
 * other: problem() returns a message or nothing, while cssString() refuses no name and escapes
 * whatever byte isn't plain.
 */
#include "fontfamily.h"

#include <algorithm>

namespace {

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

bool isPlain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
            || c == '-' || c == '_' || c >= 0x80;
}

} // namespace

namespace FontFamily {

std::string problem(const std::string &family)
{
    // An empty name ends here too, since nothing but spaces is found in it.
    if (family.find_first_not_of(' ') == std::string::npos)
        return "--font-family attend le nom d'une famille de police";
    if (std::any_of(family.begin(), family.end(),
                    [](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return "--font-family : un nom de police n'a pas de caractère de contrôle";
    return std::string();
}

std::string cssString(const std::string &family)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string css = "\"";
    for (char c : family) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (isPlain(byte)) {
            css.push_back(c);
            continue;
        }
        // A hexadecimal escape ends at its space, whatever follows it.
        css.push_back('\\');
        // High half first: a quote, 0x22, becomes \22 and a space, so a"b is written "a\22 b".
        css.push_back(hex[byte >> 4]);
        css.push_back(hex[byte & 0xf]);
        css.push_back(' ');
    }
    css.push_back('"');
    return css;
}

} // namespace FontFamily
