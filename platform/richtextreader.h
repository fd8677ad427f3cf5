#pragma once

#include <QString>

class QTextDocument;

// Reads bytes in the rich-text format into a document. Returns false, with the reason in error,
// for bytes it cannot read, which the caller then offers as plain text.
bool readRichText(const char *data, qint64 size, QTextDocument *document, QString *error);
