/*
 * Words what the reports share: a ratio with its uncertainty, and the French notes about ways a
 * widget could not run or a text it read back differently. The strings carry no final newline, so
 * the caller decides how to separate them, and a note is empty when there is nothing to tell.
 */
#include "reportformat.h"

#include "benchmark.h"
#include "controlcatalogue.h"

QString ratioText(const RatioEstimate &estimate)
{
    if (!estimate.isValid())
        return QStringLiteral("—");
    // Three decimals below 10, one from there on: 1.5 prints as 1.500 and 12.34 as 12.3.
    const int decimals = estimate.ratio >= 10 ? 1 : 3;
    // A bound is tested before the interval, so a stopped run prints only ≥ or ≤ with its figure,
    // however many samples it has.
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
    for (const auto &[way, reason] : run.waysLeftOut)
        note += QStringLiteral("Voie laissée de côté sur %1 : %2 ; %3.\n")
                        .arg(controlName(run.widget), wayName(way), reason);
    // Drops the last line's newline; on an empty note it does nothing.
    note.chop(1);
    return note;
}

QString textDifferenceNote(const RunReport &run)
{
    if (run.textDifference.isEmpty())
        return {};
    const QString ratios = run.settings.keepMismatched
            ? QStringLiteral("ses rapports, gardés par --keep-mismatched, sont ceux d'un autre "
                             "texte")
            : QStringLiteral("ses temps sont ceux d'un autre texte et ses rapports sont laissés "
                             "de côté (--keep-mismatched les garde)");
    return QStringLiteral("Attention : %1 n'a pas relu le texte chargé (%2) ; %3.")
            .arg(controlName(run.widget), run.textDifference, ratios);
}
