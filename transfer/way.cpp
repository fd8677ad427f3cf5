/*
 * Answers questions about the refill ways from one constant table: lookups by value go through
 * info(), lookups by key through wayFromKey(). The lists of ways are filtered from the same rows,
 * and parseWays() builds on both to turn a typed list into ways in table order.
 */
#include "way.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// Each Way needs a row, because info() dereferences its search result without comparing it to the
// end.
struct WayInfo
{
    Way way;
    const char *key;
    const char *name; // UTF-8
    bool lineByLine;
    bool program;
    bool atSelection;
};

// Every way, in the order of allWays().
constexpr WayInfo wayTable[] = {
        {Way::Standard, "standard", "Assign Standard", true, true, true},
        {Way::HomeMade, "maison", "Assign Maison", false, true, false},
        {Way::DirectLoad, "direct-chargement", "Chargement en un appel, direct", false, false,
         false},
        {Way::DirectSevenSteps, "direct-sept-etapes", "7 étapes par ligne, direct", true, false,
         true},
        {Way::DirectAppend, "direct-ajout", "Ajout le plus rapide, direct", true, false, false},
};

const WayInfo &info(Way way)
{
    return *std::find_if(std::begin(wayTable), std::end(wayTable),
                         [way](const WayInfo &entry) { return entry.way == way; });
}

std::vector<Way> waysWhere(bool (*keep)(const WayInfo &))
{
    std::vector<Way> ways;
    for (const WayInfo &entry : wayTable)
        if (keep(entry))
            ways.push_back(entry.way);
    return ways;
}

} // namespace

const std::vector<Way> &programWays()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<Way> ways = waysWhere([](const WayInfo &e) { return e.program; });
    return ways;
}

const std::vector<Way> &allWays()
{
    static const std::vector<Way> ways = waysWhere([](const WayInfo &) { return true; });
    return ways;
}

QString wayKey(Way way)
{
    return QString::fromLatin1(info(way).key);
}

QString wayName(Way way)
{
    return QString::fromUtf8(info(way).name);
}

bool isLineByLine(Way way)
{
    return info(way).lineByLine;
}

bool isProgramWay(Way way)
{
    return info(way).program;
}

bool insertsAtSelection(Way way)
{
    return info(way).atSelection;
}

bool wayFromKey(const QString &key, Way *way)
{
    for (const WayInfo &entry : wayTable) {
        if (key == QLatin1String(entry.key)) {
            *way = entry.way;
            return true;
        }
    }
    return false;
}

bool parseWays(const QString &list, std::vector<Way> *ways, QString *error)
{
    // Recognised only as the whole list: in "standard,all" the second part is looked up as a key
    // and refused.
    if (list.trimmed() == QLatin1String("all")) {
        *ways = allWays();
        return true;
    }
    // Collected apart so that an unknown key leaves *ways untouched.
    std::vector<Way> chosen;
    // An empty list still splits into one empty part, which matches no key and is refused; a
    // trailing comma fails the same way.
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
    ways->clear();
    // Walking the table order also drops repeats: "maison,standard,maison" gives Standard, then
    // HomeMade.
    for (Way way : allWays())
        if (std::find(chosen.begin(), chosen.end(), way) != chosen.end())
            ways->push_back(way);
    return true;
}
