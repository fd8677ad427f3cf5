/*
 * Answers questions about ways from the core's table, turned into Qt strings, and reads a user's
 * list of keys back into ways. The two list functions filter the table once and keep the result,
 * and parseWays checks each key through wayFromKey, then orders its answer by allWays. Only the
 * French names are held here.
 */
#include "way.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// A new way needs a row here too: wayName reads the entry it finds directly.
struct WayName
{
    Way way;
    const char *name; // UTF-8
};

// The ways' names for people, in French; their keys and traits are the core's, which the probes
// share.
constexpr WayName wayNames[] = {
        {Way::Standard, "Assign Standard"},
        {Way::HomeMade, "Assign Maison"},
        {Way::DirectLoad, "Chargement en un appel, direct"},
        {Way::DirectSevenSteps, "7 étapes par ligne, direct"},
        {Way::DirectAppend, "Ajout le plus rapide, direct"},
};

std::vector<Way> waysWhere(bool (*keep)(const WayTraits &))
{
    std::vector<Way> ways;
    for (const WayTraits &traits : wayTable())
        if (keep(traits))
            ways.push_back(traits.way);
    return ways;
}

} // namespace

const std::vector<Way> &programWays()
{
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const std::vector<Way> ways
            = waysWhere([](const WayTraits &traits) { return traits.program; });
    return ways;
}

const std::vector<Way> &allWays()
{
    static const std::vector<Way> ways = waysWhere([](const WayTraits &) { return true; });
    return ways;
}

QString wayKey(Way way)
{
    return QString::fromLatin1(wayTraits(way).key);
}

QString wayName(Way way)
{
    return QString::fromUtf8(
            std::find_if(std::begin(wayNames), std::end(wayNames), [way](const WayName &entry) {
                return entry.way == way;
            })->name);
}

bool isLineByLine(Way way)
{
    return wayTraits(way).lineByLine;
}

bool isProgramWay(Way way)
{
    return wayTraits(way).program;
}

bool insertsAtSelection(Way way)
{
    return wayTraits(way).atSelection;
}

// Writes to way only on success; on false the caller's variable keeps what it had.
bool wayFromKey(const QString &key, Way *way)
{
    const WayTraits *traits = wayOfKey(key.toStdString());
    if (!traits)
        return false;
    *way = traits->way;
    return true;
}

bool parseWays(const QString &list, std::vector<Way> *ways, QString *error)
{
    if (list.trimmed() == QLatin1String("all")) {
        *ways = allWays();
        return true;
    }
    // Gathered apart so that an unknown key leaves the caller's list untouched.
    std::vector<Way> chosen;
    for (const QString &part : list.split(u',')) {
        const QString key = part.trimmed();
        Way way;
        if (!wayFromKey(key, &way)) {
            QStringList keys;
            for (Way known : allWays())
                keys.append(wayKey(known));
            *error = QStringLiteral("--ways : voie inconnue « %1 » (voies : %2, ou all)")
                             .arg(key, keys.join(QStringLiteral(", ")));
            return false;
        }
        chosen.push_back(way);
    }
    // Walking allWays instead of chosen gives table order and drops repeats: with A before B in
    // the table, "B, A, B" yields A, B.
    ways->clear();
    for (Way way : allWays())
        if (std::find(chosen.begin(), chosen.end(), way) != chosen.end())
            ways->push_back(way);
    return true;
}
