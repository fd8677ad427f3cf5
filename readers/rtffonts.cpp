#include "rtffonts.h"

#include "textcodec.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include "qt6names.h" // compat/: stand-ins for the Qt 6 names used here, for the Qt 5 probes
#endif

using namespace Qt::StringLiterals;

namespace {

// What the Symbol font draws for its bytes from 0x20: Greek letters where other fonts have Latin
// ones, and mathematical signs, arrows and bullets (a list label in it is a bullet, not
// Windows-1252's middle dot). The pieces it builds tall brackets and integrals from are the
// Unicode pieces, not the private-use characters of its own table; 0 for a byte it leaves empty.
// clang-format off
constexpr char16_t symbolFont[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,  // 0x20
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,  // 0x40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,  // 0x50
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,  // 0x60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,  // 0x70
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    0, 0, 0, 0, 0, 0, 0, 0,  // 0x80
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,  // 0x90
    0, 0, 0, 0, 0, 0, 0, 0,
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,  // 0xA0
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,  // 0xB0
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,  // 0xC0
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,  // 0xD0
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,  // 0xE0
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,  // 0xF0
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};
// clang-format on

} // namespace

// A byte the font leaves empty, or a control character, keeps its Windows-1252 character.
char16_t rtfSymbolCharacter(unsigned char byte)
{
    const char16_t drawn = byte >= 0x20 ? symbolFont[byte - 0x20] : 0;
    return drawn != 0 ? drawn : windows1252Character(byte);
}

bool isRtfSymbolFont(const QString &name)
{
    return name.compare(u"Symbol"_s, Qt::CaseInsensitive) == 0;
}

// Han, kana, Hangul and their punctuation and full-width forms: the characters East Asian
// fonts draw. (The supplementary ideographs keep the run's format: a surrogate pair is not
// split between runs.)
bool isRtfEastAsian(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF)
            || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7AF)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFFEF);
}

// Windows names a font in another script by its family and a suffix ("Arial Cyr", "Times New
// Roman CE"): the font drawn is the family's.
QString rtfFontFamily(const QString &name)
{
    static const QLatin1String suffixes[] = {
            QLatin1String(" CE"),       QLatin1String(" Cyr"),         QLatin1String(" Greek"),
            QLatin1String(" Tur"),      QLatin1String(" Baltic"),      QLatin1String(" (Hebrew)"),
            QLatin1String(" (Arabic)"), QLatin1String(" (Vietnamese)")};
    for (QLatin1String suffix : suffixes) {
        if (name.endsWith(suffix) && name.size() > suffix.size())
            return name.chopped(suffix.size());
    }
    return name;
}

// The Wingdings font's bullets; its other signs are left as their bytes.
char16_t rtfWingdingsCharacter(unsigned char byte)
{
    switch (byte) {
    case 0x6C:
        return 0x25CF; // ●
    case 0x6E:
        return 0x25A0; // ■
    case 0x71:
        return 0x2751; // ❑
    case 0x75:
        return 0x25C6; // ◆
    case 0x76:
        return 0x2756; // ❖
    case 0x9F:
        return 0x2022; // •
    case 0xA7:
        return 0x25AA; // ▪
    case 0xD8:
        return 0x27A2; // ➢
    case 0xFC:
        return 0x2713; // ✓
    default:
        return windows1252Character(byte);
    }
}

// A private-use sign of a list label whose font is not in the font table: the bullet that
// Wingdings or, failing that, Symbol draws for it, as word processors' bullets are in those.
// Symbol's letters are not taken: a font that is not named may draw Latin ones.
char16_t rtfBulletCharacter(unsigned char byte)
{
    const char16_t wingdings = rtfWingdingsCharacter(byte);
    if (wingdings != windows1252Character(byte))
        return wingdings;
    return byte >= 0xA0 && byte <= 0xBF ? rtfSymbolCharacter(byte) : windows1252Character(byte);
}
