/*
 * Recomputes the geometry of each placed control from its designed rectangle and the current
 * client size, both when it is placed and at every resize. Starting from the design each time
 * keeps rounding and clamping from building up.
 */
#include "tform.h"

#include <QResizeEvent>

TForm::TForm(const QSize &designedClientSize, QWidget *parent)
    : QWidget(parent, Qt::Window), m_designedClientSize(designedClientSize)
{
    resize(designedClientSize);
}

void TForm::place(QWidget *control, const QRect &designed, TAlign align, TAnchors anchors)
{
    m_placements.push_back({control, designed, align, anchors});
    control->setGeometry(geometryFor(m_placements.back(), size()));
}

void TForm::resizeEvent(QResizeEvent *event)
{
    for (const Placement &placement : m_placements)
        placement.control->setGeometry(geometryFor(placement, event->size()));
    QWidget::resizeEvent(event);
}

QRect TForm::geometryFor(const Placement &placement, const QSize &client) const
{
    const QRect &designed = placement.designed;
    // Right alignment takes the full height and keeps only the designed width; anchors are not
    // consulted.
    if (placement.align == TAlign::alRight)
        return QRect(client.width() - designed.width(), 0, designed.width(), client.height());

    // QRect::right() is left + width - 1, hence the -1 here and below. Designed at x 300, width
    // 80, in a 400-wide client, the margin is 20; at 500 wide the right edge becomes 479, giving
    // width 180 with akLeft, or x 400 without.
    const int rightMargin = m_designedClientSize.width() - designed.right() - 1;
    const int bottomMargin = m_designedClientSize.height() - designed.bottom() - 1;
    QRect rect = designed;
    if (placement.anchors & TAnchor::akRight) {
        if (placement.anchors & TAnchor::akLeft)
            rect.setRight(client.width() - rightMargin - 1);
        else
            rect.moveRight(client.width() - rightMargin - 1);
    }
    if (placement.anchors & TAnchor::akBottom) {
        if (placement.anchors & TAnchor::akTop)
            rect.setBottom(client.height() - bottomMargin - 1);
        else
            rect.moveBottom(client.height() - bottomMargin - 1);
    }
    // A client smaller than the margins would give a negative size.
    rect.setWidth(qMax(0, rect.width()));
    rect.setHeight(qMax(0, rect.height()));
    return rect;
}
