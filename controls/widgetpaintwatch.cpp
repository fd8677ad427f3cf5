#include "widgetpaintwatch.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

namespace {

// A scroll area paints its frame and scroll bars apart from its text: only the viewport counts.
QWidget *textSurfaceOf(QWidget *widget)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        return area->viewport();
    return widget;
}

} // namespace

WidgetPaintWatch::WidgetPaintWatch(QWidget *widget) : m_widget(widget)
{
    if (!widget)
        return;
    QWidget *surface = textSurfaceOf(widget);
    surface->installEventFilter(this);
    for (QWidget *child : surface->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool WidgetPaintWatch::mayPaint() const
{
    return m_widget && m_widget->updatesEnabled();
}

bool WidgetPaintWatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        notePaint();
    return false;
}
