#pragma once

#include "personways.h"

#include <QRect>

class QScrollBar;
class QWidget;

// What the person ways of the Qt widgets share: their window on the X server, the groove of
// their scroll bar in it, the caret's blink, the chords of Qt's standard key bindings.

// The native window of the widget's top-level, where Qt draws on an X server ("xcb"); 0 on any
// other platform, offscreen among them.
quint32 xWindowOf(const QWidget *widget);
// What draws a Qt widget's window: the raster painter, into a backing store put on the X server.
QString qtWidgetRenderer();
// The groove of a shown scroll bar, as its style lays it out, in its top-level window's
// coordinates: what a person's drag of the thumb runs along. Empty where the bar is hidden.
QRect scrollBarGrooveInWindow(const QScrollBar *bar);
// The application's caret flash time set to 0, which every Qt text widget reads: a widget that
// already blinks stops once its focus is given again, which the caller does.
void stopApplicationCaretBlink();

// Select all, paste and undo as Qt's standard key sequences bind them on X11: Ctrl+A, Ctrl+V,
// Ctrl+Z.
PersonWays::Chord qtSelectAllChord();
PersonWays::Chord qtPasteChord();
PersonWays::Chord qtUndoChord();
