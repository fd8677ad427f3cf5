#include "textcodec.h"

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QByteArrayView>
#include <QStringDecoder>
#else
#include "qt6names.h" // compat/: stand-ins for the Qt 6 names used here, for the Qt 5 probes
#endif

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The vector road of the decoder, built for AVX2 whatever the build's baseline and taken only
// where the processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LENTEUR_AVX2_DECODER 1
#include <immintrin.h>
#endif

namespace {

// Windows-1252 in 0x80..0x9F; the five unassigned bytes keep their C1 code points, as Windows does.
constexpr char16_t cp1252High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Whether the bytes at in start a well-formed two-byte sequence, U+0080 to U+07FF.
bool isTwoByteSequence(const unsigned char *in, const unsigned char *end)
{
    return unsigned(in[0] - 0xC2) <= 0xDF - 0xC2 && end - in >= 2 && isContinuation(in[1]);
}

// Decodes one well-formed UTF-8 sequence starting at data[0]; returns its length, or 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF included).
int decodeSequence(const unsigned char *data, qsizetype available, char32_t *codePoint)
{
    const unsigned char lead = data[0];
    int length;
    char32_t value;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(data[i]))
            return 0;
        value = (value << 6) | (data[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

// Widens the ASCII bytes at the start of [in, end) into out and returns how many there were.
// Sixteen bytes go at a time; all sixteen are written even when the run stops short, which stays
// within the output because it never holds more units than the bytes already read.
qsizetype widenAscii(const unsigned char *in, const unsigned char *end, char16_t *out)
{
    qsizetype done = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - in - done >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done + 8),
                         _mm_unpackhi_epi8(bytes, zero));
        const int high = _mm_movemask_epi8(bytes);
        if (high != 0)
            return done + __builtin_ctz(unsigned(high));
        done += 16;
    }
#endif
    while (in + done < end && in[done] < 0x80) {
        out[done] = in[done];
        ++done;
    }
    return done;
}

#if defined(__SSE2__)
// How many of sixteen bytes, from the first, are plain text as UTF-8 stores it: ASCII other than
// CR and NUL, and whole two-byte sequences (U+0080 to U+07FF, the accented letters of most
// European text), the last not cut by the block's end.
int plainPrefix(__m128i bytes)
{
    const int high = _mm_movemask_epi8(bytes);
    const int stop = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))
            | _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    const int continuation = _mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_and_si128(bytes, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80))));
    // C2 to DF: subtracting C2 leaves 0 to 1D, and only them.
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(char(0xC2)));
    const int lead = _mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(0x1D)), shifted));
    // Marked: a CR or a NUL; a byte past ASCII that is neither a lead nor a continuation; where a
    // lead's continuation is missing, or a continuation's lead; a lead whose continuation is in
    // the next block.
    const int marked = stop | (high & ~(lead | continuation))
            | (continuation ^ ((lead << 1) & 0xFFFF)) | (lead & 0x8000);
    if (marked == 0)
        return 16;
    int plain = __builtin_ctz(unsigned(marked));
    // A lead just before the mark has no continuation: it is not plain either.
    if (plain > 0 && (lead >> (plain - 1)) & 1)
        --plain;
    return plain;
}
#endif

// Copies the plain bytes at the start of [in, end) into out, ASCII other than CR and NUL and
// whole two-byte sequences, and returns how many there were; it stops at a byte the caller must
// look at. Sixteen go at a time, all sixteen written even when fewer are plain, which stays
// within the output because it never holds more bytes than were read.
qsizetype copyPlainRun(const unsigned char *in, const unsigned char *end, char *out)
{
    qsizetype done = 0;
#if defined(__SSE2__)
    while (end - in - done >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done), bytes);
        const int plain = plainPrefix(bytes);
        done += plain;
        if (plain < 16)
            return done;
    }
#endif
    while (done < end - in) {
        const unsigned char byte = in[done];
        if (byte >= 0x80 && isTwoByteSequence(in + done, end)) {
            out[done] = char(byte);
            out[done + 1] = char(in[done + 1]);
            done += 2;
        } else if (byte >= 0x80 || byte == '\r' || byte == 0) {
            return done;
        } else {
            out[done] = char(byte);
            ++done;
        }
    }
    return done;
}

#if defined(LENTEUR_AVX2_DECODER)
bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return has;
}

// Decodes the blocks of 32 bytes at the start of [*in, end) that hold only ASCII and whole
// two-byte sequences, the bulk of a European text, and stops before the first block that holds
// anything else, or where fewer than 33 bytes are left. Each block is two lanes of sixteen bytes,
// each decoded on its own: every byte is read as the start of a character (an ASCII byte as
// itself, a lead with the byte after it), and the lane is then gathered without its continuation
// bytes. A lead that ends a block is decoded with the first byte of the next, which that block
// leaves out as a continuation.
__attribute__((target("avx2,popcnt"))) void decodeBlocksAvx2(const unsigned char **from,
                                                               const unsigned char *end,
                                                               char16_t **to)
{
    const unsigned char *in = *from;
    char16_t *out = *to;
    if (end - in < 33) // a block reads one byte past itself
        return;
    // Adding A0 takes C2 to DF, and them alone, to the top of the signed bytes, 62 to 7F.
    const __m256i leadShift = _mm256_set1_epi8(char(0xA0));
    __m256i leadAbove = _mm256_set1_epi8(0x61);
    __m256i continuationBelow = _mm256_set1_epi8(char(0xC0)); // 80 to BF: below -64
    // Kept in registers: the compiler would otherwise make them anew in every block.
    asm("" : "+x"(leadAbove), "+x"(continuationBelow));
    const __m256i sixBits = _mm256_set1_epi8(0x3F);
    const __m256i topTwo = _mm256_set1_epi8(char(0xC0));
    const __m256i threeBits = _mm256_set1_epi8(0x07);
    const __m256i lanePosition = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                  14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                  12, 13, 14, 15);
    unsigned carried = 0; // the last block ended with a lead, decoded with this block's first byte
    const unsigned char *const last = end - 33;
    while (in <= last) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
        const unsigned high = unsigned(_mm256_movemask_epi8(bytes));
        if ((high | carried) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                                _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 16),
                                _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
            in += 32;
            out += 32;
            continue;
        }
        const __m256i leads = _mm256_cmpgt_epi8(_mm256_add_epi8(bytes, leadShift), leadAbove);
        const __m256i continuations = _mm256_cmpgt_epi8(continuationBelow, bytes);
        const unsigned lead = unsigned(_mm256_movemask_epi8(leads));
        const unsigned continuation = unsigned(_mm256_movemask_epi8(continuations));
        // Every continuation right after a lead and every lead right before one, and no other
        // byte past ASCII; a lead that ends the block is checked by the next.
        if (((lead << 1 | carried) ^ continuation) | (high ^ (lead | continuation)))
            break;
        // Each byte as the start of a character, split into its UTF-16 unit's two bytes.
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 1));
        const __m256i lowFromLead = _mm256_or_si256(
                _mm256_and_si256(_mm256_slli_epi16(bytes, 6), topTwo),
                _mm256_and_si256(next, sixBits));
        const __m256i low = _mm256_blendv_epi8(bytes, lowFromLead, leads);
        const __m256i highByte = _mm256_and_si256(
                _mm256_and_si256(_mm256_srli_epi16(bytes, 2), threeBits), leads);
        // Minus the continuations up to each byte of its lane, which leads to the byte the
        // lane's k-th unit comes from: the least s with s = k + continuations up to s, reached
        // from below in fewer steps than the lane has continuations.
        __m256i minusCount = continuations;
        minusCount = _mm256_add_epi8(minusCount, _mm256_slli_si256(minusCount, 1));
        minusCount = _mm256_add_epi8(minusCount, _mm256_slli_si256(minusCount, 2));
        minusCount = _mm256_add_epi8(minusCount, _mm256_slli_si256(minusCount, 4));
        minusCount = _mm256_add_epi8(minusCount, _mm256_slli_si256(minusCount, 8));
        // One step is enough for two continuations in a lane, the common case.
        __m256i source = _mm256_sub_epi8(lanePosition, minusCount);
        source = _mm256_sub_epi8(lanePosition, _mm256_shuffle_epi8(minusCount, source));
        const unsigned firstLane = unsigned(__builtin_popcount(continuation & 0xFFFF));
        const unsigned both = unsigned(__builtin_popcount(continuation));
        for (unsigned step = std::max(firstLane, both - firstLane); step > 2; --step)
            source = _mm256_sub_epi8(lanePosition, _mm256_shuffle_epi8(minusCount, source));
        const __m256i gatheredLow = _mm256_shuffle_epi8(low, source);
        const __m256i gatheredHigh = _mm256_shuffle_epi8(highByte, source);
        const __m256i firstUnits = _mm256_unpacklo_epi8(gatheredLow, gatheredHigh);
        const __m256i lastUnits = _mm256_unpackhi_epi8(gatheredLow, gatheredHigh);
        // A lane's units beyond its own are written over by the next lane's.
        char16_t *const second = out + 16 - firstLane;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                            _mm256_permute2x128_si256(firstUnits, lastUnits, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(second),
                            _mm256_permute2x128_si256(firstUnits, lastUnits, 0x31));
        out += 32 - both;
        in += 32;
        carried = lead >> 31;
    }
    // A lead the blocks ended with is left to the byte-wise road, with the byte after it.
    *from = in - carried;
    *to = out - carried;
}
#endif

} // namespace

char16_t windows1252Character(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? cp1252High[byte - 0x80] : char16_t(byte);
}

namespace {

void decodeAnsiInto(const char *data, qsizetype size, QString *into, DecoderRoad road)
{
    QString &text = *into;
    text.resize(size); // never more UTF-16 units than bytes
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const begin = out;
    const auto *in = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = in + size;
#if defined(LENTEUR_AVX2_DECODER)
    const bool blocks = road == DecoderRoad::Fastest && hasAvx2();
    const unsigned char *retry = in; // past a block the vector road could not take
#else
    (void)road;
#endif
    while (in < end) {
#if defined(LENTEUR_AVX2_DECODER)
        if (blocks && in >= retry) {
            decodeBlocksAvx2(&in, end, &out);
            retry = in + std::min<qsizetype>(32, end - in);
        }
#endif
        const qsizetype ascii = widenAscii(in, end, out);
        in += ascii;
        out += ascii;
        if (in == end)
            break;
        // Two-byte sequences, the accented letters of most European text, take the short road.
        if (isTwoByteSequence(in, end)) {
            *out++ = char16_t((in[0] & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
            continue;
        }
        char32_t codePoint;
        const int length = decodeSequence(in, end - in, &codePoint);
        if (length == 0) {
            *out++ = windows1252Character(*in++);
        } else if (isDocumentStructure(codePoint)) {
            *out++ = QChar::ReplacementCharacter;
            in += length;
        } else if (codePoint >= 0x10000) {
            *out++ = QChar::highSurrogate(codePoint);
            *out++ = QChar::lowSurrogate(codePoint);
            in += length;
        } else {
            *out++ = char16_t(codePoint);
            in += length;
        }
    }
    text.truncate(out - begin);
}

} // namespace

QString decodeAnsiText(const char *data, qsizetype size)
{
    QString text;
    decodeAnsiInto(data, size, &text, DecoderRoad::Fastest);
    return text;
}

void decodePlainText(const char *data, qsizetype size, QString *text)
{
    // The byte-order mark stays in the text, as U+FEFF, which shows as nothing: the lines then
    // keep it, and a stream written from them is read again the way the file was.
    const QByteArrayView bytes(data, size);
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless
                                       | QStringConverter::Flag::ConvertInitialBom);
        const QByteArrayView units = bytes;
        *text = decoder(units.first(units.size() & ~qsizetype(1)));
        if (units.size() % 2 != 0)
            text->append(QChar::ReplacementCharacter);
        makeDocumentText(text);
        return;
    }
    decodeAnsiInto(data, size, text, DecoderRoad::Fastest);
}

void makeDocumentText(QString *text)
{
    const qsizetype size = text->size();
    const char16_t *units = reinterpret_cast<const char16_t *>(text->constData());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x2029)
            continue;
        bool replace = isDocumentStructure(unit);
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
                ++i; // a whole pair
            else
                replace = true;
        } else if (QChar::isLowSurrogate(unit)) {
            replace = true;
        }
        if (replace) {
            text->data()[i] = QChar::ReplacementCharacter;
            units = reinterpret_cast<const char16_t *>(text->constData());
        }
    }
}

QString decodeAnsiText(const std::string &text)
{
    return decodeAnsiText(text.data(), qsizetype(text.size()));
}

void decodeAnsiText(const char *data, qsizetype size, QString *text, DecoderRoad road)
{
    decodeAnsiInto(data, size, text, road);
}

bool plainTextAsUtf8(const char *data, qsizetype size, QByteArray *utf8, bool *astral)
{
    utf8->resize(size); // never more bytes out than in
    char *const begin = utf8->data();
    char *out = begin;
    const auto *in = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = in + size;
    bool beyondBmp = false;
    while (in < end) {
        const qsizetype plain = copyPlainRun(in, end, out);
        in += plain;
        out += plain;
        if (in == end)
            break;
        if (*in == '\r') {
            *out++ = '\n';
            in += end - in >= 2 && in[1] == '\n' ? 2 : 1;
            continue;
        }
        char32_t codePoint;
        const int length = *in == 0 ? 0 : decodeSequence(in, end - in, &codePoint);
        if (length == 0 || isDocumentStructure(codePoint))
            return false;
        beyondBmp |= length == 4;
        out = std::copy(in, in + length, out);
        in += length;
    }
    utf8->truncate(out - begin);
    *astral = beyondBmp;
    return true;
}

int Utf8Stream::put(unsigned char byte, char32_t read[2])
{
    if (m_needed == 0)
        return start(byte, read);
    if (byte < m_lowest || byte > m_highest) {
        m_needed = 0;
        read[0] = QChar::ReplacementCharacter;
        return 1 + start(byte, read + 1);
    }
    m_value = m_value << 6 | (byte & 0x3F);
    m_lowest = 0x80;
    m_highest = 0xBF;
    if (--m_needed > 0)
        return 0;
    read[0] = m_value;
    return 1;
}

// The second byte's range rules out the overlong forms, the surrogates and what lies past
// U+10FFFF before they are whole.
int Utf8Stream::start(unsigned char byte, char32_t *read)
{
    m_lowest = 0x80;
    m_highest = 0xBF;
    if (byte < 0x80) {
        read[0] = byte;
        return 1;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_needed = 1;
        m_value = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_needed = 2;
        m_value = byte & 0x0F;
        if (byte == 0xE0)
            m_lowest = 0xA0;
        else if (byte == 0xED)
            m_highest = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_needed = 3;
        m_value = byte & 0x07;
        if (byte == 0xF0)
            m_lowest = 0x90;
        else if (byte == 0xF4)
            m_highest = 0x8F;
    } else {
        read[0] = QChar::ReplacementCharacter;
        return 1;
    }
    return 0;
}

bool Utf8Stream::close()
{
    return std::exchange(m_needed, 0) > 0;
}

std::string encodeAnsiText(const QString &text)
{
    return text.toStdString();
}
