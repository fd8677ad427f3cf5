/*
 * Turns the results of a benchmark into Markdown text, with French headings and pipe tables. Each
 * write() overload passes its output to one function, which returns the whole text as a QString
 * and keeps no state between calls. Runs and comparisons build their rows through row(), which
 * escapes the cells itself, while the scenario tables fill format strings and escape their texts
 * one by one. Blocks are joined by hand, so the newlines that open or close each piece decide
 * where a table or paragraph ends.
 */
#include "markdownreport.h"

#include "answer.h"
#include "personreport.h"
#include "comparison.h"
#include "contextline.h"
#include "controlcatalogue.h"
#include "jsonreport.h"
#include "reportformat.h"
#include "scenariorows.h"

namespace {

// A table cell: a pipe would end it.
QString escaped(const QString &text)
{
    // replace() changes its string in place, so it works on a copy: "a|b" gives "a\|b" and the
    // caller's text stays as it was. Outside a table the escape does no harm, since Markdown shows
    // \| as a plain pipe.
    return QString(text).replace(u'|', QStringLiteral("\\|"));
}

// A percentile's mark, a star, which Markdown would read as emphasis or a list.
QString starsEscaped(const QString &text)
{
    return escaped(text).replace(u'*', QStringLiteral("\\*"));
}

// Takes raw texts: a cell escaped beforehand would have its pipe escaped twice and gain a
// backslash. Stars are left as they are.
QString row(const QStringList &cells)
{
    QStringList escapedCells;
    for (const QString &text : cells)
        escapedCells.append(escaped(text));
    return QStringLiteral("| ") + escapedCells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

// alignments is the delimiter line without its outer pipes. It needs one entry per cell, or
// Markdown does not recognise the table.
QString header(const QStringList &cells, const QString &alignments)
{
    return row(cells) + u'|' + alignments + QStringLiteral("|\n");
}

// The bound is tested before the interval: a ratio that is only a limit says "au moins" or "au
// plus", whatever its number of samples.
QString intervalText(const RatioEstimate &estimate)
{
    if (estimate.bound != RatioEstimate::Bound::Exact)
        return QStringLiteral("%1 (arrêté)")
                .arg(estimate.bound == RatioEstimate::Bound::AtLeast ? QStringLiteral("au moins")
                                                                     : QStringLiteral("au plus"));
    if (!estimate.hasInterval())
        return QStringLiteral("(n < %1)").arg(minimumIntervalSamples);
    // The ratio, not the ends, sets the decimals, so both ends read alike and match the ratio's
    // own cell in ratiosTable(), which has the same threshold. A ratio of 12 with ends 9.5 and 14
    // gets one decimal throughout; a ratio of 1.2 gets three.
    const int decimals = estimate.ratio >= 10 ? 1 : 3;
    return QStringLiteral("%1–%2").arg(number(estimate.low, decimals),
                                       number(estimate.high, decimals));
}

QString waysTable(const MatrixReport &run)
{
    QString text
            = header({QStringLiteral("Widget"), QStringLiteral("Voie"),
                      QStringLiteral("Affiché, méd. ms"), QStringLiteral("Mis en page, méd. ms"),
                      QStringLiteral("CPU, méd. ms"), QStringLiteral("n")},
                     QStringLiteral("---|---|---:|---:|---:|---:"));
    for (const RunReport &widget : run.widgets)
        for (const WayResult &way : widget.ways) {
            // A refill stopped partway: its times are of what it took, less than the whole.
            const qsizetype stoppedAt = way.stoppedAtLine();
            const QString bound = stoppedAt >= 0 ? QStringLiteral("> ") : QString();
            // A refill stopped after 300 lines of 1000 reads "1, arrêté après 300 lignes sur 1000"
            // in place of the plain count.
            const QString refills = stoppedAt >= 0
                    ? QStringLiteral("1, arrêté après %1 lignes sur %2").arg(stoppedAt).arg(widget.lines)
                    : QString::number(way.refills.size());
            text += row({controlName(widget.widget), wayName(way.way),
                         bound + number(way.summary(Figure::Shown, Measure::Wall).median),
                         bound + number(way.summary(Figure::LaidOut, Measure::Wall).median),
                         bound + number(way.summary(Figure::Shown, Measure::Cpu).median),
                         refills});
        }
    return text;
}

QString ratiosTable(const MatrixReport &run)
{
    QString text
            = header({QStringLiteral("Widget"), QStringLiteral("Rapport"), QStringLiteral("Mesure"),
                      QStringLiteral("Horloge"), QStringLiteral("Rapport"),
                      QStringLiteral("IC 95 %"), QStringLiteral("Paires")},
                     QStringLiteral("---|---|---|---|---:|---:|---:"));
    for (const RunReport &widget : run.widgets)
        for (const RatioResult &ratio : widget.ratios) {
            const RatioEstimate &estimate = ratio.estimate;
            // An estimate that is not valid still gets its row, with a dash for the ratio, its
            // interval text and its number of pairs.
            text += row({controlName(widget.widget),
                         QStringLiteral("%1 / %2").arg(wayName(ratio.numerator),
                                                       wayName(ratio.denominator)),
                         figureKey(ratio.figure), measureKey(ratio.measure),
                         estimate.isValid() ? number(estimate.ratio, estimate.ratio >= 10 ? 1 : 3)
                                            : QStringLiteral("—"),
                         intervalText(estimate), QString::number(estimate.samples)});
        }
    return text;
}

} // namespace

QString markdownReport(const MatrixReport &run, const QJsonObject &context)
{
    QString text = QStringLiteral("**Contexte** : %1, graine %2\n\n")
                           .arg(escaped(contextLine(context)))
                           .arg(run.settings.seed);
    // The blank line after each one keeps them as separate paragraphs; Markdown would run
    // consecutive lines together.
    for (const QString &line : versionLines(context))
        text += escaped(line) + QStringLiteral("\n\n");
    if (const QString platforms = widgetPlatformsLine(run.widgets); !platforms.isEmpty())
        text += escaped(platforms) + QStringLiteral("\n\n");
    text += waysTable(run);
    // The leading newline makes the blank line that ends the ways table. Without it this sentence
    // would be read as one more row.
    text += QStringLiteral("\nRapports : médiane des rapports de chaque tour, intervalle à 95 % "
                           "(test des signes) sur les paires.\n\n");
    text += ratiosTable(run);
    // Up to two notes per widget, in the order of the widgets. Each opens with a newline, to stand
    // clear of the table or note before it.
    for (const RunReport &widget : run.widgets)
        for (const QString &note : {textDifferenceNote(widget), waysLeftOutNote(widget)})
            if (!note.isEmpty())
                text += u'\n' + escaped(note) + u'\n';
    for (const auto &[name, reason] : run.leftOut)
        text += QStringLiteral("\nLaissé de côté : %1 ; %2\n").arg(escaped(name), escaped(reason));
    return text;
}

QString scenarioMarkdownReport(const ScenarioReport &report, const QJsonObject &context)
{
    QString text = QStringLiteral("**Contexte** : %1\n\n").arg(escaped(contextLine(context)));
    for (const QString &line : versionLines(context))
        text += escaped(line) + QStringLiteral("\n\n");
    text += escaped(scenarioSettingsText(report)) + QStringLiteral("\n\n");
    // Every scenario other than Stream takes the opening table below.
    if (report.settings.scenario == Scenario::Stream) {
        text += QStringLiteral(
                "| Widget | Voie | Valeur | Latence médiane ms | p95 | p99 | max | "
                "Montrés | > 16,7 ms | CPU % |\n|---|---|---|---|---|---|---|---|---|---|\n");
        // Gathered over all the rows, because the footnote under the table depends on every p95
        // and p99 shown in it.
        std::vector<PercentileCell> percentiles;
        for (const StreamRow &row : streamRows(report)) {
            const PercentileCell p95 = row.p95();
            const PercentileCell p99 = row.p99();
            percentiles.insert(percentiles.end(), {p95, p99});
            // Eleven values for ten columns: %8/%9 share the "Montrés" cell. Each arg() call fills
            // the lowest markers still free, so the calls must stay in this order: seven texts,
            // the two counts, then the last two figures.
            text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8/%9 | %10 | %11 |\n")
                            .arg(escaped(controlName(row.widget)), streamWayKey(row.way),
                                 escaped(row.value), figureOrDash(row.medianOf(latencyP50)),
                                 starsEscaped(percentileText(p95)), starsEscaped(percentileText(p99)),
                                 figureOrDash(row.medianOf(latencyMax)))
                            .arg(row.shown())
                            .arg(row.batches())
                            .arg(figureOrDash(row.medianOf(framesOverOne), 0),
                                 figureOrDash(row.medianOf(cpuPercent), 0));
        }
        // Its stars are escaped like those of the cells, so that mark and footnote show the same
        // sign.
        const QString footnote = maximumFootnote(percentiles);
        if (!footnote.isEmpty())
            text += u'\n' + starsEscaped(footnote) + u'\n';
    } else {
        text += QStringLiteral("| Widget | Valeur | 1re peinture ms | Mise en page ms | Fin ms | "
                               "Vidée ms | Détruite ms |\n|---|---|---|---|---|---|---|\n");
        // medianOf() is given a pointer to the field wanted, so the five time columns share one
        // way of taking the median and of showing a missing one. Their order must follow the
        // header's.
        for (const OpenRow &row : openRows(report))
            text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                            .arg(escaped(controlName(row.widget)), escaped(row.value),
                                 figureOrDash(row.medianOf(&OpenResult::firstPaintMs)),
                                 figureOrDash(row.medianOf(&OpenResult::laidOutMs)),
                                 figureOrDash(row.medianOf(&OpenResult::endMs)),
                                 figureOrDash(row.medianOf(&OpenResult::clearMs)),
                                 figureOrDash(row.medianOf(&OpenResult::destroyMs)));
    }
    // With nothing to recommend, the reason takes the place of the table and the report ends here.
    if (report.recommendation.empty())
        return text
                + QStringLiteral("\n**Recommandation** (à 10 % du meilleur) : %1\n")
                          .arg(noRecommendationText(report));
    text += QStringLiteral(
            "\n**Recommandation** (à 10 % du meilleur)\n\n| Widget | Voie | Coût ms "
            "| Rapport au meilleur | Réglage le plus coûteux |\n|---|---|---|---|---|\n");
    for (const Recommendation &line : report.recommendation)
        text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                        .arg(escaped(controlName(line.widget)), line.way, number(line.cost),
                             number(line.relative, 2), escaped(line.costliestSetting));
    return text;
}

QString comparisonMarkdownReport(const Comparison &comparison)
{
    // Seven columns, which the cells from comparedCells() have to match in number and order.
    QString text = comparisonTitle(comparison) + u'\n'
            + QStringLiteral("| Widget | Voie | Mesure | Avant ms | Après ms | Variation [95 %] | "
                             "Verdict |\n|---|---|---|---:|---:|---:|---|\n");
    for (const ComparedFigure &figure : comparison.figures)
        text += row(comparedCells(figure));
    // Nothing is put between the last row and this text, so a blank line to close the table has to
    // come from regressionsText() itself.
    return text + regressionsText(comparison);
}

QString MarkdownReporter::write(const RunOutput &output) const
{
    return markdownReport(output.matrix, output.context);
}

QString MarkdownReporter::write(const ScenarioOutput &output) const
{
    return scenarioMarkdownReport(output.report, output.context);
}

QString MarkdownReporter::write(const PersonOutput &output) const
{
    // The text is returned as it comes: neither row() nor escaped() is applied to it here, and the
    // same goes for answerMarkdown().
    return personMarkdownReport(output.report, output.context);
}

QString MarkdownReporter::write(const Comparison &comparison) const
{
    return comparisonMarkdownReport(comparison);
}

QString MarkdownReporter::write(const Answer &answer) const
{
    return answerMarkdown(answer);
}
