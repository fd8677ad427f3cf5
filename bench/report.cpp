/*
 * Turns finished measurements into the bench's output: French tables for people, CSV and JSON for
 * other programs. One run's report goes to the text, CSV and JSON functions; a size sweep has its
 * own text and CSV functions and may also be nested in the run's JSON. Small helpers format a
 * number, a padded cell or a timing summary, and the public functions assemble them into a
 * returned string or byte array, leaving the writing to the caller. No state is kept between
 * calls, so they can be made in any order. The verdicts against targets appear in the text report
 * alone; CSV and JSON carry the bare figures.
 */
#include "report.h"

#include "filesize.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The French labels in targets() spell these limits out again as text, so a limit changed here
// must be changed in its label too.
constexpr double homeMadeToSetPlainTextTarget = 1.15;
constexpr double standardToSevenStepsTarget = 1.10;
constexpr double serialisationTarget = 1e9; // bytes per second
// Decimal megabytes, to agree with the division by 1e6 when the figure is printed.
constexpr qint64 peakMemoryTarget = 40 * 1000 * 1000;
constexpr double harnessTarget = 1.0; // per cent

// The source's size as the window's size field shows it.
QString sizeText(const RunReport &run)
{
    return QString::fromStdString(FormatByteSize(run.sourceBytes));
}

// Fixed notation with a dot whatever the locale, since QString::number ignores it. The CSV rows
// depend on this: a decimal comma would split a value into two fields.
QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// Pads on the left but never cuts: a text longer than the width is kept whole and pushes the rest
// of its row to the right.
QString cell(const QString &text, int width)
{
    return text.rightJustified(width);
}

QString verdict(bool met)
{
    return met ? QStringLiteral("atteinte") : QStringLiteral("MANQUÉE");
}

// The two columns line up as long as the label fits in 54 characters and the value in 10. The
// three texts go through a single arg() call, which does not search inserted text for markers, so
// a per cent sign in a label is harmless.
QString targetLine(const QString &what, const QString &value, bool met)
{
    return QStringLiteral("  %1 %2  %3\n")
            .arg(what.leftJustified(54), value.rightJustified(10), verdict(met));
}

// Each verdict compares the unrounded figure, while the line shows a rounded one. A ratio of
// 1.1504 therefore prints as 1.150 and is still missed against 1.15.
QString targets(const RunReport &run)
{
    QString text = QStringLiteral("\nCibles (médianes de ce même passage)\n");
    // Both ratios come from the interleaved comparison, not from the main results. One that is not
    // above zero gets no line at all, so that a missing figure is not announced as a target met.
    const double homeMade = run.comparisonRatio(Strategy::HomeMade, Strategy::QtSetPlainText);
    const double standard = run.comparisonRatio(Strategy::Standard, Strategy::QtSevenSteps);
    if (homeMade > 0)
        text += targetLine(QStringLiteral("Maison / setPlainText (au plus 1,15)"),
                           number(homeMade, 3), homeMade <= homeMadeToSetPlainTextTarget);
    if (standard > 0)
        text += targetLine(QStringLiteral("Standard / 7 étapes Qt direct (au plus 1,10)"),
                           number(standard, 3), standard <= standardToSevenStepsTarget);
    text += targetLine(QStringLiteral("Écriture dans le flux, Go/s (au moins 1)"),
                       number(run.serialisationBytesPerSecond / 1e9, 2),
                       run.serialisationBytesPerSecond >= serialisationTarget);
    // A negative reading in either field means there is no figure to judge, and the line is left
    // out.
    if (run.peakMemory >= 0 && run.memoryAfterLoad >= 0) {
        const qint64 above = run.peakMemory - run.memoryAfterLoad;
        // The label follows what the peak covers: the time since the load, or the whole process
        // since its start. The subtraction and the limit are the same in both cases.
        text += targetLine(
                run.peakSinceLoad
                        ? QStringLiteral("Pic mémoire au-dessus du chargement, Mo (au plus 40)")
                        : QStringLiteral("Pic mémoire depuis le départ, Mo (au plus 40)"),
                number(above / 1e6), above <= peakMemoryTarget);
    }
    text += targetLine(QStringLiteral("Coût du banc, % d'un remplissage maison (sous 1)"),
                       number(run.harnessPercent, 4), run.harnessPercent < harnessTarget);
    return text;
}

// The part common to a way's result and to a sweep point; callers add their own keys to the
// returned object. The variation stays a fraction here, whereas the text table shows it as a
// percentage.
QJsonObject summaryObject(const TimingSummary &summary)
{
    return {{QStringLiteral("repeats"), summary.count},
            {QStringLiteral("total_ms"), summary.total},
            {QStringLiteral("first_ms"), summary.first},
            {QStringLiteral("median_ms"), summary.median},
            {QStringLiteral("min_ms"), summary.minimum},
            {QStringLiteral("max_ms"), summary.maximum},
            {QStringLiteral("cv"), summary.variation}};
}

QJsonObject sweepObject(const SweepReport &sweep)
{
    QJsonArray points;
    for (const SweepPoint &point : sweep.points) {
        // The point's own repeat count is in its summary, because slow ways repeat less at large
        // sizes; the sweep-wide settings are written once, beside the points.
        QJsonObject object = summaryObject(point.summary);
        object.insert(QStringLiteral("bytes"), point.bytes);
        object.insert(QStringLiteral("lines"), point.lines);
        object.insert(QStringLiteral("strategy"), strategyKey(point.strategy));
        points.append(object);
    }
    QJsonObject exponents;
    for (const auto &[strategy, exponent] : sweep.exponents)
        exponents.insert(strategyKey(strategy), exponent);
    return {{QStringLiteral("points"), points},
            {QStringLiteral("exponents"), exponents},
            {QStringLiteral("repeats"), sweep.repeats},
            {QStringLiteral("slow_repeats"), sweep.slowRepeats},
            {QStringLiteral("slow_from_bytes"), sweep.slowFrom}};
}

// The header and the rows give the same widths in the same order, 118 columns in all, so a column
// must be changed in both places.
QString table(const std::vector<StrategyResult> &results)
{
    QString text = QStringLiteral("Voie").leftJustified(32) + cell(QStringLiteral("Répét."), 7)
            + cell(QStringLiteral("Total ms"), 11) + cell(QStringLiteral("1er ms"), 10)
            + cell(QStringLiteral("Médiane ms"), 11) + cell(QStringLiteral("Min ms"), 10)
            + cell(QStringLiteral("Max ms"), 10) + cell(QStringLiteral("CV %"), 7)
            + cell(QStringLiteral("Lignes/s"), 11) + cell(QStringLiteral("Mo/s"), 9) + u'\n';
    for (const StrategyResult &result : results) {
        const TimingSummary &s = result.summary;
        // The variation is multiplied by 100 for the per cent column: 0.034 shows as 3.4.
        text += strategyName(result.strategy).leftJustified(32) + cell(QString::number(s.count), 7)
                + cell(number(s.total), 11) + cell(number(s.first), 10) + cell(number(s.median), 11)
                + cell(number(s.minimum), 10) + cell(number(s.maximum), 10)
                + cell(number(100 * s.variation), 7) + cell(number(result.linesPerSecond(), 0), 11)
                + cell(number(result.megabytesPerSecond()), 9) + u'\n';
    }
    return text;
}

// The fields must keep the order of the header in csvReport(), fifteen in each. The name and the
// result line are quoted so that a comma inside them does not start a new field.
QString csvRow(const QString &phase, const StrategyResult &result)
{
    const TimingSummary &s = result.summary;
    return QStringList{phase,
                       strategyKey(result.strategy),
                       u'"' + strategyName(result.strategy) + u'"',
                       QString::number(s.count),
                       number(s.total, 3),
                       number(s.first, 3),
                       number(s.median, 3),
                       number(s.minimum, 3),
                       number(s.maximum, 3),
                       number(s.variation, 4),
                       QString::number(result.lines),
                       QString::number(result.bytes),
                       number(result.linesPerSecond(), 0),
                       number(result.megabytesPerSecond(), 3),
                       u'"' + QString::fromStdString(result.resultLine) + u'"'}
                   .join(u',')
            + u'\n';
}

QJsonArray strategyArray(const std::vector<StrategyResult> &results)
{
    QJsonArray array;
    for (const StrategyResult &result : results) {
        QJsonObject object = summaryObject(result.summary);
        object.insert(QStringLiteral("strategy"), strategyKey(result.strategy));
        object.insert(QStringLiteral("name"), strategyName(result.strategy));
        object.insert(QStringLiteral("lines_per_s"), result.linesPerSecond());
        object.insert(QStringLiteral("mb_per_s"), result.megabytesPerSecond());
        // The single refill times go out beside their summary, so a reader of the JSON can compute
        // other statistics.
        QJsonArray refills;
        for (double value : result.refills)
            refills.append(value);
        object.insert(QStringLiteral("refills_ms"), refills);
        // The key is absent, not empty, for a way that has no result line.
        if (!result.resultLine.empty())
            object.insert(QStringLiteral("result_line"), QString::fromStdString(result.resultLine));
        array.append(object);
    }
    return array;
}

} // namespace

QString textReport(const RunReport &run)
{
    QString text = QStringLiteral("Texte : %1 (%2 octets, %3 lignes)\n")
                           .arg(run.source)
                           .arg(run.sourceBytes)
                           .arg(run.lines);
    text += sizeText(run) + u'\n';
    for (const StrategyResult &result : run.results)
        if (!result.resultLine.empty())
            text += QString::fromStdString(result.resultLine) + u'\n';

    text += u'\n' + table(run.results);
    if (!run.comparison.empty())
        text += QStringLiteral("\nToutes les voies, remplissages entrelacés tour à tour\n")
                + table(run.comparison);
    // This ratio is taken from the main results, unlike those in the targets below it, so the two
    // need not agree with each other.
    text += QStringLiteral("\nRapport standard / maison : %1 (médianes)\n")
                    .arg(number(run.ratio(Strategy::Standard, Strategy::HomeMade), 2));
    return text + targets(run);
}

// Both sets of results share one table, and the first column tells them apart; without a
// comparison there are simply no rows of that phase.
QString csvReport(const RunReport &run)
{
    QString text = QStringLiteral("phase,strategy,name,repeats,total_ms,first_ms,median_ms,min_ms,"
                                  "max_ms,cv,lines,bytes,lines_per_s,mb_per_s,result_line\n");
    for (const StrategyResult &result : run.results)
        text += csvRow(QStringLiteral("run"), result);
    for (const StrategyResult &result : run.comparison)
        text += csvRow(QStringLiteral("comparison"), result);
    return text;
}

// The sweep may be null, and its key is then left out. Memory figures are written as they are,
// negative ones included, so a reader must make the same check as targets().
QByteArray jsonReport(const RunReport &run, const SweepReport *sweep)
{
    const QJsonArray strategies = strategyArray(run.results);
    QJsonObject root{
            {QStringLiteral("source"), run.source},
            {QStringLiteral("source_bytes"), run.sourceBytes},
            {QStringLiteral("size_text"), sizeText(run)},
            {QStringLiteral("lines"), run.lines},
            {QStringLiteral("text_bytes"), run.textBytes},
            {QStringLiteral("repeats"), run.repeats},
            {QStringLiteral("strategies"), strategies},
            {QStringLiteral("standard_to_home_made"),
             run.ratio(Strategy::Standard, Strategy::HomeMade)},
            {QStringLiteral("serialisation_bytes_per_s"), run.serialisationBytesPerSecond},
            {QStringLiteral("memory_after_load_bytes"), run.memoryAfterLoad},
            {QStringLiteral("peak_memory_bytes"), run.peakMemory},
            {QStringLiteral("peak_since_load"), run.peakSinceLoad},
            {QStringLiteral("harness_percent"), run.harnessPercent},
    };
    // The two comparison ratios mean something only when the comparison ran, so they appear and
    // disappear together with its array.
    if (!run.comparison.empty()) {
        root.insert(QStringLiteral("comparison"), strategyArray(run.comparison));
        root.insert(QStringLiteral("home_made_to_set_plain_text"),
                    run.comparisonRatio(Strategy::HomeMade, Strategy::QtSetPlainText));
        root.insert(QStringLiteral("standard_to_seven_steps"),
                    run.comparisonRatio(Strategy::Standard, Strategy::QtSevenSteps));
    }
    if (sweep)
        root.insert(QStringLiteral("sweep"), sweepObject(*sweep));
    return QJsonDocument(root).toJson();
}

QString sweepTextReport(const SweepReport &sweep)
{
    QString text = QStringLiteral("\nBalayage des tailles (médiane d'un remplissage, ms)\n")
            + QStringLiteral("Taille").leftJustified(12);
    // Names are cut to 24 characters in a column of 26, which leaves at least two spaces between
    // neighbours.
    for (Strategy strategy : sweep.strategies)
        text += cell(strategyName(strategy).left(24), 26);
    text += u'\n';
    for (qint64 size : sweep.sizes) {
        text += QString::fromStdString(FormatByteSize(size)).leftJustified(12);
        // Points are looked up by exact size and way, so their order in the sweep does not matter.
        // The columns stay under their headings only if each pair has exactly one point. A median
        // of 12.34 ms over 5 refills gives "12.3 (×5)".
        for (Strategy strategy : sweep.strategies)
            for (const SweepPoint &point : sweep.points)
                if (point.bytes == size && point.strategy == strategy)
                    text += cell(QStringLiteral("%1 (×%2)")
                                         .arg(number(point.summary.median))
                                         .arg(point.summary.count),
                                 26);
        text += u'\n';
    }
    text += QStringLiteral("Exposant k de temps ∝ taille^k :");
    // An exponent near 1 means that doubling the size doubles the time, near 2 that it quadruples
    // it. Every way listed in the sweep must have its exponent, as at() does not tolerate a
    // missing key.
    for (Strategy strategy : sweep.strategies)
        text += QStringLiteral(" %1 %2 ;")
                        .arg(strategyName(strategy), number(sweep.exponents.at(strategy), 2));
    // Drops the semicolon left after the last way.
    text.chop(1);
    text += QStringLiteral(
                    "\nLes voies ligne par ligne ne se répètent que %1 fois au-delà de %2.\n")
                    .arg(sweep.slowRepeats)
                    .arg(QString::fromStdString(FormatByteSize(sweep.slowFrom)));
    return text;
}

// One row per point, in the order the sweep holds them. The exponents are not included; they are
// in the text and JSON forms.
QString sweepCsv(const SweepReport &sweep)
{
    QString text = QStringLiteral("bytes,lines,strategy,repeats,median_ms,min_ms,max_ms,cv\n");
    for (const SweepPoint &point : sweep.points) {
        const TimingSummary &s = point.summary;
        text += QStringList{QString::number(point.bytes), QString::number(point.lines),
                            strategyKey(point.strategy),  QString::number(s.count),
                            number(s.median, 3),          number(s.minimum, 3),
                            number(s.maximum, 3),         number(s.variation, 4)}
                        .join(u',')
                + u'\n';
    }
    return text;
}
