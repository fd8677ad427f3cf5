/*
 * Writes each kind of result as CSV: a run over its widgets, a sweep over sizes, a scenario and a
 * comparison of two runs. Each table is a header line followed by rows whose fields must keep the
 * header's number and order, as nothing checks one against the other. Two line writers serve them:
 * csvLine joins the fields as they are, and quotedCsvLine quotes those that need it. The write
 * overloads of CsvReporter pick the table from the type of the result and return its whole text.
 */
#include "csvreport.h"

#include "answer.h"
#include "personreport.h"
#include "comparison.h"
#include "jsonreport.h"
#include "readback.h"
#include "reportformat.h"
#include "scenariorows.h"

using namespace Qt::StringLiterals;

namespace {

// Quotes without looking at the content, and doubles inner quotes: a"b becomes "a""b". The copy is
// needed because replace changes the string it is called on, and text is const.
QString quoted(const QString &text)
{
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Fields are not examined here, so a caller must pass text without commas or quotes, or text
// already put through quoted, as the result line is.
QString csvLine(const QStringList &fields)
{
    return fields.join(u',') + u'\n';
}

// These thirteen columns serve three kinds of row: refill, summary and ratio. Every row built in
// csvRows fills all thirteen, with empty strings where a column does not apply; a new column
// therefore needs a field in each push_back.
QStringList csvHeader()
{
    return {u"record"_s,    u"way"_s,     u"round"_s,      u"phase"_s, u"figure"_s,
            u"statistic"_s, u"wall_ms"_s, u"cpu_ms"_s,     u"ratio"_s, u"ci95_low"_s,
            u"ci95_high"_s, u"pairs"_s,   u"result_line"_s};
}

// In the last column, which a refill and a ratio otherwise leave empty: where a refill's limit
// stopped it, and so which way the ratios it is part of can only move.
QString stoppedNote(const RefillTime &time)
{
    return time.stopped() ? u"stopped_at_line="_s + QString::number(time.stoppedAtLine) : QString();
}

QString boundNote(const RatioEstimate &estimate)
{
    // Exact leaves the switch and ends in the empty string below, so a ratio between whole refills
    // carries no note.
    switch (estimate.bound) {
    case RatioEstimate::Bound::Exact:
        break;
    case RatioEstimate::Bound::AtLeast:
        return u"at_least"_s;
    case RatioEstimate::Bound::AtMost:
        return u"at_most"_s;
    }
    return QString();
}

// The rows of a run's CSV, one list of fields each.
std::vector<QStringList> csvRows(const RunReport &run)
{
    std::vector<QStringList> rows;
    for (const WayResult &way : run.ways) {
        const QString key = wayKey(way.way);
        // Button refills have no round number of their own, so their index, from 0, takes that
        // column. They give a single figure, "shown", where the other refills give two.
        for (size_t i = 0; i < way.button.size(); ++i)
            rows.push_back({u"refill"_s, key, QString::number(i), u"button"_s, u"shown"_s,
                            u"value"_s, number(way.button[i].wallMs, 3),
                            number(way.button[i].cpuMs, 3), u""_s, u""_s, u""_s, u""_s, u""_s});
        // The pairs hold pointers, so the two lists of rounds are walked without being copied.
        // Warm-up rounds are written too, and the phase column is what lets a reader of the file
        // set them aside.
        for (const auto &[phase, rounds] : {std::pair{QStringLiteral("warmup"), &way.warmup},
                                            std::pair{QStringLiteral("timed"), &way.refills}})
            for (const RoundTime &round : *rounds)
                for (Figure figure : {Figure::Shown, Figure::LaidOut})
                    rows.push_back({u"refill"_s, key, QString::number(round.round), phase,
                                    figureKey(figure), u"value"_s,
                                    number(pick(round.time, figure, Measure::Wall), 3),
                                    number(pick(round.time, figure, Measure::Cpu), 3), u""_s, u""_s,
                                    u""_s, u""_s, stoppedNote(round.time)});
    }
    // A second pass over the ways, so that every refill of the run comes before the first summary,
    // and the ratios come last.
    for (const WayResult &way : run.ways) {
        const QString key = wayKey(way.way);
        // A way without button refills gets no "button" summary, and then its result line does not
        // appear either, since this row is the one that carries it.
        if (!way.button.empty()) {
            const TimingSummary s = way.buttonSummary();
            rows.push_back({u"summary"_s, key, u""_s, u"button"_s, u"shown"_s, u"total"_s,
                            number(s.total, 3), u""_s, u""_s, u""_s, u""_s, u""_s,
                            quoted(QString::fromStdString(way.resultLine))});
        }
        for (Figure figure : {Figure::Shown, Figure::LaidOut}) {
            const TimingSummary wall = way.summary(figure, Measure::Wall);
            const TimingSummary cpu = way.summary(figure, Measure::Cpu);
            // Each entry pairs the wall value with the CPU value of one statistic, for the two
            // columns of one row. Eight statistics for two figures make sixteen "timed" rows for
            // each way.
            const std::pair<const char *, std::pair<double, double>> statistics[] = {
                    {"median", {wall.median, cpu.median}},
                    {"mean", {wall.mean, cpu.mean}},
                    {"sd", {wall.standardDeviation, cpu.standardDeviation}},
                    {"min", {wall.minimum, cpu.minimum}},
                    {"max", {wall.maximum, cpu.maximum}},
                    {"q1", {wall.lowerQuartile, cpu.lowerQuartile}},
                    {"q3", {wall.upperQuartile, cpu.upperQuartile}},
                    {"outliers", {wall.outliers, cpu.outliers}},
            };
            for (const auto &[name, values] : statistics)
                rows.push_back({u"summary"_s, key, u""_s, u"timed"_s, figureKey(figure),
                                QString::fromLatin1(name), number(values.first, 3),
                                number(values.second, 3), u""_s, u""_s, u""_s, u""_s, u""_s});
        }
    }
    for (const RatioResult &ratio : run.ratios) {
        const RatioEstimate &estimate = ratio.estimate;
        const bool interval = estimate.hasInterval();
        // A ratio row reuses columns: "way" holds the two keys as numerator/denominator, and
        // "statistic" holds the measure, since the wall and CPU ratios are separate rows.
        rows.push_back({u"ratio"_s,
                        wayKey(ratio.numerator) + u'/' + wayKey(ratio.denominator), u""_s,
                        u"timed"_s, figureKey(ratio.figure), measureKey(ratio.measure), u""_s,
                        u""_s, estimate.isValid() ? number(estimate.ratio, 4) : QString(),
                        interval ? number(estimate.low, 4) : QString(),
                        interval ? number(estimate.high, 4) : QString(),
                        QString::number(estimate.samples), boundNote(estimate)});
    }
    return rows;
}

// A line whose fields are quoted where they hold a comma or a quote.
QString quotedCsvLine(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &value : cells)
        quoted.append(value.contains(u',') || value.contains(u'"')
                              ? u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"'
                              : value);
    return quoted.join(u',') + u'\n';
}

// A negative value stands for "not measured" and gives an empty cell, whereas 0 is a real value
// and gives "0". Up to ten significant digits are kept, so 1234.5678 is written in full.
QString csvNumber(double value)
{
    return value < 0 ? QString() : QString::number(value, 'g', 10);
}

} // namespace

QString sweepCsv(const SweepReport &sweep)
{
    QString text = QStringLiteral("widget,bytes,lines,way,repeats,shown_median_ms,shown_q1_ms,"
                                  "shown_q3_ms,laid_out_median_ms,laid_out_q1_ms,laid_out_q3_ms\n");
    // The repeats column takes the count of the "shown" summary, and the "laid_out" columns have
    // no count of their own.
    for (const SweepPoint &point : sweep.points)
        text += csvLine({sweep.widget, QString::number(point.bytes), QString::number(point.lines),
                         wayKey(point.way), QString::number(point.shown.count),
                         number(point.shown.median, 3), number(point.shown.lowerQuartile, 3),
                         number(point.shown.upperQuartile, 3), number(point.laidOut.median, 3),
                         number(point.laidOut.lowerQuartile, 3),
                         number(point.laidOut.upperQuartile, 3)});
    return text;
}

QString csvReport(const MatrixReport &matrix)
{
    // The widget goes in front of both the header and every row, so the rows of several widgets
    // share one table under one header and can be told apart.
    QString text = csvLine(QStringList{u"widget"_s} + csvHeader());
    for (const RunReport &run : matrix.widgets)
        for (const QStringList &row : csvRows(run))
            text += csvLine(QStringList{run.widget} + row);
    return text;
}

QString scenarioCsvReport(const ScenarioReport &report)
{
    QString text;
    // The scenario chooses the header as well as the rows, and Stream returns before the other
    // table begins. Any other scenario falls through to the table of opens, which has ten columns
    // instead of nineteen, so the two outputs cannot be joined under one header.
    if (report.settings.scenario == Scenario::Stream) {
        text = quotedCsvLine(
                QStringLiteral(
                        "widget,way,value,round,batches,painted,unchanged,latency_median_ms,latency_p95_ms,"
                        "latency_p99_ms,latency_max_ms,handling_median_ms,stalls_over_frame,stalls_"
                        "over_100ms,cpu_share,lines_shown_per_s,memory_bytes,latency_samples,"
                        "warmup_batches")
                        .split(u','));
        // A percentile from too few batches to tell it is left empty, as in JSON.
        for (const StreamResult &run : report.streams) {
            const LatencySpread spread = run.latencySpread();
            text += quotedCsvLine({run.widget, streamWayKey(run.way), run.axisValue,
                             QString::number(run.round), QString::number(run.batches),
                             QString::number(run.painted), QString::number(run.unchanged),
                             csvNumber(spread.median), csvNumber(spread.hasP95 ? spread.p95 : -1),
                             csvNumber(spread.hasP99 ? spread.p99 : -1), csvNumber(spread.maximum),
                             csvNumber(handlingMedian(run)),
                             QString::number(run.stallsOverFrame),
                             QString::number(run.stallsOver100), csvNumber(run.cpuShare),
                             csvNumber(run.linesShownPerSecond), QString::number(run.memoryAtEnd),
                             QString::number(spread.count), QString::number(run.warmupBatches)});
        }
        return text;
    }
    text = quotedCsvLine(QStringLiteral("widget,value,round,bytes,first_paint_ms,laid_out_ms,end_ms,"
                                  "clear_ms,destroy_ms,memory_bytes")
                           .split(u','));
    for (const OpenResult &run : report.opens)
        text += quotedCsvLine({run.widget, run.axisValue, QString::number(run.round),
                         QString::number(run.bytes), csvNumber(run.firstPaintMs),
                         csvNumber(run.laidOutMs), csvNumber(run.endMs), csvNumber(run.clearMs),
                         csvNumber(run.destroyMs), QString::number(run.memoryBytes)});
    return text;
}

// What goes in is the figures and the missing ways. The warnings, the platform marks and the
// version differences are not written, so in this table a change of platform shows in the
// "platforms" column alone.
QString comparisonCsvReport(const Comparison &comparison)
{
    QString text = quotedCsvLine(QStringLiteral("widget,way,figure,before_median_ms,"
                                                "after_median_ms,ratio,ci95_low,ci95_high,platforms,"
                                                "verdict")
                                         .split(u','));
    for (const ComparedFigure &figure : comparison.figures) {
        const RatioEstimate &change = figure.change;
        // The ratio is after / before, so 1.08 means 8 % slower. Its limits are left empty
        // together when there is no interval, but the ratio itself is written in either case.
        const bool interval = change.hasInterval();
        // Keys read from a file: one that would move the terminal's cursor is shown, not obeyed.
        text += quotedCsvLine({escapedText(figure.widget), escapedText(figure.way), figure.figure,
                               number(figure.beforeMedianMs, 3), number(figure.afterMedianMs, 3),
                               number(change.ratio, 4), interval ? number(change.low, 4) : QString(),
                               interval ? number(change.high, 4) : QString(),
                               platformPairText(figure), verdictKey(figure.verdict)});
    }
    // A way the new run lacks has no figure to give, and its verdict says why.
    for (const MissingWay &way : comparison.missingWays)
        text += quotedCsvLine({escapedText(way.widget), escapedText(way.way), QString(), QString(),
                               QString(), QString(), QString(), QString(), QString(),
                               QStringLiteral("missing")});
    return text;
}

QString CsvReporter::write(const RunOutput &output) const
{
    return csvReport(output.matrix);
}

QString CsvReporter::write(const ScenarioOutput &output) const
{
    return scenarioCsvReport(output.report);
}

QString CsvReporter::write(const PersonOutput &output) const
{
    return personCsvReport(output.report);
}

// The text does not say whether the gate fails: a reader has to look for "regression" or "missing"
// in the verdict column, or ask the comparison's failed().
QString CsvReporter::write(const Comparison &comparison) const
{
    return comparisonCsvReport(comparison);
}

QString CsvReporter::write(const Answer &answer) const
{
    return answerCsv(answer);
}
