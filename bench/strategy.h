#pragma once

#include "refill.h"

#include <QString>

#include <vector>

// A way of refilling the view that the benchmark times: the program's two ways, and baselines
// written directly against the same widget's own API, on the same text.
enum class Strategy {
    Standard, // the program's line-by-line way, through the control's requests
    HomeMade, // the program's one stream load
    DirectLoad, // the widget's own one-call load of the whole text
    DirectSevenSteps, // the standard way's seven steps per line, against the widget with no layer
    DirectAppend, // each line appended the fastest way the widget offers
};

const std::vector<Strategy> &programStrategies();
const std::vector<Strategy> &allStrategies();

// A short key for files and machines, and a French name for people.
QString strategyKey(Strategy strategy);
QString strategyName(Strategy strategy);
// The strategy of a key; false when no strategy has it.
bool strategyFromKey(const QString &key, Strategy *strategy);

// The ways named in a comma-separated list of keys, or "all", in the order of allStrategies();
// false with a French line naming the unknown key in error.
bool parseWays(const QString &list, std::vector<Strategy> *ways, QString *error);

// Whether the strategy inserts line by line, and so grows slow on large texts.
bool isLineByLine(Strategy strategy);
