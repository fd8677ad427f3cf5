#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

// What the benchmark window was designed with, in one place, so that the benchmark's view lays out
// and paints its text exactly as the window's large view does.
namespace WindowDesign {

// The client area the positions were designed for, at 96 pixels per inch.
QSize clientSize();
// Where the window opens, relative to the screen, and its size with its frame.
QPoint position();
QSize outerSize();
// Where the window opens on a screen with that available area: its designed place when it fits
// there, else the place nearest to it where it fits, or the area's top left corner when the
// window is larger than the area.
QPoint placeOnScreen(const QRect &available);
// The large view's rectangle in the designed client area.
QRect largeViewGeometry();
// The window's font, which every control uses: MS Sans Serif at 11 pixels. Where that family is
// missing, the window's fallback family (windowFontFamily()) draws it, or failing one the
// system's sans serif; its family() stays the designed one.
QFont font();
QString designedFamily();
int fontPixelSize();
QColor backgroundColour();

} // namespace WindowDesign
