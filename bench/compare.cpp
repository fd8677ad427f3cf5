/*
 * Compares two saved JSON reports by the wall times of their timed refills, and builds a table
 * with a verdict for each pair. compareRuns first turns away reports that cannot be compared, for
 * their JSON, schema, measured text or context, in that order. It then matches ways by their
 * "widget/way" key, reads the samples of both sides and has medianRatio estimate after over
 * before, so a ratio above 1 means slower. Failures return false with a message in error, while
 * warnings, rows and regressions gather in the caller's Comparison.
 */
#include "compare.h"

#include "context.h"
#include "jsonreport.h"
#include "readback.h"
#include "statistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The intervals of a comparison do not depend on when it is made.
constexpr quint64 compareSeed = 20261222;

// Valid JSON is not enough: the top level must be an object, so a file holding only an array is
// refused. root is written only on success.
bool readReport(const QString &name, const QByteArray &bytes, QJsonObject *root, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("« %1 » n'est pas un rapport JSON de lenteur-bench").arg(name);
        return false;
    }
    *root = document.object();
    return true;
}

// More timed refills of one way than any run writes: the timed rounds a run plans, and those its
// precision may add.
constexpr qsizetype mostRefills = 2000;

// The wall times of a way's timed refills for one figure; false, with the file and the key named
// in error, when one is not a duration or there are more than any run makes.
bool samples(const QString &file, const QString &key, const QJsonObject &way,
             const QString &figure, std::vector<double> *values, QString *error)
{
    // A missing or mistyped "refills" reads as an empty array, so the function succeeds with no
    // values, and compareRuns decides through isValid() whether there is anything to compare.
    const QJsonArray refills = way.value(QStringLiteral("refills")).toArray();
    // Tested before any value is read, so an oversized file does not fill memory nor slow the
    // interval computation. 2000 refills pass, 2001 do not.
    if (refills.size() > mostRefills) {
        *error = QStringLiteral("« %1 » : %2 a %3 remplissages, plus qu'aucun passage n'en fait "
                                "(%4 au plus)")
                         .arg(file, escapedText(key))
                         .arg(refills.size())
                         .arg(mostRefills);
        return false;
    }
    values->clear();
    for (qsizetype i = 0; i < refills.size(); ++i) {
        // A missing level gives an empty object, then an undefined value, which fails isDouble()
        // below. A refill without this figure is thus an error and is not skipped.
        const QJsonValue time
                = refills[i].toObject().value(figure).toObject().value(QStringLiteral("wall_ms"));
        // Zero is accepted, a negative time is not. The comparison is negated so that a NaN, for
        // which >= is false, would be refused as well.
        if (!time.isDouble() || !(time.toDouble() >= 0)) {
            *error = QStringLiteral("« %1 » : %2, remplissage %3, %4.wall_ms n'est pas une durée")
                             .arg(file, escapedText(key))
                             .arg(i)
                             .arg(figure);
            return false;
        }
        values->push_back(time.toDouble());
    }
    return true;
}

QString verdict(const RatioEstimate &change, bool regression)
{
    // The order of the tests matters. Without an interval the later ones have nothing to rest on,
    // and a regression is also slower than before, so it must be recognised ahead of the plain
    // "plus lent".
    if (!change.hasInterval())
        return QStringLiteral("trop peu de remplissages (n < %1)").arg(minimumIntervalSamples);
    if (regression)
        return QStringLiteral("plus lent, au-delà du seuil");
    if (change.surelyBelowOne())
        return QStringLiteral("plus rapide");
    if (change.surelyAboveOne())
        return QStringLiteral("plus lent");
    return QStringLiteral("pas de changement significatif");
}

QString percent(double ratio)
{
    // A ratio of 1.083 gives "+8.3%" and 0.9 gives "-10.0%". Only the plus has to be added, as
    // number() writes the minus itself.
    const double change = (ratio - 1) * 100;
    return (change >= 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 1) + u'%';
}

QString changeText(const RatioEstimate &change)
{
    // With too few samples only the change itself is shown. Otherwise a ratio of 1.1 between 1.05
    // and 1.15 reads "+10.0% [+5.0% ; +15.0%]".
    if (!change.hasInterval())
        return percent(change.ratio);
    return QStringLiteral("%1 [%2 ; %3]")
            .arg(percent(change.ratio), percent(change.low), percent(change.high));
}

// Every way of every widget of a report, keyed "widget/way".
std::vector<std::pair<QString, QJsonObject>> waysOf(const QJsonObject &root)
{
    // A list rather than a map: it keeps the order of the file, which becomes the order of the
    // table's rows, and it keeps repeated keys.
    std::vector<std::pair<QString, QJsonObject>> ways;
    for (const QJsonValue &widgetValue : root.value(QStringLiteral("widgets")).toArray()) {
        const QJsonObject widget = widgetValue.toObject();
        const QString key = widget.value(QStringLiteral("widget")).toString();
        for (const QJsonValue &way : widget.value(QStringLiteral("ways")).toArray()) {
            QJsonObject object = way.toObject();
            // The way leaves its widget here, so it takes the widget's display name along for the
            // table and the list of regressions.
            object.insert(QStringLiteral("widget_name"), widget.value(QStringLiteral("name")));
            ways.emplace_back(key + u'/' + object.value(QStringLiteral("way")).toString(), object);
        }
    }
    return ways;
}

bool sameText(const QString &beforeName, const QJsonObject &old, const QString &afterName,
              const QJsonObject &fresh, QString *error)
{
    auto text = [](const QJsonObject &root) {
        return root.value(QStringLiteral("context"))
                .toObject()
                .value(QStringLiteral("text"))
                .toObject();
    };
    const QString oldDigest = text(old).value(QStringLiteral("sha256")).toString();
    // An absent digest is not a match: two reports that both lack one are refused, since nothing
    // shows that they measured the same text.
    if (!oldDigest.isEmpty() && oldDigest == text(fresh).value(QStringLiteral("sha256")).toString())
        return true;
    *error = QStringLiteral("les deux passages n'ont pas mesuré le même texte (%1 : %2 octets, "
                            "%3 : %4 octets, empreintes différentes)")
                     .arg(beforeName)
                     .arg(text(old).value(QStringLiteral("bytes")).toInteger())
                     .arg(afterName)
                     .arg(text(fresh).value(QStringLiteral("bytes")).toInteger());
    return false;
}

// What of two contexts differs, "label old → new" each; the labels a context does not say go
// into its unknowns instead.
QStringList contextDifferences(const QJsonObject &old, const QJsonObject &fresh,
                               QStringList *unknownBefore, QStringList *unknownAfter)
{
    const auto aspectsOf = [](const QJsonObject &root) {
        return comparableAspects(root.value(QStringLiteral("context")).toObject());
    };
    const std::vector<ContextAspect> before = aspectsOf(old);
    const std::vector<ContextAspect> after = aspectsOf(fresh);
    QStringList differences;
    // Both lists are walked with one index, which relies on comparableAspects giving the same
    // labels in the same order for any context, with a null value for what the context does not
    // record.
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].value.isNull())
            unknownBefore->append(before[i].label);
        if (after[i].value.isNull())
            unknownAfter->append(after[i].label);
        // Only what both sides record can differ. Null is tested, not emptiness, so an empty value
        // still counts as recorded and is compared.
        if (!before[i].value.isNull() && !after[i].value.isNull()
            && before[i].value != after[i].value)
            differences.append(QStringLiteral("%1 %2 → %3")
                                       .arg(before[i].label, escapedText(before[i].value),
                                            escapedText(after[i].value)));
    }
    return differences;
}

// Platform, scale and font change what a refill paints: two runs that differ in one of them
// measured different work, and their change is no regression nor speed-up of the code. A file
// saved before the context recorded them is compared still, with what cannot be checked said.
bool sameContext(const QString &beforeName, const QJsonObject &old, const QString &afterName,
                 const QJsonObject &fresh, const CompareSettings &settings, Comparison *comparison,
                 QString *error)
{
    QStringList unknownBefore;
    QStringList unknownAfter;
    const QStringList differences = contextDifferences(old, fresh, &unknownBefore, &unknownAfter);
    // These warnings are added before the differences are judged, so they appear even when
    // everything that could be checked agrees.
    for (const auto &[name, unknown] :
         {std::pair{beforeName, unknownBefore}, std::pair{afterName, unknownAfter}})
        if (!unknown.isEmpty())
            comparison->warnings.append(QStringLiteral("attention : le contexte ne peut pas être "
                                                       "vérifié sur ce que « %1 » n'enregistre "
                                                       "pas : %2")
                                                .arg(name, unknown.join(QStringLiteral(", "))));
    if (differences.isEmpty())
        return true;
    const QString named = differences.join(QStringLiteral(" ; "));
    // The option turns the refusal into a warning that names the same differences, so the reader
    // of the table still learns of them.
    if (settings.allowDifferentContext) {
        comparison->warnings.append(
                QStringLiteral("attention : passages de contextes différents, comparés quand "
                               "même : %1")
                        .arg(named));
        return true;
    }
    *error = QStringLiteral("les deux passages n'ont pas été mesurés dans le même contexte : %1 ; "
                            "--allow-different-context les compare quand même")
                     .arg(named);
    return false;
}

QString headerOf(bool markdown)
{
    if (markdown)
        return QStringLiteral("| Widget | Voie | Mesure | Avant ms | Après ms | Variation [95 %] | "
                              "Verdict |\n|---|---|---|---:|---:|---:|---|\n");
    // The widths, 24, 32, 14, 11, 11 and 30, must match those in rowOf or the columns no longer
    // line up.
    return QStringLiteral("Widget").leftJustified(24) + QStringLiteral("Voie").leftJustified(32)
            + QStringLiteral("Mesure").leftJustified(14)
            + QStringLiteral("Avant ms").rightJustified(11)
            + QStringLiteral("Après ms").rightJustified(11)
            + QStringLiteral("Variation [95 %]").rightJustified(30) + QStringLiteral("  Verdict\n");
}

// Expects seven cells in the order of the header; the plain form reads them by index.
QString rowOf(bool markdown, const QStringList &cells)
{
    if (markdown) {
        QStringList escaped;
        // A bar inside a name would end the cell and shift the rest of the row. Each cell is
        // copied first because replace() changes the string in place.
        for (const QString &cell : cells)
            escaped.append(QString(cell).replace(u'|', QStringLiteral("\\|")));
        return QStringLiteral("| ") + escaped.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    }
    // Padding does not truncate: a name longer than its column is kept whole and pushes the rest
    // of its row to the right.
    return cells[0].leftJustified(24) + cells[1].leftJustified(32) + cells[2].leftJustified(14)
            + cells[3].rightJustified(11) + cells[4].rightJustified(11)
            + cells[5].rightJustified(30) + QStringLiteral("  ") + cells[6] + u'\n';
}

} // namespace

bool compareRuns(const QString &beforeName, const QByteArray &before, const QString &afterName,
                 const QByteArray &after, const CompareSettings &settings, Comparison *comparison,
                 QString *error)
{
    QJsonObject old;
    QJsonObject fresh;
    if (!readReport(beforeName, before, &old, error)
        || !readReport(afterName, after, &fresh, error))
        return false;
    const QString oldSchema = old.value(QStringLiteral("schema")).toString();
    const QString freshSchema = fresh.value(QStringLiteral("schema")).toString();
    // Equal schemas do not suffice: two reports that share a schema other than jsonSchema are
    // refused too, as their fields might not mean what is read below.
    if (oldSchema != freshSchema || oldSchema != QLatin1String(jsonSchema)) {
        *error = QStringLiteral("schémas différents ou inconnus : « %1 » pour %2, « %3 » pour %4 "
                                "(attendu : %5)")
                         .arg(oldSchema, beforeName, freshSchema, afterName,
                              QString::fromLatin1(jsonSchema));
        return false;
    }
    if (!sameText(beforeName, old, afterName, fresh, error)
        || !sameContext(beforeName, old, afterName, fresh, settings, comparison, error))
        return false;
    const double threshold = settings.threshold;
    const bool markdown = settings.markdown;

    // Filled as the comparison proceeds. After a false return it may hold the heading and some
    // rows, so callers should use it only on success.
    QString &report = comparison->report;
    report = QStringLiteral("Comparaison de %1 (avant) et %2 (après), médianes du temps mur, "
                            "intervalle à 95 %, seuil de ralentissement %3 %\n")
                     .arg(beforeName, afterName, QString::number(threshold * 100, 'f', 1));
    // Markdown needs the blank line to see a table rather than the rest of the paragraph.
    if (markdown)
        report += u'\n';
    report += headerOf(markdown);
    int compared = 0;
    const auto oldWays = waysOf(old);
    // The rows follow the order of the second report. A way found in only one of the two has no
    // partner and gives no row.
    for (const auto &[key, freshWay] : waysOf(fresh)) {
        for (const auto &[oldKey, oldWay] : oldWays) {
            if (oldKey != key)
                continue;
            for (const auto &[figure, label] :
                 {std::pair{figureKey(Figure::Shown), QStringLiteral("affiché")},
                  std::pair{figureKey(Figure::LaidOut), QStringLiteral("mis en page")}}) {
                // a holds the times before, b those after. A malformed sample on either side ends
                // the whole comparison, not just this row.
                std::vector<double> a;
                std::vector<double> b;
                if (!samples(beforeName, key, oldWay, figure, &a, error)
                    || !samples(afterName, key, freshWay, figure, &b, error))
                    return false;
                // b comes first so that the ratio is after over before. Adding the row number
                // gives each row its own seed, yet the same two files give the same intervals
                // every time.
                const RatioEstimate change = medianRatio(b, a, compareSeed + quint64(compared));
                if (!change.isValid())
                    continue;
                ++compared;
                const QString widget
                        = escapedText(freshWay.value(QStringLiteral("widget_name")).toString());
                const QString name = escapedText(freshWay.value(QStringLiteral("name")).toString());
                // The lower bound has to pass the threshold, not just the median. At a threshold
                // of 0.05, a ratio of 1.08 with a lower bound of 1.03 is no regression; with a
                // lower bound of 1.06 it is.
                const bool regression = change.hasInterval() && change.low > 1 + threshold;
                if (regression)
                    comparison->regressions.append(
                            QStringLiteral("%1, %2, %3").arg(widget, name, label));
                report += rowOf(markdown,
                                {widget, name, label, QString::number(median(a), 'f', 1),
                                 QString::number(median(b), 'f', 1), changeText(change),
                                 verdict(change, regression)});
            }
        }
    }
    // Counts the rows written, so this also covers ways that match but whose estimates were all
    // invalid. An empty table would otherwise pass for a run without regressions.
    if (compared == 0) {
        *error = QStringLiteral("aucune voie mesurée dans les deux passages");
        return false;
    }
    // The same list decides the exit status in compareCommand, so the summary appears exactly when
    // the status is regressedStatus.
    if (!comparison->regressions.isEmpty())
        report += QStringLiteral("\nRalentissements au-delà du seuil : %1\n")
                          .arg(comparison->regressions.join(QStringLiteral(" ; ")));
    return true;
}
