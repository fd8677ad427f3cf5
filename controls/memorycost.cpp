/*
 * Estimates what a text will cost a widget in memory before it is loaded. One pass over the raw
 * bytes gives a TextShape, by plain-text or RTF rules, and estimatedMemory weighs it with the
 * widget's costs.
 */
#include "memorycost.h"

#include "longruns.h"

#include <cstring>

TextShape plainTextShape(const char *data, qint64 size)
{
    TextShape shape;
    shape.bytes = size;
    shape.paragraphs = 1;
    qint64 run = 0;
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            // CR LF is counted at its LF only, so "a\r\nb" has two paragraphs.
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

// Occurrences of a control word, not of a longer word it begins (\pard, \linex).
qint64 controlWordCount(const char *data, qint64 size, const char *word)
{
    const size_t length = std::strlen(word);
    qint64 count = 0;
    const char *end = data + size;
    for (const char *at = data; at < end;) {
        const void *found = std::memchr(at, '\\', size_t(end - at));
        if (!found)
            break;
        at = static_cast<const char *>(found) + 1;
        if (size_t(end - at) >= length && std::memcmp(at, word, length) == 0) {
            const char *after = at + length;
            if (after == end
                || !((*after >= 'a' && *after <= 'z') || (*after >= 'A' && *after <= 'Z')))
                ++count;
        }
    }
    return count;
}

} // namespace

TextShape richTextShape(const char *data, qint64 size)
{
    TextShape shape;
    shape.bytes = size;
    shape.paragraphs
            = 1 + controlWordCount(data, size, "par") + controlWordCount(data, size, "line");
    return shape;
}

bool isRichText(const char *data, qint64 size)
{
    // The size is checked first so that memcmp does not read past shorter data.
    return size >= 5 && std::memcmp(data, "{\\rtf", 5) == 0;
}

// At costs of 3.0, 155 and 0.5, 1000 bytes in 10 paragraphs without long runs give 3000 + 1550 =
// 4550 bytes.
qint64 estimatedMemory(const MemoryCost &cost, const TextShape &shape)
{
    return qint64(cost.perByte * double(shape.bytes) + cost.perParagraph * double(shape.paragraphs)
                  + cost.perLongRunByte * double(shape.longRunBytes));
}
