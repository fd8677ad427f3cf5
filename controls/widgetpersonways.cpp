/*
 * Finds a Qt widget's X window and scroll bar groove, and gives its key chords; only the caret's
 * blink changes state, and that for the whole application.
 */
#include "widgetpersonways.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

quint32 xWindowOf(const QWidget *widget)
{
    if (!widget || QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    // winId() makes the native window if the top-level has none yet: a top-level shown has one.
    return quint32(widget->window()->winId());
}

QRect scrollBarGrooveInWindow(const QScrollBar *bar)
{
    // isVisible() is also false while an ancestor is hidden, so a bar in a window not yet shown
    // gives the empty rectangle.
    if (!bar || !bar->isVisible())
        return QRect();
    // QScrollBar::initStyleOption is protected: the option is filled as it fills it.
    QStyleOptionSlider option;
    // initFrom() copies only what any widget has, such as its rectangle and state; the range,
    // value and orientation are the slider's own and are set below.
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarGroove, bar);
    // The style answers in the bar's coordinates: a groove at (0, 16) in a bar at (780, 40) of the
    // window becomes (780, 56).
    return QRect(bar->mapTo(bar->window(), groove.topLeft()), groove.size());
}

void stopApplicationCaretBlink()
{
    QApplication::setCursorFlashTime(0);
}

PersonWays::Chord qtSelectAllChord()
{
    return PersonWays::controlChord(PersonWays::KeysymA);
}

PersonWays::Chord qtPasteChord()
{
    return PersonWays::controlChord(PersonWays::KeysymV);
}

PersonWays::Chord qtUndoChord()
{
    return PersonWays::controlChord(PersonWays::KeysymZ);
}

QString qtWidgetRenderer()
{
    return QStringLiteral("raster");
}
