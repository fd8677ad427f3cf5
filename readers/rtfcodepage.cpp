#include "rtfcodepage.h"

#include "rtffonts.h"
#include "textcodec.h"

#include <QList>

namespace {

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

} // namespace

int rtfCharsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return rtfWesternCodePage;
    case 2:
        return rtfSymbolCodePage;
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

RtfCodePage::RtfCodePage(int codePage)
    : number(codePage),
      doubleByte(isDoubleByte(codePage)),
      utf8(codePage == 65001),
      symbol(codePage == rtfSymbolCodePage)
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
        char16_t c = symbol ? rtfSymbolCharacter(b) : windows1252Character(b);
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
char16_t RtfCodePage::character(unsigned char byte) const
{
    if (byte >= 0x80)
        return high[byte - 0x80];
    return symbol ? rtfSymbolCharacter(byte) : char16_t(byte);
}

bool RtfCodePage::isLeadByte(unsigned char byte) const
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

char16_t RtfCodePage::pair(unsigned char lead, unsigned char trail)
{
    const char bytes[2] = {char(lead), char(trail)};
    return decode(QByteArrayView(bytes, 2));
}

// One character, or U+FFFD. ICU gives U+001A for bytes it has nothing for: that substitute is no
// character either.
char16_t RtfCodePage::decode(QByteArrayView bytes)
{
    QChar out[4];
    const QChar *end = decoder.appendToBuffer(out, bytes);
    return end - out == 1 && out[0] != u'\x1A' ? out[0].unicode() : char16_t(0xFFFD);
}
