/*
 * Turns measured figures into the French phrases and cells that a report shows to people. The
 * functions keep no state: they read the run, estimate or comparison they are given and return
 * text, and the notes come back empty where there is nothing to tell. A comparison is told in
 * three parts, its title, then a row of cells for a figure, then the closing paragraphs, with
 * changeText and percent wording the change inside a row.
 */
#include "reportformat.h"

#include "benchmark.h"
#include "comparison.h"
#include "controlcatalogue.h"
#include "readback.h"

QString ratioText(const RatioEstimate &estimate)
{
    if (!estimate.isValid())
        return QStringLiteral("—");
    // Chosen from the ratio and then used for the interval's ends too, so the three figures line
    // up: 12.34 prints as 12.3, 0.5 as 0.500.
    const int decimals = estimate.ratio >= 10 ? 1 : 3;
    // Tested before the interval, so a bound prints with its sign alone, without interval or
    // sample count.
    if (estimate.bound != RatioEstimate::Bound::Exact)
        return QStringLiteral("%1 %2 (arrêté)")
                .arg(estimate.bound == RatioEstimate::Bound::AtLeast ? QStringLiteral("≥")
                                                                     : QStringLiteral("≤"))
                .arg(number(estimate.ratio, decimals));
    if (!estimate.hasInterval())
        return QStringLiteral("%1 (n < %2)")
                .arg(number(estimate.ratio, decimals))
                .arg(minimumIntervalSamples);
    return QStringLiteral("%1 [%2–%3] n=%4")
            .arg(number(estimate.ratio, decimals), number(estimate.low, decimals),
                 number(estimate.high, decimals))
            .arg(estimate.samples);
}

QString waysLeftOutNote(const RunReport &run)
{
    QString note;
    // Filled in one pass by the three-argument arg, so a "%1" inside a reason stays as it is.
    for (const auto &[way, reason] : run.waysLeftOut)
        note += QStringLiteral("Voie laissée de côté sur %1 : %2 ; %3.\n")
                        .arg(controlName(run.widget), wayName(way), reason);
    // Drops the last line's newline; on an empty note chop does nothing, so no way left out gives
    // an empty text.
    note.chop(1);
    return note;
}

QString textDifferenceNote(const RunReport &run)
{
    if (run.textDifference.isEmpty())
        return {};
    // The setting changes the wording here and nothing else: no ratio is removed by this function.
    const QString ratios = run.settings.keepMismatched
            ? QStringLiteral("ses rapports, gardés par --keep-mismatched, sont ceux d'un autre "
                             "texte")
            : QStringLiteral("ses temps sont ceux d'un autre texte et ses rapports sont laissés "
                             "de côté (--keep-mismatched les garde)");
    return QStringLiteral("Attention : %1 n'a pas relu le texte chargé (%2) ; %3.")
            .arg(controlName(run.widget), run.textDifference, ratios);
}

namespace {

// A ratio as a signed change: 1.05 gives "+5.0%", 0.9 gives "-10.0%", and 1 gives "+0.0%". The
// plus is added by hand, since QString::number writes only the minus.
QString percent(double ratio)
{
    const double change = (ratio - 1) * 100;
    return (change >= 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 1) + u'%';
}

// A bound, where one side's refills were stopped partway, says on which side the whole lies.
QString changeText(const RatioEstimate &change)
{
    const QString bound = change.bound == RatioEstimate::Bound::AtLeast ? QStringLiteral("≥ ")
            : change.bound == RatioEstimate::Bound::AtMost             ? QStringLiteral("≤ ")
                                                                       : QString();
    // Too few samples for an interval leave the change alone. The bound's sign stays in both
    // forms, unlike in ratioText, where a bound hides the interval.
    if (!change.hasInterval())
        return bound + percent(change.ratio);
    return QStringLiteral("%1%2 [%3 ; %4]")
            .arg(bound, percent(change.ratio), percent(change.low), percent(change.high));
}

} // namespace

QString comparisonTitle(const Comparison &comparison)
{
    // The threshold is a fraction, so 0.05 reads as 5.0 %. The other percent signs are no
    // placeholders, as no digit follows them.
    QString title = QStringLiteral("Comparaison de %1 (avant) et %2 (après), médianes du temps "
                                   "mur, intervalle à 95 %, seuil de ralentissement %3 %\n")
                            .arg(comparison.beforeName, comparison.afterName,
                                 QString::number(comparison.threshold * 100, 'f', 1));
    // Before the figures, which it is about.
    for (const QString &mark : comparison.platformMarks)
        title += mark + u'\n';
    if (!comparison.versionDifferences.isEmpty())
        title += QStringLiteral("Versions différentes : %1\n")
                         .arg(comparison.versionDifferences.join(QStringLiteral(" ; ")));
    return title;
}

// The order is the columns' order, so a table's header must follow it. The widget's and way's
// names are the two cells escaped here.
QStringList comparedCells(const ComparedFigure &figure)
{
    return {escapedText(figure.widgetName),
            escapedText(figure.wayName),
            figureLabel(figure.figure),
            QString::number(figure.beforeMedianMs, 'f', 1),
            QString::number(figure.afterMedianMs, 'f', 1),
            changeText(figure.change),
            verdictText(figure.verdict)};
}

// Both paragraphs begin with a newline, which sets them apart from the table above and from each
// other.
QString regressionsText(const Comparison &comparison)
{
    const QStringList regressions = regressionNames(comparison);
    QString text;
    if (!regressions.isEmpty())
        text = QStringLiteral("\nRalentissements au-delà du seuil : %1\n")
                       .arg(regressions.join(QStringLiteral(" ; ")));
    // allowMissingWays picks the words; whether the comparison fails is not decided here.
    if (!comparison.missingWays.empty())
        text += QStringLiteral("\nVoies de l'ancien passage absentes du nouveau : %1 ; %2\n")
                        .arg(missingWayNames(comparison).join(QStringLiteral(" ; ")),
                             comparison.allowMissingWays
                                     ? QStringLiteral("acceptées par --allow-missing-ways")
                                     : QStringLiteral("la comparaison échoue, "
                                                      "--allow-missing-ways les accepte"));
    return text;
}
