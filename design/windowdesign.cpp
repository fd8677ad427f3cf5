/*
 * Gives the designed window's measures, font and colour as constants, and derives from them the
 * window's place on a given screen and its font with the fallback.
 */
#include "windowdesign.h"

#include "fontfallback.h"

#include <QGuiApplication>

namespace WindowDesign {

QSize clientSize()
{
    return QSize(836, 474);
}

QPoint position()
{
    return QPoint(553, 159);
}

QSize outerSize()
{
    return QSize(852, 512);
}

QPoint placeOnScreen(const QRect &available)
{
    const QPoint designed = position();
    const QSize outer = outerSize();
    // QRect's right() is left + width - 1, hence the + 1. On an area 1280 wide from 0, x is
    // min(553, 1280 - 852) = 428. qMax comes last, so that a window wider than the area starts at
    // its left edge.
    const int x = qMax(available.left(), qMin(designed.x(), available.right() + 1 - outer.width()));
    const int y
            = qMax(available.top(), qMin(designed.y(), available.bottom() + 1 - outer.height()));
    return QPoint(x, y);
}

QRect largeViewGeometry()
{
    return QRect(300, 0, 536, 474);
}

QFont font()
{
    QFont font(designedFamily());
    // Only a GUI application has a font database; without one nothing is drawn in the font.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QString fallback = windowFontFamily();
            fallback != designedFamily() && !fallback.isEmpty())
            font.setFamilies({designedFamily(), fallback});
    }
    font.setPixelSize(fontPixelSize());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString designedFamily()
{
    return QStringLiteral("MS Sans Serif");
}

int fontPixelSize()
{
    return 11;
}

QColor backgroundColour()
{
    return QColor(213, 204, 187);
}

} // namespace WindowDesign
