/*
 * Measures every way on every widget in two passes and gathers the results in one report.
 * runMatrix() first warms each widget up alone to take its memory figures, then hands all the
 * timed refills to compareInterleaved() as one list of cells. Each cell points into the report's
 * own way results, so the report's vectors must keep their place until the rounds are over.
 */
#include "matrix.h"

#include "memory.h"
#include "runprogress.h"

#include <algorithm>

namespace {

// Six pairs are the fewest whose sign-test interval covers 95 %.
constexpr int mostLineByLineRepeats = 6;

QString labelOf(const BenchView &view)
{
    return view.backend().name + QStringLiteral(", ");
}

// The widget's warm-up refills alone, so that its peak memory is its own.
void warmUp(BenchView &view, RunReport &report, RunProgress &progress)
{
    std::vector<RefillCell> cells;
    for (WayResult &way : report.ways)
        cells.push_back({&view, &way, 0, labelOf(view), report.settings.slowRefillMs(), true});
    // Read before the refills, and the peak is reset just after, so that the peak read below
    // belongs to this widget's warm-up.
    report.memoryAfterLoad = residentMemory();
    report.peakSinceLoad = resetPeakResidentMemory();
    // The cells ask for 0 timed repeats: only warm-up refills run here.
    compareInterleaved(cells, report.settings.warmup, report.settings.seed, progress, nullptr);
    // Without warm-up refills there is no peak to attribute to the widget, hence -1.
    report.peakMemory = report.settings.warmup > 0 ? peakResidentMemory() : -1;
}

} // namespace

const RunReport *MatrixReport::widget(const QString &key) const
{
    for (const RunReport &report : widgets)
        if (report.widget == key)
            return &report;
    // The pointer found above leads into widgets and lasts only while that vector is unchanged; an
    // unknown key gives null.
    return nullptr;
}

MatrixReport singleWidgetMatrix(const RunReport &run)
{
    MatrixReport matrix;
    matrix.settings = run.settings;
    // The repeats as set, without the matrix's cap of six.
    matrix.lineByLineRepeats = run.settings.repeats;
    matrix.widgets = {run};
    matrix.precision = run.precision;
    for (const std::vector<Way> &round : run.order) {
        matrix.order.emplace_back();
        for (Way way : round)
            matrix.order.back().emplace_back(run.widget, way);
    }
    return matrix;
}

int matrixRepeats(Way way, const BenchSettings &settings)
{
    // With repeats at 20 a line-by-line way gets 6, with repeats at 4 it gets 4; bulkRepeats is
    // not capped.
    return isLineByLine(way) ? std::min(settings.repeats, mostLineByLineRepeats)
                                  : settings.bulkRepeats;
}

int plannedMatrixRefills(int widgets, const BenchSettings &settings)
{
    int refills = 0;
    // One warm-up, a line-by-line way capped at 6 and a bulk way of 30 make 7 + 31 = 38 refills a
    // widget.
    for (Way way : settings.ways)
        refills += settings.warmup + matrixRepeats(way, settings);
    return widgets * refills;
}

MatrixReport runMatrix(const std::vector<std::unique_ptr<BenchView>> &views,
                       const BenchSettings &settings, RunProgress &progress)
{
    MatrixReport matrix;
    matrix.settings = settings;
    matrix.lineByLineRepeats = std::min(settings.repeats, mostLineByLineRepeats);
    matrix.widgets.reserve(views.size());
    for (const auto &view : views) {
        matrix.widgets.push_back(newReport(*view, settings));
        warmUp(*view, matrix.widgets.back(), progress);
    }

    std::vector<RefillCell> cells;
    // Runs parallel to cells: entry i is the index of the widget that cell i refills.
    std::vector<size_t> widgetOfCell;
    for (size_t w = 0; w < views.size(); ++w) {
        for (WayResult &way : matrix.widgets[w].ways) {
            cells.push_back({views[w].get(), &way, matrixRepeats(way.way, settings),
                             labelOf(*views[w]), settings.slowRefillMs(), true});
            widgetOfCell.push_back(w);
        }
    }
    std::vector<std::vector<int>> order;
    // Warm-up is 0 because warmUp() has already run it for each widget.
    compareInterleaved(cells, 0, settings.seed, progress, &order,
                       {settings.precision, settings.maxSeconds}, &matrix.precision);
    for (const std::vector<int> &round : order) {
        matrix.order.emplace_back();
        for (int index : round)
            matrix.order.back().emplace_back(matrix.widgets[widgetOfCell[size_t(index)]].widget,
                                             cells[size_t(index)].way->way);
    }
    for (RunReport &report : matrix.widgets)
        addRatios(report);
    return matrix;
}
