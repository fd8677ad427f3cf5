#include "windowdesign.h"

namespace WindowDesign {

QSize clientSize()
{
    return QSize(836, 474);
}

QPoint position()
{
    return QPoint(553, 159);
}

QRect largeViewGeometry()
{
    return QRect(300, 0, 536, 474);
}

QFont font()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QColor backgroundColour()
{
    return QColor(213, 204, 187);
}

} // namespace WindowDesign
