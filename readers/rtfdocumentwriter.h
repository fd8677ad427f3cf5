#pragma once

struct RtfDocument;
class QTextDocument;

// Replaces a text document's content with a rich-text document, formats included, keeping at
// most characterLimit characters (a paragraph break counts as one).
void writeRtfDocument(const RtfDocument &rtf, QTextDocument *document, int characterLimit);
