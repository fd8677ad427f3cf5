/*
 * Gives the charts a shared look: wayColour picks a line's colour, while the drawing functions
 * paint on the caller's painter. LogAxis keeps the logarithms of its bounds, and drawDecades
 * relies on its map to place both grid lines and labels.
 */
#include "chartaxis.h"

#include <QPainter>

#include <cmath>
#include <iterator>

namespace {

const QColor lineColours[]
        = {QColor(0xc0, 0x39, 0x2b), QColor(0x27, 0x60, 0xae), QColor(0x27, 0xae, 0x60),
           QColor(0x8e, 0x44, 0xad), QColor(0xd3, 0x84, 0x00)};

} // namespace

QColor wayColour(size_t index)
{
    // Colours repeat past the table's end: index 5 takes that of index 0.
    return lineColours[index % std::size(lineColours)];
}

LogAxis::LogAxis(double low, double high, double from, double to)
    : m_low(std::log10(low)), m_high(std::log10(high)), m_from(from), m_to(to)
{
}

double LogAxis::map(double value) const
{
    // Equal bounds would divide by zero. With bounds 1 and 1000 drawn from 400 to 100, 10 maps to
    // 400 - 300 / 3 = 300.
    const double span = m_high > m_low ? m_high - m_low : 1;
    return m_from + (std::log10(value) - m_low) / span * (m_to - m_from);
}

void drawTitle(QPainter &painter, const QSize &size, const QString &title)
{
    QFont font = painter.font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 14, size.width(), 30), Qt::AlignCenter, title);
    font.setPixelSize(13);
    font.setBold(false);
    painter.setFont(font);
}

void drawDecades(QPainter &painter, const QRectF &plot, const LogAxis &y, double low, double high)
{
    // low must be positive, since multiplying zero by ten never passes high. The 0.1 % margin
    // keeps the last decade despite rounding.
    for (double decade = low; decade <= high * 1.001; decade *= 10) {
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawLine(QPointF(plot.left(), y.map(decade)), QPointF(plot.right(), y.map(decade)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y.map(decade) - 10, plot.left() - 8, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(decade, 'g', 6));
    }
}

void drawVerticalTitle(QPainter &painter, const QRectF &plot, const QString &title)
{
    painter.save();
    painter.translate(20, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -12, plot.height(), 24), Qt::AlignCenter, title);
    painter.restore();
}
