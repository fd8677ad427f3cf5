#include "richtextreader.h"

#include <QByteArrayView>

bool readRichText(const char *data, qint64 size, QTextDocument *document, QString *error)
{
    (void)document;
    if (!QByteArrayView(data, size).startsWith("{\\rtf")) {
        *error = QStringLiteral("Ce n'est pas du texte enrichi");
        return false;
    }
    // No reader of the format yet: rich text is shown as the plain text it is written in.
    *error = QStringLiteral("Le texte enrichi n'est pas encore lu");
    return false;
}
