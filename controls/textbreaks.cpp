/*
 * Replaces CR LF before lone CR, lest one break become two.
 */
#include "textbreaks.h"

QString singleBreaks(QString text)
{
    if (text.contains(u'\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    return text;
}
