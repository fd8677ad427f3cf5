#pragma once

#include <QString>

#include <string>

// 8-bit text of this platform is UTF-8; a byte that does not start a valid UTF-8 sequence is read
// as its Windows-1252 character, so no byte is ever turned into a replacement character. The
// characters that a text document takes for structure rather than text (see documentText) come
// out as U+FFFD, so that a line stays one line in a view.
QString decodeAnsiText(const char *data, qsizetype size);
QString decodeAnsiText(const std::string &text);
// The roads the decoding takes to the same characters: the fastest the processor has (32 bytes
// at a time through ASCII and two-byte sequences, on x86-64 with AVX2), or the one every
// processor has. The tests hold each to the other.
enum class DecoderRoad { Fastest, Portable };

// The same, into text, whose memory is reused when it is not shared and is large enough.
void decodeAnsiText(const char *data, qsizetype size, QString *text,
                    DecoderRoad road = DecoderRoad::Fastest);

// The character of a byte in the Windows-1252 code page; the five unassigned bytes keep their C1
// code points, as Windows does.
char16_t windows1252Character(unsigned char byte);

// Whether a text document would take the character for structure: Qt's paragraph separator
// U+2029 and its frame markers U+FDD0 and U+FDD1 each start a new paragraph.
inline bool isDocumentStructure(char32_t c)
{
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// The text with every structure character and every lone surrogate replaced by U+FFFD, the
// visible replacement: what a view can hold of it, with its lines as they are.
void makeDocumentText(QString *text);

// A whole plain-text file: UTF-16 when it starts with a UTF-16 byte-order mark, else 8-bit text as
// above. The byte-order mark is kept, as U+FEFF; an odd last byte of UTF-16 reads as U+FFFD, and
// the text is made document text. It goes into text, whose memory is reused when it is not shared
// and is large enough: a view reloaded with megabytes again and again then does not take fresh
// pages from the system each time.
void decodePlainText(const char *data, qsizetype size, QString *text);

// The bytes of a plain text as a widget that stores UTF-8 holds them, with every CR LF and lone
// CR made one LF, in one pass into utf8 (its memory reused as above); astral tells whether any
// character lies beyond U+FFFF. False, with utf8 undefined, when reading the bytes as
// decodePlainText does would change more than the breaks: a byte that is not UTF-8 (a UTF-16
// byte-order mark among them), a structure character; or a NUL, which a widget taking a C string
// would stop at. Such bytes take the decoding road.
bool plainTextAsUtf8(const char *data, qsizetype size, QByteArray *utf8, bool *astral);

// UTF-8 read a byte at a time, as a reader that meets the bytes one by one between other things
// hands them over. A sequence cut short, or broken by a byte that cannot continue it, reads as one
// U+FFFD, and the byte that broke it is read afresh; a byte that starts nothing is one U+FFFD
// too. Overlong forms, surrogates and values past U+10FFFF break at their first wrong byte.
class Utf8Stream
{
public:
    // The characters the byte ends, none while a sequence stays open: at most two, the
    // replacement of a broken sequence and then the byte's own.
    int put(unsigned char byte, char32_t read[2]);
    // Forgets an open sequence; true when there was one, which reads as U+FFFD.
    bool close();
    bool isOpen() const { return m_needed > 0; }

private:
    int start(unsigned char byte, char32_t *read);

    char32_t m_value = 0;
    int m_needed = 0; // continuation bytes still to come
    unsigned char m_lowest = 0x80; // the range the next one must lie in
    unsigned char m_highest = 0xBF;
};

// The 8-bit (UTF-8) form of a text.
std::string encodeAnsiText(const QString &text);
