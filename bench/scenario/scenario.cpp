/*
 * Plays a scenario, a stream or a file opening, for each round, axis value, widget and way, and
 * turns the figures into ratios and a recommendation. Its steps share one ScenarioReport: the
 * settings go in first, the runners read them there and append their results, and recommend reads
 * those results last. The views go through all their rounds before the probes start. The report's
 * leftOut list is more than a message to the user: a probe whose bare name is in it is not run
 * again. Axis values reach the runs through axisPoints, which gives each its own copy of the
 * stream settings and a line length for remaking the text.
 */
#include "scenario.h"

#include "benchview.h"
#include "controlcatalogue.h"
#include "exception.h"
#include "numbertext.h"
#include "runprogress.h"
#include "textcodec.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// What came within this much of the best is recommended with it.
constexpr double recommendedWithin = 1.10;
// The cost of a stream that left a batch never shown: more than any stream that showed them all,
// so that it ranks last, and never recommended, even as the best of a run.
constexpr double neverShownCost = 1e9;

// One parameter that --param can scan. The ranges in takes are only words for the error line; the
// bounds enforced are in applyAxisValue, so both change together.
struct AxisInfo
{
    const char *name;
    const char *takes; // in French, for an error
    bool opened; // a file opened takes it too, and not a stream alone
};

// The order here is the order axisNames lists. A new row also needs its branch in applyAxisValue:
// without one, its values would be accepted and change nothing.
const AxisInfo axisTable[] = {
        {"line-length", "une longueur de ligne en caractères, de 1 à 10000000", true},
        {"batch", "un nombre de lignes par lot, de 1 à 1000000", false},
        {"rate", "un débit en lignes par seconde, de 1 à 10000000", false},
        {"wrap", "on ou off", true},
        {"font", "mono ou prop", true},
        {"highlight", "on ou off", true},
        {"cap", "un nombre de lignes gardées de 0 à 100000000, 0 pour toutes", false},
        {"follow", "on ou off", false},
};

// Null for a name not in the table. The match is exact, case included, and the pointer stays valid
// for the whole program since it points into the static table.
const AxisInfo *findAxis(const QString &name)
{
    const auto info
            = std::find_if(std::begin(axisTable), std::end(axisTable),
                           [&](const AxisInfo &a) { return name == QLatin1StringView(a.name); });
    return info == std::end(axisTable) ? nullptr : info;
}

// Takes exactly "on" or "off"; with another text it returns false and leaves *on as it was.
bool readSwitch(const QString &value, bool *on)
{
    if (value != u"on" && value != u"off")
        return false;
    *on = value == u"on";
    return true;
}

// A whole number into an int setting, read as the options read theirs.
bool readCount(const QString &value, qint64 low, qint64 high, int *count)
{
    // The callers' upper bounds go no higher than 100000000, which an int holds, so narrowing a
    // number within them loses nothing. On failure the setting keeps its value.
    const std::optional<qint64> number = readWhole(value, low, high);
    if (number)
        *count = int(*number);
    return number.has_value();
}

// Splits at spaces only, so a tab stays inside its word.
QStringList wordsOf(const QStringList &lines)
{
    QStringList words;
    for (const QString &line : lines)
        words += line.split(u' ', Qt::SkipEmptyParts);
    // The list must never be empty: linesOfLength indexes it and takes a remainder by its size,
    // which would divide by zero for a blank text.
    if (words.isEmpty())
        words.append(QStringLiteral("x"));
    return words;
}

// The text as lines without their breaks, remade to lineLength characters where that is above 0.
// "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, and ends as "a" and "b".
QStringList sourceLines(const QByteArray &text, int lineLength)
{
    QString decoded;
    decodePlainText(text.constData(), text.size(), &decoded);
    QStringList lines = decoded.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // The empty piece after a final line break is not a line. Only one is dropped, so a text that
    // ends in a blank line keeps it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return linesOfLength(lines, lineLength);
}

// The median of the rounds' values of one widget, way and value.
double medianOf(std::vector<double> values)
{
    // -1 stands for no value; recommend passes over negative costs.
    return values.empty() ? -1 : median(values);
}

// Compares the ways with AppendBatch on the same widget, at the same axis value and in the same
// round, so that what slows a whole round weighs on both sides of a pair.
void addStreamRatios(ScenarioReport &report)
{
    // Keyed by widget, axis value, way and round, so that the batch append of a run's own round
    // can be looked up. A median of 0 marks a run that handled no batch.
    std::map<std::tuple<QString, QString, int, int>, double> handling;
    for (const StreamResult &run : report.streams)
        handling[{run.widget, run.axisValue, int(run.way), run.round}]
                = run.handlingMs.empty() ? 0 : median(run.handlingMs);
    for (const StreamResult &run : report.streams) {
        // The runs of round 0 serve as the list of combinations, which gives one ratio for each
        // instead of one per round. The batch append is the base and is not compared with itself.
        if (run.round != 0 || run.way == StreamWay::AppendBatch)
            continue;
        std::vector<double> top;
        std::vector<double> bottom;
        for (int round = 0; round < report.settings.rounds; ++round) {
            const auto a = handling.find({run.widget, run.axisValue, int(run.way), round});
            const auto b = handling.find(
                    {run.widget, run.axisValue, int(StreamWay::AppendBatch), round});
            // A round counts only when both sides have a time, and both are pushed together, so
            // top and bottom stay paired by index. With medians of 3 and 4 ms against 2 and 0 ms,
            // only the pair 3 and 2 is kept.
            if (a != handling.end() && b != handling.end() && a->second > 0 && b->second > 0) {
                top.push_back(a->second);
                bottom.push_back(b->second);
            }
        }
        // Without a complete pair there is no ratio line, and pairedRatio is not called on empty
        // lists.
        if (!top.empty())
            report.ratios.push_back({run.widget, run.axisValue, run.way, pairedRatio(top, bottom)});
    }
}

// Ways run in one order in even rounds and the other in odd ones.
template<class T> std::vector<T> alternated(std::vector<T> items, int round)
{
    // Works on its own copy, so the caller's order is intact for the next round: A B C in round 0,
    // C B A in round 1, A B C again in round 2.
    if (round % 2 == 1)
        std::reverse(items.begin(), items.end());
    return items;
}

// Matches the whole name. A probe left out for one way is listed as "name, way", which does not
// match its bare name, so it can still run the way it has.
bool hasLeftOut(const ScenarioReport &report, const QString &name)
{
    return std::any_of(report.leftOut.begin(), report.leftOut.end(),
                       [&name](const auto &entry) { return entry.first == name; });
}

// Said once, however often it is met.
void leaveOut(ScenarioReport &report, const QString &name, const QString &reason)
{
    // The first reason given for a name is the one kept.
    if (!hasLeftOut(report, name))
        report.leftOut.emplace_back(name, reason);
}

// Whether the widget can stream by the way; the requests' way needs a selection to insert at,
// which a terminal lacks: left out once, with why.
bool canStream(BenchView &view, StreamWay way, ScenarioReport &report)
{
    // An empty string means that the widget has a selection. The other ways pass whatever the
    // answer.
    const QString missing = view.view()->control().selectionMissing();
    if (way != StreamWay::SevenRequests || missing.isEmpty())
        return true;
    leaveOut(report, QStringLiteral("%1, %2").arg(view.backend().name, streamWayKey(way)),
             missing);
    return false;
}

// Both widgets and ways turn round in odd rounds. With widgets A and B and ways 1 and 2, round 0
// plays A1 A2 B1 B2 and round 1 plays B2 B1 A2 A1, so a drift over the run does not always fall on
// the same one.
void runStreams(ScenarioReport &report, const std::vector<BenchView *> &views,
                const QByteArray &text, RunProgress &progress)
{
    const ScenarioSettings &settings = report.settings;
    for (int round = 0; round < settings.rounds; ++round)
        for (const AxisPoint &point : axisPoints(settings)) {
            // Made once per point, outside the loops on widgets and ways, so that they all stream
            // the same lines.
            const QStringList lines = sourceLines(text, point.lineLength);
            for (BenchView *view : alternated(views, round))
                for (StreamWay way : alternated(settings.ways, round)) {
                    if (!canStream(*view, way, report))
                        continue;
                    progress.advance(
                            QStringLiteral("%1, %2").arg(view->backend().name, streamWayKey(way)));
                    StreamResult result = runStream(*view, lines, way, point.stream);
                    // Its figures stay in the tables, its batches never appended counted as never
                    // shown; the line says why, once.
                    if (!result.stopped.isEmpty())
                        leaveOut(report,
                                 QStringLiteral("%1, %2").arg(view->backend().name,
                                                              streamWayKey(way))
                                         + (point.value.isEmpty()
                                                    ? QString()
                                                    : QStringLiteral(", %1=%2").arg(
                                                            settings.axis.name, point.value)),
                                 result.stopped);
                    // The run is tagged with its point and round here, before it is stored: the
                    // ratios and the costs are grouped by these tags.
                    result.axisValue = point.value;
                    result.round = round;
                    report.streams.push_back(std::move(result));
                }
        }
    // Waits for the last round, since the pairs are looked for across all rounds.
    addStreamRatios(report);
    if (!settings.findRate)
        return;
    // The rate search scans no axis: it uses the text's own lines and the plain settings, once per
    // widget and way whatever the number of rounds.
    const QStringList lines = sourceLines(text, 0);
    for (BenchView *view : views)
        for (StreamWay way : settings.ways) {
            if (!canStream(*view, way, report))
                continue;
            progress.advance(QStringLiteral("%1, %2, débit tenu")
                                     .arg(view->backend().name, streamWayKey(way)));
            report.rates.push_back({view->backend().key, way,
                                    findSustainedRate(*view, lines, way, settings.stream)});
        }
}

// Each probe's one run at a point of a round, unless it failed before: a probe that fails once
// would fail again, and its reason is said once.
template<class Result, class Run>
void runOnProbes(ScenarioReport &report, const std::vector<FoundProbe> &probes, int round,
                 const QString &axisValue, std::vector<Result> *results, const Run &run)
{
    // Each call plays one point of one round, and results points at the report's list for the
    // scenario, streams or opens.
    for (const FoundProbe &probe : alternated(probes, round)) {
        // Checked before each run, so a failure at one point also skips the probe at the later
        // points and rounds.
        if (hasLeftOut(report, probe.info.name))
            continue;
        try {
            Result result = run(probe);
            result.axisValue = axisValue;
            result.round = round;
            results->push_back(std::move(result));
        } catch (const Exception &e) {
            // Reached at most once for a probe's name, as the check above then skips it;
            // failedProbes therefore counts probes and not runs. The results it gave before
            // failing stay in the report.
            leaveOut(report, probe.info.name, e.message());
            ++report.failedProbes;
        }
    }
}

// A probe's widget keeps its own wrapping, font and highlighting: a run that sets them, or scans
// them, would give its rows settings they did not have. Empty where none is asked.
QString probeSettingsMissing(const ScenarioSettings &settings)
{
    // The axis is looked at before the plain settings, so that the message can name the --param to
    // blame.
    const QString &axis = settings.axis.name;
    if (axis == u"wrap" || axis == u"font" || axis == u"highlight")
        return QStringLiteral("une sonde garde le retour à la ligne, la police et la coloration de "
                              "son widget : --param %1 n'y changerait rien")
                .arg(axis);
    const StreamSettings &stream = settings.stream;
    // Its batches are taken on its loop's thread, between two pumps, as by a timer.
    if (settings.scenario == Scenario::Stream && stream.threadProducer)
        return QStringLiteral("une sonde prend ses lots dans sa boucle, pas d'un fil producteur");
    // A probe plays only with wrapping on, a proportional font and no highlighting; a change to
    // any of the three leaves the probes out.
    if (!stream.wrap || stream.monospace || stream.highlight)
        return QStringLiteral("une sonde garde le retour à la ligne, la police et la coloration de "
                              "son widget, que ce passage change");
    return {};
}

// Every probe left out with why, where the settings ask what a probe cannot play.
bool probesCanPlay(ScenarioReport &report, const std::vector<FoundProbe> &probes)
{
    // Depends on the settings alone, so either all the probes play or none does, each listed with
    // the same reason.
    const QString missing = probeSettingsMissing(report.settings);
    for (const FoundProbe &probe : probes)
        if (!missing.isEmpty())
            leaveOut(report, probe.info.name, missing);
    return missing.isEmpty();
}

// Reasons come first and runs after: the ways and the rate search that a probe lacks are reported
// even when no run follows.
void runProbeStreams(ScenarioReport &report, const std::vector<FoundProbe> &probes,
                     const QByteArray &text, RunProgress &progress)
{
    if (!probesCanPlay(report, probes))
        return;
    const ScenarioSettings &settings = report.settings;
    for (const FoundProbe &probe : probes)
        for (StreamWay way : settings.ways)
            if (const QString missing = probeStreamWayMissing(way); !missing.isEmpty())
                leaveOut(report, QStringLiteral("%1, %2").arg(probe.info.name, streamWayKey(way)),
                         missing);
    // Listed under a name of its own, which leaves the probe's batch append free to run.
    if (settings.findRate)
        for (const FoundProbe &probe : probes)
            leaveOut(report, QStringLiteral("%1, débit tenu").arg(probe.info.name),
                     QStringLiteral("le débit tenu ne se cherche pas sur une sonde"));
    // The batch append is the one way played on a probe, so there is nothing to run where it was
    // not asked for. plannedProbeRuns tests the same condition, and the two must agree.
    if (std::find(settings.ways.begin(), settings.ways.end(), StreamWay::AppendBatch)
        == settings.ways.end())
        return;
    for (int round = 0; round < settings.rounds; ++round)
        for (const AxisPoint &point : axisPoints(settings)) {
            const QStringList lines = sourceLines(text, point.lineLength);
            runOnProbes(report, probes, round, point.value, &report.streams,
                        [&](const FoundProbe &probe) {
                            // Advanced just before the run, so a run that fails is counted, while
                            // a probe already left out does not move the progress.
                            progress.advance(QStringLiteral("%1, %2").arg(
                                    probe.info.name, streamWayKey(StreamWay::AppendBatch)));
                            return runProbeStream(probe, lines, point.stream);
                        });
        }
}

void runProbeOpens(ScenarioReport &report, const std::vector<FoundProbe> &probes,
                   const QByteArray &text, RunProgress &progress)
{
    if (!probesCanPlay(report, probes))
        return;
    const ScenarioSettings &settings = report.settings;
    for (int round = 0; round < settings.rounds; ++round)
        for (const AxisPoint &point : axisPoints(settings)) {
            // Remade once per point, so that all the probes open the same bytes.
            const QByteArray bytes = textOfLineLength(text, point.lineLength);
            runOnProbes(report, probes, round, point.value, &report.opens,
                        [&](const FoundProbe &probe) {
                            progress.advance(
                                    QStringLiteral("%1, ouverture").arg(probe.info.name));
                            return runProbeOpen(probe, bytes);
                        });
        }
}

// The ways play no part here: one opening per view, point and round. runOpen is given the view's
// backend and not the view itself.
void runOpens(ScenarioReport &report, const std::vector<BenchView *> &views, const QByteArray &text,
              RunProgress &progress)
{
    const ScenarioSettings &settings = report.settings;
    for (int round = 0; round < settings.rounds; ++round)
        for (const AxisPoint &point : axisPoints(settings)) {
            const QByteArray bytes = textOfLineLength(text, point.lineLength);
            for (BenchView *view : alternated(views, round)) {
                progress.advance(QStringLiteral("%1, ouverture").arg(view->backend().name));
                OpenResult result = runOpen(view->backend(), bytes, point.stream);
                result.axisValue = point.value;
                result.round = round;
                report.opens.push_back(result);
            }
        }
}

// The way is kept as text and not as a StreamWay, so that an opening, which has none, fits in the
// same table under "chargement".
struct CostKey
{
    QString widget;
    QString way;
    bool operator<(const CostKey &other) const
    {
        // std::map needs a strict order over both fields; comparing the widget alone would merge
        // its ways into one entry.
        return std::tie(widget, way) < std::tie(other.widget, other.way);
    }
};

// The cost of every widget and way at every value of the axis: the median over the rounds.
std::map<CostKey, std::map<QString, double>> costsOf(const ScenarioReport &report)
{
    // The rounds' costs are gathered first, by key and axis value, and reduced to their medians
    // once all the runs are in.
    std::map<CostKey, std::map<QString, std::vector<double>>> values;
    for (const StreamResult &run : report.streams) {
        // A batch never shown costs more than any that was; a round that showed none, stopped or
        // never past its warm-up, costs without end, and so does the median it is part of: a
        // row that showed nothing is never recommended.
        const double p95 = run.latencySpread().p95;
        // With 10 batches and a p95 of 40 ms, a run costs 40 if all were shown, 1e9 if 7 were, and
        // infinity if none was. The test for none comes first: a run of zero batches has as many
        // shown as batches, and would otherwise pass for complete.
        const double cost = run.shown() == 0 ? std::numeric_limits<double>::infinity()
                : run.shown() < run.batches  ? std::max(p95, neverShownCost)
                                             : p95;
        values[{run.widget, streamWayKey(run.way)}][run.axisValue].push_back(cost);
    }
    for (const OpenResult &run : report.opens)
        values[{run.widget, QStringLiteral("chargement")}][run.axisValue].push_back(run.laidOutMs);
    std::map<CostKey, std::map<QString, double>> costs;
    for (const auto &[key, byValue] : values)
        for (const auto &[value, rounds] : byValue)
            costs[key][value] = medianOf(rounds);
    return costs;
}


} // namespace

QString scenarioKey(Scenario scenario)
{
    return scenario == Scenario::Stream ? QStringLiteral("stream") : QStringLiteral("open");
}

// The same texts as scenarioKey gives; a new scenario must be added to both.
QStringList scenarioKeys()
{
    return {QStringLiteral("stream"), QStringLiteral("open")};
}

QStringList axisNames()
{
    QStringList names;
    for (const AxisInfo &axis : axisTable)
        names.append(QLatin1StringView(axis.name));
    return names;
}

// False for an unknown name, whatever the scenario.
bool axisAppliesTo(const QString &axis, Scenario scenario)
{
    const AxisInfo *info = findAxis(axis);
    return info && (scenario == Scenario::Stream || info->opened);
}

// Writes the one setting that the axis names, or lineLength, and leaves the others alone. A rate
// of "0" is refused as "--param rate attend un débit en lignes par seconde, de 1 à 10000000 (reçu
// : 0)".
bool applyAxisValue(const QString &axis, const QString &value, StreamSettings *settings,
                    int *lineLength, QString *error, const QString &givenAs)
{
    const AxisInfo *info = findAxis(axis);
    if (!info) {
        *error = QStringLiteral("--param : paramètre inconnu « %1 » (paramètres : %2)")
                         .arg(axis, axisNames().join(QStringLiteral(", ")));
        return false;
    }
    bool ok = true;
    if (axis == u"line-length") {
        ok = readCount(value, 1, 10000000, lineLength);
    } else if (axis == u"batch") {
        ok = readCount(value, 1, 1000000, &settings->batch);
    } else if (axis == u"rate") {
        const std::optional<double> rate = readDecimal(value, 1, 10000000);
        ok = rate.has_value();
        // A refused value leaves the rate as it was.
        settings->rate = rate.value_or(settings->rate);
    } else if (axis == u"cap") {
        ok = readCount(value, 0, 100000000, &settings->cap);
    } else if (axis == u"wrap") {
        ok = readSwitch(value, &settings->wrap);
    } else if (axis == u"highlight") {
        bool on = false;
        ok = readSwitch(value, &on);
        settings->highlight = on;
    } else if (axis == u"follow") {
        ok = readSwitch(value, &settings->follow);
    } else if (axis == u"font") {
        // The comma assigns monospace and then yields true. Without it the result would be the
        // assigned value, and "prop" would be refused for being false.
        ok = (value == u"mono" || value == u"prop")
                && (settings->monospace = value == u"mono", true);
    }
    // error is written only on a refusal, so what it held before stays when the value is taken.
    if (!ok)
        *error = QStringLiteral("%1 attend %2 (reçu : %3)")
                         .arg(givenAs.isEmpty() ? QStringLiteral("--param ") + axis : givenAs,
                              QString::fromUtf8(info->takes), value);
    return ok;
}

std::vector<AxisPoint> axisPoints(const ScenarioSettings &settings)
{
    // The lone point has an empty value, which is also the base that recommend looks up when no
    // axis is scanned.
    if (settings.axis.name.isEmpty())
        return {{QString(), settings.stream, 0}};
    std::vector<AxisPoint> points;
    for (const QString &value : settings.axis.values) {
        // Starts again from the plain settings for each value, so that nothing carries over from
        // the value before.
        AxisPoint point{value, settings.stream, 0};
        QString error;
        applyAxisValue(settings.axis.name, value, &point.stream, &point.lineLength, &error);
        points.push_back(point);
    }
    return points;
}

// The word index runs on from one line to the next, so lines differ while words remain. With the
// words ab, cd and ef and a length of 4, the first line is "ab c" and the second "ef a".
QStringList linesOfLength(const QStringList &lines, int length)
{
    if (length <= 0)
        return lines;
    const QStringList words = wordsOf(lines);
    QStringList made;
    qsizetype word = 0;
    // As many lines as the text has, or enough for a megabyte of long ones.
    const qsizetype count
            = std::max<qsizetype>(1, std::min<qsizetype>(lines.size(), 1000000 / length + 1));
    // For a length of 1000 and a text of 5000 lines, count is the smaller of 5000 and 1001, so
    // 1001. An empty text still makes one line, out of the word x.
    for (qsizetype i = 0; i < count; ++i) {
        QString line;
        line.reserve(length);
        while (line.size() < length) {
            if (!line.isEmpty())
                line += u' ';
            line += words.at(word);
            word = (word + 1) % words.size();
        }
        // The loop stops at or past the length, and the cut, in mid-word if need be, brings the
        // line to exactly that many UTF-16 units.
        line.truncate(length);
        made.append(line);
    }
    return made;
}

QByteArray textOfLineLength(const QByteArray &text, int lineLength)
{
    // Returned untouched, with its own line breaks and without being decoded.
    if (lineLength == 0)
        return text;
    // As many bytes as the text, in lines of that length.
    const QStringList lines = sourceLines(text, lineLength);
    QByteArray bytes;
    // Whole lines are added, cycling through them, until the text's size is reached, so the result
    // may run past it by less than a line. For 100 bytes of ASCII and a length of 10, each line
    // takes 12 bytes with its CR LF: 9 lines, 108 bytes. An empty text gives no bytes.
    for (qsizetype i = 0; bytes.size() < text.size() && !lines.isEmpty(); ++i)
        bytes += lines.at(i % lines.size()).toUtf8() + "\r\n";
    return bytes;
}

// At 4 ms for wrap=off and 10 ms for wrap=on it gives "wrap=on, ×2.5". On equal costs the value
// that sorts first as text is named.
QString costliestSetting(const std::map<QString, double> &byValue, const QString &axis)
{
    if (byValue.size() < 2)
        return {};
    const auto most
            = std::max_element(byValue.begin(), byValue.end(),
                               [](const auto &a, const auto &b) { return a.second < b.second; });
    const auto least
            = std::min_element(byValue.begin(), byValue.end(),
                               [](const auto &a, const auto &b) { return a.second < b.second; });
    // A factor over an endless cost would mean nothing, so the text says that nothing was shown.
    if (std::isinf(most->second))
        return QStringLiteral("%1=%2, rien de montré").arg(axis, most->first);
    // A least cost of 0 would divide by zero; the factor is then written as 0.0.
    const double factor = least->second > 0 ? most->second / least->second : 0;
    return QStringLiteral("%1=%2, ×%3").arg(axis, most->first, QString::number(factor, 'f', 1));
}

ScenarioReport runScenario(const std::vector<BenchView *> &views, const QByteArray &text,
                           const ScenarioSettings &settings, RunProgress &progress,
                           const std::vector<FoundProbe> &probes)
{
    ScenarioReport report;
    // Must come before the runners, which read the settings from the report.
    report.settings = settings;
    if (settings.scenario == Scenario::Stream) {
        runStreams(report, views, text, progress);
        runProbeStreams(report, probes, text, progress);
    } else {
        runOpens(report, views, text, progress);
        runProbeOpens(report, probes, text, progress);
    }
    // Covers views and probes together, so it waits until both have run.
    report.recommendation = recommend(report);
    return report;
}

// 2 rounds, 3 values, 4 widgets and 2 ways make 48 runs, and a rate search adds 4 × 2, so 56. This
// is an upper bound: a way that a widget cannot stream is counted here but skipped in the run.
int plannedScenarioRuns(int widgets, const ScenarioSettings &settings)
{
    const int values = settings.axis.name.isEmpty() ? 1 : int(settings.axis.values.size());
    const int ways = settings.scenario == Scenario::Stream ? int(settings.ways.size()) : 1;
    const int rates
            = settings.findRate && settings.scenario == Scenario::Stream ? widgets * ways : 0;
    return settings.rounds * values * widgets * ways + rates;
}

// An upper bound as well: probes left out by the settings or by a failure are still counted. It is
// 0 for a stream without the batch append.
int plannedProbeRuns(int probes, const ScenarioSettings &settings)
{
    const int values = settings.axis.name.isEmpty() ? 1 : int(settings.axis.values.size());
    const bool batchAppend = std::find(settings.ways.begin(), settings.ways.end(),
                                       StreamWay::AppendBatch)
            != settings.ways.end();
    const int ways = settings.scenario == Scenario::Open || batchAppend ? 1 : 0;
    return settings.rounds * values * probes * ways;
}

// Two passes over the costs: the first finds the best at the base value, the second keeps what
// comes close to it.
std::vector<Recommendation> recommend(const ScenarioReport &report)
{
    const auto costs = costsOf(report);
    // A widget and way is judged at the plain settings: the first value of the axis.
    const QString base = report.settings.axis.name.isEmpty() ? QString()
                                                             : report.settings.axis.values.value(0);
    // -1 means that no usable cost was found yet. Negative and infinite costs are kept out, so
    // they cannot become the best.
    double best = -1;
    for (const auto &[key, byValue] : costs) {
        const auto at = byValue.find(base);
        if (at != byValue.end() && at->second >= 0 && std::isfinite(at->second)
            && (best < 0 || at->second < best))
            best = at->second;
    }
    std::vector<Recommendation> lines;
    // Where the best left batches unshown no widget kept up, and none is recommended.
    if (best < 0 || best >= neverShownCost)
        return lines;
    // With a best of 20 ms the limit is 22: a cost of 21.5 is kept with a relative of 1.075, and
    // 23 is dropped, as is an infinite cost.
    for (const auto &[key, byValue] : costs) {
        const auto at = byValue.find(base);
        if (at == byValue.end() || at->second < 0 || at->second > best * recommendedWithin)
            continue;
        // When the best is 0 only costs of 0 pass the limit, so relative is 1 and the division by
        // zero is avoided.
        lines.push_back({key.widget, key.way, at->second, best > 0 ? at->second / best : 1,
                         costliestSetting(byValue, report.settings.axis.name)});
    }
    // Cheapest first, so the best opens the list; the order between equal costs is not defined.
    std::sort(lines.begin(), lines.end(),
              [](const Recommendation &a, const Recommendation &b) { return a.cost < b.cost; });
    return lines;
}
