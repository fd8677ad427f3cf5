#pragma once

#include "waytable.h"

#include <QString>

#include <vector>

// The ways of the core's table in Qt's strings, with their names for people, in French.

// The program's two ways, then every way, in the order reports give them.
const std::vector<Way> &programWays();
const std::vector<Way> &allWays();

// A short key for files and machines, and a French name for people.
QString wayKey(Way way);
QString wayName(Way way);
// The way of a key; false when no way has it.
bool wayFromKey(const QString &key, Way *way);

// The ways named in a comma-separated list of keys, or "all", in the order of allWays(); false
// with a French line naming the unknown key in error.
bool parseWays(const QString &list, std::vector<Way> *ways, QString *error);

// Whether the way inserts line by line, and so grows slow on large texts, or loads in bulk.
bool isLineByLine(Way way);
// Whether the way is one of the program's own, which its window runs.
bool isProgramWay(Way way);
// Whether the way replaces a selection with each line, which a widget without one cannot do.
bool insertsAtSelection(Way way);
