#pragma once

#include "charttext.h"
#include "matrix.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <vector>

// One way on one widget: a bar on the log axis, from the bottom of the plot.
struct MatrixBar
{
    QString widget; // the key of the widget's backend
    Way way = Way::Standard;
    int refills = 0; // the timed ones
    QColor colour;
    QRectF shown; // up to the median until shown
    // Stacked on it, up to the median until laid out; none when that comes no later.
    std::optional<QRectF> laidOut;
    // The 95 % intervals of those medians; none under minimumIntervalSamples refills, and none
    // until laid out without its segment.
    std::optional<QLineF> shownWhisker;
    std::optional<QLineF> laidOutWhisker;
    bool single = false; // one refill: a measure, not a median, hatched so that it shows
    ChartText count; // "n = 20", or "1 seul remplissage", above the bar and its whiskers
};

// What a line of the legend shows before its text.
enum class LegendSwatch { Way, Shown, LaidOut, Whisker, Single, Count };

struct LegendEntry
{
    LegendSwatch swatch = LegendSwatch::Way;
    QColor colour;
    QRectF swatchBox;
    ChartText text;
};

// Where the matrix chart puts everything.
struct MatrixChartLayout
{
    ChartText title;
    ChartText axisTitle; // none when nothing was measured
    QRectF plot; // the frame; the axis may start below its top, to leave room for the counts
    double axisTop = 0; // where highDecade is drawn
    double lowDecade = 0; // ms at the bottom of the plot
    double highDecade = 0;
    std::vector<MatrixBar> bars; // none when nothing was measured
    std::vector<ChartText> widgetNames; // one per widget, under its group
    // The widgets of one toolkit stand side by side: its name under theirs, and a line between
    // one toolkit's widgets and the next's.
    std::vector<ChartText> toolkitNames;
    std::vector<QLineF> toolkitSeparators;
    std::vector<LegendEntry> legend; // the ways, then what the shades and marks mean
};

// The matrix chart's layout at that size: every text measured with the font it is drawn with,
// wrapped, turned or made smaller until it fits, never cut.
MatrixChartLayout matrixChartLayout(const MatrixReport &matrix,
                                    const QSize &size = QSize(1100, 640));

// The matrix as grouped bars on a log axis: one group per widget, the widgets of a toolkit side
// by side in the order they first come, one bar per way, each the
// median time until shown with the extra time until laid out stacked on it in a lighter shade,
// the 95 % interval of each median as a whisker, and the number of refills above; in French.
QImage matrixChart(const MatrixReport &matrix, const QSize &size = QSize(1100, 640));
