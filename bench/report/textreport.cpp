/*
 * Turns the results of the bench into the French plain-text reports. The TextReporter::write
 * overloads are the way in: a run goes to textReport or matrixTextReport, followed by its sweeps,
 * while scenarios, persons, comparisons and answers go to their own text functions. Each report is
 * a string built top to bottom from helpers, several of which return an empty string when they
 * have nothing to say, so callers can join them without testing. Tables are aligned by character
 * counts alone, so a heading and its rows must use the same widths.
 */
#include "textreport.h"

#include "answer.h"
#include "personreport.h"
#include "comparison.h"
#include "contextline.h"
#include "controlcatalogue.h"
#include "filesize.h"
#include "jsonreport.h"
#include "reportformat.h"

#include <algorithm>

namespace {

// The source's size as the window's size field shows it (1024-based, as the window counts).
QString sizeText(const RunReport &run)
{
    return QString::fromStdString(FormatByteSize(run.sourceBytes));
}

// The widths passed here are positive and serve the figure columns. Name columns call textCell
// with a negative width instead, which pairs with the leftJustified headings of the same size.
QString cell(const QString &text, int width)
{
    return textCell(text, width);
}

// Returns an empty string when no way has button timings, so the section disappears from the
// report, heading included.
QString buttonsTable(const RunReport &run)
{
    QString text;
    for (const WayResult &way : run.ways) {
        if (way.button.empty())
            continue;
        // The heading is written with the first row, when text is still empty. Its widths, 32 then
        // 11, 10, 12, 10 and 10, must stay equal to those of the rows below.
        if (text.isEmpty())
            text = QStringLiteral("\nComme les boutons : %1 remplissages d'affilée, sans "
                                  "échauffement, mise en page laissée à la vue\n")
                            .arg(run.settings.repeats)
                    + QStringLiteral("Voie").leftJustified(32)
                    + cell(QStringLiteral("Total ms"), 11) + cell(QStringLiteral("1er ms"), 10)
                    + cell(QStringLiteral("Médiane ms"), 12) + cell(QStringLiteral("Min ms"), 10)
                    + cell(QStringLiteral("Max ms"), 10) + u'\n';
        const TimingSummary s = way.buttonSummary();
        text += textCell(wayName(way.way), -32) + cell(number(s.total), 11)
                + cell(number(s.first), 10) + cell(number(s.median), 12)
                + cell(number(s.minimum), 10) + cell(number(s.maximum), 10) + u'\n';
    }
    return text;
}

// One row per way, with the same four columns twice: once for the time until shown, once for the
// time until laid out. The two rates at the end of the row belong to the way as a whole.
QString comparisonTable(const RunReport &run)
{
    QString text = QStringLiteral("\nComparaison entrelacée : %1 tour(s) d'échauffement puis %2 "
                                  "tours (%3 pour les voies ligne par ligne) ; les deux voies de "
                                  "chaque rapport côte à côte, dans un sens puis dans l'autre, le "
                                  "reste mélangé à chaque tour (graine %4) ; chaque remplissage "
                                  "après le même prédécesseur non chronométré\n")
                           .arg(run.settings.warmup)
                           .arg(run.settings.bulkRepeats)
                           .arg(run.settings.repeats)
                           .arg(run.settings.seed);
    // 36 is the width of one group of four columns, 10 + 9 + 10 + 7, so each group title starts
    // where its columns do. Changing a column width means changing this figure too.
    text += QString(32, u' ') + QStringLiteral("Affiché").leftJustified(36)
            + QStringLiteral("Mis en page").leftJustified(36) + u'\n';
    text += QStringLiteral("Voie").leftJustified(32);
    for (int i = 0; i < 2; ++i)
        text += cell(QStringLiteral("Méd. ms"), 10) + cell(QStringLiteral("EIQ ms"), 9)
                + cell(QStringLiteral("CPU ms"), 10) + cell(QStringLiteral("Aberr."), 7);
    text += cell(QStringLiteral("Lignes/s"), 11) + cell(QStringLiteral("Mo/s"), 9) + u'\n';
    for (const WayResult &way : run.ways) {
        text += textCell(wayName(way.way), -32);
        // The order of the figures must follow the group titles above, Affiché and then Mis en
        // page.
        for (Figure figure : {Figure::Shown, Figure::LaidOut}) {
            const TimingSummary wall = way.summary(figure, Measure::Wall);
            const TimingSummary cpu = way.summary(figure, Measure::Cpu);
            // Spread and outliers are given for the wall clock; the CPU time contributes its
            // median alone.
            text += cell(number(wall.median), 10) + cell(number(wall.interquartileRange()), 9)
                    + cell(number(cpu.median), 10) + cell(QString::number(wall.outliers), 7);
        }
        text += cell(number(run.linesPerSecond(way.way), 0), 11)
                + cell(number(run.megabytesPerSecond(way.way)), 9) + u'\n';
    }
    return text;
}

// One row per reported pair of ways, with four estimates of 28 characters after a label of 58. The
// blank start of the heading has the same 58 characters.
QString ratiosTable(const RunReport &run)
{
    if (run.ratios.empty())
        return QString();
    QString text = QStringLiteral("\nRapports, médiane des rapports de chaque tour, intervalle à "
                                  "95 % (test des signes) et nombre de paires n\n")
            + QString(58, u' ') + cell(QStringLiteral("Affiché, mur"), 28)
            + cell(QStringLiteral("Affiché, CPU"), 28)
            + cell(QStringLiteral("Mis en page, mur"), 28)
            + cell(QStringLiteral("Mis en page, CPU"), 28) + u'\n';
    for (const auto &[numerator, denominator] : reportedRatios()) {
        // A ratio needs both of its ways, so a pair with one that has no result in this run gets
        // no row.
        if (!run.resultOf(numerator) || !run.resultOf(denominator))
            continue;
        text += textCell(QStringLiteral("%1 / %2").arg(wayName(numerator), wayName(denominator)),
                         -58);
        // Figure in the outer loop and measure in the inner one give the order of the headings:
        // shown wall, shown CPU, laid out wall, laid out CPU.
        for (Figure figure : {Figure::Shown, Figure::LaidOut})
            for (Measure measure : {Measure::Wall, Measure::Cpu})
                text += cell(ratioText(run.ratio(numerator, denominator, figure, measure)), 28);
        text += u'\n';
    }
    return text;
}

// What --precision asked and reached; nothing when it was not asked.
QString precisionText(const PrecisionReached &precision)
{
    // A target of zero or less means that no precision was asked for.
    if (precision.target <= 0)
        return QString();
    // A negative widest marks a ratio that still has no interval, so there is no reached precision
    // to print. Otherwise it is a fraction, as the target is: 0.02 is printed as 2 per cent.
    const QString reached = precision.widest < 0
            ? QStringLiteral("un rapport reste sans intervalle")
            : QStringLiteral("atteinte ±%1 %").arg(number(precision.widest * 100, 2));
    return QStringLiteral("Précision demandée des rapports (mur) : ±%1 % ; %2, %3 tour(s) "
                          "ajouté(s)%4\n")
            .arg(number(precision.target * 100, 2), reached)
            .arg(precision.roundsAdded)
            .arg(precision.outOfTime ? QStringLiteral(", arrêté par --max-time") : QString());
}

// Under callgrind: each way's median count, and the ratios on it.
QString instructionsTable(const RunReport &run)
{
    // One counted way is enough for the table to appear; ways without counts are then passed over
    // row by row.
    const bool counted = std::any_of(run.ways.begin(), run.ways.end(),
                                     [](const WayResult &way) { return way.counted(); });
    if (!counted)
        return QString();
    QString text = QStringLiteral("\nInstructions par remplissage, comptées par callgrind dans le "
                                  "remplissage seul (médianes)\n")
            + QStringLiteral("Voie").leftJustified(32) + cell(QStringLiteral("Affiché"), 16)
            + cell(QStringLiteral("Mis en page"), 16) + u'\n';
    for (const WayResult &way : run.ways) {
        if (!way.counted())
            continue;
        text += textCell(wayName(way.way), -32)
                + cell(number(way.summary(Figure::Shown, Measure::Instructions).median, 0), 16)
                + cell(number(way.summary(Figure::LaidOut, Measure::Instructions).median, 0), 16)
                + u'\n';
    }
    // These rows follow the medians without a heading of their own: the first estimate is for the
    // text shown, the second for the text laid out.
    for (const auto &[numerator, denominator] : reportedRatios()) {
        const RatioEstimate shown
                = run.ratio(numerator, denominator, Figure::Shown, Measure::Instructions);
        // Validity is tested on the shown ratio alone, and it decides for the whole row; the
        // laid-out ratio is handed to ratioText as it comes.
        if (!shown.isValid())
            continue;
        text += textCell(QStringLiteral("%1 / %2").arg(wayName(numerator), wayName(denominator)),
                         -58)
                + cell(ratioText(shown), 28)
                + cell(ratioText(run.ratio(numerator, denominator, Figure::LaidOut,
                                           Measure::Instructions)),
                       28)
                + u'\n';
    }
    return text + QStringLiteral("Sous callgrind, les temps ci-dessus sont ceux de callgrind, non "
                                 "ceux de la machine.\n");
}

// Gathers the figures that belong to the run as a whole and not to one way. Each line has its own
// condition, except the closing note on units, which is printed in any case.
QString figuresText(const RunReport &run)
{
    QString text(u'\n');
    text += precisionText(run.precision);
    // Negative values mean that the memory was not measured. The figure is a difference: a peak of
    // 130 MB with 90 MB after loading gives 40 Mo. peakSinceLoad changes the wording here, whereas
    // checkTargets judges the memory target only when it is set.
    if (!run.settings.counting && run.peakMemory >= 0 && run.memoryAfterLoad >= 0)
        text += QStringLiteral("Pic mémoire des voies comme les boutons : %1 Mo %2\n")
                        .arg(number((run.peakMemory - run.memoryAfterLoad) / 1e6))
                        .arg(run.peakSinceLoad ? QStringLiteral("au-dessus du chargement")
                                               : QStringLiteral("depuis le départ"));
    // Bytes per second divided by 1e6 give Mo/s here, while checkTargets shows the same value in
    // Go/s.
    if (run.serialisationBytesPerSecond > 0)
        text += QStringLiteral("Écriture des lignes dans le flux : %1 Mo/s\n")
                        .arg(number(run.serialisationBytesPerSecond / 1e6, 0));
    if (run.harnessPercent > 0)
        text += QStringLiteral("Coût du banc : %1 % d'un remplissage maison\n")
                        .arg(number(run.harnessPercent, 4));
    text += QStringLiteral("Temps en millisecondes ; Mo = 10^6 octets, sauf dans le texte de "
                           "taille de la fenêtre, qui compte en 1024 comme la fenêtre.\n");
    return text;
}

} // namespace

// The report of a single widget: first the text and how it loaded, then the notes and the context,
// then the tables. comparisonTable writes its heading in any case, while the button, ratio and
// instruction tables may come back empty.
QString textReport(const RunReport &run, const QJsonObject &context)
{
    QString text = QStringLiteral("Texte : %1 (%2 octets, %3 lignes)\n")
                           .arg(run.source)
                           .arg(run.sourceBytes)
                           .arg(run.lines);
    text += sizeText(run) + u'\n';
    // The test also protects the division below. Bytes / 1e3 / ms equals millions of bytes per
    // second: 50,000,000 bytes in 100 ms give 50,000 / 100 = 500 Mo/s.
    if (run.load.wallMs > 0)
        text += QStringLiteral("Chargement : %1 ms (CPU %2 ms), %3 Mo/s\n")
                        .arg(number(run.load.wallMs), number(run.load.cpuMs))
                        .arg(number(double(run.sourceBytes) / 1e3 / run.load.wallMs));
    for (const WayResult &way : run.ways)
        if (!way.resultLine.empty())
            text += QString::fromStdString(way.resultLine) + u'\n';
    // The notes come back empty when there is nothing to report, and testing them here avoids a
    // blank line in the output.
    if (const QString note = textDifferenceNote(run); !note.isEmpty())
        text += note + u'\n';
    if (const QString note = waysLeftOutNote(run); !note.isEmpty())
        text += note + u'\n';
    text += QStringLiteral("\nContexte : %1\n").arg(contextLine(context));
    for (const QString &line : versionLines(context))
        text += line + u'\n';
    // The helper takes a list of runs because the matrix report calls it with all its widgets; a
    // single run is wrapped in a list of one.
    if (const QString platforms = widgetPlatformsLine({run}); !platforms.isEmpty())
        text += platforms + u'\n';
    text += buttonsTable(run) + comparisonTable(run) + ratiosTable(run) + instructionsTable(run)
            + figuresText(run);
    return text;
}

namespace {

// Overload for byte counts held as a double, as nonLinearFrom gives them. Any fraction is dropped
// by the conversion before formatting.
QString sizeText(double bytes)
{
    return QString::fromStdString(FormatByteSize(qint64(bytes)));
}

// Each way's exponent from one size to the next, and where its growth stops being linear.
QString localExponentsText(const SweepReport &sweep)
{
    QString text = QStringLiteral("\nExposants locaux, d'une taille à la suivante (affiché / mis "
                                  "en page) :");
    for (Way way : sweep.ways) {
        const std::vector<LocalExponent> &shown = localExponentsOf(sweep.localExponents, way);
        const std::vector<LocalExponent> &laidOut = localExponentsOf(sweep.laidOutLocalExponents, way);
        text += QStringLiteral("\n  %1 :").arg(wayName(way));
        // The two lists are paired by index, and the size range printed is that of the shown list.
        // Where the laid-out list is shorter, NaN is passed to exponentText in place of the
        // missing exponent.
        for (size_t i = 0; i < shown.size(); ++i)
            text += QStringLiteral(" %1–%2 %3 / %4 ;")
                            .arg(sizeText(shown[i].fromBytes), sizeText(shown[i].toBytes),
                                 exponentText(shown[i].k),
                                 exponentText(i < laidOut.size() ? laidOut[i].k : qQNaN()));
        // Turns the result of nonLinearFrom into words: a negative value means that no size was
        // found from which growth stays above linear, and gives "jamais".
        const auto from = [](const std::vector<LocalExponent> &ranges) {
            const double bytes = nonLinearFrom(ranges);
            return bytes < 0 ? QStringLiteral("jamais") : QStringLiteral("dès ") + sizeText(bytes);
        };
        text += QStringLiteral(" plus que linéaire (k > %1 jusqu'au bout) : affiché %2, mis en "
                               "page %3")
                        .arg(number(linearExponentLimit, 1), from(shown), from(laidOut));
    }
    return text;
}

} // namespace

// One row per size and one column per way, followed by the fitted exponents, the local ones, and
// the ways that stopped early or did not take part. Columns follow sweep.ways in both heading and
// rows, so they stay matched.
QString sweepTextReport(const SweepReport &sweep)
{
    QString text = QStringLiteral("\nBalayage des tailles (médiane d'un remplissage, ms : affiché "
                                  "/ mis en page)\n")
            + QStringLiteral("Taille").leftJustified(12);
    // Cutting the name at 28 characters in a column of 30 keeps at least two blanks between
    // neighbouring headings.
    for (Way way : sweep.ways)
        text += cell(wayName(way).left(28), 30);
    text += u'\n';
    for (qint64 size : sweep.sizes) {
        text += textCell(QString::fromStdString(FormatByteSize(size)), -12);
        for (Way way : sweep.ways) {
            // Points are looked up by size and way together, so their order in sweep.points does
            // not matter for this table.
            const auto point = std::find_if(
                    sweep.points.begin(), sweep.points.end(), [&](const SweepPoint &candidate) {
                        return candidate.bytes == size && candidate.way == way;
                    });
            // A way that stopped at a smaller size leaves its column empty.
            text += cell(point == sweep.points.end() ? QStringLiteral("—")
                                                     : QStringLiteral("%1 / %2 (×%3)")
                                                               .arg(number(point->shown.median),
                                                                    number(point->laidOut.median))
                                                               .arg(point->shown.count),
                         30);
        }
        text += u'\n';
    }
    text += QStringLiteral("Exposant k de temps ∝ taille^k (affiché / mis en page) :");
    // Both maps need an entry for each way of the sweep, since at() throws on a missing key.
    for (Way way : sweep.ways)
        text += QStringLiteral(" %1 %2 / %3 ;")
                        .arg(wayName(way), exponentText(sweep.exponents.at(way)),
                             exponentText(sweep.laidOutExponents.at(way)));
    // Drops the semicolon left after the last way.
    text.chop(1);
    text += localExponentsText(sweep);
    // slowMs is in milliseconds and the sentence speaks of seconds, hence the division by 1000.
    for (const auto &[way, size] : sweep.stoppedAt)
        text += QStringLiteral("\n%1 : un remplissage a passé %2 s à %3, la voie s'arrête là.")
                        .arg(wayName(way))
                        .arg(sweep.slowMs / 1000)
                        .arg(QString::fromStdString(FormatByteSize(size)));
    for (const auto &[way, reason] : sweep.waysLeftOut)
        text += QStringLiteral("\n%1 : laissée de côté ; %2.").arg(wayName(way), reason);
    text += QStringLiteral(
                    "\nLes voies ligne par ligne ne se répètent que %1 fois au-delà de %2.\n")
                    .arg(sweep.slowRepeats)
                    .arg(QString::fromStdString(FormatByteSize(sweep.slowFrom)));
    return text;
}

namespace {

// Wide enough for the longest widget's name, whatever the widgets.
int widgetColumnOf(const MatrixReport &matrix)
{
    // Starting from the heading's own length keeps the column wide enough when the widget names
    // are shorter than it. The 2 added at the end separates the columns: a longest name of 14
    // characters gives 16.
    qsizetype widest = QStringLiteral("Widget").size();
    for (const RunReport &run : matrix.widgets)
        widest = std::max(widest, controlName(run.widget).size());
    return int(widest) + 2;
}

// One row per widget and way. A way with a stopped refill keeps its row, but its figures are
// marked as bounds and its interval gives way to the share of the text reached.
QString matrixTable(const MatrixReport &matrix)
{
    const int widgetColumn = widgetColumnOf(matrix);
    QString text = QStringLiteral("Widget").leftJustified(widgetColumn)
            + QStringLiteral("Voie").leftJustified(32) + cell(QStringLiteral("Affiché ms"), 12)
            + cell(QStringLiteral("IC 95 %"), 20) + cell(QStringLiteral("Mis en page"), 13)
            + cell(QStringLiteral("CPU ms"), 10) + cell(QStringLiteral("Lignes/s"), 11)
            + cell(QStringLiteral("Mo/s"), 9) + cell(QStringLiteral("n"), 4) + u'\n';
    for (const RunReport &run : matrix.widgets) {
        for (const WayResult &way : run.ways) {
            // The same interval as the chart's whiskers.
            const MedianConfidence shown
                    = exactMedianInterval(way.values(Figure::Shown, Measure::Wall));
            // Zero or more is the line at which the refill was stopped; a negative value means
            // that there is no such line. Zero therefore counts as stopped, and the tests below
            // use >= 0.
            const qsizetype stoppedAt = way.stoppedAtLine();
            // The cases are taken in this order: a stopped refill shows how much of the text it
            // covered, enough samples show the interval, and too few show the minimum number
            // needed. Testing for the stop first keeps an interval from being printed for times
            // that cover part of the text.
            const QString interval = stoppedAt >= 0
                    ? QStringLiteral("arrêté, %1 %").arg(stoppedShare(stoppedAt, run.lines))
                    : shown.hasInterval()
                    ? QStringLiteral("[%1–%2]").arg(number(shown.low), number(shown.high))
                    : QStringLiteral("n < %1").arg(minimumIntervalSamples);
            // A stopped refill's times are of part of the text: the whole would take longer.
            const QString more = stoppedAt >= 0 ? QStringLiteral("> ") : QString();
            // Rates go the other way: if the whole text takes longer than this, its lines per
            // second are below the figure measured.
            const QString fewer = stoppedAt >= 0 ? QStringLiteral("< ") : QString();
            // The megabyte rate of a stopped way is replaced by a dash, while its line rate is
            // kept as an upper bound. The last column is the number of refills held for the way.
            text += textCell(controlName(run.widget), -widgetColumn)
                    + textCell(wayName(way.way), -32) + cell(more + number(shown.median), 12)
                    + cell(interval, 20)
                    + cell(more + number(way.summary(Figure::LaidOut, Measure::Wall).median), 13)
                    + cell(more + number(way.summary(Figure::Shown, Measure::Cpu).median), 10)
                    + cell(fewer + number(run.linesPerSecond(way.way), 0), 11)
                    + cell(stoppedAt >= 0 ? QStringLiteral("—")
                                          : number(run.megabytesPerSecond(way.way)),
                           9)
                    + cell(QString::number(way.refills.size()), 4) + u'\n';
        }
    }
    return text;
}

// One row per widget and one column per reported ratio, for the time until shown on the wall
// clock. The headings use wayKey where the other tables use wayName, and must fit in 38
// characters.
QString matrixRatiosTable(const MatrixReport &matrix)
{
    const int widgetColumn = widgetColumnOf(matrix);
    QString text = QStringLiteral("\nRapports par widget, affiché, mur : médiane des rapports de "
                                  "chaque tour, intervalle à "
                                  "95 % (test des signes sur les paires de chaque tour)\n")
            + QStringLiteral("Widget").leftJustified(widgetColumn);
    for (const auto &[numerator, denominator] : reportedRatios())
        text += cell(
                QStringLiteral("%1 / %2").arg(wayKey(numerator), wayKey(denominator)),
                38);
    text += u'\n';
    for (const RunReport &run : matrix.widgets) {
        text += textCell(controlName(run.widget), -widgetColumn);
        // No pair is skipped here, unlike in ratiosTable: the pairs are columns, and leaving one
        // out would shift the rest of the row under the wrong headings.
        for (const auto &[numerator, denominator] : reportedRatios())
            text += cell(ratioText(run.ratio(numerator, denominator, Figure::Shown, Measure::Wall)),
                         38);
        text += u'\n';
    }
    return text;
}

// Collects what the tables cannot show. Lists are first gathered over all widgets, then each is
// printed as one sentence, and most sentences are left out when their list is empty.
QString matrixNotes(const MatrixReport &matrix)
{
    QString memory;
    QString appends;
    for (const RunReport &run : matrix.widgets) {
        // Negative values mean that the memory was not measured, and the widget is then missing
        // from the list.
        if (run.peakMemory >= 0 && run.memoryAfterLoad >= 0)
            memory += QStringLiteral(" %1 %2 Mo ;")
                              .arg(controlName(run.widget),
                                   number((run.peakMemory - run.memoryAfterLoad) / 1e6));
        appends += QStringLiteral(" %1 : %2 ;").arg(controlName(run.widget), run.appendName);
    }
    // Removes the " ;" left after the last entry. On an empty string chop does nothing, so the
    // isEmpty test further down still holds.
    memory.chop(2);
    appends.chop(2);
    QString text(u'\n');
    // Two separate loops, so that the notes on text differences of all the widgets come before
    // those on the ways left out.
    for (const RunReport &run : matrix.widgets)
        if (const QString note = textDifferenceNote(run); !note.isEmpty())
            text += note + u'\n';
    for (const RunReport &run : matrix.widgets)
        if (const QString note = waysLeftOutNote(run); !note.isEmpty())
            text += note + u'\n';
    if (!memory.isEmpty())
        text += QStringLiteral("Pic mémoire pendant l'échauffement de chaque widget, au-dessus de "
                               "la mémoire d'avant :%1\n")
                        .arg(memory);
    text += QStringLiteral("Ajout le plus rapide, direct :%1\n").arg(appends);
    // matrix.leftOut pairs a name with the reason it was left out. It is unrelated to the local
    // leftOut below, which lists ways whose stopped refill was kept out of the medians.
    for (const auto &[name, reason] : matrix.leftOut)
        text += QStringLiteral("Laissé de côté : %1 ; %2\n").arg(name, reason);
    if (!matrix.probed.isEmpty())
        text += QStringLiteral("Mesuré par une sonde, dans son propre processus après les tours "
                               "des autres widgets, sans entrelacer ses remplissages avec les "
                               "leurs, sans les voies du programme, sans objet hors de Qt, et "
                               "sans mémoire, --precision ni --sweep, qui ne portent que sur les "
                               "widgets de ce processus : %1\n")
                        .arg(matrix.probed.join(QStringLiteral(", ")));
    QString slow;
    QString stopped;
    QString cutShort;
    QString leftOut;
    for (const RunReport &run : matrix.widgets)
        for (const WayResult &way : run.ways) {
            // The first matching case wins, so a way appears in at most one list. A refill stopped
            // partway comes first, then a stopped one left out of the medians, then a slow way. A
            // slow way with 1 refill goes to slow, and one with 3 goes to cutShort as "(3)".
            if (const qsizetype at = way.stoppedAtLine(); at >= 0)
                stopped += QStringLiteral(" %1, %2, %3 lignes sur %4 ;")
                                   .arg(controlName(run.widget), wayName(way.way))
                                   .arg(at)
                                   .arg(run.lines);
            else if (way.stoppedRefillLeftOut)
                leftOut += QStringLiteral(" %1, %2 (%3) ;")
                                   .arg(controlName(run.widget), wayName(way.way))
                                   .arg(way.refills.size());
            else if (way.stoppedAsSlow && way.refills.size() == 1)
                slow += QStringLiteral(" %1, %2 ;")
                                .arg(controlName(run.widget), wayName(way.way));
            else if (way.stoppedAsSlow)
                cutShort += QStringLiteral(" %1, %2 (%3) ;")
                                    .arg(controlName(run.widget), wayName(way.way))
                                    .arg(way.refills.size());
        }
    // As above, removes the final " ;" of each list, and an empty list stays empty.
    slow.chop(2);
    stopped.chop(2);
    cutShort.chop(2);
    leftOut.chop(2);
    if (!cutShort.isEmpty())
        text += QStringLiteral("Moins de remplissages que prévu, le dernier plus long que %1 s :%2\n")
                        .arg(matrix.settings.slowRefillMs() / 1000)
                        .arg(cutShort);
    // Kept apart from the previous sentence because here the last refill covers part of the text
    // and is not in the medians, while there it was merely long.
    if (!leftOut.isEmpty())
        text += QStringLiteral("Moins de remplissages que prévu, le dernier arrêté passé %1 s avant "
                               "la fin du texte et laissé hors des médianes, ses temps n'étant que "
                               "d'une part du texte :%2\n")
                        .arg(matrix.settings.slowRefillMs() / 1000)
                        .arg(leftOut);
    if (!slow.isEmpty())
        text += QStringLiteral("Un seul remplissage, plus long que %1 s, pour :%2\n")
                        .arg(matrix.settings.slowRefillMs() / 1000)
                        .arg(slow);
    // This sentence explains the signs that matrixTable puts before the figures of a stopped way,
    // so the two must change together.
    if (!stopped.isEmpty())
        text += QStringLiteral("Un seul remplissage, arrêté passé %1 s, avant la fin du texte ; ce "
                               "qu'il avait pris, affiché et mis en page ; ses temps (« > »), ses "
                               "lignes par seconde (« < ») et ses rapports (« ≥ », « ≤ ») sont des "
                               "bornes, le texte entier aurait pris plus longtemps :%2\n")
                        .arg(matrix.settings.slowRefillMs() / 1000)
                        .arg(stopped);
    // Printed when the matrix repeats the line-by-line ways less often than --repeat says, so that
    // the smaller count in column n is explained.
    if (matrix.lineByLineRepeats < matrix.settings.repeats)
        text += QStringLiteral("Les voies ligne par ligne ne se répètent que %1 fois dans la "
                               "matrice (--repeat %2), les voies en bloc %3 fois "
                               "(--bulk-repeat).\n")
                        .arg(matrix.lineByLineRepeats)
                        .arg(matrix.settings.repeats)
                        .arg(matrix.settings.bulkRepeats);
    // QString::number writes a decimal point, replaced here by the French comma: 2.5 is shown as
    // 2,5.
    if (matrix.settings.largeMatrixDefaults)
        text += QStringLiteral("Matrice de plus de 10 widgets : les voies en bloc s'y répètent %1 "
                               "fois et un remplissage de plus de %2 s y est le dernier de sa "
                               "voie, arrêté là s'il est ligne par ligne, pour l'abréger "
                               "(--bulk-repeat et --slow-limit en décident autrement).\n")
                        .arg(matrix.settings.bulkRepeats)
                        .arg(QString::number(matrix.settings.slowSeconds).replace(u'.', u','));
    // The same sentence as for a single run, and empty when no precision was asked for.
    text += precisionText(matrix.precision);
    text += QStringLiteral("Temps en millisecondes, médianes ; Mo = 10^6 octets.\n");
    return text;
}

} // namespace

// The matrix must hold at least one widget, as front() on an empty list is undefined. The text is
// described once, from the first run, which takes it that all widgets were filled with the same
// one.
QString matrixTextReport(const MatrixReport &matrix, const QJsonObject &context)
{
    const RunReport &first = matrix.widgets.front();
    QString text = QStringLiteral("Texte : %1 (%2 octets, %3 lignes)\n")
                           .arg(first.source)
                           .arg(first.sourceBytes)
                           .arg(first.lines);
    text += QStringLiteral("Contexte : %1\n").arg(contextLine(context));
    for (const QString &line : versionLines(context))
        text += line + u'\n';
    if (const QString platforms = widgetPlatformsLine(matrix.widgets); !platforms.isEmpty())
        text += platforms + u'\n';
    text += QStringLiteral("\nMatrice des widgets : %1 tour(s) d'échauffement par widget seul, "
                           "puis les remplissages chronométrés de tous les widgets et de toutes "
                           "les voies à chaque tour, les voies d'un rapport côte à côte dans un "
                           "sens puis dans l'autre, les widgets mélangés (graine %2)\n")
                    .arg(matrix.settings.warmup)
                    .arg(matrix.settings.seed);
    return text + matrixTable(matrix) + matrixRatiosTable(matrix) + matrixNotes(matrix);
}

namespace {

// Serves for both the heading and the rows, so their widths cannot drift apart. It reads seven
// cells by position, and comparedCells must supply them in the order of the heading. The last cell
// ends the line and needs no padding.
QString comparedRow(const QStringList &cells)
{
    return textCell(cells[0], -24) + textCell(cells[1], -32) + textCell(cells[2], -14)
            + textCell(cells[3], 11) + textCell(cells[4], 11) + textCell(cells[5], 30)
            + QStringLiteral("  ") + cells[6] + u'\n';
}

// Where a run without an output folder would have put its files, so that a user who expected
// them knows how to ask.
QString noChartText()
{
    // Shared by the matrix, scenario and person reports when they have no chart to name.
    return QStringLiteral("Graphique : aucun, --output-dir DOSSIER l'écrit\n");
}

// sweep is an index into output.sweeps, and sweepFiles is read at the same place. An index past
// its end means that no files were recorded for that sweep, and the reader is told which option
// writes them.
QString sweepFilesText(const RunOutput &output, size_t sweep)
{
    if (sweep >= output.sweepFiles.size())
        return QStringLiteral("CSV et graphique : aucun, --output-dir DOSSIER les écrit\n");
    const SweepFiles &files = output.sweepFiles[sweep];
    return QStringLiteral("CSV : %1\nGraphique : %2\n").arg(files.csv, files.chart);
}

} // namespace

// The title, one heading row, one row per compared figure, then the text on regressions.
QString comparisonTextReport(const Comparison &comparison)
{
    QString text = comparisonTitle(comparison)
            + comparedRow({QStringLiteral("Widget"), QStringLiteral("Voie"),
                           QStringLiteral("Mesure"), QStringLiteral("Avant ms"),
                           QStringLiteral("Après ms"), QStringLiteral("Variation [95 %]"),
                           QStringLiteral("Verdict")});
    for (const ComparedFigure &figure : comparison.figures)
        text += comparedRow(comparedCells(figure));
    return text + regressionsText(comparison);
}

QString TextReporter::write(const RunOutput &output) const
{
    // Both kinds of run store their results in output.matrix. A single run is its first widget, so
    // the list must not be empty in either case. The line about the chart belongs to the matrix
    // report; the single run has none.
    QString text = output.matrixRun
            ? matrixTextReport(output.matrix, output.context)
                    + (output.chart.isEmpty() ? noChartText()
                                              : QStringLiteral("Graphique : %1\n").arg(output.chart))
            : textReport(output.matrix.widgets.front(), output.context);
    // Sweeps follow either kind of report, and the index ties each one to its files.
    for (size_t i = 0; i < output.sweeps.size(); ++i)
        text += sweepTextReport(output.sweeps[i]) + sweepFilesText(output, i);
    return text;
}

// One line per chart after the scenario's text; with no chart, the hint on --output-dir takes
// their place.
QString TextReporter::write(const ScenarioOutput &output) const
{
    QString text = scenarioTextReport(output.report, output.context);
    for (const QString &chart : output.charts)
        text += QStringLiteral("Graphique : %1\n").arg(chart);
    return output.charts.isEmpty() ? text + noChartText() : text;
}

// Ends like the scenario report: the charts by path, or the hint when there are none.
QString TextReporter::write(const PersonOutput &output) const
{
    QString text = personTextReport(output.report, output.context);
    for (const QString &chart : output.charts)
        text += QStringLiteral("Graphique : %1\n").arg(chart);
    return output.charts.isEmpty() ? text + noChartText() : text;
}

QString TextReporter::write(const Comparison &comparison) const
{
    return comparisonTextReport(comparison);
}

QString TextReporter::write(const Answer &answer) const
{
    return answerText(answer);
}
