#pragma once

#include <QString>

#include <map>
#include <vector>

// Character formatting of a run of rich text, as indices into its document's tables.
struct RtfCharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1; // -1: the view's own font
    int halfPoints = 0; // 0: the view's own size
    int color = 0; // 0: the automatic colour
    int highlight = 0; // 0: no highlight
    bool hidden = false; // hidden text is read, but not kept

    bool operator==(const RtfCharFormat &) const = default;
};

struct RtfColor
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool automatic = true;
};

struct RtfRun
{
    QString text;
    RtfCharFormat format;
    bool label = false; // a list's number or bullet, not text of the document's own
    bool cellEnds = false; // its tabs each end a cell of a table row
};

// A table row is the paragraphs from the first in a table up to the one that ends the row; its
// cells are separated by the runs that end cells. A nested table's cells read as tabs in its
// cell, its rows as paragraphs.
struct RtfParagraph
{
    std::vector<RtfRun> runs;
    bool inTable = false;
    bool endsRow = false;
};

// A document read from the rich-text format: paragraphs of formatted runs, and the tables the
// formats refer to. A line break inside a paragraph is U+2028.
struct RtfDocument
{
    std::vector<RtfParagraph> paragraphs{RtfParagraph()};
    std::map<int, QString> fonts;
    std::vector<RtfColor> colors;
    qint64 sourceSize = 0; // bytes it was read from
};

// Reads bytes in the rich-text format. Returns false, with the reason in French in error, for
// bytes that are not rich text or are malformed: the caller then takes them as plain text. It
// never reads past size, recurses, or allocates from a length it was given.
bool readRtf(const char *data, qint64 size, RtfDocument *document, QString *error);
