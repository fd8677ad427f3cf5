/*
 * Holds the ways' traits in one static table, built at the first call, and searches it by
 * enumerator or by key, handing out references and pointers into it that the caller must not free.
 */
#include "waytable.h"

#include <algorithm>

const std::vector<WayTraits> &wayTable()
{
    static const std::vector<WayTraits> table{
            {Way::Standard, "standard", true, true, true},
            {Way::HomeMade, "maison", false, true, false},
            {Way::DirectLoad, "direct-chargement", false, false, false},
            {Way::DirectSevenSteps, "direct-sept-etapes", true, false, true},
            {Way::DirectAppend, "direct-ajout", true, false, false},
    };
    return table;
}

const WayTraits &wayTraits(Way way)
{
    const std::vector<WayTraits> &table = wayTable();
    // Relies on every Way having a row in the table: the search's result is dereferenced with no
    // test for the end.
    return *std::find_if(table.begin(), table.end(),
                         [way](const WayTraits &traits) { return traits.way == way; });
}

const WayTraits *wayOfKey(const std::string &key)
{
    const std::vector<WayTraits> &table = wayTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&key](const WayTraits &traits) { return key == traits.key; });
    return found == table.end() ? nullptr : &*found;
}
