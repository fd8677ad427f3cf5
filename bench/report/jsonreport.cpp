/*
 * Turns finished measurement results into JSON text. A JsonReporter::write overload picks the
 * builder for its kind of result and decodes the UTF-8 bytes it returns into a QString. The
 * builders here assemble a root object from small functions, one per nested object or array, which
 * read the result structs and keep no state between calls. A scenario reuses jsonReport for the
 * shared outer layout, then adds its own part to the parsed result. A value that could not be
 * measured is mostly written as null under its usual key, while a few optional blocks are left out
 * entirely, so a reader has to handle both forms.
 */
#include "jsonreport.h"

#include "answer.h"
#include "personreport.h"
#include "comparison.h"
#include "controlcatalogue.h"
#include "filesize.h"
#include "scenariorows.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// A default QJsonValue is null, which lets a key stay in the object when its value is absent. Both
// arguments are evaluated before the call, so the expression passed as value runs even when
// present is false and must be one that can be computed then.
QJsonValue orNull(bool present, double value)
{
    return present ? QJsonValue(value) : QJsonValue();
}

// Keeps the test for a usable exponent in one place. sweepObject also passes NaN through here for
// a range with no laid-out exponent, and relies on hasExponent to turn it down.
QJsonValue exponentValue(double k)
{
    return orNull(hasExponent(k), k);
}

// The source's size as the window's size field shows it (1024-based, as the window counts).
QString sizeText(const RunReport &run)
{
    return QString::fromStdString(FormatByteSize(run.sourceBytes));
}

// Both clocks go out together under fixed names, so refills, button timings and the load time
// share one shape.
QJsonObject elapsedObject(const Elapsed &elapsed)
{
    return {{QStringLiteral("wall_ms"), elapsed.wallMs}, {QStringLiteral("cpu_ms"), elapsed.cpuMs}};
}

// Used for warm-up and measured refills alike. The two optional keys are left out when they do not
// apply, not set to null, so a reader has to test for them.
QJsonArray roundsArray(const std::vector<RoundTime> &rounds)
{
    QJsonArray array;
    for (const RoundTime &round : rounds) {
        QJsonObject refill{{QStringLiteral("round"), round.round},
                           {QStringLiteral("shown"), elapsedObject(round.time.shown)},
                           {QStringLiteral("laid_out"), elapsedObject(round.time.laidOut)}};
        // A negative count means that instructions were not counted. Both figures are needed for
        // the block: shown at 5000000 with laid out at -1 writes no instructions key.
        if (round.time.shownInstructions >= 0 && round.time.laidOutInstructions >= 0)
            refill.insert(QStringLiteral("instructions"),
                          QJsonObject{{QStringLiteral("shown"), round.time.shownInstructions},
                                      {QStringLiteral("laid_out"),
                                       round.time.laidOutInstructions}});
        // The key's presence is what marks a refill that was cut short. The cast selects
        // QJsonValue's qint64 constructor, so the line number is stored as an integer.
        if (round.time.stopped())
            refill.insert(QStringLiteral("stopped_at_line"), qint64(round.time.stoppedAtLine));
        array.append(refill);
    }
    return array;
}

// The values go out as they stand, with no null for an empty summary, so a reader should look at
// count first. Most key names carry the ms unit, which is why instruction counts are not written
// through this function.
QJsonObject summaryObject(const TimingSummary &s)
{
    return {{QStringLiteral("count"), s.count},
            {QStringLiteral("total_ms"), s.total},
            {QStringLiteral("median_ms"), s.median},
            {QStringLiteral("mean_ms"), s.mean},
            {QStringLiteral("sd_ms"), s.standardDeviation},
            {QStringLiteral("min_ms"), s.minimum},
            {QStringLiteral("max_ms"), s.maximum},
            {QStringLiteral("q1_ms"), s.lowerQuartile},
            {QStringLiteral("q3_ms"), s.upperQuartile},
            {QStringLiteral("iqr_ms"), s.interquartileRange()},
            {QStringLiteral("cv"), s.variation},
            {QStringLiteral("outliers"), s.outliers}};
}

// The run is needed for the throughput figures, which it looks up by way, so the way passed in has
// to be one of that run's own results.
QJsonObject wayObject(const RunReport &run, const WayResult &way)
{
    QJsonObject summary;
    // Builds a two-level object, figure first and clock second, so the median wall time until
    // shown is at summary, shown, wall, median_ms. Measure::Instructions is kept out of the inner
    // loop because summaryObject names its values in milliseconds.
    for (Figure figure : {Figure::Shown, Figure::LaidOut}) {
        QJsonObject clocks;
        for (Measure measure : {Measure::Wall, Measure::Cpu})
            clocks.insert(measureKey(measure), summaryObject(way.summary(figure, measure)));
        summary.insert(figureKey(figure), clocks);
    }
    // A negative stoppedAtLine() means the way ran to the end. For -1, stopped_at_line is null and
    // mb_per_s holds a number; for 1200, stopped_at_line is 1200 and mb_per_s is null, while
    // lines_per_s is written in both cases.
    QJsonObject object{{QStringLiteral("way"), wayKey(way.way)},
                       {QStringLiteral("name"), wayName(way.way)},
                       {QStringLiteral("warmup"), roundsArray(way.warmup)},
                       {QStringLiteral("refills"), roundsArray(way.refills)},
                       {QStringLiteral("stopped_as_slow"), way.stoppedAsSlow},
                       {QStringLiteral("stopped_at_line"),
                        orNull(way.stoppedAtLine() >= 0, double(way.stoppedAtLine()))},
                       {QStringLiteral("summary"), summary},
                       {QStringLiteral("lines_per_s"), run.linesPerSecond(way.way)},
                       {QStringLiteral("mb_per_s"),
                        orNull(way.stoppedAtLine() < 0, run.megabytesPerSecond(way.way))}};
    // Button timings are plain Elapsed values without a round number, so they are listed in order
    // instead of going through roundsArray. With no such timings the whole block is absent,
    // result_line included.
    if (!way.button.empty()) {
        QJsonArray refills;
        for (const Elapsed &elapsed : way.button)
            refills.append(elapsedObject(elapsed));
        object.insert(QStringLiteral("button"),
                      QJsonObject{{QStringLiteral("refills"), refills},
                                  {QStringLiteral("summary"), summaryObject(way.buttonSummary())},
                                  {QStringLiteral("result_line"),
                                   QString::fromStdString(way.resultLine)}});
    }
    // Written for counted ways alone, and as bare medians: these are numbers of instructions, so
    // they stay apart from the summary object and its millisecond keys.
    if (way.counted())
        object.insert(QStringLiteral("instructions_per_refill"),
                      QJsonObject{{QStringLiteral("shown"),
                                   way.summary(Figure::Shown, Measure::Instructions).median},
                                  {QStringLiteral("laid_out"),
                                   way.summary(Figure::LaidOut, Measure::Instructions).median}});
    return object;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added bound. Exact breaks out to the final return, which also serves a value outside the
// enumeration.
const char *ratioBoundKey(RatioEstimate::Bound bound)
{
    switch (bound) {
    case RatioEstimate::Bound::Exact:
        break;
    case RatioEstimate::Bound::AtLeast:
        return "at_least";
    case RatioEstimate::Bound::AtMost:
        return "at_most";
    }
    return "exact";
}

// The ratio and its interval are tested separately: an estimate can be valid without an interval,
// and then ratio holds a number while both ci95 keys and confidence are null. The bound has to be
// read with the ratio, since at_least and at_most make it a limit and not a measured value.
QJsonObject ratioObject(const RatioResult &ratio)
{
    const RatioEstimate &estimate = ratio.estimate;
    return {{QStringLiteral("numerator"), wayKey(ratio.numerator)},
            {QStringLiteral("denominator"), wayKey(ratio.denominator)},
            {QStringLiteral("figure"), figureKey(ratio.figure)},
            {QStringLiteral("clock"), measureKey(ratio.measure)},
            {QStringLiteral("ratio"),
             estimate.isValid() ? QJsonValue(estimate.ratio) : QJsonValue()},
            {QStringLiteral("ci95_low"), orNull(estimate.hasInterval(), estimate.low)},
            {QStringLiteral("ci95_high"), orNull(estimate.hasInterval(), estimate.high)},
            {QStringLiteral("confidence"), orNull(estimate.hasInterval(), estimate.confidence)},
            {QStringLiteral("pairs"), estimate.samples},
            {QStringLiteral("method"), QLatin1String(intervalMethodKey(estimate.method))},
            {QStringLiteral("bound"), QLatin1String(ratioBoundKey(estimate.bound))}};
}

// Shared by the widget and sweep objects, so a way that was not run is reported with its reason in
// the same form in both. No way left out gives an empty array, not null.
QJsonArray waysLeftOutArray(const std::vector<std::pair<Way, QString>> &ways)
{
    QJsonArray array;
    for (const auto &[way, reason] : ways)
        array.append(QJsonObject{{QStringLiteral("way"), wayKey(way)},
                                 {QStringLiteral("reason"), reason}});
    return array;
}

// Points form one flat list in the order of sweep.points, while the other results are objects
// keyed by way. Those are built by walking sweep.ways, so a way missing from that list gets no
// exponents even if it has points.
QJsonObject sweepObject(const SweepReport &sweep)
{
    QJsonArray points;
    for (const SweepPoint &point : sweep.points)
        points.append(QJsonObject{{QStringLiteral("bytes"), point.bytes},
                                  {QStringLiteral("lines"), point.lines},
                                  {QStringLiteral("way"), wayKey(point.way)},
                                  {QStringLiteral("shown_wall"), summaryObject(point.shown)},
                                  {QStringLiteral("laid_out_wall"), summaryObject(point.laidOut)}});
    QJsonObject exponents;
    // Both exponent maps must hold an entry for each way in sweep.ways, because at() does not
    // supply a default for a missing key.
    for (Way way : sweep.ways)
        exponents.insert(
                wayKey(way),
                QJsonObject{{QStringLiteral("shown"), exponentValue(sweep.exponents.at(way))},
                            {QStringLiteral("laid_out"),
                             exponentValue(sweep.laidOutExponents.at(way))}});
    QJsonObject local;
    QJsonObject nonLinear;
    for (Way way : sweep.ways) {
        const std::vector<LocalExponent> &shown = localExponentsOf(sweep.localExponents, way);
        const std::vector<LocalExponent> &laidOut = localExponentsOf(sweep.laidOutLocalExponents, way);
        QJsonArray ranges;
        // The shown list sets the number of ranges and their byte limits, and the laid-out
        // exponent is matched by index, so both lists must start at the same range and follow the
        // same order. With four shown ranges and two laid-out ones, the last two get NaN for
        // laid_out, which exponentValue handles.
        for (size_t i = 0; i < shown.size(); ++i)
            ranges.append(QJsonObject{
                    {QStringLiteral("from_bytes"), qint64(shown[i].fromBytes)},
                    {QStringLiteral("to_bytes"), qint64(shown[i].toBytes)},
                    {QStringLiteral("shown"), exponentValue(shown[i].k)},
                    {QStringLiteral("laid_out"),
                     exponentValue(i < laidOut.size() ? laidOut[i].k : qQNaN())}});
        local.insert(wayKey(way), ranges);
        // A negative size stands for no such point and becomes null. The cast drops any fraction,
        // so 65536.0 is written as the integer 65536.
        const auto fromValue = [](double bytes) {
            return bytes < 0 ? QJsonValue() : QJsonValue(qint64(bytes));
        };
        nonLinear.insert(wayKey(way),
                         QJsonObject{{QStringLiteral("shown"), fromValue(nonLinearFrom(shown))},
                                     {QStringLiteral("laid_out"),
                                      fromValue(nonLinearFrom(laidOut))}});
    }
    // Holds just the ways found in stoppedAt. A way without a key here was not stopped, and the
    // object is empty when none was.
    QJsonObject stopped;
    for (const auto &[way, size] : sweep.stoppedAt)
        stopped.insert(wayKey(way), size);
    return {{QStringLiteral("widget"), sweep.widget},
            {QStringLiteral("points"), points},
            {QStringLiteral("exponents"), exponents},
            {QStringLiteral("local_exponents"), local},
            {QStringLiteral("non_linear_from_bytes"), nonLinear},
            {QStringLiteral("repeats"), sweep.repeats},
            {QStringLiteral("slow_repeats"), sweep.slowRepeats},
            {QStringLiteral("slow_from_bytes"), sweep.slowFrom},
            {QStringLiteral("stopped_at_bytes"), stopped},
            {QStringLiteral("ways_left_out"), waysLeftOutArray(sweep.waysLeftOut)}};
}

// Describes the text once for the whole report. The size appears both as a number to compute with
// and as the text shown in the window, and the latter should not be parsed back.
QJsonObject textObject(const RunReport &run)
{
    return {{QStringLiteral("source"), run.source},
            {QStringLiteral("source_bytes"), run.sourceBytes},
            {QStringLiteral("window_size_text"), sizeText(run)},
            {QStringLiteral("bytes"), run.textBytes},
            {QStringLiteral("lines"), run.lines},
            {QStringLiteral("sha256"), run.textDigest}};
}

// Gathers one widget's results. Its line count and digest are repeated here beside
// text_difference, so that its content can be checked against the text object in the context.
QJsonObject widgetObject(const RunReport &run)
{
    QJsonArray ways;
    for (const WayResult &way : run.ways)
        ways.append(wayObject(run, way));
    QJsonArray ratios;
    for (const RatioResult &ratio : run.ratios)
        ratios.append(ratioObject(ratio));
    // A wall time of zero counts as no load measured and gives null. The test is made here because
    // orNull takes a double, whereas this value is an object. Zero is likewise treated as absent
    // for serialisation_bytes_per_s and harness_percent below.
    const bool loaded = run.load.wallMs > 0;
    return {{QStringLiteral("widget"), run.widget},
            {QStringLiteral("name"), controlName(run.widget)},
            {QStringLiteral("platform"),
             run.platform.isEmpty() ? QJsonValue() : QJsonValue(run.platform)},
            {QStringLiteral("append"), run.appendName},
            {QStringLiteral("lines"), run.lines},
            {QStringLiteral("sha256"), run.textDigest},
            {QStringLiteral("text_difference"),
             run.textDifference.isEmpty() ? QJsonValue() : QJsonValue(run.textDifference)},
            {QStringLiteral("load"), loaded ? QJsonValue(elapsedObject(run.load)) : QJsonValue()},
            {QStringLiteral("ways"), ways},
            {QStringLiteral("ways_left_out"), waysLeftOutArray(run.waysLeftOut)},
            {QStringLiteral("ratios"), ratios},
            {QStringLiteral("memory"),
             QJsonObject{{QStringLiteral("after_load_bytes"), run.memoryAfterLoad},
                         {QStringLiteral("peak_bytes"), run.peakMemory},
                         {QStringLiteral("peak_since_load"), run.peakSinceLoad}}},
            {QStringLiteral("serialisation_bytes_per_s"),
             orNull(run.serialisationBytesPerSecond > 0, run.serialisationBytesPerSecond)},
            {QStringLiteral("harness_percent"),
             orNull(run.harnessPercent > 0, run.harnessPercent)}};
}

// The result is not nested in the report: jsonReport copies these keys straight into the context,
// so a new key here must not clash with one that the context already uses.
QJsonObject settingsObject(const MatrixReport &run)
{
    const BenchSettings &settings = run.settings;
    // The seed is written as text because many JSON readers hold numbers as doubles, which are
    // exact for integers only up to 2^53. The time limit depends on the precision setting: with
    // precision 0 and a limit of 60 seconds, both precision and max_time_s are null.
    return {{QStringLiteral("seed"), QString::number(settings.seed)},
            {QStringLiteral("repeats"), settings.repeats},
            {QStringLiteral("bulk_repeats"), settings.bulkRepeats},
            {QStringLiteral("line_by_line_repeats"), run.lineByLineRepeats},
            {QStringLiteral("warmup"), settings.warmup},
            {QStringLiteral("slow_refill_ms"), settings.slowRefillMs()},
            {QStringLiteral("precision"), orNull(settings.precision > 0, settings.precision)},
            {QStringLiteral("max_time_s"), orNull(settings.precision > 0, settings.maxSeconds)}};
}

// isEmpty() is true for a null QString and for an empty one, so both become null and a reader
// never has to tell the two apart.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}


// A percentile from too few batches to tell it is null, the count beside it saying why.
QJsonObject latencyObject(const StreamResult &run)
{
    // The spread is computed once and then read for every key. The percentiles have their own
    // flags, so a run with hasP95 set and hasP99 unset has a number for p95 and null for p99,
    // while median and max need just one value.
    const LatencySpread spread = run.latencySpread();
    const bool any = !spread.isEmpty();
    return {{QStringLiteral("count"), spread.count},
            {QStringLiteral("median"), orNull(any, spread.median)},
            {QStringLiteral("p95"), orNull(spread.hasP95, spread.p95)},
            {QStringLiteral("p99"), orNull(spread.hasP99, spread.p99)},
            {QStringLiteral("max"), orNull(any, spread.maximum)}};
}

// One object per run, so the same widget and way can appear several times, told apart by value and
// round. The value is null when the run has no axis value.
QJsonObject streamObject(const StreamResult &run)
{
    // For the harness and warmup_ms keys a negative number means not measured, so a measured zero
    // is kept as 0. highlighted has three states, null when unset or else the stored value, and it
    // is dereferenced inside the conditional so that an unset one is never read; passing it to a
    // helper would read it first.
    return {{QStringLiteral("widget"), run.widget},
            {QStringLiteral("name"), controlName(run.widget)},
            {QStringLiteral("way"), streamWayKey(run.way)},
            {QStringLiteral("value"), textOrNull(run.axisValue)},
            {QStringLiteral("round"), run.round},
            {QStringLiteral("batches"), run.batches},
            {QStringLiteral("painted"), run.painted},
            {QStringLiteral("unchanged"), run.unchanged},
            {QStringLiteral("latency_ms"), latencyObject(run)},
            {QStringLiteral("handling_ms_median"), orNull(!run.handlingMs.empty(), handlingMedian(run))},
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
            {QStringLiteral("warmup_batches"), run.warmupBatches},
            {QStringLiteral("warmup_ms"), orNull(run.warmupMs >= 0, run.warmupMs)},
            {QStringLiteral("highlighted"),
             run.highlighted ? QJsonValue(*run.highlighted) : QJsonValue()}};
}

// first_paint_ms and end_ms can be null, when their stored time is negative. The other times and
// the memory figure are written as they stand. highlighted follows the same three states as in
// streamObject.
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

// The baseline way and the compared figure are constants here, not fields of StreamRatio. If the
// code that fills ratio.handling compares against another way or figure, these two keys have to
// change with it.
QJsonObject streamRatioObject(const StreamRatio &ratio)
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

// Writes the settings in effect, including those that StreamSettings derives through its methods,
// such as the batch size and interval, so a reader need not repeat that arithmetic. With no axis
// name param is null, while values is an array in either case.
QJsonObject scenarioSettingsObject(const ScenarioReport &report)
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
             stream.threadProducer ? QStringLiteral("thread") : QStringLiteral("gui")},
            {QStringLiteral("duration_s"), stream.seconds},
            {QStringLiteral("cap"), stream.cap},
            {QStringLiteral("warmup_batches"), stream.warmupBatches()},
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

} // namespace

// Any figure other than Shown is named laid_out, so a third enumerator would need its own case
// here or it would share that key and overwrite its entry in wayObject's summary.
QString figureKey(Figure figure)
{
    return figure == Figure::Shown ? QStringLiteral("shown") : QStringLiteral("laid_out");
}

// These names serve both as object keys and as the value of clock, so changing one changes the
// format. A value outside the enumeration gives an empty string.
QString measureKey(Measure measure)
{
    switch (measure) {
    case Measure::Wall:
        return QStringLiteral("wall");
    case Measure::Cpu:
        return QStringLiteral("cpu");
    case Measure::Instructions:
        return QStringLiteral("instructions");
    }
    return QString();
}

// Builds the complete report for a matrix run. An empty run is accepted: it yields empty widgets,
// order and left_out arrays and no text key, which scenarioJsonReport relies on.
QByteArray jsonReport(const MatrixReport &run, const QJsonObject &context,
                      const std::vector<SweepReport> &sweeps)
{
    // A copy, as the caller's context is const and more keys are added to it. insert() replaces an
    // existing key, so the text and the settings below win over context entries of the same name.
    QJsonObject fullContext = context;
    // The first widget stands for the text of the whole run. front() needs a non-empty list, hence
    // the test.
    if (!run.widgets.empty())
        fullContext.insert(QStringLiteral("text"), textObject(run.widgets.front()));
    const QJsonObject settings = settingsObject(run);
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        fullContext.insert(it.key(), it.value());

    QJsonArray widgets;
    for (const RunReport &report : run.widgets)
        widgets.append(widgetObject(report));
    // Keeps the sequence in which the refills ran, as one inner array per round: two rounds of
    // three refills give two arrays of three objects. Flattening it would lose the round limits.
    QJsonArray order;
    for (const auto &round : run.order) {
        QJsonArray refills;
        for (const auto &[widget, way] : round)
            refills.append(QJsonObject{{QStringLiteral("widget"), widget},
                                       {QStringLiteral("way"), wayKey(way)}});
        order.append(refills);
    }
    QJsonArray leftOut;
    for (const auto &[name, reason] : run.leftOut)
        leftOut.append(
                QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("reason"), reason}});
    QJsonArray sweepArray;
    for (const SweepReport &sweep : sweeps)
        sweepArray.append(sweepObject(sweep));
    QJsonObject root{
            {QStringLiteral("schema"), QString::fromLatin1(jsonSchema)},
            {QStringLiteral("units"),
             QJsonObject{{QStringLiteral("time"), QStringLiteral("ms")},
                         {QStringLiteral("size"), QStringLiteral("bytes")},
                         {QStringLiteral("rate"), QStringLiteral("MB/s, 1 MB = 1000000 bytes")},
                         {QStringLiteral("window_size_text"),
                          QStringLiteral("as the window shows it: Ko, Mo of 1024")}}},
            {QStringLiteral("context"), fullContext},
            {QStringLiteral("widgets"), widgets},
            {QStringLiteral("order"), order},
            {QStringLiteral("left_out"), leftOut},
            {QStringLiteral("sweeps"), sweepArray}};
    // One counted way in any widget is enough. any_of over an empty range is false, so a report
    // without widgets has no counts key.
    const bool counted = std::any_of(run.widgets.begin(), run.widgets.end(), [](const RunReport &w) {
        return std::any_of(w.ways.begin(), w.ways.end(),
                           [](const WayResult &way) { return way.counted(); });
    });
    if (counted)
        root.insert(QStringLiteral("counts"), QJsonObject{{QStringLiteral("tool"),
                                                           QStringLiteral("callgrind")}});
    // This root key tells what was reached, while the precision key in the context tells what was
    // asked for. It is absent without a target, and a negative widest means that there is no
    // reached value to give, so it becomes null.
    if (run.precision.target > 0) {
        const PrecisionReached &precision = run.precision;
        root.insert(QStringLiteral("precision"),
                    QJsonObject{{QStringLiteral("target"), precision.target},
                                {QStringLiteral("reached"),
                                 orNull(precision.widest >= 0, precision.widest)},
                                {QStringLiteral("rounds_added"), precision.roundsAdded},
                                {QStringLiteral("out_of_time"), precision.outOfTime}});
    }
    return QJsonDocument(root).toJson();
}

QByteArray scenarioJsonReport(const ScenarioReport &report, const QJsonObject &context)
{
    // No refill was compared: the context's counts of refills are the scenario's rounds, each
    // of which ran every widget and way once, with no warm-up.
    MatrixReport none;
    // With 5 rounds the context reads repeats 5, bulk_repeats 5, line_by_line_repeats 5 and warmup
    // 0. Settings not assigned here keep the defaults of a new MatrixReport and are written too.
    none.settings.repeats = report.settings.rounds;
    none.settings.bulkRepeats = report.settings.rounds;
    none.settings.warmup = 0;
    none.lineByLineRepeats = report.settings.rounds;
    // jsonReport returns serialised bytes, so they are parsed back into an object that can take
    // more keys. This keeps schema, units and context the same as in a matrix report, and leaves
    // widgets, order and sweeps as empty arrays.
    QJsonObject root = QJsonDocument::fromJson(jsonReport(none, context, {})).object();
    QJsonArray leftOut;
    for (const auto &[name, reason] : report.leftOut)
        leftOut.append(
                QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("reason"), reason}});
    // Replaces the empty left_out array that came from the placeholder run. It has to follow the
    // parsing above, which creates root.
    root.insert(QStringLiteral("left_out"), leftOut);
    QJsonArray streams;
    for (const StreamResult &run : report.streams)
        streams.append(streamObject(run));
    QJsonArray opens;
    for (const OpenResult &run : report.opens)
        opens.append(openObject(run));
    QJsonArray ratios;
    for (const StreamRatio &ratio : report.ratios)
        ratios.append(streamRatioObject(ratio));
    // Here the way is an enumerator turned into its key, whereas the recommendation below writes
    // line.way as it is stored.
    QJsonArray rates;
    for (const SustainedRate &rate : report.rates)
        rates.append(QJsonObject{{QStringLiteral("widget"), rate.widget},
                                 {QStringLiteral("way"), streamWayKey(rate.way)},
                                 {QStringLiteral("lines_per_s"), rate.linesPerSecond}});
    QJsonArray recommendation;
    for (const Recommendation &line : report.recommendation)
        recommendation.append(QJsonObject{
                {QStringLiteral("widget"), line.widget},
                {QStringLiteral("way"), line.way},
                {QStringLiteral("cost_ms"), line.cost},
                {QStringLiteral("relative"), line.relative},
                {QStringLiteral("costliest_setting"), textOrNull(line.costliestSetting)}});
    // The scenario's results sit under a single key, so they cannot collide with the matrix keys
    // at the root. Streams and opens are both present whichever scenario ran, and the one without
    // runs is an empty array.
    root.insert(QStringLiteral("scenario"),
                QJsonObject{{QStringLiteral("name"), scenarioKey(report.settings.scenario)},
                            {QStringLiteral("settings"), scenarioSettingsObject(report)},
                            {QStringLiteral("streams"), streams},
                            {QStringLiteral("opens"), opens},
                            {QStringLiteral("ratios"), ratios},
                            {QStringLiteral("sustained_rates"), rates},
                            {QStringLiteral("recommendation"), recommendation}});
    // Indented is also the default of toJson(), so the layout matches that of the other reports.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Builds its own root with a separate schema name and no context object, so a reader should check
// schema before looking for keys of the run reports.
QByteArray comparisonJsonReport(const Comparison &comparison)
{
    QJsonArray figures;
    for (const ComparedFigure &figure : comparison.figures) {
        const RatioEstimate &change = figure.change;
        // Keys and display names are both written, so a reader can match on widget and way and
        // still show the names. The interval keys and confidence become null together, and bound
        // tells whether ratio is a value or a limit.
        figures.append(QJsonObject{
                {QStringLiteral("widget"), figure.widget},
                {QStringLiteral("name"), figure.widgetName},
                {QStringLiteral("way"), figure.way},
                {QStringLiteral("way_name"), figure.wayName},
                {QStringLiteral("figure"), figure.figure},
                {QStringLiteral("before_median_ms"), figure.beforeMedianMs},
                {QStringLiteral("after_median_ms"), figure.afterMedianMs},
                {QStringLiteral("ratio"), change.ratio},
                {QStringLiteral("bound"), QLatin1String(ratioBoundKey(change.bound))},
                {QStringLiteral("ci95_low"), orNull(change.hasInterval(), change.low)},
                {QStringLiteral("ci95_high"), orNull(change.hasInterval(), change.high)},
                {QStringLiteral("confidence"), orNull(change.hasInterval(), change.confidence)},
                {QStringLiteral("samples"), change.samples},
                {QStringLiteral("method"), QLatin1String(intervalMethodKey(change.method))},
                {QStringLiteral("verdict"), verdictKey(figure.verdict)},
                {QStringLiteral("before_platform"), textOrNull(figure.beforePlatform)},
                {QStringLiteral("after_platform"), textOrNull(figure.afterPlatform)}});
    }
    // Ways listed here have no entry to compare, so they carry names but no figures.
    QJsonArray missing;
    for (const MissingWay &way : comparison.missingWays)
        missing.append(QJsonObject{{QStringLiteral("widget"), way.widget},
                                   {QStringLiteral("name"), way.widgetName},
                                   {QStringLiteral("way"), way.way},
                                   {QStringLiteral("way_name"), way.wayName}});
    // The clock is fixed to wall, so the medians put in comparison.figures must be wall times.
    // regressed and failed are separate answers taken from the Comparison, and neither is worked
    // out here from the verdicts.
    const QJsonObject root{
            {QStringLiteral("schema"), QString::fromLatin1(comparisonJsonSchema)},
            {QStringLiteral("before"), comparison.beforeName},
            {QStringLiteral("after"), comparison.afterName},
            {QStringLiteral("clock"), measureKey(Measure::Wall)},
            {QStringLiteral("threshold"), comparison.threshold},
            {QStringLiteral("regressed"), comparison.regressed()},
            {QStringLiteral("missing_ways"), missing},
            {QStringLiteral("failed"), comparison.failed()},
            {QStringLiteral("figures"), figures},
            {QStringLiteral("warnings"), QJsonArray::fromStringList(comparison.warnings)},
            {QStringLiteral("platform_marks"),
             QJsonArray::fromStringList(comparison.platformMarks)},
            {QStringLiteral("version_differences"),
             QJsonArray::fromStringList(comparison.versionDifferences)}};
    return QJsonDocument(root).toJson();
}

// toJson() produces UTF-8, so fromUtf8 restores names and reasons with non-ASCII letters intact; a
// Latin-1 conversion would garble them.
QString JsonReporter::write(const RunOutput &output) const
{
    return QString::fromUtf8(jsonReport(output.matrix, output.context, output.sweeps));
}

QString JsonReporter::write(const ScenarioOutput &output) const
{
    return QString::fromUtf8(scenarioJsonReport(output.report, output.context));
}

QString JsonReporter::write(const PersonOutput &output) const
{
    return QString::fromUtf8(personJsonReport(output.report, output.context));
}

QString JsonReporter::write(const Comparison &comparison) const
{
    return QString::fromUtf8(comparisonJsonReport(comparison));
}

// The answer's JSON is built by answerJson, outside the builders above, so a change to their null
// handling does not reach it.
QString JsonReporter::write(const Answer &answer) const
{
    return QString::fromUtf8(answerJson(answer));
}
