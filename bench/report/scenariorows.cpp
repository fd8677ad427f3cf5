/*
 * Gathers a scenario's runs into rows, reduces each row to the figures a report prints, and words
 * the settings and the lack of a recommendation. streamRows and openRows group the report's runs
 * by key and keep pointers to them, so the report must outlive its rows and stay unmodified
 * meanwhile. A row then takes one figure per round and hands the list to medianOrMissing. A
 * negative number stands for a missing figure all along this path, up to figureOrDash, which
 * prints it as a dash.
 */
#include "scenariorows.h"

#include "reportformat.h"

#include <algorithm>

namespace {

QString onOff(bool on, const QString &yes, const QString &no)
{
    return on ? yes : no;
}

} // namespace

double medianOrMissing(std::vector<double> values)
{
    // The list is a copy, so dropping the missing values leaves the caller's own intact: of 4, -1,
    // 6 and 8 the median is taken over 4, 6 and 8, and gives 6.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    return values.empty() ? -1 : median(values);
}

QString figureOrDash(double value, int decimals)
{
    return value < 0 ? QStringLiteral("—") : number(value, decimals);
}

// The figure readers from here on share one signature, so that StreamRow::medianOf can take them
// as its argument.
double latencyP50(const StreamResult &run)
{
    return run.latencySpread().median;
}

double latencyP95(const StreamResult &run)
{
    return run.latencySpread().p95;
}

double latencyP99(const StreamResult &run)
{
    return run.latencySpread().p99;
}

double latencyMax(const StreamResult &run)
{
    return run.latencySpread().maximum;
}

QString percentileText(const PercentileCell &cell)
{
    if (cell.value < 0 || !cell.isMaximum)
        return figureOrDash(cell.value);
    return QStringLiteral("max %1*").arg(number(cell.value));
}

QString maximumFootnote(const std::vector<PercentileCell> &cells)
{
    int least = -1;
    int most = -1;
    for (const PercentileCell &cell : cells) {
        if (!cell.isMaximum || cell.value < 0)
            continue;
        // -1 means no marked cell so far, and must not enter the minimum. Cells with 30 then 12
        // samples leave least at 12 and most at 30, so the text reads "12 à 30".
        least = least < 0 ? cell.fewest : std::min(least, cell.fewest);
        most = std::max(most, cell.fewest);
    }
    if (least < 0)
        return {};
    const QString samples = least == most ? QString::number(least)
                                          : QStringLiteral("%1 à %2").arg(least).arg(most);
    return QStringLiteral("* maximum : trop peu d'échantillons pour ce centile (n = %1 ; il en "
                          "faut %2 pour le 95e, %3 pour le 99e)")
            .arg(samples)
            .arg(minimumP95Samples)
            .arg(minimumP99Samples);
}

double handlingMedian(const StreamResult &run)
{
    return run.handlingMs.empty() ? -1 : median(run.handlingMs);
}

double framesOverOne(const StreamResult &run)
{
    return run.stallsOverFrame;
}

double stallsOver100ms(const StreamResult &run)
{
    return run.stallsOver100;
}

double cpuPercent(const StreamResult &run)
{
    // A share of 0.37 gives 37. A negative share stays negative through the product, so it still
    // counts as missing in the row's median.
    return 100 * run.cpuShare;
}

double linesShownPerSecond(const StreamResult &run)
{
    return run.linesShownPerSecond;
}

double memoryMegabytes(const StreamResult &run)
{
    return run.memoryAtEnd < 0 ? -1 : double(run.memoryAtEnd) / 1e6;
}

// One figure per round, then the median of those: rounds at 10, 12 and 30 give 12, so a single
// slow round does not carry the row. The batches of the rounds are not pooled.
double StreamRow::medianOf(double (*read)(const StreamResult &)) const
{
    std::vector<double> values;
    for (const StreamResult *run : rounds)
        values.push_back(read(*run));
    return medianOrMissing(values);
}

namespace {

PercentileCell percentileCell(const std::vector<const StreamResult *> &rounds,
                              double LatencySpread::*value, bool LatencySpread::*told)
{
    PercentileCell cell;
    std::vector<double> values;
    for (const StreamResult *run : rounds) {
        const LatencySpread spread = run->latencySpread();
        values.push_back(spread.*value);
        if (!spread.isEmpty() && !(spread.*told)) {
            // isMaximum is read before it is set: fewest starts at 0, and a minimum taken against
            // that would stay at 0. Marked rounds of 30 and 12 samples leave 12.
            cell.fewest = cell.isMaximum ? std::min(cell.fewest, spread.count) : spread.count;
            cell.isMaximum = true;
        }
    }
    // One marked round is enough to mark the cell, even if the median falls on another round: 20,
    // 22 and a maximum of 31 give 22, marked.
    cell.value = medianOrMissing(values);
    return cell;
}

} // namespace

PercentileCell StreamRow::p95() const
{
    return percentileCell(rounds, &LatencySpread::p95, &LatencySpread::hasP95);
}

PercentileCell StreamRow::p99() const
{
    return percentileCell(rounds, &LatencySpread::p99, &LatencySpread::hasP99);
}

// A sum over the rounds, not a median, and so is batches(), which keeps the two comparable: rounds
// with 98 and 100 of 100 shown make 198 of 200.
int StreamRow::shown() const
{
    int sum = 0;
    for (const StreamResult *run : rounds)
        sum += run->shown();
    return sum;
}

int StreamRow::unchanged() const
{
    int sum = 0;
    for (const StreamResult *run : rounds)
        sum += run->unchanged;
    return sum;
}

int StreamRow::batches() const
{
    int sum = 0;
    for (const StreamResult *run : rounds)
        sum += run->batches;
    return sum;
}

// The search goes through the rows already made and a new key goes last, which keeps the order of
// first appearance. Two widgets run in three rounds, in one way at one value, make two rows of
// three runs.
std::vector<StreamRow> streamRows(const ScenarioReport &report)
{
    std::vector<StreamRow> rows;
    for (const StreamResult &run : report.streams) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const StreamRow &r) {
            return r.widget == run.widget && r.way == run.way && r.value == run.axisValue;
        });
        // insert may move the rows to new storage, so the iterator is taken again from its result
        // before it is used.
        if (row == rows.end())
            row = rows.insert(rows.end(), {run.widget, run.way, run.axisValue, {}});
        row->rounds.push_back(&run);
    }
    return rows;
}

double OpenRow::medianOf(double OpenResult::*field) const
{
    std::vector<double> values;
    for (const OpenResult *run : rounds)
        values.push_back(run->*field);
    return medianOrMissing(values);
}

// Read apart from medianOf, which takes only fields of type double; the byte count is converted
// here, and a negative one drops out as missing.
double OpenRow::memory() const
{
    std::vector<double> values;
    for (const OpenResult *run : rounds)
        values.push_back(double(run->memoryBytes));
    return medianOrMissing(values);
}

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

namespace {

// A duration as given, to the digits it has: 0.05 s is not 0.1 s.
QString secondsText(double seconds)
{
    return QString::number(seconds, 'g', 6);
}

// What the views opened: each size once, in the order the axis gave them, where a line length
// made the text of each value; the source's size where nothing was opened.
QString openedBytesText(const ScenarioReport &report)
{
    QList<qint64> sizes;
    for (const OpenResult &run : report.opens)
        if (!sizes.contains(run.bytes))
            sizes.append(run.bytes);
    if (sizes.isEmpty())
        sizes.append(report.sourceBytes);
    QStringList texts;
    for (qint64 size : std::as_const(sizes))
        texts.append(QString::number(size));
    return texts.join(QStringLiteral(", "));
}

// One setting the header states, and the axis that would change it: a setting the axis scans is
// said by the scan alone, not as well at the value the command line fixed.
struct SettingText
{
    // Empty for a setting no axis replaces, which is then stated every time. The batch setting
    // lists two axes, as its text goes when either is scanned.
    QStringList axes;
    QString text;
};

// The cap, and the warm-up it takes, which a scanned rate or batch changes from value to value.
QString capText(const StreamSettings &stream, const QString &axis)
{
    if (stream.cap <= 0)
        return QStringLiteral("sans plafond");
    const QString kept = QStringLiteral("%1 lignes gardées, mesurées une fois atteintes")
                                 .arg(stream.cap);
    if (axis == u"rate" || axis == u"batch")
        return kept;
    // The interval is in milliseconds, hence the division: 50 batches 20 ms apart are 1 s.
    return kept
            + QStringLiteral(" (mise en régime : %1 lots, %2 s)")
                      .arg(stream.warmupBatches())
                      .arg(number(stream.warmupBatches() * stream.batchIntervalMs() / 1000, 2));
}

QString settingsWithout(const std::vector<SettingText> &settings, const QString &axis)
{
    QStringList texts;
    // With nothing scanned the axis name is empty, no list holds it, and every setting is kept.
    for (const SettingText &setting : settings)
        if (!setting.axes.contains(axis))
            texts.append(setting.text);
    return texts.join(QStringLiteral(", "));
}

} // namespace

QString scenarioSettingsText(const ScenarioReport &report)
{
    const ScenarioSettings &settings = report.settings;
    const StreamSettings &stream = settings.stream;
    const QString &axis = settings.axis.name;
    // Settings of the view, common to both scenarios and added after their own. The highlighting
    // has three states, and is dereferenced only once it is known to be set: unset leaves the
    // choice to the widget.
    const std::vector<SettingText> view{
            {{QStringLiteral("wrap")},
             onOff(stream.wrap, QStringLiteral("retour à la ligne"),
                   QStringLiteral("sans retour à la ligne"))},
            {{QStringLiteral("font")},
             onOff(stream.monospace, QStringLiteral("police à chasse fixe"),
                   QStringLiteral("police proportionnelle"))},
            {{QStringLiteral("highlight")},
             !stream.highlight       ? QStringLiteral("coloration du widget")
                     : *stream.highlight ? QStringLiteral("coloration")
                                         : QStringLiteral("sans coloration")}};
    QString text;
    if (settings.scenario == Scenario::Stream) {
        std::vector<SettingText> parts{
                {{QStringLiteral("rate")},
                 QStringLiteral("%1 lignes/s").arg(number(stream.rate, 0))},
                {{QStringLiteral("rate"), QStringLiteral("batch")},
                 QStringLiteral("lots de %1 lignes toutes les %2 ms")
                         .arg(stream.linesPerBatch())
                         .arg(number(stream.batchIntervalMs()))},
                {{},
                 onOff(stream.threadProducer,
                       QStringLiteral("d'un fil de travail par signaux en file"),
                       QStringLiteral("d'une minuterie du fil de l'interface"))},
                {{}, QStringLiteral("%1 s mesurées par flux").arg(secondsText(stream.seconds))},
                {{QStringLiteral("cap")}, capText(stream, axis)},
                {{QStringLiteral("follow")},
                 onOff(stream.follow, QStringLiteral("suivi de la fin"),
                       QStringLiteral("sans suivi"))}};
        parts.insert(parts.end(), view.begin(), view.end());
        text = QStringLiteral("Scénario stream : %1").arg(settingsWithout(parts, axis));
    } else {
        std::vector<SettingText> parts{
                {{}, QStringLiteral("%1 octets ouverts dans une vue neuve")
                             .arg(openedBytesText(report))}};
        parts.insert(parts.end(), view.begin(), view.end());
        text = QStringLiteral("Scénario open : %1").arg(settingsWithout(parts, axis));
    }
    if (!axis.isEmpty())
        text += QStringLiteral(" ; %1 balayé : %2")
                        .arg(axis, settings.axis.values.join(QStringLiteral(", ")));
    return text + QStringLiteral(" ; %1 tour(s)").arg(settings.rounds);
}

QString noRecommendationText(const ScenarioReport &report)
{
    // any_of is false over an empty list, so a report without streams gets the second text, that
    // nothing was painted.
    const bool shownAny = std::any_of(report.streams.begin(), report.streams.end(),
                                      [](const StreamResult &run) { return run.shown() > 0; });
    return shownAny ? QStringLiteral("aucun : aucun widget n'a suivi le flux, chacun a laissé des "
                                     "lots jamais montrés")
                    : QStringLiteral("aucun : rien n'a été peint");
}
