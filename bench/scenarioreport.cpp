/*
 * Turns the results of a scenario into plain text, CSV, Markdown or JSON, with French labels in
 * the text and Markdown. The text and Markdown tables first gather the runs into one row for each
 * widget, way and scanned value, then show the median over the rounds; CSV and JSON write one
 * entry for each run instead. A negative figure stands for a missing one through most of the code:
 * it is left out of medians, then shown as a dash in a table or an empty cell in CSV, while JSON
 * has null for the figures it tests. The report is only read, but the rows keep pointers into it,
 * so it must outlive them.
 */
#include "scenarioreport.h"

#include "context.h"
#include "controlcatalogue.h"
#include "jsonreport.h"
#include "matrix.h"
#include "reportformat.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>

namespace {

// A default QJsonValue is null, which keeps the key in the object while telling a missing figure
// from a real zero. The value is evaluated before the call even when it is absent, so an argument
// that must not be computed, such as the content of an empty optional, needs a ternary at the
// caller instead.
QJsonValue orNull(bool present, double value)
{
    return present ? QJsonValue(value) : QJsonValue();
}

// An empty text stands for "not applicable", such as the scanned value of a run without a scan,
// and becomes null rather than an empty string.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// The negative values are dropped before the median, so one round without a figure does not drag
// the result down: 4, -1 and 6 give the median of 4 and 6. The vector is taken by value because
// the erasure works on it.
double medianOrMissing(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    // With nothing left the result is again -1, which figure() turns into a dash; median() is thus
    // not called on an empty vector.
    return values.empty() ? -1 : median(values);
}

// Zero is a real figure and is printed; only a value below zero becomes a dash.
QString figure(double value, int decimals = 1)
{
    return value < 0 ? QStringLiteral("—") : number(value, decimals);
}

// The sign of the width picks the side: -15 pads on the right to 15 characters, 7 pads on the left
// to 7. A text longer than the width is not cut, it pushes the rest of its line to the right.
QString cell(const QString &text, int width)
{
    return width < 0 ? text.leftJustified(-width) : text.rightJustified(width);
}

// The widgets' column, left-justified: wide enough for the longest name the report holds, and
// two spaces more.
int nameColumn(const ScenarioReport &report)
{
    // The column never gets narrower than 19 characters plus the two spaces, however short the
    // names are.
    qsizetype widest = 19;
    for (const StreamResult &run : report.streams)
        widest = std::max(widest, controlName(run.widget).size());
    for (const OpenResult &run : report.opens)
        widest = std::max(widest, controlName(run.widget).size());
    // Negative, so that cell() left-justifies: a longest name of 24 characters gives -26. Each
    // section of the text report calls this on the same report and so gets the same column.
    return -int(widest + 2);
}

// The runs of one widget, way and value, over the rounds.
struct StreamRow
{
    QString widget;
    StreamWay way = StreamWay::AppendBatch;
    QString value;
    std::vector<const StreamResult *> rounds;

    // Reads one figure from each round, then takes the median of those. A percentile is therefore
    // the median of the rounds' percentiles, not a percentile of all their batches pooled: rounds
    // with a p95 of 12, 15 and 40 ms show 15.
    double medianOf(double (*read)(const StreamResult &)) const
    {
        std::vector<double> values;
        for (const StreamResult *run : rounds)
            values.push_back(read(*run));
        return medianOrMissing(values);
    }
    // Counts are summed where times take a median, so that a batch not shown in a single round
    // stays visible: 100, 100 and 98 shown of 100 batches each read 298/300.
    int shown() const
    {
        int sum = 0;
        for (const StreamResult *run : rounds)
            sum += run->shown();
        return sum;
    }
    // Summed like shown() and batches(), so the three counts of a row cover the same rounds.
    int unchanged() const
    {
        int sum = 0;
        for (const StreamResult *run : rounds)
            sum += run->unchanged;
        return sum;
    }
    int batches() const
    {
        int sum = 0;
        for (const StreamResult *run : rounds)
            sum += run->batches;
        return sum;
    }
};

// Groups the runs by a linear search, which keeps the rows in the order in which the report first
// names them; a sorted map would lose that order.
std::vector<StreamRow> streamRows(const ScenarioReport &report)
{
    std::vector<StreamRow> rows;
    for (const StreamResult &run : report.streams) {
        // All three must match: the same widget driven another way, or at another scanned value,
        // gets a row of its own. Without a scan the value plays no part as long as it is the same
        // in all the runs.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const StreamRow &r) {
            return r.widget == run.widget && r.way == run.way && r.value == run.axisValue;
        });
        // Adding a row may move the vector's storage, so the iterator is taken again from what
        // insert() returns before it is used below.
        if (row == rows.end())
            row = rows.insert(rows.end(), {run.widget, run.way, run.axisValue, {}});
        // The loop variable is a reference, so this is the address of the element in the report,
        // not of a local copy.
        row->rounds.push_back(&run);
    }
    return rows;
}

// The counterpart of StreamRow for openings, which have no way: widget and value alone make the
// key. It holds pointers into the report under the same condition.
struct OpenRow
{
    QString widget;
    QString value;
    std::vector<const OpenResult *> rounds;

    // Takes a pointer to a field where StreamRow takes a function, because the times of an opening
    // are plain fields of type double that need no computing.
    double medianOf(double OpenResult::*field) const
    {
        std::vector<double> values;
        for (const OpenResult *run : rounds)
            values.push_back(run->*field);
        return medianOrMissing(values);
    }
    // Separate from medianOf() because the bytes have to be converted to double first. The result
    // is still in bytes, and is negative when no round has a figure.
    double memory() const
    {
        std::vector<double> values;
        for (const OpenResult *run : rounds)
            values.push_back(double(run->memoryBytes));
        return medianOrMissing(values);
    }
};

// Same grouping as streamRows(), with rows in the order of first appearance.
std::vector<OpenRow> openRows(const ScenarioReport &report)
{
    std::vector<OpenRow> rows;
    for (const OpenResult &run : report.opens) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const OpenRow &r) {
            return r.widget == run.widget && r.value == run.axisValue;
        });
        if (row == rows.end())
            row = rows.insert(rows.end(), {run.widget, run.axisValue, {}});
        row->rounds.push_back(&run);
    }
    return rows;
}

// This function and those after it up to megabytes() share one signature, so that each can be
// handed to StreamRow::medianOf(); the CSV report also calls some of them directly on a single
// run.
double p50(const StreamResult &run)
{
    return run.latencyPercentile(50);
}
double p95(const StreamResult &run)
{
    return run.latencyPercentile(95);
}
double p99(const StreamResult &run)
{
    return run.latencyPercentile(99);
}
double p100(const StreamResult &run)
{
    return run.latencyPercentile(100);
}
// The median over the batches of one run. Given to medianOf(), it yields a median of medians, one
// for each round. The test for an empty vector also lets streamObject() call this before it knows
// whether there is a figure.
double handling(const StreamResult &run)
{
    return run.handlingMs.empty() ? -1 : median(run.handlingMs);
}
// The count is widened to double only to fit medianOf(); the tables print it without decimals.
double framesOver(const StreamResult &run)
{
    return run.stallsOverFrame;
}
double over100(const StreamResult &run)
{
    return run.stallsOver100;
}
// The share is a fraction of one core, so 0.25 becomes 25. CSV and JSON keep the fraction.
double cpuPercent(const StreamResult &run)
{
    return 100 * run.cpuShare;
}
double linesPerSecond(const StreamResult &run)
{
    return run.linesShownPerSecond;
}
// Megabytes of 10^6 bytes, as the legend under the text report says: 250000000 bytes give 250. A
// negative size stays exactly -1, so the median over the rounds leaves it out.
double megabytes(const StreamResult &run)
{
    return run.memoryAtEnd < 0 ? -1 : double(run.memoryAtEnd) / 1e6;
}

QString onOff(bool on, const QString &yes, const QString &no)
{
    return on ? yes : no;
}

QString valueHeader(const ScenarioReport &report)
{
    return report.settings.axis.name.isEmpty() ? QString() : report.settings.axis.name;
}

QString streamTable(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    // The header and the rows below test this same flag: adding the value column to one and not to
    // the other would shift all that follows it.
    const bool axis = !report.settings.axis.name.isEmpty();
    QString text = cell(QStringLiteral("Widget"), names) + cell(QStringLiteral("Voie"), -15)
            + (axis ? cell(valueHeader(report), -12) : QString())
            + QStringLiteral("  Latence ms : médiane    p95    p99    max  Traitement ms  "
                             "Montrés  Sans peinture  > 16,7 ms  > 100 ms  CPU %  Lignes/s     Mo\n");
    // Each cell here answers to a title in the header literal above, in the same order, so a
    // column is added, moved or removed in both places.
    for (const StreamRow &row : streamRows(report)) {
        text += cell(controlName(row.widget), names) + cell(streamWayKey(row.way), -15)
                + (axis ? cell(row.value, -12) : QString()) + cell(figure(row.medianOf(p50)), 24)
                + cell(figure(row.medianOf(p95)), 7) + cell(figure(row.medianOf(p99)), 7)
                + cell(figure(row.medianOf(p100)), 7) + cell(figure(row.medianOf(handling), 2), 15)
                + cell(QStringLiteral("%1/%2").arg(row.shown()).arg(row.batches()), 9)
                + cell(QString::number(row.unchanged()), 15)
                + cell(figure(row.medianOf(framesOver), 0), 11)
                + cell(figure(row.medianOf(over100), 0), 10)
                + cell(figure(row.medianOf(cpuPercent), 0), 7)
                + cell(figure(row.medianOf(linesPerSecond), 0), 10)
                + cell(figure(row.medianOf(megabytes)), 7) + u'\n';
    }
    return text;
}

// What the harness's own code took of the latencies it reports, at worst over every stream, set
// against the smallest of them, so that a reader sees whether it could have moved any.
QString harnessText(const ScenarioReport &report)
{
    // All four start at -1 for "nothing seen yet". Each is kept on its own over the streams, so
    // the worst share, the most milliseconds and the smallest latency printed together may come
    // from different runs.
    double share = -1;
    double total = -1;
    double most = -1;
    double smallest = -1;
    for (const StreamResult &run : report.streams) {
        // A negative share marks a run with no figure for the harness. It is skipped whole, so its
        // latencies do not count towards the smallest one either.
        if (run.harnessShareMax < 0)
            continue;
        share = std::max(share, run.harnessShareMax);
        total = std::max(total, run.harnessShareTotal);
        most = std::max(most, run.harnessMsMax);
        const double least = run.latencyPercentile(0);
        // The first run counted has to replace the -1, since std::min against it would keep -1 for
        // good. Latencies of 3.2 and then 2.8 ms leave 2.8.
        smallest = smallest < 0 ? least : std::min(smallest, least);
    }
    // No run had a figure, so the section vanishes from the report, title included.
    if (share < 0)
        return {};
    // The placeholders are matched by number and not by their place in the sentence: %4, the share
    // over a whole stream, is read before %3, the smallest latency, but is the last argument. The
    // shares are fractions and are multiplied by 100 here.
    return QStringLiteral("\nHarnais (battement, veille des peintures, minuteries à zéro, comptes) : "
                          "au plus %1 % de la latence d'un lot, %2 ms au plus dans celle d'un lot, "
                          "au plus %4 % de toutes les latences d'un flux ensemble ; la plus petite "
                          "latence : %3 ms\n")
            .arg(number(100 * share, 3), number(most, 4), number(smallest, 2),
                 number(100 * total, 3));
}

// Each ratio divides the way's handling time by that of AppendBatch, so 0.8 means that the way
// needs 80 % of the time. Without ratios the section is left out, title included.
QString ratiosText(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    if (report.ratios.empty())
        return {};
    QString text = QStringLiteral("\nRapports du temps de traitement d'un lot, voie / ajout-lot : "
                                  "médiane des rapports de chaque tour, intervalle à 95 % (test "
                                  "des signes)\n");
    // The value cell depends on each ratio's own value, not on the name of the scanned parameter
    // as in streamTable().
    for (const StreamRatio &ratio : report.ratios)
        text += cell(controlName(ratio.widget), names) + cell(streamWayKey(ratio.way), -15)
                + (ratio.axisValue.isEmpty() ? QString() : cell(ratio.axisValue, -12))
                + ratioText(ratio.handling) + u'\n';
    return text;
}

// A rate of zero or less means that no tried rate was sustained, and is put into words rather than
// printed as a figure. Without rates the section is left out.
QString ratesText(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    if (report.rates.empty())
        return {};
    QString text = QStringLiteral("\nDébit tenu, le plus haut où le 95e centile de latence reste "
                                  "sous une image (16,7 ms), chaque lot peint :\n");
    for (const SustainedRate &rate : report.rates)
        text += cell(controlName(rate.widget), names) + cell(streamWayKey(rate.way), -15)
                + (rate.linesPerSecond > 0
                           ? QStringLiteral("%1 lignes/s").arg(number(rate.linesPerSecond, 0))
                           : QStringLiteral("aucun, même à 100 lignes/s"))
                + u'\n';
    return text;
}

QString openTable(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    const bool axis = !report.settings.axis.name.isEmpty();
    // A cell's width in the rows is the length of its title with the spaces before it: "1re
    // peinture ms" has 15 characters and two spaces, hence 17 below. A title that changes length
    // needs its width changed too.
    QString text = cell(QStringLiteral("Widget"), names)
            + (axis ? cell(valueHeader(report), -12) : QString())
            + QStringLiteral("  1re peinture ms  Mise en page ms  Fin ms  Vidée ms  Détruite ms"
                             "      Mo\n");
    // The times go to medianOf() as pointers to fields. Memory is divided by 10^6 only when
    // present, so that a missing one reaches figure() as -1 and shows a dash.
    for (const OpenRow &row : openRows(report))
        text += cell(controlName(row.widget), names) + (axis ? cell(row.value, -12) : QString())
                + cell(figure(row.medianOf(&OpenResult::firstPaintMs)), 17)
                + cell(figure(row.medianOf(&OpenResult::laidOutMs)), 17)
                + cell(figure(row.medianOf(&OpenResult::endMs)), 8)
                + cell(figure(row.medianOf(&OpenResult::clearMs)), 10)
                + cell(figure(row.medianOf(&OpenResult::destroyMs)), 13)
                + cell(figure(row.memory() < 0 ? -1 : row.memory() / 1e6), 8) + u'\n';
    return text;
}

QString recommendationText(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    // The scenario decides what a recommendation's cost is, so the title has to name it: the 95th
    // percentile of latency for a stream, the time until the whole text is laid out for an
    // opening.
    const QString cost = report.settings.scenario == Scenario::Stream
            ? QStringLiteral("95e centile de latence")
            : QStringLiteral("temps jusqu'à la mise en page entière");
    // With a parameter scanned, the title also names its first value, the one the recommendation
    // applies to. QStringList::value(0) gives an empty string on an empty list, where at(0) would
    // be out of range.
    QString text = QStringLiteral("\nRecommandation, calculée des figures de ce passage : les "
                                  "widgets et voies à 10 % du meilleur (%1%2)\n")
                           .arg(cost,
                                report.settings.axis.name.isEmpty()
                                        ? QString()
                                        : QStringLiteral(", à %1=%2")
                                                  .arg(report.settings.axis.name,
                                                       report.settings.axis.values.value(0)));
    // Unlike the ratios and the rates, this section keeps its title when empty and says that
    // nothing was painted.
    if (report.recommendation.empty())
        return text + QStringLiteral("aucun : rien n'a été peint\n");
    for (const Recommendation &line : report.recommendation)
        text += cell(controlName(line.widget), names) + cell(line.way, -15)
                + cell(QStringLiteral("%1 ms").arg(number(line.cost)), 10)
                + cell(QStringLiteral("×%1").arg(number(line.relative, 2)), 7)
                + (line.costliestSetting.isEmpty()
                           ? QString()
                           : QStringLiteral("  le plus coûteux : %1").arg(line.costliestSetting))
                + u'\n';
    return text;
}

// Whether there are latencies is asked of the vector itself, so a run without any gets four nulls
// instead of whatever the percentile of nothing would be.
QJsonObject latencyObject(const StreamResult &run)
{
    const bool any = !run.latencyMs.empty();
    return {{QStringLiteral("median"), orNull(any, run.latencyPercentile(50))},
            {QStringLiteral("p95"), orNull(any, run.latencyPercentile(95))},
            {QStringLiteral("p99"), orNull(any, run.latencyPercentile(99))},
            {QStringLiteral("max"), orNull(any, run.latencyPercentile(100))}};
}

// One object for each run, with its round, and no median over the rounds: a reader of the JSON can
// group them as they like. The highlighting has three states, true, false and null, and is read
// only once it is known to hold a value.
QJsonObject streamObject(const StreamResult &run)
{
    return {{QStringLiteral("widget"), run.widget},
            {QStringLiteral("name"), controlName(run.widget)},
            {QStringLiteral("way"), streamWayKey(run.way)},
            {QStringLiteral("value"), textOrNull(run.axisValue)},
            {QStringLiteral("round"), run.round},
            {QStringLiteral("batches"), run.batches},
            {QStringLiteral("painted"), run.painted},
            {QStringLiteral("unchanged"), run.unchanged},
            {QStringLiteral("latency_ms"), latencyObject(run)},
            {QStringLiteral("handling_ms_median"), orNull(!run.handlingMs.empty(), handling(run))},
            {QStringLiteral("stalls_over_frame"), run.stallsOverFrame},
            {QStringLiteral("stalls_over_100ms"), run.stallsOver100},
            {QStringLiteral("longest_stall_ms"), run.longestStallMs},
            {QStringLiteral("harness_ms_max"), orNull(run.harnessMsMax >= 0, run.harnessMsMax)},
            {QStringLiteral("harness_share_max"),
             orNull(run.harnessShareMax >= 0, run.harnessShareMax)},
            {QStringLiteral("harness_share_total"),
             orNull(run.harnessShareTotal >= 0, run.harnessShareTotal)},
            {QStringLiteral("cpu_share"), run.cpuShare},
            {QStringLiteral("lines_shown_per_s"), run.linesShownPerSecond},
            {QStringLiteral("memory_bytes"), run.memoryAtEnd},
            {QStringLiteral("lines_at_end"), run.linesAtEnd},
            {QStringLiteral("own_cap"), run.ownCap},
            {QStringLiteral("highlighted"),
             run.highlighted ? QJsonValue(*run.highlighted) : QJsonValue()}};
}

// Only the first paint and the end are tested for a missing time; the other times are written as
// they stand. The highlighting has the same three states as in streamObject().
QJsonObject openObject(const OpenResult &run)
{
    return {{QStringLiteral("widget"), run.widget},
            {QStringLiteral("name"), controlName(run.widget)},
            {QStringLiteral("value"), textOrNull(run.axisValue)},
            {QStringLiteral("round"), run.round},
            {QStringLiteral("bytes"), run.bytes},
            {QStringLiteral("first_paint_ms"), orNull(run.firstPaintMs >= 0, run.firstPaintMs)},
            {QStringLiteral("laid_out_ms"), run.laidOutMs},
            {QStringLiteral("end_ms"), orNull(run.endMs >= 0, run.endMs)},
            {QStringLiteral("clear_ms"), run.clearMs},
            {QStringLiteral("destroy_ms"), run.destroyMs},
            {QStringLiteral("memory_bytes"), run.memoryBytes},
            {QStringLiteral("highlighted"),
             run.highlighted ? QJsonValue(*run.highlighted) : QJsonValue()}};
}

// The ratio and its interval are tested apart, so an estimate may have a ratio with null bounds
// and a null confidence. The "against" and "figure" entries are constants that tell a reader what
// was divided by what.
QJsonObject ratioObject(const StreamRatio &ratio)
{
    const RatioEstimate &estimate = ratio.handling;
    return {{QStringLiteral("widget"), ratio.widget},
            {QStringLiteral("value"), textOrNull(ratio.axisValue)},
            {QStringLiteral("way"), streamWayKey(ratio.way)},
            {QStringLiteral("against"), streamWayKey(StreamWay::AppendBatch)},
            {QStringLiteral("figure"), QStringLiteral("handling_ms_median")},
            {QStringLiteral("ratio"), orNull(estimate.isValid(), estimate.ratio)},
            {QStringLiteral("ci95_low"), orNull(estimate.hasInterval(), estimate.low)},
            {QStringLiteral("ci95_high"), orNull(estimate.hasInterval(), estimate.high)},
            {QStringLiteral("confidence"), orNull(estimate.hasInterval(), estimate.confidence)},
            {QStringLiteral("pairs"), estimate.samples}};
}

// Written for both scenarios, so an opening's JSON carries the stream settings as well. The lines
// per batch and the interval are asked of the settings' methods and not worked out again here.
// Without a scan, "param" is null.
QJsonObject settingsObject(const ScenarioReport &report)
{
    const ScenarioSettings &settings = report.settings;
    const StreamSettings &stream = settings.stream;
    QJsonArray ways;
    for (StreamWay way : settings.ways)
        ways.append(streamWayKey(way));
    return {{QStringLiteral("rate"), stream.rate},
            {QStringLiteral("lines_per_batch"), stream.linesPerBatch()},
            {QStringLiteral("batch_interval_ms"), stream.batchIntervalMs()},
            {QStringLiteral("producer"),
             onOff(stream.threadProducer, QStringLiteral("thread"), QStringLiteral("gui"))},
            {QStringLiteral("duration_s"), stream.seconds},
            {QStringLiteral("cap"), stream.cap},
            {QStringLiteral("follow"), stream.follow},
            {QStringLiteral("wrap"), stream.wrap},
            {QStringLiteral("monospace"), stream.monospace},
            {QStringLiteral("highlight"),
             stream.highlight ? QJsonValue(*stream.highlight) : QJsonValue()},
            {QStringLiteral("rounds"), settings.rounds},
            {QStringLiteral("ways"), ways},
            {QStringLiteral("param"), textOrNull(settings.axis.name)},
            {QStringLiteral("values"), QJsonArray::fromStringList(settings.axis.values)}};
}

// A cell that holds a comma or a quote is wrapped in quotes and its own quotes are doubled, so
// a,"b" becomes "a,""b""". The replacement works on a copy, because it changes the string in place
// and the cells are constant.
QString csvLine(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &value : cells)
        quoted.append(value.contains(u',') || value.contains(u'"')
                              ? u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"'
                              : value);
    return quoted.join(u',') + u'\n';
}

// A missing figure is an empty cell, not -1, which a spreadsheet would average in.
// QString::number() writes a point whatever the locale, so no decimal comma can split a cell; ten
// significant digits turn 16.6666666667 into 16.66666667.
QString csvNumber(double value)
{
    return value < 0 ? QString() : QString::number(value, 'g', 10);
}

} // namespace

QString scenarioSettingsText(const ScenarioReport &report)
{
    const ScenarioSettings &settings = report.settings;
    const StreamSettings &stream = settings.stream;
    // The view's settings are worded once for both scenarios. Highlighting has three outcomes:
    // left to the widget when not set, otherwise forced on or off, which is why it does not go
    // through onOff().
    const QString view = QStringLiteral("%1, police %2, %3")
                                 .arg(onOff(stream.wrap, QStringLiteral("retour à la ligne"),
                                            QStringLiteral("sans retour à la ligne")),
                                      onOff(stream.monospace, QStringLiteral("à chasse fixe"),
                                            QStringLiteral("proportionnelle")),
                                      !stream.highlight ? QStringLiteral("coloration du widget")
                                      : *stream.highlight ? QStringLiteral("coloration")
                                                          : QStringLiteral("sans coloration"));
    QString text;
    // Each arg() fills the lowest placeholders still there: the first three calls take %1 to %3,
    // and the last, with five strings, takes %4 to %8 in order. A new placeholder in the middle
    // therefore moves every argument after it. A cap of zero or less reads as no cap.
    if (settings.scenario == Scenario::Stream)
        text = QStringLiteral("Scénario stream : %1 lignes/s, lots de %2 lignes toutes les %3 ms, "
                              "%4, %5 s par flux, %6, %7, %8")
                       .arg(number(stream.rate, 0))
                       .arg(stream.linesPerBatch())
                       .arg(number(stream.batchIntervalMs()))
                       .arg(onOff(stream.threadProducer,
                                  QStringLiteral("d'un fil de travail par signaux en file"),
                                  QStringLiteral("d'une minuterie du fil de l'interface")),
                            number(stream.seconds),
                            stream.cap > 0 ? QStringLiteral("%1 lignes gardées").arg(stream.cap)
                                           : QStringLiteral("sans plafond"),
                            onOff(stream.follow, QStringLiteral("suivi de la fin"),
                                  QStringLiteral("sans suivi")),
                            view);
    else
        text = QStringLiteral("Scénario open : %1 octets ouverts dans une vue neuve, %2")
                       .arg(report.sourceBytes)
                       .arg(view);
    if (!settings.axis.name.isEmpty())
        text += QStringLiteral(" ; %1 balayé : %2")
                        .arg(settings.axis.name, settings.axis.values.join(QStringLiteral(", ")));
    // The count of rounds ends the sentence for both scenarios, after the scanned values if there
    // are any.
    return text + QStringLiteral(" ; %1 tour(s)").arg(settings.rounds);
}

QString scenarioTextReport(const ScenarioReport &report, const QJsonObject &context)
{
    QString text
            = QStringLiteral("Texte : %1 (%2 octets)\n").arg(report.source).arg(report.sourceBytes);
    text += QStringLiteral("Contexte : %1\n").arg(contextLine(context));
    text += scenarioSettingsText(report) + QStringLiteral("\n\n");
    // Each part of a stream's report brings its own leading line break and returns an empty string
    // when it has nothing to say, so they can be joined without tests or stray blank lines.
    if (report.settings.scenario == Scenario::Stream)
        text += streamTable(report) + harnessText(report) + ratiosText(report)
                + ratesText(report);
    else
        text += openTable(report);
    text += recommendationText(report);
    for (const auto &[name, reason] : report.leftOut)
        text += QStringLiteral("Laissé de côté : %1 ; %2\n").arg(name, reason);
    // The legend defines the figures of the stream table, so it is added for that scenario alone.
    // It tells that a batch changing nothing on screen ends when the event loop has handled it,
    // not at a paint; its wording has to follow any change in how latency is measured.
    if (report.settings.scenario == Scenario::Stream)
        text += QStringLiteral("Latence : de l'arrivée d'un lot à la fin de la peinture de la vue "
                               "qui le montre, ou, pour un lot qui ne change rien de ce qu'elle "
                               "montre (sans peinture), à la fin de son traitement par la boucle "
                               "d'événements ; temps en millisecondes ; CPU % d'un cœur, "
                               "producteur compris ; Mo = 10^6 octets, mémoire résidente à la "
                               "fin.\n");
    return text;
}

QString scenarioCsvReport(const ScenarioReport &report)
{
    QString text;
    if (report.settings.scenario == Scenario::Stream) {
        // The names and the cells below are matched by position alone: 17 of each, in the same
        // order. The names are split and joined again so that the header line goes through
        // csvLine() like the rest.
        text = csvLine(
                QStringLiteral(
                        "widget,way,value,round,batches,painted,unchanged,latency_median_ms,latency_p95_ms,"
                        "latency_p99_ms,latency_max_ms,handling_median_ms,stalls_over_frame,stalls_"
                        "over_100ms,cpu_share,lines_shown_per_s,memory_bytes")
                        .split(u','));
        for (const StreamResult &run : report.streams)
            text += csvLine({run.widget, streamWayKey(run.way), run.axisValue,
                             QString::number(run.round), QString::number(run.batches),
                             QString::number(run.painted), QString::number(run.unchanged),
                             csvNumber(p50(run)), csvNumber(p95(run)),
                             csvNumber(p99(run)), csvNumber(p100(run)), csvNumber(handling(run)),
                             QString::number(run.stallsOverFrame),
                             QString::number(run.stallsOver100), csvNumber(run.cpuShare),
                             csvNumber(run.linesShownPerSecond), QString::number(run.memoryAtEnd)});
        return text;
    }
    // The same rule for openings, with ten columns. The times that may be missing pass through
    // csvNumber(), the counts and bytes through QString::number().
    text = csvLine(QStringLiteral("widget,value,round,bytes,first_paint_ms,laid_out_ms,end_ms,"
                                  "clear_ms,destroy_ms,memory_bytes")
                           .split(u','));
    for (const OpenResult &run : report.opens)
        text += csvLine({run.widget, run.axisValue, QString::number(run.round),
                         QString::number(run.bytes), csvNumber(run.firstPaintMs),
                         csvNumber(run.laidOutMs), csvNumber(run.endMs), csvNumber(run.clearMs),
                         csvNumber(run.destroyMs), QString::number(run.memoryBytes)});
    return text;
}

QString scenarioMarkdownReport(const ScenarioReport &report, const QJsonObject &context)
{
    // A bare vertical bar would end a Markdown cell early and shift the columns after it, so texts
    // that could hold one are escaped.
    auto escaped = [](QString text) { return text.replace(u'|', QStringLiteral("\\|")); };
    QString text
            = QStringLiteral("**Contexte** : %1\n\n%2\n\n")
                      .arg(escaped(contextLine(context)), escaped(scenarioSettingsText(report)));
    if (report.settings.scenario == Scenario::Stream) {
        // Fewer columns than the text table, but the value column is always there and stays empty
        // without a scan. The dashes must keep as many cells as the titles, ten here, or the table
        // is not recognised.
        text += QStringLiteral(
                "| Widget | Voie | Valeur | Latence médiane ms | p95 | p99 | max | "
                "Montrés | > 16,7 ms | CPU % |\n|---|---|---|---|---|---|---|---|---|---|\n");
        // Eleven placeholders fill ten cells, since %8/%9 share one for the batches shown and
        // sent. The chained calls fill them from the lowest number up: seven strings, the two
        // counts, then the last two figures.
        for (const StreamRow &row : streamRows(report))
            text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8/%9 | %10 | %11 |\n")
                            .arg(escaped(controlName(row.widget)), streamWayKey(row.way),
                                 escaped(row.value), figure(row.medianOf(p50)),
                                 figure(row.medianOf(p95)), figure(row.medianOf(p99)),
                                 figure(row.medianOf(p100)))
                            .arg(row.shown())
                            .arg(row.batches())
                            .arg(figure(row.medianOf(framesOver), 0),
                                 figure(row.medianOf(cpuPercent), 0));
    } else {
        // Seven columns, without the memory that openTable() shows.
        text += QStringLiteral("| Widget | Valeur | 1re peinture ms | Mise en page ms | Fin ms | "
                               "Vidée ms | Détruite ms |\n|---|---|---|---|---|---|---|\n");
        for (const OpenRow &row : openRows(report))
            text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                            .arg(escaped(controlName(row.widget)), escaped(row.value),
                                 figure(row.medianOf(&OpenResult::firstPaintMs)),
                                 figure(row.medianOf(&OpenResult::laidOutMs)),
                                 figure(row.medianOf(&OpenResult::endMs)),
                                 figure(row.medianOf(&OpenResult::clearMs)),
                                 figure(row.medianOf(&OpenResult::destroyMs)));
    }
    // The blank line before the title ends the table above it; without it the title would be read
    // as one more row. With no recommendation, the title and an empty table remain.
    text += QStringLiteral(
            "\n**Recommandation** (à 10 % du meilleur)\n\n| Widget | Voie | Coût ms "
            "| Rapport au meilleur | Réglage le plus coûteux |\n|---|---|---|---|---|\n");
    for (const Recommendation &line : report.recommendation)
        text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                        .arg(escaped(controlName(line.widget)), line.way, number(line.cost),
                             number(line.relative, 2), escaped(line.costliestSetting));
    return text;
}

QByteArray scenarioJsonReport(const ScenarioReport &report, const QJsonObject &context)
{
    // No refill was compared: the context's counts of refills are the scenario's rounds, each
    // of which ran every widget and way once, with no warm-up.
    MatrixReport none;
    none.settings.repeats = report.settings.rounds;
    none.settings.bulkRepeats = report.settings.rounds;
    none.settings.warmup = 0;
    none.lineByLineRepeats = report.settings.rounds;
    // jsonReport() delivers serialised text, so it is parsed back into an object that can take
    // more keys. This gives a scenario's file the same root and context as the other JSON reports.
    QJsonObject root = QJsonDocument::fromJson(jsonReport(none, context, {})).object();
    QJsonArray leftOut;
    for (const auto &[name, reason] : report.leftOut)
        leftOut.append(
                QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("reason"), reason}});
    // insert() replaces a key that is already there, so this list takes the place of any
    // "left_out" that came with the empty matrix report.
    root.insert(QStringLiteral("left_out"), leftOut);
    QJsonArray streams;
    for (const StreamResult &run : report.streams)
        streams.append(streamObject(run));
    QJsonArray opens;
    for (const OpenResult &run : report.opens)
        opens.append(openObject(run));
    QJsonArray ratios;
    for (const StreamRatio &ratio : report.ratios)
        ratios.append(ratioObject(ratio));
    QJsonArray rates;
    // The rate is written as a bare number; zero or less has the meaning that ratesText() spells
    // out.
    for (const SustainedRate &rate : report.rates)
        rates.append(QJsonObject{{QStringLiteral("widget"), rate.widget},
                                 {QStringLiteral("way"), streamWayKey(rate.way)},
                                 {QStringLiteral("lines_per_s"), rate.linesPerSecond}});
    QJsonArray recommendation;
    // Cost and ratio are written unrounded, where the text and Markdown reports shorten them.
    for (const Recommendation &line : report.recommendation)
        recommendation.append(QJsonObject{
                {QStringLiteral("widget"), line.widget},
                {QStringLiteral("way"), line.way},
                {QStringLiteral("cost_ms"), line.cost},
                {QStringLiteral("relative"), line.relative},
                {QStringLiteral("costliest_setting"), textOrNull(line.costliestSetting)}});
    // All that belongs to the scenario sits under this one key, apart from the common root. The
    // lists are present for both scenarios and are empty arrays when there is nothing to put in
    // them. QJsonObject keeps its keys sorted, so the order written here is not the order in the
    // file.
    root.insert(QStringLiteral("scenario"),
                QJsonObject{{QStringLiteral("name"), scenarioKey(report.settings.scenario)},
                            {QStringLiteral("settings"), settingsObject(report)},
                            {QStringLiteral("streams"), streams},
                            {QStringLiteral("opens"), opens},
                            {QStringLiteral("ratios"), ratios},
                            {QStringLiteral("sustained_rates"), rates},
                            {QStringLiteral("recommendation"), recommendation}});
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
