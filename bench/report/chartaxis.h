#pragma once

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>

class QPainter;

// What the refill charts draw alike: the colour of each way, a logarithmic axis of milliseconds
// or bytes, its decades, and the titles.

// The colour of the way at that index of a chart's ways, so that a way keeps its colour from one
// chart to the next.
QColor wayColour(size_t index);

// Maps a value to a coordinate on a logarithmic axis.
class LogAxis
{
public:
    LogAxis(double low, double high, double from, double to);
    double map(double value) const;

private:
    double m_low, m_high, m_from, m_to;
};

// The title, centred at the top, in a larger bold font; the painter's font is left at 13 px.
void drawTitle(QPainter &painter, const QSize &size, const QString &title);
// Horizontal grid lines and their labels at every decade from low to high.
void drawDecades(QPainter &painter, const QRectF &plot, const LogAxis &y, double low, double high);
// The axis's title, turned upward along the plot's left side.
void drawVerticalTitle(QPainter &painter, const QRectF &plot, const QString &title);
