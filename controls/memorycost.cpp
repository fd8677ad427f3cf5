/*
 * Estimates the memory a widget needs for a text by scanning its bytes once, without building a
 * document. Plain and rich text each have a scanner that fills a TextShape, and estimatedMemory
 * weighs those counts by a widget's MemoryCost. A scanner leaves at zero the counts it does not
 * measure, so their terms drop out of the sum.
 */
#include "memorycost.h"

#include "longruns.h"

#include <cstring>
#include <string_view>

TextShape plainTextShape(const char *data, qint64 size)
{
    TextShape shape;
    shape.bytes = size;
    shape.paragraphs = 1;
    qint64 run = 0;
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            // In CR LF only the LF counts, so "a\r\nb" gives two paragraphs; a CR that ends the
            // data still counts.
            if (c == '\n' || i + 1 == size || data[i + 1] != '\n')
                ++shape.paragraphs;
            run = 0;
        } else if (c == ' ' || c == '\t') {
            run = 0;
        } else if (++run > longRun) {
            // The whole run counts once it is long: its first longRun bytes at once.
            shape.longRunBytes += run == longRun + 1 ? run : 1;
        }
    }
    return shape;
}

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

TextShape richTextShape(const char *data, qint64 size)
{
    TextShape shape;
    shape.bytes = size;
    shape.paragraphs = 1;
    bool afterMarkup = true;
    // Counts one character, and a run only when markup came since the last one: "{\b ab}" gives
    // one run and two characters.
    const auto text = [&] {
        shape.runs += afterMarkup ? 1 : 0;
        afterMarkup = false;
        ++shape.characters;
    };
    for (qint64 i = 0; i < size;) {
        const char c = data[i];
        if (c == '{' || c == '}') {
            afterMarkup = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            // Raw line breaks in the source are neither text nor markup, so a run continues across
            // them.
            ++i;
        } else if (c != '\\') {
            text();
            ++i;
        } else if (i + 1 < size && isLetter(data[i + 1])) {
            // A control word: letters, a number maybe, and the space that ends it.
            const qint64 word = ++i;
            while (i < size && isLetter(data[i]))
                ++i;
            const std::string_view name(data + word, size_t(i - word));
            if (i < size && data[i] == '-')
                ++i;
            while (i < size && isDigit(data[i]))
                ++i;
            if (i < size && data[i] == ' ')
                ++i;
            // The number is skipped unread, so "\par0" counts like "\par".
            if (name == "par" || name == "line")
                ++shape.paragraphs;
            // A character given by its number is text; any other word may change the format.
            if (name == "u")
                text();
            else
                afterMarkup = true;
        } else {
            // A character given in hexadecimal or escaped is text; other symbols are markup.
            const char symbol = i + 1 < size ? data[i + 1] : '\0';
            if (symbol == '\'' || symbol == '\\' || symbol == '{' || symbol == '}' || symbol == '~')
                text();
            else
                afterMarkup = true;
            // Four bytes cover \'e9, two any other symbol. A truncated escape may carry i past
            // size, which ends the loop.
            i += symbol == '\'' ? 4 : 2;
        }
    }
    return shape;
}

bool isRichText(const char *data, qint64 size)
{
    // The size test comes first, so memcmp never reads past a shorter buffer.
    return size >= 5 && std::memcmp(data, "{\\rtf", 5) == 0;
}

qint64 estimatedMemory(const MemoryCost &cost, const TextShape &shape)
{
    return qint64(cost.perByte * double(shape.bytes) + cost.perParagraph * double(shape.paragraphs)
                  + cost.perLongRunByte * double(shape.longRunBytes)
                  + cost.perRun * double(shape.runs)
                  + cost.perRichTextCharacter * double(shape.characters));
}
