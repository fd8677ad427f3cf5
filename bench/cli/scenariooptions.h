#pragma once

#include "options.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>

// The options only a scenario reads, taken from the parser's values by their long names.

// The keys --stream-ways takes, in the order the stream runs them.
QStringList streamWayKeys();

// Reads --scenario and its settings into the options, once the parser has refused each option
// given where it does nothing. On a bad value, a value scanned twice, or a setting scanned
// beside the option that sets it, false with one French line naming it in error.
bool readScenario(std::map<std::string, std::string> &values, BenchOptions *options,
                  QString *error);
