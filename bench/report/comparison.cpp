#include "comparison.h"

#include "contextline.h"
#include "controlcatalogue.h"
#include "jsonreport.h"
#include "readback.h"
#include "statistics.h"
#include "stream.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

// The intervals of a comparison do not depend on when it is made.
constexpr quint64 compareSeed = 20261222;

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

// The wall times of a way's timed refills for one figure, and whether they are of refills its
// time limit stopped partway: those are left out beside whole ones, as the run's own report
// leaves them out, and stand alone only where the way has nothing else. False, with the file and
// the key named in error, when one is not a duration or there are more than any run makes.
bool samples(const QString &file, const QString &key, const QJsonObject &way,
             const QString &figure, std::vector<double> *values, bool *stopped, QString *error)
{
    const QJsonArray refills = way.value(QStringLiteral("refills")).toArray();
    if (refills.size() > mostRefills) {
        *error = QStringLiteral("« %1 » : %2 a %3 remplissages, plus qu'aucun passage n'en fait "
                                "(%4 au plus)")
                         .arg(file, escapedText(key))
                         .arg(refills.size())
                         .arg(mostRefills);
        return false;
    }
    values->clear();
    std::vector<double> partial;
    for (qsizetype i = 0; i < refills.size(); ++i) {
        const QJsonObject refill = refills[i].toObject();
        const QJsonValue time = refill.value(figure).toObject().value(QStringLiteral("wall_ms"));
        if (!time.isDouble() || !(time.toDouble() >= 0)) {
            *error = QStringLiteral("« %1 » : %2, remplissage %3, %4.wall_ms n'est pas une durée")
                             .arg(file, escapedText(key))
                             .arg(i)
                             .arg(figure);
            return false;
        }
        const QJsonValue stoppedAt = refill.value(QStringLiteral("stopped_at_line"));
        (stoppedAt.isNull() || stoppedAt.isUndefined() ? *values : partial)
                .push_back(time.toDouble());
    }
    *stopped = values->empty() && !partial.empty();
    if (*stopped)
        values->swap(partial);
    return true;
}

// A ratio that is a bound says only what holds past it: a stopped new refill "at least" that much
// slower is a regression when even that is past the threshold; two stopped sides say nothing.
Verdict verdictOf(const RatioEstimate &change, bool bothStopped, double threshold)
{
    using Bound = RatioEstimate::Bound;
    if (bothStopped)
        return Verdict::Stopped;
    if (!change.hasInterval())
        return change.bound == Bound::Exact ? Verdict::TooFewRefills : Verdict::Stopped;
    const bool atLeast = change.bound != Bound::AtMost;
    const bool atMost = change.bound != Bound::AtLeast;
    if (atLeast && change.low > 1 + threshold)
        return Verdict::Regression;
    if (atMost && change.surelyBelowOne())
        return Verdict::Faster;
    if (atLeast && change.surelyAboveOne())
        return Verdict::Slower;
    return change.bound == Bound::Exact ? Verdict::NoSignificantChange : Verdict::Stopped;
}

// A way by the key it has now: a file saved before a way took another key names it by the old one.
QString currentWayKey(const QString &key)
{
    const std::optional<StreamWay> way = streamWayOfKey(key);
    return way ? streamWayKey(*way) : key;
}

// What a widget drew on, as its run says. A run saved before each widget said it drew its Qt 6
// widgets on the platform its context names; of another toolkit's it cannot tell.
QString platformOf(const QJsonObject &widget, const QJsonObject &root)
{
    const QJsonValue own = widget.value(QStringLiteral("platform"));
    if (own.isString() || widget.contains(QStringLiteral("platform")))
        return own.toString();
    if (widgetToolkit(widget.value(QStringLiteral("widget")).toString()) != QLatin1String("Qt 6"))
        return QString();
    return root.value(QStringLiteral("context"))
            .toObject()
            .value(QStringLiteral("qt"))
            .toObject()
            .value(QStringLiteral("platform"))
            .toString();
}

// One way of one widget of a report, keyed "widget/way".
struct SavedWay
{
    QString key;
    QJsonObject way; // with the widget's key, name and platform added
};

// Every way of every widget of a report, in its order; false, naming the file and the key, for a
// widget or a way of one widget that the file holds twice: no run writes one twice, and which of
// the two to compare could only be guessed.
bool waysOf(const QString &file, const QJsonObject &root, std::vector<SavedWay> *ways,
            QString *error)
{
    QSet<QString> widgets;
    QSet<QString> keys;
    for (const QJsonValue &widgetValue : root.value(QStringLiteral("widgets")).toArray()) {
        const QJsonObject widget = widgetValue.toObject();
        const QString widgetKey = widget.value(QStringLiteral("widget")).toString();
        if (widgets.contains(widgetKey)) {
            *error = QStringLiteral("« %1 » : le widget %2 y figure deux fois, ce qu'aucun "
                                    "passage n'écrit")
                             .arg(file, escapedText(widgetKey));
            return false;
        }
        widgets.insert(widgetKey);
        const QString platform = platformOf(widget, root);
        for (const QJsonValue &way : widget.value(QStringLiteral("ways")).toArray()) {
            QJsonObject object = way.toObject();
            object.insert(QStringLiteral("way"),
                          currentWayKey(object.value(QStringLiteral("way")).toString()));
            object.insert(QStringLiteral("widget_key"), widgetKey);
            object.insert(QStringLiteral("widget_name"), widget.value(QStringLiteral("name")));
            object.insert(QStringLiteral("widget_platform"), platform);
            const QString key = widgetKey + u'/' + object.value(QStringLiteral("way")).toString();
            if (keys.contains(key)) {
                *error = QStringLiteral("« %1 » : la voie %2 y figure deux fois, ce qu'aucun "
                                        "passage n'écrit")
                                 .arg(file, escapedText(key));
                return false;
            }
            keys.insert(key);
            ways->push_back({key, object});
        }
    }
    return true;
}

// Under callgrind a refill's wall time is callgrind's, tens of times the same refill's own: two
// runs of which one counted instructions timed different things, whatever else they share.
bool sameClock(const QString &beforeName, const QJsonObject &old, const QString &afterName,
               const QJsonObject &fresh, QString *error)
{
    const auto clock = [](const QJsonObject &root) {
        return root.contains(QStringLiteral("counts"))
                ? QStringLiteral("mur sous callgrind (--counts)")
                : QStringLiteral("mur");
    };
    if (clock(old) == clock(fresh))
        return true;
    *error = QStringLiteral("les deux passages n'ont pas été mesurés sur la même horloge (%1 : "
                            "%2, %3 : %4) : leurs temps ne se comparent pas")
                     .arg(beforeName, clock(old), afterName, clock(fresh));
    return false;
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
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].value.isNull())
            unknownBefore->append(before[i].label);
        if (after[i].value.isNull())
            unknownAfter->append(after[i].label);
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

// One line for each pair of platforms that differ, naming its widgets unless it holds them all;
// with no widget that says, the runs' own platforms, when they differ.
QStringList platformMarksOf(const std::vector<ComparedFigure> &figures, const QJsonObject &old,
                            const QJsonObject &fresh)
{
    // Sets beside the lists, so that a file of many widgets is marked in linear time.
    QStringList widgets;
    QSet<QString> widgetSet;
    QStringList pairs;
    QHash<QString, qsizetype> pairIndex;
    std::vector<QStringList> pairWidgets;
    std::vector<QSet<QString>> pairWidgetSets;
    for (const ComparedFigure &figure : figures) {
        if (!widgetSet.contains(figure.widgetName)) {
            widgetSet.insert(figure.widgetName);
            widgets.append(figure.widgetName);
        }
        if (!figure.platformsDiffer())
            continue;
        const QString pair = platformPairText(figure);
        const auto found = pairIndex.constFind(pair);
        const qsizetype index = found != pairIndex.constEnd() ? *found : pairs.size();
        if (index == pairs.size()) {
            pairIndex.insert(pair, index);
            pairs.append(pair);
            pairWidgets.emplace_back();
            pairWidgetSets.emplace_back();
        }
        if (!pairWidgetSets[size_t(index)].contains(figure.widgetName)) {
            pairWidgetSets[size_t(index)].insert(figure.widgetName);
            pairWidgets[size_t(index)].append(figure.widgetName);
        }
    }
    const auto platform = [](const QJsonObject &root) {
        return comparableAspects(root.value(QStringLiteral("context")).toObject()).front().value;
    };
    if (pairs.isEmpty() && !platform(old).isEmpty() && !platform(fresh).isEmpty()
        && platform(old) != platform(fresh)) {
        pairs.append(QStringLiteral("%1 contre %2")
                             .arg(escapedText(platform(old)), escapedText(platform(fresh))));
        pairWidgets.push_back(widgets);
    }
    QStringList marks;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QStringList &names = pairWidgets[size_t(i)];
        const QString whose = names.size() == widgets.size()
                ? QString()
                : QStringLiteral(" pour %1").arg(escapedText(names.join(QStringLiteral(", "))));
        marks.append(QStringLiteral("Attention : plateformes différentes%1 (%2) : les chiffres ne "
                                    "se comparent pas")
                             .arg(whose, pairs[i]));
    }
    return marks;
}

} // namespace

bool ComparedFigure::platformsDiffer() const
{
    return !beforePlatform.isEmpty() && !afterPlatform.isEmpty() && beforePlatform != afterPlatform;
}

QString platformPairText(const ComparedFigure &figure)
{
    return figure.platformsDiffer() ? QStringLiteral("%1 contre %2")
                                              .arg(escapedText(figure.beforePlatform),
                                                   escapedText(figure.afterPlatform))
                                    : QString();
}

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
    if (oldSchema != freshSchema || oldSchema != QLatin1String(jsonSchema)) {
        *error = QStringLiteral("schémas différents ou inconnus : « %1 » pour %2, « %3 » pour %4 "
                                "(attendu : %5)")
                         .arg(oldSchema, beforeName, freshSchema, afterName,
                              QString::fromLatin1(jsonSchema));
        return false;
    }
    std::vector<SavedWay> oldWays;
    std::vector<SavedWay> freshWays;
    if (!sameText(beforeName, old, afterName, fresh, error)
        || !sameClock(beforeName, old, afterName, fresh, error)
        || !waysOf(beforeName, old, &oldWays, error) || !waysOf(afterName, fresh, &freshWays, error)
        || !sameContext(beforeName, old, afterName, fresh, settings, comparison, error))
        return false;
    comparison->beforeName = beforeName;
    comparison->afterName = afterName;
    comparison->threshold = settings.threshold;
    comparison->allowMissingWays = settings.allowMissingWays;
    QHash<QString, size_t> oldIndex;
    oldIndex.reserve(qsizetype(oldWays.size()));
    for (size_t i = 0; i < oldWays.size(); ++i)
        oldIndex.insert(oldWays[i].key, i);
    std::vector<bool> inFresh(oldWays.size(), false);
    for (const auto &[key, freshWay] : freshWays) {
        const auto found = oldIndex.constFind(key);
        if (found == oldIndex.constEnd())
            continue;
        inFresh[*found] = true;
        const QJsonObject &oldWay = oldWays[*found].way;
        for (Figure figure : {Figure::Shown, Figure::LaidOut}) {
            const QString figureName = figureKey(figure);
            std::vector<double> a;
            std::vector<double> b;
            bool aStopped = false;
            bool bStopped = false;
            if (!samples(beforeName, key, oldWay, figureName, &a, &aStopped, error)
                || !samples(afterName, key, freshWay, figureName, &b, &bStopped, error))
                return false;
            const quint64 seed = compareSeed + quint64(comparison->figures.size());
            RatioEstimate change = medianRatio(b, a, seed);
            if (!change.isValid())
                continue;
            // A stopped refill would have taken longer whole.
            if (bStopped != aStopped)
                change.bound = bStopped ? RatioEstimate::Bound::AtLeast
                                        : RatioEstimate::Bound::AtMost;
            comparison->figures.push_back(
                    {freshWay.value(QStringLiteral("widget_key")).toString(),
                     freshWay.value(QStringLiteral("widget_name")).toString(),
                     freshWay.value(QStringLiteral("way")).toString(),
                     freshWay.value(QStringLiteral("name")).toString(), figureName, median(a),
                     median(b), change,
                     verdictOf(change, aStopped && bStopped, settings.threshold),
                     oldWay.value(QStringLiteral("widget_platform")).toString(),
                     freshWay.value(QStringLiteral("widget_platform")).toString()});
        }
    }
    if (comparison->figures.empty()) {
        *error = QStringLiteral("aucune voie mesurée dans les deux passages");
        return false;
    }
    for (size_t i = 0; i < oldWays.size(); ++i) {
        if (inFresh[i])
            continue;
        const QJsonObject &way = oldWays[i].way;
        comparison->missingWays.push_back({way.value(QStringLiteral("widget_key")).toString(),
                                           way.value(QStringLiteral("widget_name")).toString(),
                                           way.value(QStringLiteral("way")).toString(),
                                           way.value(QStringLiteral("name")).toString()});
    }
    if (!comparison->missingWays.empty())
        comparison->warnings.append(
                QStringLiteral("attention : %1 voie(s) de « %2 » absente(s) de « %3 » : %4%5")
                        .arg(comparison->missingWays.size())
                        .arg(beforeName, afterName,
                             missingWayNames(*comparison).join(QStringLiteral(" ; ")),
                             settings.allowMissingWays
                                     ? QStringLiteral(" (--allow-missing-ways : la comparaison "
                                                      "n'échoue pas pour elles)")
                                     : QStringLiteral(" ; la comparaison échoue, "
                                                      "--allow-missing-ways l'accepte")));
    comparison->platformMarks = platformMarksOf(comparison->figures, old, fresh);
    comparison->versionDifferences
            = versionDifferences(old.value(QStringLiteral("context")).toObject(),
                                 fresh.value(QStringLiteral("context")).toObject());
    if (!comparison->versionDifferences.isEmpty())
        comparison->warnings.append(
                QStringLiteral("attention : versions différentes, comparées quand même : %1")
                        .arg(comparison->versionDifferences.join(QStringLiteral(" ; "))));
    return true;
}

bool Comparison::regressed() const
{
    return std::any_of(figures.begin(), figures.end(), [](const ComparedFigure &figure) {
        return figure.verdict == Verdict::Regression;
    });
}

bool Comparison::failed() const
{
    return regressed() || (!missingWays.empty() && !allowMissingWays);
}

QString figureLabel(const QString &figure)
{
    return figure == figureKey(Figure::Shown) ? QStringLiteral("affiché")
                                              : QStringLiteral("mis en page");
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::TooFewRefills:
        return QStringLiteral("trop peu de remplissages (n < %1)").arg(minimumIntervalSamples);
    case Verdict::Regression:
        return QStringLiteral("plus lent, au-delà du seuil");
    case Verdict::Faster:
        return QStringLiteral("plus rapide");
    case Verdict::Slower:
        return QStringLiteral("plus lent");
    case Verdict::Stopped:
        return QStringLiteral("arrêté par la limite de temps, sans verdict");
    case Verdict::NoSignificantChange:
        break;
    }
    return QStringLiteral("pas de changement significatif");
}

QString verdictKey(Verdict verdict)
{
    switch (verdict) {
    case Verdict::TooFewRefills:
        return QStringLiteral("too_few_refills");
    case Verdict::Regression:
        return QStringLiteral("regression");
    case Verdict::Faster:
        return QStringLiteral("faster");
    case Verdict::Slower:
        return QStringLiteral("slower");
    case Verdict::Stopped:
        return QStringLiteral("stopped");
    case Verdict::NoSignificantChange:
        break;
    }
    return QStringLiteral("no_significant_change");
}

QStringList regressionNames(const Comparison &comparison)
{
    QStringList names;
    for (const ComparedFigure &figure : comparison.figures)
        if (figure.verdict == Verdict::Regression)
            names.append(QStringLiteral("%1, %2, %3")
                                 .arg(escapedText(figure.widgetName), escapedText(figure.wayName),
                                      figureLabel(figure.figure)));
    return names;
}

QStringList missingWayNames(const Comparison &comparison)
{
    QStringList names;
    for (const MissingWay &way : comparison.missingWays)
        names.append(QStringLiteral("%1, %2").arg(escapedText(way.widgetName),
                                                  escapedText(way.wayName)));
    return names;
}
