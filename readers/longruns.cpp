#include "longruns.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether the text holds more than longRun characters in a row with no space, tab or break,
// counted exactly.
bool countsLongRun(const QString &text)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    qsizetype runStart = 0; // just after the last space or control character
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        // Two bits per unit at or below the space.
        const int breaks = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(block, space), zero));
        if (breaks == 0) {
            if (i + 8 - runStart > longRun)
                return true;
            continue;
        }
        if (i + __builtin_ctz(unsigned(breaks)) / 2 - runStart > longRun)
            return true;
        runStart = i + (31 - __builtin_clz(unsigned(breaks))) / 2 + 1;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] <= 0x20)
            runStart = i + 1;
        else if (i + 1 - runStart > longRun)
            return true;
    }
    return false;
}

// Whether the units hold a space or a control character; ordinary text has one within a few.
bool hasBreak(const char16_t *units, qsizetype size)
{
    return std::any_of(units, units + size, [](char16_t unit) { return unit <= 0x20; });
}

} // namespace

// Such a run covers at least one whole slice of longRun / 2 aligned characters, so the slices are
// looked at first, each only up to its first space; the exact count runs only when one has none.
bool hasLongRun(const QString &text)
{
    constexpr qsizetype slice = longRun / 2;
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype start = 0; start + slice <= text.size(); start += slice)
        if (!hasBreak(units + start, slice))
            return countsLongRun(text);
    return false;
}

void keepLongRunsUnwrapped(QTextDocument *document, int from, int to)
{
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() <= longRun || !hasLongRun(block.text()))
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setNonBreakableLines(true);
        cursor.setBlockFormat(format);
        // Its one line is drawn whole at every paint: the glyphs its layout shaped are kept
        // for it, not shaped again each time.
        block.layout()->setCacheEnabled(true);
    }
}
