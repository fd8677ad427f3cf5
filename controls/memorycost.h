#pragma once

#include <QtGlobal>

// What a text costs a widget in memory once it is shown and laid out, as measured on that widget
// (the peak resident memory of a load, less the process's before it): bytes for each byte of
// text, for each paragraph, and for each byte of a run with no space too long to wrap, which
// some widgets lay out at a much higher cost. A load is refused before the widget is given the
// text when this does not fit, since some toolkits do not survive a failed allocation.
struct MemoryCost
{
    double perByte = 0;
    double perParagraph = 0;
    double perLongRunByte = 0;
    // Rich text's: for each run of characters its markup starts, what the reader's document and
    // the widget's own runs hold; and, more, for each character of rich text, where a widget holds
    // formatted text at a higher cost than plain. A widget not measured on rich text is charged
    // about the most the others cost for a run.
    double perRun = 150;
    double perRichTextCharacter = 0;
};

// The shape of a text that decides what it costs.
struct TextShape
{
    qint64 bytes = 0;
    qint64 paragraphs = 0;
    qint64 longRunBytes = 0;
    // Of rich text: the runs of text its markup starts, and their characters.
    qint64 runs = 0;
    qint64 characters = 0;
};

// Of plain text: a paragraph per break (CR LF, lone CR or lone LF) and one more.
TextShape plainTextShape(const char *data, qint64 size);
// Of rich text, from its source: a paragraph per \par and per \line, its bytes as its text's,
// which is never longer, and a run wherever text follows markup (a group's brace, a control
// word), which is at least each change of format: an upper bound where a writer repeats a
// format it already set.
TextShape richTextShape(const char *data, qint64 size);
// Whether the bytes are rich text, as a stream load reads them.
bool isRichText(const char *data, qint64 size);

qint64 estimatedMemory(const MemoryCost &cost, const TextShape &shape);
