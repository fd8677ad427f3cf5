/*
 * Copies the size in the unit the window font uses, as Qt gives -1 for the other.
 */
#include "viewfont.h"

QFont monospaceFont(const QFont &windowFont)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    if (windowFont.pixelSize() > 0)
        font.setPixelSize(windowFont.pixelSize());
    else
        font.setPointSizeF(windowFont.pointSizeF());
    return font;
}
