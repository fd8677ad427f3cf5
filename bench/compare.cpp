#include "compare.h"

#include "report.h"
#include "statistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

std::vector<double> samples(const QJsonObject &way, const QString &figure)
{
    std::vector<double> values;
    for (const QJsonValue &refill : way.value(QStringLiteral("refills")).toArray())
        values.push_back(refill.toObject()
                                 .value(figure)
                                 .toObject()
                                 .value(QStringLiteral("wall_ms"))
                                 .toDouble());
    return values;
}

QString verdict(const RatioEstimate &change)
{
    if (change.surelyBelowOne())
        return QStringLiteral("plus rapide");
    if (change.surelyAboveOne())
        return QStringLiteral("plus lent");
    return QStringLiteral("pas de changement significatif");
}

QString percent(double ratio)
{
    const double change = (ratio - 1) * 100;
    return (change >= 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 1) + u'%';
}

} // namespace

bool compareRuns(const QString &beforeName, const QByteArray &before, const QString &afterName,
                 const QByteArray &after, QString *report, QString *error)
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
    auto text = [](const QJsonObject &root) {
        return root.value(QStringLiteral("context"))
                .toObject()
                .value(QStringLiteral("text"))
                .toObject();
    };
    const QString oldDigest = text(old).value(QStringLiteral("sha256")).toString();
    if (oldDigest.isEmpty()
        || oldDigest != text(fresh).value(QStringLiteral("sha256")).toString()) {
        *error = QStringLiteral("les deux passages n'ont pas mesuré le même texte (%1 : %2 octets, "
                                "%3 : %4 octets, empreintes différentes)")
                         .arg(beforeName)
                         .arg(text(old).value(QStringLiteral("bytes")).toInteger())
                         .arg(afterName)
                         .arg(text(fresh).value(QStringLiteral("bytes")).toInteger());
        return false;
    }

    *report = QStringLiteral("Comparaison de %1 (avant) et %2 (après), médianes du temps mur, "
                             "intervalle à 95 %\n")
                      .arg(beforeName, afterName);
    *report += QStringLiteral("Voie").leftJustified(32) + QStringLiteral("Mesure").leftJustified(14)
            + QStringLiteral("Avant ms").rightJustified(11)
            + QStringLiteral("Après ms").rightJustified(11)
            + QStringLiteral("Variation [95 %]").rightJustified(30) + QStringLiteral("  Verdict\n");
    int compared = 0;
    const QJsonArray oldWays = old.value(QStringLiteral("ways")).toArray();
    for (const QJsonValue &freshValue : fresh.value(QStringLiteral("ways")).toArray()) {
        const QJsonObject freshWay = freshValue.toObject();
        const QString key = freshWay.value(QStringLiteral("way")).toString();
        for (const QJsonValue &oldValue : oldWays) {
            const QJsonObject oldWay = oldValue.toObject();
            if (oldWay.value(QStringLiteral("way")).toString() != key)
                continue;
            for (const auto &[figure, label] :
                 {std::pair{figureKey(Figure::Shown), QStringLiteral("affiché")},
                  std::pair{figureKey(Figure::LaidOut), QStringLiteral("mis en page")}}) {
                const std::vector<double> a = samples(oldWay, figure);
                const std::vector<double> b = samples(freshWay, figure);
                const RatioEstimate change = medianRatio(b, a, compareSeed + quint64(compared));
                if (!change.isValid())
                    continue;
                ++compared;
                *report += freshWay.value(QStringLiteral("name")).toString().leftJustified(32)
                        + label.leftJustified(14)
                        + QString::number(median(a), 'f', 1).rightJustified(11)
                        + QString::number(median(b), 'f', 1).rightJustified(11)
                        + QStringLiteral("%1 [%2 ; %3]")
                                  .arg(percent(change.ratio), percent(change.low),
                                       percent(change.high))
                                  .rightJustified(30)
                        + QStringLiteral("  ") + verdict(change) + u'\n';
            }
        }
    }
    if (compared == 0) {
        *error = QStringLiteral("aucune voie mesurée dans les deux passages");
        return false;
    }
    return true;
}
