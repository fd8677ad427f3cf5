/*
 * Maps the ways of refilling to their keys and French names, and parses the list of ways given to
 * --ways. allStrategies() is the pivot: the lookup by key, the keys listed in the error and the
 * parsed result all walk it, so a strategy absent from it cannot be chosen, and its order is the
 * order of the result.
 */
#include "strategy.h"

#include <QStringList>

#include <algorithm>

const std::vector<Strategy> &programStrategies()
{
    static const std::vector<Strategy> strategies = {Strategy::Standard, Strategy::HomeMade};
    return strategies;
}

const std::vector<Strategy> &allStrategies()
{
    static const std::vector<Strategy> strategies
            = {Strategy::Standard, Strategy::HomeMade, Strategy::DirectLoad,
               Strategy::DirectSevenSteps, Strategy::DirectAppend};
    return strategies;
}

QString strategyKey(Strategy strategy)
{
    switch (strategy) {
    case Strategy::Standard:
        return QStringLiteral("standard");
    case Strategy::HomeMade:
        return QStringLiteral("maison");
    case Strategy::DirectLoad:
        return QStringLiteral("direct-chargement");
    case Strategy::DirectSevenSteps:
        return QStringLiteral("direct-sept-etapes");
    case Strategy::DirectAppend:
        return QStringLiteral("direct-ajout");
    }
    // Reached only by a value outside the enumeration, as every enumerator returns above.
    return QString();
}

QString strategyName(Strategy strategy)
{
    switch (strategy) {
    case Strategy::Standard:
        return QStringLiteral("Assign Standard");
    case Strategy::HomeMade:
        return QStringLiteral("Assign Maison");
    case Strategy::DirectLoad:
        return QStringLiteral("Chargement en un appel, direct");
    case Strategy::DirectSevenSteps:
        return QStringLiteral("7 étapes par ligne, direct");
    case Strategy::DirectAppend:
        return QStringLiteral("Ajout le plus rapide, direct");
    }
    return QString();
}

bool isLineByLine(Strategy strategy)
{
    return strategy == Strategy::Standard || strategy == Strategy::DirectSevenSteps
            || strategy == Strategy::DirectAppend;
}

bool strategyFromKey(const QString &key, Strategy *strategy)
{
    // The key must match exactly, case included; without a match *strategy keeps its value.
    for (Strategy candidate : allStrategies()) {
        if (strategyKey(candidate) == key) {
            *strategy = candidate;
            return true;
        }
    }
    return false;
}

bool parseWays(const QString &list, std::vector<Strategy> *ways, QString *error)
{
    // Only the whole list may be "all": in "standard,all" it is looked up as a key and refused.
    if (list.trimmed() == QLatin1String("all")) {
        *ways = allStrategies();
        return true;
    }
    // Gathered apart, so that an unknown key leaves *ways as it was.
    std::vector<Strategy> chosen;
    for (const QString &part : list.split(u',')) {
        const QString key = part.trimmed();
        Strategy strategy;
        if (!strategyFromKey(key, &strategy)) {
            QStringList keys;
            for (Strategy known : allStrategies())
                keys.append(strategyKey(known));
            *error = QStringLiteral("--ways : voie inconnue « %1 » (voies : %2, ou all)")
                             .arg(key, keys.join(QStringLiteral(", ")));
            return false;
        }
        chosen.push_back(strategy);
    }
    // Walking the full list sets the order and drops duplicates: "direct-ajout,standard,standard"
    // yields Standard, then DirectAppend.
    ways->clear();
    for (Strategy strategy : allStrategies())
        if (std::find(chosen.begin(), chosen.end(), strategy) != chosen.end())
            ways->push_back(strategy);
    return true;
}
