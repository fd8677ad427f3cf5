/*
 * Paints a size sweep as a log-log chart of refill time against text size. A first pass over the
 * points finds the range of the positive medians, which sets the vertical axis, while the first
 * and last sweep sizes set the horizontal one. The grid, labels and titles go down first, then two
 * lines per way with its legend entry. Grid and data share the same pair of LogAxis objects, so
 * anything added to the plot must be mapped through them to line up.
 */
#include "sweepchart.h"

#include "chartaxis.h"
#include "controlcatalogue.h"
#include "filesize.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QImage sweepChart(const SweepReport &sweep, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The margins hold the axis labels, the titles and, on the right, the legend. At the default
    // 1000 by 640 the plot is 520 wide and 510 high, with its right edge at 610 and its bottom at
    // 570.
    const QRectF plot(90, 60, size.width() - 90 - 390, size.height() - 130);
    double lowTime = 0, highTime = 0;
    for (const SweepPoint &point : sweep.points) {
        for (double median : {point.shown.median, point.laidOut.median}) {
            // A logarithmic axis has no place for zero or less. Skipping such medians also keeps 0
            // free to mean that lowTime holds no value yet.
            if (median <= 0)
                continue;
            lowTime = lowTime == 0 ? median : std::min(lowTime, median);
            highTime = std::max(highTime, median);
        }
    }
    // highTime is still 0 when no median was positive. Returning here keeps log10 away from zero
    // and front() away from an empty list.
    if (sweep.sizes.empty() || highTime <= 0) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Aucune mesure"));
        return image;
    }
    // Whole decades of milliseconds, so that the grid falls on 1, 10, 100...
    const double lowDecade = std::pow(10, std::floor(std::log10(lowTime)));
    // Medians from 3.2 to 450 ms give the decades 1 and 1000.
    const double highDecade = std::pow(10, std::ceil(std::log10(highTime)));
    const double lowSize = double(sweep.sizes.front());
    const double highSize = double(sweep.sizes.back());
    // A single size would make both ends of the axis equal, so the upper one is doubled. Taking
    // front() and back() as the ends relies on sizes being in ascending order.
    const LogAxis x(lowSize, highSize > lowSize ? highSize : lowSize * 2, plot.left(),
                    plot.right());
    // The bottom pixel is paired with the low end, so longer times come out higher. If the medians
    // are all exactly 10 ms, floor and ceil both give 10 and the axis runs to 100 instead.
    const LogAxis y(lowDecade, highDecade > lowDecade ? highDecade : lowDecade * 10, plot.bottom(),
                    plot.top());

    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    drawDecades(painter, plot, y, lowDecade, highDecade);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (qint64 bytes : sweep.sizes) {
        painter.drawLine(QPointF(x.map(bytes), plot.top()), QPointF(x.map(bytes), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x.map(bytes) - 50, plot.bottom() + 6, 100, 20), Qt::AlignCenter,
                         QString::fromStdString(FormatByteSize(bytes)));
        // Back to grey for the next grid line, as the label needed black.
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(plot);

    painter.drawText(QRectF(plot.left(), plot.bottom() + 30, plot.width(), 24), Qt::AlignCenter,
                     QStringLiteral("Taille du texte (échelle logarithmique)"));
    drawVerticalTitle(painter, plot,
                      QStringLiteral("Médiane d'un remplissage, ms (échelle logarithmique)"));
    drawTitle(painter, size,
              QStringLiteral("Lenteur : temps d'un remplissage selon la taille du texte, %1")
                      .arg(controlName(sweep.widget)));

    double legendY = plot.top() + 10;
    for (size_t i = 0; i < sweep.ways.size(); ++i) {
        const Way way = sweep.ways[i];
        const QColor colour = wayColour(i);
        // Until shown in a solid line, until laid out to the end in a dashed one.
        for (const Figure figure : {Figure::Shown, Figure::LaidOut}) {
            QPainterPath path;
            for (const SweepPoint &point : sweep.points) {
                const double median
                        = figure == Figure::Shown ? point.shown.median : point.laidOut.median;
                if (point.way != way || median <= 0)
                    continue;
                const QPointF at(x.map(point.bytes), y.map(median));
                // The first usable point opens the path and later ones extend it in the order of
                // sweep.points. A skipped point leaves no gap: its neighbours are joined directly.
                path.elementCount() == 0 ? path.moveTo(at) : path.lineTo(at);
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(at, 3.5, 3.5);
            }
            // The markers set a solid brush, and drawPath would fill the shape enclosed by the
            // line with it.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(
                    QPen(colour, 2.5, figure == Figure::Shown ? Qt::SolidLine : Qt::DashLine));
            painter.drawPath(path);
        }

        const double legendX = plot.right() + 20;
        painter.setPen(QPen(colour, 2.5));
        painter.drawLine(QPointF(legendX, legendY), QPointF(legendX + 28, legendY));
        painter.setPen(Qt::black);
        // NaN stands for a way without a fitted exponent, since at() throws on a missing key.
        // hasExponent then picks the label: the name alone, or the name with both exponents, a
        // dash replacing a missing laid-out one.
        const double k = sweep.exponents.count(way) ? sweep.exponents.at(way) : qQNaN();
        const double laidOutK
                = sweep.laidOutExponents.count(way) ? sweep.laidOutExponents.at(way) : qQNaN();
        painter.drawText(QRectF(legendX + 36, legendY - 10, size.width() - legendX - 44, 20),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         hasExponent(k) ? QStringLiteral("%1 (k = %2 / %3)")
                                                  .arg(wayName(way), QString::number(k, 'f', 2),
                                                       hasExponent(laidOutK)
                                                               ? QString::number(laidOutK, 'f', 2)
                                                               : QStringLiteral("—"))
                                        : wayName(way));
        legendY += 26;
    }
    painter.setPen(Qt::black);
    // legendY has moved down 26 pixels per way, so this key to the line styles sits just below the
    // last entry.
    painter.drawText(QRectF(plot.right() + 20, legendY, size.width() - plot.right() - 28, 40),
                     Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("Trait plein : jusqu'à l'affichage ; tirets : jusqu'à la "
                                    "mise en page complète (k affiché / mis en page)"));
    return image;
}
