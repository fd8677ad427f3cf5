/*
 * Lays a scenario's results out as plain French text, in columns of fixed width.
 * scenarioTextReport puts the sections in order: source and context, settings, the tables of a
 * stream or of an opening, the recommendation, then what was left out. The section functions read
 * the report without changing it and return whole lines; several return an empty string when they
 * have nothing to say, so they are joined without a test. Rows and figures come from
 * scenariorows.h, where a negative figure means missing and is printed as a dash.
 */
#include "textreport.h"

#include "contextline.h"
#include "controlcatalogue.h"
#include "reportformat.h"
#include "scenariorows.h"

#include <algorithm>

namespace {

QString cell(const QString &text, int width)
{
    return textCell(text, width);
}

// The widgets' column, left-justified: wide enough for the longest name the report holds, and
// two spaces more.
int nameColumn(const ScenarioReport &report)
{
    // At least 19 characters, so short names still leave a column of 21; a longest name of 24
    // makes it 26. The width is returned negative, which is how the cell is asked to justify to
    // the left.
    qsizetype widest = 19;
    for (const StreamResult &run : report.streams)
        widest = std::max(widest, controlName(run.widget).size());
    for (const OpenResult &run : report.opens)
        widest = std::max(widest, controlName(run.widget).size());
    return -int(widest + 2);
}

// The runs of one widget, way and value, over the rounds.

QString valueHeader(const ScenarioReport &report)
{
    return report.settings.axis.name.isEmpty() ? QString() : report.settings.axis.name;
}

// The rows none of whose rounds filled the view to its cap before the stream ended: nothing of
// them was measured, which a row of dashes alone would not say.
QString neverWarmText(const ScenarioReport &report)
{
    QStringList rows;
    // One round that warmed up keeps its row out of the list. streamRows puts at least one run in
    // a row, so all_of is not true here for want of rounds.
    for (const StreamRow &row : streamRows(report))
        if (std::all_of(row.rounds.begin(), row.rounds.end(),
                        [](const StreamResult *run) { return run->warmupMs < 0; }))
            rows.append(QStringLiteral("%1 %2").arg(controlName(row.widget), streamWayKey(row.way))
                        + (row.value.isEmpty() ? QString() : u' ' + row.value));
    if (rows.isEmpty())
        return {};
    return QStringLiteral("Mise en régime jamais finie, le plafond pas atteint avant la fin du "
                          "flux, rien de mesuré : %1\n")
            .arg(rows.join(QStringLiteral(", ")));
}

QString streamTable(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    // The same test adds the axis column to the header and to the rows; in one without the other,
    // the figures would stand under the wrong titles.
    const bool axis = !report.settings.axis.name.isEmpty();
    QString text = cell(QStringLiteral("Widget"), names) + cell(QStringLiteral("Voie"), -15)
            + (axis ? cell(valueHeader(report), -12) : QString())
            + QStringLiteral("  Latence ms : médiane          p95          p99    max  Traitement ms  "
                             "    Montrés  Sans peinture  > 16,7 ms  > 100 ms  CPU %  Lignes/s     Mo\n");
    // A percentile from too few batches is the longest of them, and says so.
    std::vector<PercentileCell> percentiles;
    for (const StreamRow &row : streamRows(report)) {
        const PercentileCell p95 = row.p95();
        const PercentileCell p99 = row.p99();
        percentiles.insert(percentiles.end(), {p95, p99});
        // Shown, batches and the count without painting are sums over the rounds; the other
        // figures are medians of the rounds. The last argument of figureOrDash is the number of
        // decimals: 2 for handling, none for stalls, CPU and lines.
        text += cell(controlName(row.widget), names) + cell(streamWayKey(row.way), -15)
                + (axis ? cell(row.value, -12) : QString()) + cell(figureOrDash(row.medianOf(latencyP50)), 24)
                + cell(percentileText(p95), 13) + cell(percentileText(p99), 13)
                + cell(figureOrDash(row.medianOf(latencyMax)), 7) + cell(figureOrDash(row.medianOf(handlingMedian), 2), 15)
                + cell(QStringLiteral("%1/%2").arg(row.shown()).arg(row.batches()), 11)
                + cell(QString::number(row.unchanged()), 15)
                + cell(figureOrDash(row.medianOf(framesOverOne), 0), 11)
                + cell(figureOrDash(row.medianOf(stallsOver100ms), 0), 10)
                + cell(figureOrDash(row.medianOf(cpuPercent), 0), 7)
                + cell(figureOrDash(row.medianOf(linesShownPerSecond), 0), 10)
                + cell(figureOrDash(row.medianOf(memoryMegabytes)), 7) + u'\n';
    }
    // One footnote serves the whole table, taken over both percentiles of its rows; it and the
    // note on rows that never warmed up vanish when there is nothing to say.
    const QString footnote = maximumFootnote(percentiles);
    return text + (footnote.isEmpty() ? QString() : footnote + u'\n') + neverWarmText(report);
}

// What the harness's own code took of the latencies it reports, at worst over every stream, set
// against the smallest of them, so that a reader sees whether it could have moved any.
QString harnessText(const ScenarioReport &report)
{
    double share = -1;
    double total = -1;
    double most = -1;
    double smallest = -1;
    for (const StreamResult &run : report.streams) {
        // A stream without a harness share is skipped whole, so its smallest latency is not set
        // against a cost that was not measured for it.
        if (run.harnessShareMax < 0)
            continue;
        share = std::max(share, run.harnessShareMax);
        total = std::max(total, run.harnessShareTotal);
        most = std::max(most, run.harnessMsMax);
        const double least = run.latencySpread().minimum;
        // The first minimum is taken as it is, since the starting -1 would win the std::min: 4.2
        // then 3.1 gives 3.1.
        smallest = smallest < 0 ? least : std::min(smallest, least);
    }
    if (share < 0)
        return {};
    // The numbers follow the arguments, not the sentence: %4, the share of the total, stands
    // before %3, the smallest latency. Shares are fractions, so 0.002 comes out as 0.2 percent.
    return QStringLiteral("\nHarnais (battement, veille des peintures, minuteries à zéro, comptes) : "
                          "au plus %1 % de la latence d'un lot, %2 ms au plus dans celle d'un lot, "
                          "au plus %4 % de toutes les latences d'un flux ensemble ; la plus petite "
                          "latence : %3 ms\n")
            .arg(number(100 * share, 3), number(most, 4), number(smallest, 2),
                 number(100 * total, 3));
}

QString ratiosText(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    // No ratios, no title: an empty string leaves no trace in the report. Otherwise the text opens
    // with a line break, which sets it apart from what comes before.
    if (report.ratios.empty())
        return {};
    QString text = QStringLiteral("\nRapports du temps de traitement d'un lot, voie / ajout-lot : "
                                  "médiane des rapports de chaque tour, intervalle à 95 % (test "
                                  "des signes)\n");
    for (const StreamRatio &ratio : report.ratios)
        text += cell(controlName(ratio.widget), names) + cell(streamWayKey(ratio.way), -15)
                + (ratio.axisValue.isEmpty() ? QString() : cell(ratio.axisValue, -12))
                + ratioText(ratio.handling) + u'\n';
    return text;
}

QString ratesText(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    if (report.rates.empty())
        return {};
    QString text = QStringLiteral("\nDébit tenu, le plus haut où le 95e centile de latence reste "
                                  "sous une image (16,7 ms), chaque lot peint :\n");
    // A rate of zero or below means that none was held, and is said in words in place of a number.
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
    // The titles are as wide as the cells below, 17, 17, 8, 10, 13 and 8 with their leading
    // spaces; a change on one side needs the same on the other.
    QString text = cell(QStringLiteral("Widget"), names)
            + (axis ? cell(valueHeader(report), -12) : QString())
            + QStringLiteral("  1re peinture ms  Mise en page ms  Fin ms  Vidée ms  Détruite ms"
                             "      Mo\n");
    // Memory goes from bytes to units of 10^6, so 52,400,000 is printed as 52.4, and a missing one
    // is passed on as -1 for the dash.
    for (const OpenRow &row : openRows(report))
        text += cell(controlName(row.widget), names) + (axis ? cell(row.value, -12) : QString())
                + cell(figureOrDash(row.medianOf(&OpenResult::firstPaintMs)), 17)
                + cell(figureOrDash(row.medianOf(&OpenResult::laidOutMs)), 17)
                + cell(figureOrDash(row.medianOf(&OpenResult::endMs)), 8)
                + cell(figureOrDash(row.medianOf(&OpenResult::clearMs)), 10)
                + cell(figureOrDash(row.medianOf(&OpenResult::destroyMs)), 13)
                + cell(figureOrDash(row.memory() < 0 ? -1 : row.memory() / 1e6), 8) + u'\n';
    return text;
}

QString recommendationText(const ScenarioReport &report)
{
    const int names = nameColumn(report);
    const QString cost = report.settings.scenario == Scenario::Stream
            ? QStringLiteral("95e centile de latence")
            : QStringLiteral("temps jusqu'à la mise en page entière");
    // With an axis scanned the title names its first value, as in "à rate=1000". value(0) gives an
    // empty string where the list has no entry, while at(0) would need one.
    QString text = QStringLiteral("\nRecommandation, calculée des figures de ce passage : les "
                                  "widgets et voies à 10 % du meilleur (%1%2)\n")
                           .arg(cost,
                                report.settings.axis.name.isEmpty()
                                        ? QString()
                                        : QStringLiteral(", à %1=%2")
                                                  .arg(report.settings.axis.name,
                                                       report.settings.axis.values.value(0)));
    if (report.recommendation.empty())
        return text + noRecommendationText(report) + u'\n';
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

} // namespace

QString scenarioTextReport(const ScenarioReport &report, const QJsonObject &context)
{
    QString text
            = QStringLiteral("Texte : %1 (%2 octets)\n").arg(report.source).arg(report.sourceBytes);
    text += QStringLiteral("Contexte : %1\n").arg(contextLine(context));
    for (const QString &line : versionLines(context))
        text += line + u'\n';
    text += scenarioSettingsText(report) + QStringLiteral("\n\n");
    // harnessText, ratiosText and ratesText bring their own leading line break and may be empty;
    // the table starts without one, the settings line having left a blank line before it.
    if (report.settings.scenario == Scenario::Stream)
        text += streamTable(report) + harnessText(report) + ratiosText(report)
                + ratesText(report);
    else
        text += openTable(report);
    text += recommendationText(report);
    // Both texts are filled in by one call of arg, so a percent sign and digit within a name are
    // not taken for a place to fill.
    for (const auto &[name, reason] : report.leftOut)
        text += QStringLiteral("Laissé de côté : %1 ; %2\n").arg(name, reason);
    // The legend tells what a stream's latency runs from and to, and which batches its figures
    // leave out; an opening ends without it.
    if (report.settings.scenario == Scenario::Stream)
        text += QStringLiteral("Latence : de l'arrivée d'un lot à la fin de la peinture de la vue "
                               "qui le montre, ou, pour un lot qui ne change rien de ce qu'elle "
                               "montre (sans peinture), à la fin de son traitement par la boucle "
                               "d'événements ; temps en millisecondes ; CPU % d'un cœur, "
                               "producteur compris ; Mo = 10^6 octets, mémoire résidente à la "
                               "fin ; avec un plafond, les lots d'avant qu'il soit atteint (mise "
                               "en régime) ne sont dans aucune figure.\n");
    return text;
}

