#pragma once

#include <QString>

struct RtfDocument;
class QTextDocument;

enum class RtfTables {
    AsTables, // rows and cells of a text table
    AsText, // each row a paragraph, its cells separated by tabs, as in plain text
};

// Replaces a text document's content with a rich-text document, formats included, keeping at
// most characterLimit characters (a paragraph break, or a cell's end, counts as one). A paragraph
// holding a run too long to wrap is laid out unwrapped, as in plain text. Past a cell for every
// 64 bytes of the source, or 20,000, tables are written as text; past a change of format for
// every 10 bytes, or 4096, the text keeps the format it has.
void writeRtfDocument(const RtfDocument &rtf, QTextDocument *document, int characterLimit,
                      RtfTables tables = RtfTables::AsTables);

// The text of a rich-text document for a widget that shows plain text: its paragraphs and line
// breaks each end with LF but the last, at most characterLimit characters in all.
QString rtfPlainText(const RtfDocument &rtf, int characterLimit);
