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
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    return values.empty() ? -1 : median(values);
}

QString figureOrDash(double value, int decimals)
{
    return value < 0 ? QStringLiteral("—") : number(value, decimals);
}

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
            cell.fewest = cell.isMaximum ? std::min(cell.fewest, spread.count) : spread.count;
            cell.isMaximum = true;
        }
    }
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

std::vector<StreamRow> streamRows(const ScenarioReport &report)
{
    std::vector<StreamRow> rows;
    for (const StreamResult &run : report.streams) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const StreamRow &r) {
            return r.widget == run.widget && r.way == run.way && r.value == run.axisValue;
        });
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

QString scenarioSettingsText(const ScenarioReport &report)
{
    const ScenarioSettings &settings = report.settings;
    const StreamSettings &stream = settings.stream;
    const QString view = QStringLiteral("%1, police %2, %3")
                                 .arg(onOff(stream.wrap, QStringLiteral("retour à la ligne"),
                                            QStringLiteral("sans retour à la ligne")),
                                      onOff(stream.monospace, QStringLiteral("à chasse fixe"),
                                            QStringLiteral("proportionnelle")),
                                      !stream.highlight ? QStringLiteral("coloration du widget")
                                      : *stream.highlight ? QStringLiteral("coloration")
                                                          : QStringLiteral("sans coloration"));
    QString text;
    if (settings.scenario == Scenario::Stream)
        text = QStringLiteral("Scénario stream : %1 lignes/s, lots de %2 lignes toutes les %3 ms, "
                              "%4, %5 s mesurées par flux, %6, %7, %8")
                       .arg(number(stream.rate, 0))
                       .arg(stream.linesPerBatch())
                       .arg(number(stream.batchIntervalMs()))
                       .arg(onOff(stream.threadProducer,
                                  QStringLiteral("d'un fil de travail par signaux en file"),
                                  QStringLiteral("d'une minuterie du fil de l'interface")),
                            number(stream.seconds),
                            stream.cap > 0
                                    ? QStringLiteral("%1 lignes gardées, mesurées une fois "
                                                     "atteintes (mise en régime : %2 lots, %3 s)")
                                              .arg(stream.cap)
                                              .arg(stream.warmupBatches())
                                              .arg(number(stream.warmupBatches()
                                                                  * stream.batchIntervalMs() / 1000,
                                                          2))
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
    return text + QStringLiteral(" ; %1 tour(s)").arg(settings.rounds);
}

