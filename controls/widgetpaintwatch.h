#pragma once

#include "paintwatch.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The paint watch of a Qt widget: the paint events of the surface it draws its text on (a scroll
// area's viewport, or else the widget itself) and of the widgets inside that surface. The view may
// paint while the widget's updates are enabled, which redraw off disables.
class WidgetPaintWatch final : public QObject, public PaintWatch
{
public:
    explicit WidgetPaintWatch(QWidget *widget);

    bool mayPaint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widget belongs to its parent, which may delete it before the watch ends.
    QPointer<QWidget> m_widget;
};
