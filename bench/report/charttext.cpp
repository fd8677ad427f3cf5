/*
 * Lays text out before it is painted, so that the caller can place the box first. fittedText tries
 * sizes through wrappedText, which breaks the lines and measures them; drawChartText then rebuilds
 * the same font and line step from the stored size and weight, so the lines land in the box as
 * measured.
 */
#include "charttext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QStringList wrapLines(const QString &text, const QFont &font, double width,
                      QTextOption::WrapMode mode)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it is set before the line's start and
        // length are read.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// A text in lines no longer than length, its box at the origin. By default a word longer than

} // namespace

QFont chartFont(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

double lineStep(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return std::max(metrics.height(), metrics.lineSpacing());
}

// the length is broken inside, rather than left to overflow.
ChartText wrappedText(const QString &text, const QFont &font, double length, bool upward,
                      Qt::Alignment alignment, QTextOption::WrapMode mode)
{
    // Only pixel size and weight are kept of the font, so it must be sized in pixels: pixelSize()
    // is -1 for one sized in points.
    ChartText result{text,       wrapLines(text, font, length, mode),
                     {},         font.pixelSize(),
                     upward,     alignment,
                     font.bold()};
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString &line : std::as_const(result.lines))
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(line)));
    const QSizeF along(widest, lineStep(font) * double(result.lines.size()));
    result.box = QRectF(QPointF(0, 0), upward ? along.transposed() : along);
    return result;
}

ChartText fittedText(const QString &text, int most, bool bold, double length, double across,
                     bool upward, Qt::Alignment alignment)
{
    for (int pixels = most;; --pixels) {
        ChartText fitted = wrappedText(text, chartFont(pixels, bold), length, upward, alignment);
        const double taken = upward ? fitted.box.width() : fitted.box.height();
        // The smallest size is returned even when it still takes more than across, which also ends
        // the loop.
        if (taken <= across || pixels <= smallestTextPixels)
            return fitted;
    }
}

void drawChartText(QPainter &painter, const ChartText &text)
{
    painter.save();
    painter.setFont(chartFont(text.pixelSize, text.bold));
    const double step = lineStep(painter.font());
    if (text.upward) {
        // After the quarter turn from the bottom left corner, x runs up the image and y to the
        // right, so both directions share the loop below and the first line is leftmost.
        painter.translate(text.box.bottomLeft());
        painter.rotate(-90);
    } else {
        painter.translate(text.box.topLeft());
    }
    const double length = text.upward ? text.box.height() : text.box.width();
    for (qsizetype i = 0; i < text.lines.size(); ++i)
        painter.drawText(QRectF(0, step * double(i), length, step),
                         int(text.alignment | Qt::AlignVCenter | Qt::TextDontClip), text.lines[i]);
    painter.restore();
}

