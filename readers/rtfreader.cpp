#include "rtfreader.h"

#include "rtflists.h"
#include "textcodec.h"

#include <QList>
#include <QRegularExpression>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QByteArrayView>
#include <QStringDecoder>
#else
#include "qt6names.h" // compat/: stand-ins for the Qt 6 names used here, for the Qt 5 probes
#endif

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Deeper than any word processor nests (real files reach a few thousand); the group stack costs
// a few dozen bytes a level, and every level costs the input at least one byte.
constexpr size_t maxDepth = 10000;
constexpr int maxWordLength = 32;
// Larger parameters saturate here; list identifiers use all 32 bits.
constexpr int parameterLimit = std::numeric_limits<int>::max();
constexpr int maxUnicodeSkip = 255;
constexpr int maxHalfPoints = 3276; // 1638 points, the largest size a view shows
constexpr qsizetype maxFontNameLength = 256;
// Text with no \fs is 12 points.
constexpr int defaultHalfPoints = 24;
// Windows' code page number for a font in the Symbol character set.
constexpr int symbolCodePage = 42;
// Distinct code pages a document may name before the others read as Windows-1252.
constexpr size_t maxCodePages = 64;
// A field's instruction is kept this far, enough for any SYMBOL field.
constexpr qsizetype maxInstructionLength = 256;

enum class Destination {
    Text,
    FontTable,
    ColorTable,
    FieldInstruction,
    ListTable,
    LevelText,
    LegacyNumbering, // \pn: the numbering of paragraphs written before list tables
    LegacyNumberBefore, // its \pntxtb
    LegacyNumberAfter, // its \pntxta
    Skip
};

// A field being read: where its group is, and how much text the document had when it began.
struct Field
{
    size_t depth;
    quint64 charactersBefore;
    QString instruction;
};

// What a run's associated properties (\ab, \ai, \af, \afs) give East Asian text, when they
// follow \dbch: Chinese, Japanese and Korean characters are drawn with them.
struct EastAsianFormat
{
    std::optional<bool> bold;
    std::optional<bool> italic;
    int font = -1;
    int halfPoints = 0;

    bool isEmpty() const { return !bold && !italic && font < 0 && halfPoints == 0; }
};

struct Group
{
    RtfCharFormat format;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool inUpr = false; // within \upr, whose \ud group holds the text that counts
    Destination uprDestination = Destination::Text; // where \upr stood
    Destination beforeStar = Destination::Text; // what \* made this group skip
    bool afterStar = false; // \* was the last word: the destination it marks comes next
    bool atStart = true; // nothing read yet in the group: only here does \* mark a destination
    bool inNote = false; // in a footnote's or an endnote's own text
    bool eastAsian = false; // after \dbch: associated properties are East Asian text's
    EastAsianFormat eastAsianFormat;
    bool inTable = false; // \intbl: the paragraph is in a table
    bool listFallback = false; // in \listtext or \pntext: the label for readers without lists
    int listOverride = 0; // the paragraph's list (\ls), 0 for none
    int listLevel = 0; // and its level in it
    bool inShape = false; // in a drawing's instruction, whose text is its text box's alone
    bool inTextBox = false; // in a text box's text, shown in paragraphs of its own
};

enum class Word {
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Plain,
    DefaultFont,
    FootnoteMark,
    LegacyNumbering,
    LegacyBullet,
    LegacyLevel,
    LegacyFormat,
    LegacyStart,
    LegacyFont,
    LegacyBefore,
    LegacyAfter,
    EastAsianText,
    OtherScriptText,
    AssociatedBold,
    AssociatedItalic,
    AssociatedFont,
    AssociatedFontSize,
    PageBreak,
    NestedCell,
    NestedRow,
    InTable,
    Footnote,
    Endnote,
    FootnoteFormat,
    EndnoteFormat,
    Cell,
    Row,
    UnicodePair,
    UnicodeAlternative,
    NestedTableProperties,
    FieldResult,
    ShapeInstruction,
    ShapeText,
    ListTable,
    ListOverrideTable,
    List,
    ListLevel,
    LevelNumberFormat,
    LevelStart,
    LevelFollow,
    LevelText,
    ListId,
    ListOverride,
    ListOverrideNumber,
    OverrideLevel,
    OverrideStart,
    ParagraphListLevel,
    ParagraphDefaults,
    ListFallback,
    Field,
    FieldInstruction,
    Font,
    FontSize,
    Color,
    Highlight,
    Par,
    Line,
    Tab,
    Char,
    Unicode,
    UnicodeSkip,
    CodePage,
    CharacterSet,
    FontCharset,
    FontCodePage,
    TechnicalFont,
    Binary,
    FontTable,
    ColorTable,
    Red,
    Green,
    Blue,
    SkipDestination,
};

struct WordInfo
{
    Word word;
    char16_t value = 0; // the character of Word::Char, the code page of Word::CharacterSet
};

const std::unordered_map<std::string_view, WordInfo> &words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = {
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ul", {Word::Underline}},
            {"ulnone", {Word::UnderlineNone}},
            // Every kind of underline is an underline; the view draws one kind.
            {"uld", {Word::Underline}},
            {"uldash", {Word::Underline}},
            {"uldashd", {Word::Underline}},
            {"uldashdd", {Word::Underline}},
            {"uldb", {Word::Underline}},
            {"ulhwave", {Word::Underline}},
            {"ulldash", {Word::Underline}},
            {"ulth", {Word::Underline}},
            {"ulthd", {Word::Underline}},
            {"ulthdash", {Word::Underline}},
            {"ulthdashd", {Word::Underline}},
            {"ulthdashdd", {Word::Underline}},
            {"ulthldash", {Word::Underline}},
            {"ululdbwave", {Word::Underline}},
            {"ulw", {Word::Underline}},
            {"ulwave", {Word::Underline}},
            {"strike", {Word::Strike}},
            {"striked", {Word::Strike}},
            {"v", {Word::Hidden}},
            {"plain", {Word::Plain}},
            {"deff", {Word::DefaultFont}},
            {"chftn", {Word::FootnoteMark}},
            {"pn", {Word::LegacyNumbering}},
            {"pnlvlblt", {Word::LegacyBullet}},
            {"pnlvlbody", {Word::LegacyLevel}},
            {"pnlvl", {Word::LegacyLevel}},
            {"pndec", {Word::LegacyFormat, 0}},
            {"pnucrm", {Word::LegacyFormat, 1}},
            {"pnlcrm", {Word::LegacyFormat, 2}},
            {"pnucltr", {Word::LegacyFormat, 3}},
            {"pnlcltr", {Word::LegacyFormat, 4}},
            {"pnord", {Word::LegacyFormat, 5}},
            {"pnstart", {Word::LegacyStart}},
            {"pnf", {Word::LegacyFont}},
            {"pntxtb", {Word::LegacyBefore}},
            {"pntxta", {Word::LegacyAfter}},
            {"dbch", {Word::EastAsianText}},
            {"loch", {Word::OtherScriptText}},
            {"hich", {Word::OtherScriptText}},
            {"ltrch", {Word::OtherScriptText}},
            {"rtlch", {Word::OtherScriptText}},
            {"ab", {Word::AssociatedBold}},
            {"ai", {Word::AssociatedItalic}},
            {"af", {Word::AssociatedFont}},
            {"afs", {Word::AssociatedFontSize}},
            {"page", {Word::PageBreak}},
            {"column", {Word::PageBreak}},
            {"sect", {Word::PageBreak}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::NestedCell}},
            {"intbl", {Word::InTable}},
            {"row", {Word::Row}},
            {"nestrow", {Word::NestedRow}},
            {"upr", {Word::UnicodePair}},
            {"ud", {Word::UnicodeAlternative}},
            {"nesttableprops", {Word::NestedTableProperties}},
            {"fldrslt", {Word::FieldResult}},
            {"shpinst", {Word::ShapeInstruction}},
            {"shptxt", {Word::ShapeText}},
            {"do", {Word::ShapeInstruction}}, // a drawing as older writers write it
            {"dptxbx", {Word::ShapeText}},
            {"sp", {Word::SkipDestination}},
            {"shprslt", {Word::SkipDestination}}, // the drawing again, for older readers
            {"f", {Word::Font}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::Color}},
            {"highlight", {Word::Highlight}},
            {"par", {Word::Par}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"u", {Word::Unicode}},
            {"uc", {Word::UnicodeSkip}},
            {"ansicpg", {Word::CodePage}},
            {"ansi", {Word::CharacterSet, 1252}},
            {"mac", {Word::CharacterSet, 10000}},
            {"pc", {Word::CharacterSet, 437}},
            {"pca", {Word::CharacterSet, 850}},
            {"fcharset", {Word::FontCharset}},
            {"cpg", {Word::FontCodePage}},
            {"ftech", {Word::TechnicalFont}},
            {"bin", {Word::Binary}},
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColorTable}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"emdash", {Word::Char, 0x2014}},
            {"endash", {Word::Char, 0x2013}},
            {"bullet", {Word::Char, 0x2022}},
            {"lquote", {Word::Char, 0x2018}},
            {"rquote", {Word::Char, 0x2019}},
            {"ldblquote", {Word::Char, 0x201C}},
            {"rdblquote", {Word::Char, 0x201D}},
            {"emspace", {Word::Char, 0x2003}},
            {"enspace", {Word::Char, 0x2002}},
            // Destinations whose content is not text of the document.
            {"info", {Word::SkipDestination}},
            {"stylesheet", {Word::SkipDestination}},
            {"pict", {Word::SkipDestination}},
            {"object", {Word::SkipDestination}},
            {"header", {Word::SkipDestination}},
            {"headerl", {Word::SkipDestination}},
            {"headerr", {Word::SkipDestination}},
            {"headerf", {Word::SkipDestination}},
            {"footer", {Word::SkipDestination}},
            {"footerl", {Word::SkipDestination}},
            {"footerr", {Word::SkipDestination}},
            {"footerf", {Word::SkipDestination}},
            {"footnote", {Word::Footnote}},
            {"ftnalt", {Word::Endnote}},
            {"ftnnar", {Word::FootnoteFormat, 0}},
            {"ftnnruc", {Word::FootnoteFormat, 1}},
            {"ftnnrlc", {Word::FootnoteFormat, 2}},
            {"ftnnauc", {Word::FootnoteFormat, 3}},
            {"ftnnalc", {Word::FootnoteFormat, 4}},
            {"aftnnar", {Word::EndnoteFormat, 0}},
            {"aftnnruc", {Word::EndnoteFormat, 1}},
            {"aftnnrlc", {Word::EndnoteFormat, 2}},
            {"aftnnauc", {Word::EndnoteFormat, 3}},
            {"aftnnalc", {Word::EndnoteFormat, 4}},
            {"field", {Word::Field}},
            {"fldinst", {Word::FieldInstruction}},
            {"listtable", {Word::ListTable}},
            {"listoverridetable", {Word::ListOverrideTable}},
            {"list", {Word::List}},
            {"listlevel", {Word::ListLevel}},
            {"levelnfc", {Word::LevelNumberFormat}},
            {"levelnfcn", {Word::LevelNumberFormat}},
            {"levelstartat", {Word::LevelStart}},
            {"levelfollow", {Word::LevelFollow}},
            {"leveltext", {Word::LevelText}},
            {"levelnumbers", {Word::SkipDestination}},
            {"listname", {Word::SkipDestination}},
            {"listpicture", {Word::SkipDestination}},
            {"listid", {Word::ListId}},
            {"listoverride", {Word::ListOverride}},
            {"ls", {Word::ListOverrideNumber}},
            {"lfolevel", {Word::OverrideLevel}},
            {"listoverridestartat", {Word::OverrideStart}},
            {"ilvl", {Word::ParagraphListLevel}},
            {"pard", {Word::ParagraphDefaults}},
            {"listtext", {Word::ListFallback}},
            {"pntext", {Word::ListFallback}},
            {"revtbl", {Word::SkipDestination}},
            {"rsidtbl", {Word::SkipDestination}},
            {"filetbl", {Word::SkipDestination}},
            {"xmlnstbl", {Word::SkipDestination}},
            {"themedata", {Word::SkipDestination}},
            {"colorschememapping", {Word::SkipDestination}},
            {"datastore", {Word::SkipDestination}},
            {"latentstyles", {Word::SkipDestination}},
            {"pgdsctbl", {Word::SkipDestination}},
            {"nonshppict", {Word::SkipDestination}},
            {"private", {Word::SkipDestination}},
            {"annotation", {Word::SkipDestination}},
            {"xe", {Word::SkipDestination}},
            {"tc", {Word::SkipDestination}},
            {"userprops", {Word::SkipDestination}},
            {"docvar", {Word::SkipDestination}},
            {"nonesttables", {Word::SkipDestination}},
    };
    return table;
}

// The code page of a font's character set, as Windows maps them; 0 for the document's own.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 2:
        return symbolCodePage;
    // The Macintosh's: Roman, Japanese, Korean, simplified and traditional Chinese, Hebrew, Arabic,
    // Greek, Turkish, Thai, Central European, Cyrillic.
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}

// The Macintosh's pages by the names ICU gives them, and what stands in where an ICU has not
// got one: it has few. Those of East Asia fall back on the pages they extend, which read their
// double-byte characters alike, Ukrainian on the Cyrillic that took in its letters; the others
// on the Windows name, which an ICU may know them by.
struct MacintoshPage
{
    int number;
    const char *name;
    const char *fallback;
};

constexpr MacintoshPage macintoshPages[] = {
        {10000, "macintosh", nullptr},
        {10001, "x-mac-japanese", "Shift_JIS"},
        {10002, "x-mac-chinesetrad", "Big5"},
        {10003, "x-mac-korean", "EUC-KR"},
        {10004, "x-mac-arabic", nullptr},
        {10005, "x-mac-hebrew", nullptr},
        {10006, "x-mac-greek", nullptr},
        {10007, "x-mac-cyrillic", nullptr},
        {10008, "x-mac-chinesesimp", "GB2312"},
        {10010, "x-mac-romanian", nullptr},
        {10017, "x-mac-ukrainian", "x-mac-cyrillic"},
        {10021, "x-mac-thai", nullptr},
        {10029, "x-mac-centraleurroman", nullptr},
        {10079, "x-mac-icelandic", nullptr},
        {10081, "x-mac-turkish", nullptr},
        {10082, "x-mac-croatian", nullptr},
};

// The names Qt's converters may know a code page by, the best first.
QList<QByteArray> converterNames(int codePage)
{
    const QByteArray windows = "windows-" + QByteArray::number(codePage);
    for (const MacintoshPage &page : macintoshPages) {
        if (page.number == codePage)
            return {page.name, page.fallback ? QByteArray(page.fallback) : windows};
    }
    if (codePage >= 437 && codePage <= 869)
        return {"IBM" + QByteArray::number(codePage)};
    return {windows};
}

bool isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950
            || codePage == 10001 || codePage == 10002 || codePage == 10003 || codePage == 10008;
}

// The single bytes the Macintosh's Japanese and Chinese pages have where the Windows pages they
// fall back on have none, or others; 0 for the others.
char16_t macintoshSingleByte(int codePage, unsigned char byte)
{
    if (codePage != 10001 && codePage != 10002 && codePage != 10008)
        return 0;
    switch (byte) {
    case 0x80:
        return codePage == 10008 ? u'\u00FC' : u'\\';
    case 0xA0:
        return 0x00A0;
    case 0xFD:
        return 0x00A9;
    case 0xFE:
        return 0x2122;
    case 0xFF:
        return 0x2026;
    default:
        return 0;
    }
}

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

// A byte the font leaves empty, or a control character, keeps its Windows-1252 character.
char16_t symbolCharacter(unsigned char byte)
{
    const char16_t drawn = byte >= 0x20 ? symbolFont[byte - 0x20] : 0;
    return drawn != 0 ? drawn : windows1252Character(byte);
}

bool isSymbolFont(const QString &name)
{
    return name.compare(u"Symbol"_qs, Qt::CaseInsensitive) == 0;
}

// Han, kana, Hangul and their punctuation and full-width forms: the characters East Asian
// fonts draw. (The supplementary ideographs keep the run's format: a surrogate pair is not
// split between runs.)
bool isEastAsian(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF)
            || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7AF)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFFEF);
}

// Windows names a font in another script by its family and a suffix ("Arial Cyr", "Times New
// Roman CE"): the font drawn is the family's.
QString fontFamily(const QString &name)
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
char16_t wingdingsCharacter(unsigned char byte)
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
char16_t bulletCharacter(unsigned char byte)
{
    const char16_t wingdings = wingdingsCharacter(byte);
    if (wingdings != windows1252Character(byte))
        return wingdings;
    return byte >= 0xA0 && byte <= 0xBF ? symbolCharacter(byte) : windows1252Character(byte);
}

// A code page the document's bytes are read in: a table of the upper half, the single bytes of a
// double-byte one included, and a decoder for its pairs. UTF-8 has neither: its bytes go through
// a stream of their own.
struct CodePage
{
    explicit CodePage(int number);

    bool isLeadByte(unsigned char byte) const;
    char16_t pair(unsigned char lead, unsigned char trail);
    bool isMultiByte() const { return doubleByte || utf8; }
    char16_t character(unsigned char byte) const;

    int number;
    bool doubleByte = false;
    bool utf8 = false;
    bool symbol = false; // its ASCII letters draw signs too
    std::array<char16_t, 128> high{};
    QStringDecoder decoder;

private:
    char16_t decode(QByteArrayView bytes);
};

CodePage::CodePage(int codePage)
    : number(codePage),
      doubleByte(isDoubleByte(codePage)),
      utf8(codePage == 65001),
      symbol(codePage == symbolCodePage)
{
    const QList<QByteArray> names
            = codePage == 1252 || symbol || utf8 ? QList<QByteArray>() : converterNames(codePage);
    bool fallback = false; // a page close to this one reads its bytes
    for (const QByteArray &name : names) {
        decoder = QStringDecoder(name.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid())
            break;
        fallback = true;
    }
    // Without a decoder, the pages Qt does not know read as Windows-1252.
    if (!decoder.isValid())
        doubleByte = false;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        char16_t c = symbol ? symbolCharacter(b) : windows1252Character(b);
        if (utf8) {
            c = QChar::ReplacementCharacter; // a byte alone is no character
        } else if (const char16_t mac = fallback ? macintoshSingleByte(codePage, b) : 0) {
            c = mac;
        } else if (decoder.isValid() && !isLeadByte(b)) {
            const char bytes[1] = {char(byte)};
            const char16_t decoded = decode(QByteArrayView(bytes, 1));
            // A double-byte page's bytes that are no character keep their Windows-1252 one.
            if (decoded != QChar::ReplacementCharacter || !doubleByte)
                c = decoded;
        }
        high[size_t(byte - 0x80)] = c;
    }
}

// What a byte that is a character by itself reads as in text.
char16_t CodePage::character(unsigned char byte) const
{
    if (byte >= 0x80)
        return high[byte - 0x80];
    return symbol ? symbolCharacter(byte) : char16_t(byte);
}

bool CodePage::isLeadByte(unsigned char byte) const
{
    if (!doubleByte)
        return false;
    switch (number) {
    case 932:
    case 10001:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 10002:
    case 10008:
        return byte >= 0xA1 && byte <= 0xFC;
    case 10003:
        return byte >= 0xA1 && byte <= 0xFE;
    default:
        return byte >= 0x81 && byte <= 0xFE;
    }
}

char16_t CodePage::pair(unsigned char lead, unsigned char trail)
{
    const char bytes[2] = {char(lead), char(trail)};
    return decode(QByteArrayView(bytes, 2));
}

// One character, or U+FFFD. ICU gives U+001A for bytes it has nothing for: that substitute is no
// character either.
char16_t CodePage::decode(QByteArrayView bytes)
{
    QChar out[4];
    const QChar *end = decoder.appendToBuffer(out, bytes);
    return end - out == 1 && out[0] != u'\x1A' ? out[0].unicode() : char16_t(0xFFFD);
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A paragraph's \pn: a bullet, or a number of its level with text before and after it.
struct LegacyNumbering
{
    bool bullet = false;
    int level = 0; // 0 for the body level
    int format = 0; // as \levelnfc
    int start = 1;
    int font = -1;
    QString before; // as read, bytes as code points: the font says what they draw
    QString after;
};

class Reader
{
public:
    Reader(const char *data, qint64 size, RtfDocument *document)
        : m_data(reinterpret_cast<const unsigned char *>(data)), m_size(size), m_document(document)
    {
    }

    bool read(QString *error);

private:
    bool fail(const QString &reason)
    {
        m_error = reason;
        return false;
    }
    Group &group() { return m_groups.back(); }

    bool step();
    bool endGroup();
    bool readControl();
    bool readControlWord();
    bool readControlSymbol();
    bool controlWord(std::string_view word, bool hasParameter, int parameter);
    RtfCharFormat defaultFormat() const;
    void endRow(bool nested);
    void setDocumentCodePage(int number);
    void flushCells();
    void endField();
    void beginTextBox();
    void breakForTextBox();
    void textWord(Word word, bool hasParameter, int parameter, char16_t character);
    void tableText(char16_t c);
    void character(char16_t c);
    void byteCharacter(unsigned char byte);
    void utf8Byte(unsigned char byte);
    char16_t fontCharacter(char16_t c);
    void closeByteSequence();
    void paragraph();
    void numberParagraph();
    enum class RunKind { Text, Label, CellEnds };
    void appendRun(const QString &text, const RtfCharFormat &format, RunKind kind = RunKind::Text);
    void appendCharacter(char16_t c);
    void setEastAsian(Word word, bool hasParameter, int parameter);
    QString &openRun(const RtfCharFormat &format, RunKind kind);
    static QString &openRun(std::vector<RtfRun> &runs, const RtfCharFormat &format, RunKind kind);
    void beginText();
    void endCellParagraph();
    bool takesPlainText();
    void skipText();
    void appendPlainText();
    QString labelText(const RtfLists::Label &label);
    void listWord(Word word, int parameter);
    void legacyWord(Word word, int parameter, char16_t value);
    QString legacyLabel();

    const unsigned char *m_data;
    qint64 m_size;
    qint64 m_position = 0;
    RtfDocument *m_document;
    CodePage &codePage(int number);
    CodePage &activeCodePage();
    CodePage &fontCodePage(int font);

    std::unordered_map<int, std::unique_ptr<CodePage>> m_codePages;
    int m_documentCodePage = 1252;
    std::unordered_map<int, int> m_fontCodePages; // by font: 0 for the document's
    int m_leadByte = -1; // the first byte of a double-byte character, until its second
    Utf8Stream m_utf8; // the bytes of a UTF-8 page's character, until its last
    char16_t m_highSurrogate = 0; // the first half of a pair of \u, until its second
    int m_cachedFont = -2; // the font whose page activeCodePage last found
    CodePage *m_cachedPage = nullptr;
    std::vector<Group> m_groups;
    bool m_finished = false;
    int m_pendingSkip = 0;
    int m_defaultFont = -1;
    // Notes are counted apart, each in its own format; a mark is written as a footnote's until
    // the note after it says it is an endnote's.
    struct NoteMark
    {
        size_t paragraph = 0;
        size_t run = 0;
        qsizetype offset = 0;
        qsizetype length = 0;
    };
    void markNote();
    void markEndnote();
    int m_footnotes = 0;
    int m_endnotes = 0;
    int m_footnoteFormat = 0;
    int m_endnoteFormat = 0;
    std::optional<NoteMark> m_lastMark; // until its note begins
    std::optional<NoteMark> m_noteMark; // the mark of the note being read
    int m_pendingCells = 0; // cells ended since the last text of the row
    int m_pendingNestedCells = 0; // and of a nested table's row
    bool hasPendingCells() const { return m_pendingCells > 0 || m_pendingNestedCells > 0; }
    std::vector<Field> m_fields; // being read, innermost last
    quint64 m_characters = 0; // of text kept so far
    int m_fontIndex = 0;
    QString m_fontName;
    bool m_technicalFont = false; // the font being defined is of the \ftech family
    RtfColor m_color;
    RtfLists m_lists;
    std::optional<LegacyNumbering> m_legacyNumbering; // of the paragraph, until \pard
    int m_legacyCount = 0;
    int m_legacyLevelBefore = -1; // of the paragraph before, -1 where it had no \pn number
    std::vector<RtfRun> m_listFallback; // of the paragraph being read, until its label is known
    bool m_paragraphNumbered = false; // its label, or its fallback, is in place
    QString m_error;
};

// What word processors start a document with: \rtf1, and also \rtf0, or \rtf with no version
// before the next word or text.
bool hasRtfHeader(QByteArrayView bytes)
{
    if (!bytes.startsWith("{\\rtf"))
        return false;
    const QByteArrayView rest = bytes.sliced(5);
    if (rest.isEmpty())
        return true;
    const auto first = static_cast<unsigned char>(rest[0]);
    if (isDigit(first))
        return (first == '0' || first == '1')
                && (rest.size() == 1 || !isDigit(static_cast<unsigned char>(rest[1])));
    return !isLetter(first);
}

bool Reader::read(QString *error)
{
    if (!hasRtfHeader(QByteArrayView(m_data, m_size))) {
        *error = QStringLiteral("Ce n'est pas du texte enrichi");
        return false;
    }
    while (m_position < m_size) {
        if (!step()) {
            *error = m_error;
            return false;
        }
    }
    // A file cut short is read as far as it goes, as word processors read it: its groups end
    // with it.
    while (!m_groups.empty())
        endGroup();
    return true;
}

bool Reader::step()
{
    if (m_finished) { // what comes after the document's group is not the document's
        m_position = m_size;
        return true;
    }
    const unsigned char c = m_data[m_position++];
    switch (c) {
    case '{':
        closeByteSequence();
        m_leadByte = -1;
        if (m_groups.size() >= maxDepth)
            return fail(QStringLiteral("Groupes imbriqués sur plus de %1 niveaux").arg(maxDepth));
        if (m_groups.empty()) {
            m_groups.emplace_back();
            group().format = defaultFormat();
        } else {
            m_groups.push_back(group());
            group().atStart = true;
        }
        m_pendingSkip = 0;
        return true;
    case '}':
        return endGroup();
    case '\\':
        return readControl();
    case '\r':
    case '\n':
        return true;
    default:
        if (!m_groups.empty()) {
            group().atStart = false;
            if (((c >= 0x20 && c < 0x7F) || (c >= 0x80 && !activeCodePage().isMultiByte()))
                && takesPlainText()) {
                appendPlainText();
                return true;
            }
            if (group().destination == Destination::Skip && m_leadByte < 0
                && !activeCodePage().doubleByte) {
                skipText(); // a picture's hex digits, most often
                return true;
            }
            byteCharacter(c);
        }
        return true;
    }
}

// The bytes of a skipped destination up to the next that means more than itself: read one by
// one, they would stand for nothing.
void Reader::skipText()
{
    while (m_position < m_size) {
        const unsigned char c = m_data[m_position];
        if (c == '\\' || c == '{' || c == '}')
            break;
        ++m_position;
    }
}

bool Reader::endGroup()
{
    m_leadByte = -1;
    if (m_groups.empty())
        return fail(QStringLiteral("Accolade fermante sans groupe ouvert"));
    closeByteSequence();
    // A field ends with its group; one named twice in a group ends there too.
    while (!m_fields.empty() && m_fields.back().depth >= m_groups.size())
        endField();
    const bool endsTextBox = group().inTextBox
            && (m_groups.size() < 2 || !m_groups[m_groups.size() - 2].inTextBox);
    m_groups.pop_back();
    if (endsTextBox && !m_groups.empty())
        breakForTextBox();
    m_pendingSkip = 0;
    m_finished = m_groups.empty();
    return true;
}

bool Reader::readControl()
{
    if (m_position >= m_size)
        return true; // cut short: the file ends with it
    // A UTF-8 character is its \' bytes in a row: anything else ends it.
    if (m_data[m_position] != '\'')
        closeByteSequence();
    return isLetter(m_data[m_position]) ? readControlWord() : readControlSymbol();
}

bool Reader::readControlWord()
{
    const qint64 start = m_position;
    while (m_position < m_size && isLetter(m_data[m_position])) {
        if (m_position - start == maxWordLength)
            return fail(QStringLiteral("Mot de contrôle de plus de %1 lettres").arg(maxWordLength));
        ++m_position;
    }
    const std::string_view word(reinterpret_cast<const char *>(m_data + start),
                                size_t(m_position - start));
    bool negative = false;
    if (m_position + 1 < m_size && m_data[m_position] == '-' && isDigit(m_data[m_position + 1])) {
        negative = true;
        ++m_position;
    }
    bool hasParameter = false;
    int parameter = 0;
    while (m_position < m_size && isDigit(m_data[m_position])) {
        hasParameter = true;
        const int digit = m_data[m_position++] - '0';
        parameter = parameter > (parameterLimit - digit) / 10 ? parameterLimit
                                                              : parameter * 10 + digit;
    }
    if (negative)
        parameter = -parameter;
    if (m_position < m_size && m_data[m_position] == ' ')
        ++m_position;
    return controlWord(word, hasParameter, parameter);
}

bool Reader::readControlSymbol()
{
    const unsigned char symbol = m_data[m_position++];
    if (m_groups.empty())
        return true;
    const bool atStart = std::exchange(group().atStart, false);
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        byteCharacter(symbol);
        return true;
    case '~':
        character(0x00A0);
        return true;
    case '-':
        character(0x00AD);
        return true;
    case '_':
        character(0x2011);
        return true;
    case '*':
        // Some writers put \* before a style's number in the middle of text: it marks nothing.
        if (!atStart)
            return true;
        group().beforeStar = group().destination;
        group().destination = Destination::Skip;
        group().afterStar = true;
        return true;
    case '\'': {
        if (m_position + 2 > m_size) {
            m_position = m_size; // cut short
            return true;
        }
        const int high = hexValue(m_data[m_position]);
        const int low = hexValue(m_data[m_position + 1]);
        m_position += 2;
        if (high < 0 || low < 0) {
            // As word processors read it: its two characters are taken, and stand for nothing
            // but a byte of a \u's fallback.
            if (m_pendingSkip > 0 && group().destination == Destination::Text)
                --m_pendingSkip;
            return true;
        }
        byteCharacter(static_cast<unsigned char>(high * 16 + low));
        return true;
    }
    case '\r':
    case '\n':
        if (group().destination == Destination::Text && m_pendingSkip == 0)
            paragraph();
        return true;
    default:
        return true;
    }
}

bool Reader::controlWord(std::string_view word, bool hasParameter, int parameter)
{
    const auto found = words().find(word);
    if (found != words().end() && found->second.word == Word::Binary) {
        if (parameter < 0 || parameter > m_size - m_position)
            return fail(QStringLiteral("Données \\bin de longueur invalide (%1)").arg(parameter));
        m_position += parameter;
        return true;
    }
    if (m_groups.empty())
        return true;
    const bool afterStar = std::exchange(group().afterStar, false);
    group().atStart = false;
    if (found == words().end())
        return true;
    const WordInfo &info = found->second;
    switch (info.word) {
    case Word::FontTable:
        group().destination = Destination::FontTable;
        return true;
    case Word::ColorTable:
        group().destination = Destination::ColorTable;
        m_color = RtfColor();
        return true;
    case Word::SkipDestination:
        group().destination = Destination::Skip;
        group().inShape = false;
        return true;
    case Word::CodePage:
        if (hasParameter && parameter > 0)
            setDocumentCodePage(parameter);
        return true;
    case Word::CharacterSet:
        setDocumentCodePage(info.value);
        return true;
    case Word::DefaultFont:
        m_defaultFont = qMax(0, parameter);
        group().format.font = m_defaultFont;
        return true;
    case Word::UnicodePair:
        // The ANSI text of \upr is for readers that do not know \ud.
        group().inUpr = true;
        group().uprDestination = group().destination;
        group().destination = Destination::Skip;
        return true;
    case Word::UnicodeAlternative:
        if (group().inUpr)
            group().destination = group().uprDestination;
        group().inUpr = false;
        return true;
    case Word::Field:
        if (group().destination == Destination::Text)
            m_fields.push_back({m_groups.size(), m_characters, QString()});
        return true;
    case Word::FieldInstruction:
        // A field nested in an instruction gives it its result, not its own instruction.
        group().destination = m_fields.empty()
                        || (afterStar ? group().beforeStar : group().destination)
                                != Destination::Text
                ? Destination::Skip
                : Destination::FieldInstruction;
        return true;
    case Word::ListTable:
    case Word::ListOverrideTable:
        group().destination = Destination::ListTable;
        m_lists.setInOverrideTable(info.word == Word::ListOverrideTable);
        return true;
    case Word::ListFallback:
        group().listFallback = group().destination == Destination::Text;
        return true;
    case Word::LegacyNumbering:
        if (afterStar && group().beforeStar == Destination::Text) {
            group().destination = Destination::LegacyNumbering;
            m_legacyNumbering = LegacyNumbering();
        }
        return true;
    case Word::Footnote:
        // The note's own text is not the document's.
        group().destination = Destination::Skip;
        group().inNote = true;
        m_noteMark = std::exchange(m_lastMark, std::nullopt);
        return true;
    case Word::Endnote:
        if (group().inNote)
            markEndnote();
        return true;
    case Word::FootnoteFormat:
        m_footnoteFormat = info.value;
        return true;
    case Word::EndnoteFormat:
        m_endnoteFormat = info.value;
        return true;
    case Word::NestedTableProperties:
        // Ignorable for a reader without nested tables, but it holds the nested row's end.
    case Word::FieldResult:
        // Some writers mark the result ignorable too; it is the text the field shows.
        if (afterStar)
            group().destination = group().beforeStar;
        return true;
    case Word::ShapeInstruction:
        if ((afterStar ? group().beforeStar : group().destination) == Destination::Text) {
            group().destination = Destination::Skip;
            group().inShape = true;
        }
        return true;
    case Word::ShapeText:
        if (group().inShape)
            beginTextBox();
        return true;
    default:
        break;
    }
    switch (group().destination) {
    case Destination::Text:
        textWord(info.word, hasParameter, parameter, info.value);
        break;
    case Destination::FontTable:
        if (info.word == Word::Font) {
            m_fontIndex = qMax(0, parameter);
            m_fontName.clear();
            m_technicalFont = false;
            m_leadByte = -1;
        } else if (info.word == Word::TechnicalFont) {
            m_technicalFont = true;
        } else if (info.word == Word::FontCharset) {
            m_fontCodePages[m_fontIndex] = charsetCodePage(parameter);
            m_cachedFont = -2;
        } else if (info.word == Word::FontCodePage && parameter > 0) {
            m_fontCodePages[m_fontIndex] = parameter;
            m_cachedFont = -2;
        }
        break;
    case Destination::ColorTable: {
        int *component = info.word == Word::Red ? &m_color.red
                : info.word == Word::Green      ? &m_color.green
                : info.word == Word::Blue       ? &m_color.blue
                                                : nullptr;
        if (component) {
            *component = qBound(0, parameter, 255);
            m_color.automatic = false;
        }
        break;
    }
    case Destination::ListTable:
        listWord(info.word, parameter);
        break;
    case Destination::LegacyNumbering:
        legacyWord(info.word, parameter, info.value);
        break;
    case Destination::LegacyNumberBefore:
    case Destination::LegacyNumberAfter:
        if (info.word == Word::Unicode || info.word == Word::UnicodeSkip || info.word == Word::Char)
            textWord(info.word, hasParameter, parameter, info.value);
        break;
    case Destination::LevelText:
        if (info.word == Word::Unicode || info.word == Word::UnicodeSkip)
            textWord(info.word, hasParameter, parameter, info.value);
        break;
    case Destination::FieldInstruction:
    case Destination::Skip:
        break;
    }
    return true;
}

void Reader::textWord(Word word, bool hasParameter, int parameter, char16_t c)
{
    if (m_pendingSkip > 0 && word != Word::UnicodeSkip) {
        --m_pendingSkip; // a control word stands for one character of the fallback
        return;
    }
    RtfCharFormat &format = group().format;
    const bool on = !hasParameter || parameter != 0;
    switch (word) {
    case Word::Bold:
        format.bold = on;
        break;
    case Word::Italic:
        format.italic = on;
        break;
    case Word::Underline:
        format.underline = on;
        break;
    case Word::UnderlineNone:
        format.underline = false;
        break;
    case Word::Strike:
        format.strike = on;
        break;
    case Word::Hidden:
        format.hidden = on;
        break;
    case Word::Plain:
        format = defaultFormat();
        group().eastAsianFormat = EastAsianFormat();
        break;
    case Word::EastAsianText:
    case Word::OtherScriptText:
        group().eastAsian = word == Word::EastAsianText;
        break;
    case Word::AssociatedBold:
    case Word::AssociatedItalic:
    case Word::AssociatedFont:
    case Word::AssociatedFontSize:
        if (group().eastAsian)
            setEastAsian(word, hasParameter, parameter);
        break;
    case Word::FootnoteMark:
        markNote();
        break;
    case Word::Cell:
        // A tab before the next cell's text: the row's last cell is followed by none.
        endCellParagraph();
        ++m_pendingCells;
        break;
    case Word::NestedCell:
        endCellParagraph();
        ++m_pendingNestedCells;
        break;
    case Word::Row:
        endRow(false);
        break;
    case Word::NestedRow:
        endRow(true);
        break;
    case Word::InTable:
        group().inTable = true;
        break;
    case Word::Font:
        format.font = qMax(0, parameter);
        break;
    case Word::FontSize:
        if (parameter >= 0)
            format.halfPoints = qMin(parameter, maxHalfPoints);
        break;
    case Word::Color:
        format.color = qMax(0, parameter);
        break;
    case Word::Highlight:
        format.highlight = qMax(0, parameter);
        break;
    case Word::Par:
        paragraph();
        break;
    case Word::ListOverrideNumber:
        group().listOverride = qMax(0, parameter);
        break;
    case Word::ParagraphListLevel:
        group().listLevel = qBound(0, parameter, RtfLists::levelCount - 1);
        break;
    case Word::ParagraphDefaults:
        m_legacyNumbering.reset();
        group().listOverride = 0;
        group().listLevel = 0;
        group().inTable = false;
        break;
    case Word::Line:
        character(0x2028);
        break;
    case Word::PageBreak:
        // A view has no pages: a break inside a paragraph is a line break, one between
        // paragraphs nothing.
        if (!m_document->paragraphs.back().runs.empty())
            character(0x2028);
        break;
    case Word::Tab:
        character(u'\t');
        break;
    case Word::Char:
        character(c);
        break;
    case Word::Unicode: {
        const int value = parameter < 0 ? parameter + 65536 : parameter;
        if (value >= 0 && value <= 0xFFFF)
            character(fontCharacter(char16_t(value)));
        m_pendingSkip = group().unicodeSkip;
        break;
    }
    case Word::UnicodeSkip:
        if (parameter >= 0)
            group().unicodeSkip = qMin(parameter, maxUnicodeSkip);
        break;
    default:
        break;
    }
}

void Reader::setDocumentCodePage(int number)
{
    m_documentCodePage = number;
    m_cachedFont = -2;
}

CodePage &Reader::codePage(int number)
{
    auto found = m_codePages.find(number);
    if (found != m_codePages.end())
        return *found->second;
    // A document naming page after page gets no more tables than a real one needs.
    if (m_codePages.size() >= maxCodePages && number != 1252)
        return codePage(1252);
    return *m_codePages.emplace(number, std::make_unique<CodePage>(number)).first->second;
}

// The page of the font being defined in the font table, or of the text's font; else the
// document's.
CodePage &Reader::activeCodePage()
{
    return fontCodePage(group().destination == Destination::FontTable ? m_fontIndex
                                                                      : group().format.font);
}

CodePage &Reader::fontCodePage(int font)
{
    if (font != m_cachedFont || !m_cachedPage) {
        const auto found = m_fontCodePages.find(font);
        const int number = found != m_fontCodePages.end() && found->second != 0
                ? found->second
                : m_documentCodePage;
        m_cachedPage = &codePage(number);
        m_cachedFont = font;
    }
    return *m_cachedPage;
}

// The destinations where a \u's fallback stands: the text and the labels of lists.
bool readsFallback(Destination destination)
{
    return destination == Destination::Text || destination == Destination::LevelText
            || destination == Destination::LegacyNumberBefore
            || destination == Destination::LegacyNumberAfter;
}

void Reader::byteCharacter(unsigned char byte)
{
    if (m_pendingSkip > 0 && readsFallback(group().destination)) {
        // \uc counts the bytes of the fallback: a double-byte character is two.
        --m_pendingSkip;
        m_leadByte = -1;
        m_utf8.close();
        return;
    }
    if (group().destination == Destination::LegacyNumberBefore
        || group().destination == Destination::LegacyNumberAfter) {
        character(byte); // the bytes of the numbering's font, read with it
        return;
    }
    if (group().destination == Destination::LevelText) {
        // Its length and its numbers' places are bytes below 0x20; its other bytes are read in
        // the level's font, which comes after it.
        m_lists.appendLevelText(byte);
        return;
    }
    if (m_leadByte >= 0) {
        // The second byte of a double-byte character, whatever its value.
        const auto lead = static_cast<unsigned char>(std::exchange(m_leadByte, -1));
        CodePage &page = activeCodePage();
        character(page.doubleByte ? page.pair(lead, byte) : char16_t(0xFFFD));
        return;
    }
    CodePage &page = activeCodePage();
    if (page.utf8) {
        utf8Byte(byte);
    } else if (byte < 0x80) {
        // The Symbol font's letters are signs in text; its name and a field's instruction
        // are letters.
        if (byte >= 0x20 || byte == '\t')
            character(group().destination == Destination::Text ? page.character(byte)
                                                               : char16_t(byte));
    } else if (page.isLeadByte(byte)) {
        m_leadByte = byte;
    } else {
        character(page.character(byte));
    }
}

// Writers give the Symbol font's signs as the private-use characters U+F020..U+F0FF too, where
// its table puts them.
char16_t Reader::fontCharacter(char16_t c)
{
    if (c < 0xF020 || c > 0xF0FF || group().destination != Destination::Text
        || !activeCodePage().symbol)
        return c;
    return symbolCharacter(static_cast<unsigned char>(c & 0xFF));
}

void Reader::utf8Byte(unsigned char byte)
{
    char32_t read[2];
    const int count = m_utf8.put(byte, read);
    for (int i = 0; i < count; ++i) {
        if (read[i] >= 0x10000) {
            character(QChar::highSurrogate(read[i]));
            character(QChar::lowSurrogate(read[i]));
        } else if (read[i] >= 0x20 || read[i] == u'\t') {
            character(char16_t(read[i]));
        }
    }
}

// A UTF-8 character left open where something else comes is a broken one.
void Reader::closeByteSequence()
{
    if (m_utf8.close())
        character(QChar::ReplacementCharacter);
}

void Reader::character(char16_t c)
{
    if (m_pendingSkip > 0 && readsFallback(group().destination)) {
        --m_pendingSkip;
        return;
    }
    switch (group().destination) {
    case Destination::Text:
        if (group().format.hidden)
            return;
        if (group().listFallback) {
            openRun(m_listFallback, group().format, RunKind::Text).append(QChar(c));
            return;
        }
        beginText();
        break;
    case Destination::LevelText:
        m_lists.appendLevelText(c);
        return;
    case Destination::LegacyNumberBefore:
    case Destination::LegacyNumberAfter:
        if (m_legacyNumbering) {
            QString &text = group().destination == Destination::LegacyNumberBefore
                    ? m_legacyNumbering->before
                    : m_legacyNumbering->after;
            if (text.size() < 32)
                text.append(QChar(c));
        }
        return;
    case Destination::LegacyNumbering:
    case Destination::ListTable:
        return;
    case Destination::FontTable:
    case Destination::ColorTable:
        tableText(c);
        return;
    case Destination::FieldInstruction:
        if (m_fields.back().instruction.size() < maxInstructionLength)
            m_fields.back().instruction.append(QChar(c));
        return;
    case Destination::Skip:
        return;
    }
    // A surrogate is kept only as half of a pair: one alone is no character.
    if (QChar::isHighSurrogate(c)) {
        if (std::exchange(m_highSurrogate, c))
            appendCharacter(QChar::ReplacementCharacter);
        return;
    }
    if (const char16_t high = std::exchange(m_highSurrogate, 0)) {
        appendCharacter(QChar::isLowSurrogate(c) ? high : char16_t(QChar::ReplacementCharacter));
    } else if (QChar::isLowSurrogate(c)) {
        c = QChar::ReplacementCharacter;
    }
    appendCharacter(c);
}

// Whether text now goes straight into the paragraph, character for character: most of a
// document's bytes, read a run at a time.
bool Reader::takesPlainText()
{
    const Group &g = group();
    return g.destination == Destination::Text && m_pendingSkip == 0 && m_leadByte < 0
            && !m_utf8.isOpen() && m_highSurrogate == 0 && !g.format.hidden && !g.listFallback
            && !hasPendingCells() && m_paragraphNumbered;
}

// The text bytes from the one just read, up to the next that means more than itself: printable
// ASCII, and the upper half of a single-byte code page.
void Reader::appendPlainText()
{
    const qint64 start = m_position - 1;
    qint64 end = start;
    const CodePage &page = activeCodePage();
    bool mapped = page.symbol; // some byte does not read as its Latin-1 character
    for (; end < m_size; ++end) {
        const unsigned char c = m_data[end];
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F || c == '\\' || c == '{' || c == '}')
                break;
            continue;
        }
        // An East Asian character may take a format of its own: it goes the long way.
        if (page.isMultiByte()
            || (!group().eastAsianFormat.isEmpty() && isEastAsian(page.high[c - 0x80])))
            break;
        mapped = true;
    }
    if (end == start) { // the byte read goes the long way itself
        byteCharacter(m_data[start]);
        return;
    }
    m_position = end;
    QString &run = openRun(group().format, RunKind::Text);
    if (!mapped) {
        run.append(QLatin1StringView(reinterpret_cast<const char *>(m_data + start), end - start));
    } else {
        const qsizetype at = run.size();
        run.resize(at + qsizetype(end - start));
        QChar *out = run.data() + at;
        for (qint64 i = start; i < end; ++i)
            *out++ = QChar(page.character(m_data[i]));
    }
    m_characters += quint64(end - start);
}

void Reader::appendCharacter(char16_t c)
{
    const EastAsianFormat &eastAsian = group().eastAsianFormat;
    if (eastAsian.isEmpty() || !isEastAsian(c)) {
        openRun(group().format, RunKind::Text).append(QChar(c));
    } else {
        RtfCharFormat format = group().format;
        format.bold = eastAsian.bold.value_or(format.bold);
        format.italic = eastAsian.italic.value_or(format.italic);
        format.font = eastAsian.font >= 0 ? eastAsian.font : format.font;
        format.halfPoints = eastAsian.halfPoints > 0 ? eastAsian.halfPoints : format.halfPoints;
        openRun(format, RunKind::Text).append(QChar(c));
    }
    ++m_characters;
}

void Reader::setEastAsian(Word word, bool hasParameter, int parameter)
{
    EastAsianFormat &format = group().eastAsianFormat;
    const bool on = !hasParameter || parameter != 0;
    if (word == Word::AssociatedBold)
        format.bold = on;
    else if (word == Word::AssociatedItalic)
        format.italic = on;
    else if (word == Word::AssociatedFont)
        format.font = qMax(0, parameter);
    else if (parameter > 0)
        format.halfPoints = qMin(parameter, maxHalfPoints);
}

void Reader::appendRun(const QString &text, const RtfCharFormat &format, RunKind kind)
{
    openRun(format, kind) += text;
    m_characters += quint64(text.size());
}

// The text of the last run (of the paragraph, or of those given), or of a new one where that one
// is of another format or kind.
QString &Reader::openRun(const RtfCharFormat &format, RunKind kind)
{
    return openRun(m_document->paragraphs.back().runs, format, kind);
}

QString &Reader::openRun(std::vector<RtfRun> &runs, const RtfCharFormat &format, RunKind kind)
{
    const bool label = kind == RunKind::Label, cellEnds = kind == RunKind::CellEnds;
    if (runs.empty() || !(runs.back().format == format) || runs.back().label != label
        || runs.back().cellEnds != cellEnds)
        runs.push_back({QString(), format, label, cellEnds});
    return runs.back().text;
}

// Before the paragraph's text: the tabs of the cells ended before it, and its label.
void Reader::beginText()
{
    if (hasPendingCells())
        flushCells();
    if (!m_paragraphNumbered)
        numberParagraph();
}

// A cell's end ends its paragraph as far as lists go: an empty one still has its label.
void Reader::endCellParagraph()
{
    if (!m_paragraphNumbered)
        numberParagraph();
    m_paragraphNumbered = false;
}

// The mark of the next note, numbered as a footnote's.
void Reader::markNote()
{
    if (group().format.hidden || group().listFallback)
        return;
    beginText();
    const QString number = rtfNumberText(++m_footnotes, m_footnoteFormat);
    std::vector<RtfRun> &runs = m_document->paragraphs.back().runs;
    appendRun(number, group().format);
    m_lastMark = NoteMark{m_document->paragraphs.size() - 1, runs.size() - 1,
                          runs.back().text.size() - number.size(), number.size()};
}

// The note being read is an endnote: its mark takes the endnotes' next number.
void Reader::markEndnote()
{
    if (!m_noteMark)
        return;
    const NoteMark mark = *std::exchange(m_noteMark, std::nullopt);
    --m_footnotes;
    const QString number = rtfNumberText(++m_endnotes, m_endnoteFormat);
    m_document->paragraphs[mark.paragraph].runs[mark.run].text.replace(mark.offset, mark.length,
                                                                       number);
    m_characters += quint64(number.size()) - quint64(mark.length);
}

// A paragraph of a list the document defines shows the label its level gives; any other shows
// what its writer put in \listtext or \pntext for readers without lists.
void Reader::numberParagraph()
{
    m_paragraphNumbered = true;
    if (hasPendingCells())
        flushCells(); // the label is the cell's, after the tabs of those before it
    const std::vector<RtfRun> fallback = std::exchange(m_listFallback, {});
    const int list = group().listOverride;
    if (list > 0 && m_lists.hasList(list)) {
        const RtfLists::Label label = m_lists.nextLabel(list, group().listLevel);
        RtfCharFormat format = group().format;
        if (label.font >= 0)
            format.font = label.font;
        appendRun(labelText(label), format, RunKind::Label);
        m_legacyLevelBefore = -1;
        return;
    }
    if (m_legacyNumbering) {
        RtfCharFormat format = group().format;
        if (m_legacyNumbering->font >= 0)
            format.font = m_legacyNumbering->font;
        appendRun(legacyLabel(), format, RunKind::Label);
        return;
    }
    m_legacyLevelBefore = -1;
    for (const RtfRun &run : fallback)
        appendRun(run.text, run.format, RunKind::Label);
}

// A \pn number counts on from the paragraph before when that one was numbered at the same
// level, and starts again otherwise; a bullet is its text before.
QString Reader::legacyLabel()
{
    const LegacyNumbering &numbering = *m_legacyNumbering;
    RtfLists::Label label;
    label.font = numbering.font;
    label.text = numbering.before;
    if (!numbering.bullet) {
        m_legacyCount
                = m_legacyLevelBefore == numbering.level ? m_legacyCount + 1 : numbering.start;
        m_legacyLevelBefore = numbering.level;
        label.text += rtfNumberText(m_legacyCount, numbering.format) + numbering.after;
    } else {
        m_legacyLevelBefore = -1;
    }
    return labelText(label) + u'\t';
}

void Reader::legacyWord(Word word, int parameter, char16_t value)
{
    LegacyNumbering &numbering = *m_legacyNumbering;
    switch (word) {
    case Word::LegacyBullet:
        numbering.bullet = true;
        break;
    case Word::LegacyLevel:
        numbering.level = qMax(0, parameter);
        break;
    case Word::LegacyFormat:
        numbering.format = value;
        break;
    case Word::LegacyStart:
        numbering.start = qBound(0, parameter, 1'000'000'000);
        break;
    case Word::LegacyFont:
        numbering.font = qMax(0, parameter);
        break;
    case Word::LegacyBefore:
        group().destination = Destination::LegacyNumberBefore;
        break;
    case Word::LegacyAfter:
        group().destination = Destination::LegacyNumberAfter;
        break;
    default:
        break;
    }
}

// A level's text as its font shows it: the Symbol and Wingdings fonts' bullets, given as bytes
// or as the private-use characters U+F020..U+F0FF, are the signs they draw.
QString Reader::labelText(const RtfLists::Label &label)
{
    const auto font = m_document->fonts.find(label.font);
    const QString name = font == m_document->fonts.end() ? QString() : font->second;
    const bool symbol = isSymbolFont(name);
    const bool wingdings = name.startsWith(u"Wingdings"_qs, Qt::CaseInsensitive);
    CodePage &page = fontCodePage(label.font);
    QString text;
    Utf8Stream utf8;
    for (QChar qc : label.text) {
        const char16_t c = qc.unicode();
        const bool privateUse = c >= 0xF020 && c <= 0xF0FF;
        const auto byte = static_cast<unsigned char>(c & 0xFF);
        if (page.utf8 && c <= 0xFF) {
            char32_t read[2];
            const int count = utf8.put(byte, read);
            text += QString::fromUcs4(read, count);
            continue;
        }
        if (utf8.close())
            text += QChar::ReplacementCharacter;
        if ((symbol || wingdings) && (privateUse || (c >= 0x20 && c <= 0xFF)))
            text += QChar(symbol ? symbolCharacter(byte) : wingdingsCharacter(byte));
        else if (privateUse && font == m_document->fonts.end())
            text += QChar(bulletCharacter(byte)); // a symbol font the table does not name
        else if (c >= 0x80 && c <= 0xFF && !page.doubleByte)
            text += QChar(page.high[byte - 0x80]);
        else
            text += qc;
    }
    if (utf8.close())
        text += QChar::ReplacementCharacter;
    return text;
}

void Reader::listWord(Word word, int parameter)
{
    switch (word) {
    case Word::List:
        m_lists.beginList();
        break;
    case Word::ListLevel:
        m_lists.beginLevel();
        break;
    case Word::LevelNumberFormat:
        m_lists.setNumberFormat(parameter);
        break;
    case Word::LevelStart:
        m_lists.setStart(parameter);
        break;
    case Word::LevelFollow:
        m_lists.setFollow(parameter);
        break;
    case Word::LevelText:
        group().destination = Destination::LevelText;
        break;
    case Word::Font:
        m_lists.setFont(qMax(0, parameter));
        break;
    case Word::ListId:
        m_lists.setListId(parameter);
        break;
    case Word::ListOverride:
        m_lists.beginOverride();
        break;
    case Word::ListOverrideNumber:
        m_lists.setOverrideNumber(parameter);
        break;
    case Word::OverrideLevel:
        m_lists.beginOverrideLevel();
        break;
    case Word::OverrideStart:
        m_lists.overrideStart();
        break;
    default:
        break;
    }
}

RtfCharFormat Reader::defaultFormat() const
{
    RtfCharFormat format;
    format.font = m_defaultFont;
    format.halfPoints = defaultHalfPoints;
    return format;
}

// A field shows its result, as it was last computed. A SYMBOL field saved with an empty one
// shows the character its instruction names, in the font it names; a button its caption.
void Reader::endField()
{
    const Field field = std::move(m_fields.back());
    m_fields.pop_back();
    if (m_characters != field.charactersBefore || group().destination != Destination::Text)
        return;
    static const QRegularExpression button(
            QStringLiteral("^\\s*(?:GOTOBUTTON|MACROBUTTON)\\s+\\S+\\s+(.*\\S)"),
            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression switches(QStringLiteral("\\\\\\*\\s*\\S+"));
    const QRegularExpressionMatch caption
            = button.match(QString(field.instruction).remove(switches));
    if (caption.hasMatch()) {
        for (const QChar c : caption.capturedView(1))
            character(c.unicode());
        return;
    }
    static const QRegularExpression symbol(
            QStringLiteral("^\\s*SYMBOL\\s+(0[xX][0-9A-Fa-f]+|\\d+)(?:.*\\\\f\\s+\"([^\"]*)\")?"));
    const QRegularExpressionMatch match = symbol.match(field.instruction);
    if (!match.hasMatch())
        return;
    bool ok = false;
    const QString number = match.captured(1);
    const uint code = number.startsWith(u'0') && number.size() > 1
                    && (number[1] == u'x' || number[1] == u'X')
            ? number.mid(2).toUInt(&ok, 16)
            : number.toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0xFFFF)
        return;
    const bool symbolFont = match.captured(2) == QLatin1String("Symbol");
    character(symbolFont && code < 0x100 ? symbolCharacter(static_cast<unsigned char>(code))
                                         : char16_t(code));
}

// A text box's text is shown where the drawing is anchored, in paragraphs of its own: the
// paragraph it is anchored in is broken before and after it.
void Reader::beginTextBox()
{
    breakForTextBox();
    group().destination = Destination::Text;
    group().inShape = false;
    group().inTextBox = true;
}

void Reader::breakForTextBox()
{
    if (!m_document->paragraphs.back().runs.empty() || !m_listFallback.empty())
        paragraph();
}

void Reader::flushCells()
{
    if (const int nested = std::exchange(m_pendingNestedCells, 0))
        appendRun(QString(nested, u'\t'), group().format);
    if (const int cells = std::exchange(m_pendingCells, 0))
        appendRun(QString(cells, u'\t'), group().format, RunKind::CellEnds);
}

// A table reads as its cells separated by tabs, each row a line of its own: the \cell that ends
// a row's last cell leaves no tab, those of empty cells before it do.
void Reader::endRow(bool nested)
{
    int &pending = nested ? m_pendingNestedCells : m_pendingCells;
    if (pending > 0) {
        --pending;
        flushCells();
    }
    // The row's end is no paragraph of its own: it has no label.
    m_paragraphNumbered = true;
    m_listFallback.clear();
    if (!nested) {
        m_document->paragraphs.back().endsRow = true;
        m_document->paragraphs.back().inTable = true;
    }
    paragraph();
}

void Reader::tableText(char16_t c)
{
    if (group().destination == Destination::FontTable) {
        if (c == u';') {
            const QString &name = m_document->fonts[m_fontIndex] = fontFamily(m_fontName.trimmed());
            // The Symbol font draws its own signs in whatever character set a writer gives it
            // with the technical family (a Macintosh's, often); other fonts of the Symbol
            // character set draw their own pictures: their bytes stay.
            int &page = m_fontCodePages[m_fontIndex];
            if (isSymbolFont(name) && (page == symbolCodePage || m_technicalFont))
                page = symbolCodePage;
            else if (page == symbolCodePage)
                page = 0;
            m_cachedFont = -2;
        } else if (m_fontName.size() < maxFontNameLength)
            m_fontName.append(QChar(c));
    } else if (c == u';') {
        m_document->colors.push_back(m_color);
        m_color = RtfColor();
    }
}

void Reader::paragraph()
{
    if (hasPendingCells() && group().destination == Destination::Text)
        flushCells();
    if (!m_paragraphNumbered)
        numberParagraph();
    m_paragraphNumbered = false;
    RtfParagraph &ended = m_document->paragraphs.back();
    ended.inTable = ended.inTable || group().inTable;
    m_document->paragraphs.emplace_back();
}

} // namespace

bool readRtf(const char *data, qint64 size, RtfDocument *document, QString *error)
{
    *document = RtfDocument();
    document->sourceSize = size;
    Reader reader(data, size, document);
    return reader.read(error);
}
