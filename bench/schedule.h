#pragma once

#include <QtGlobal>

#include <vector>

// The order of the ways in each round of an interleaved comparison: every way once per round,
// in an order shuffled anew for each round, so that no way always follows the same other one.
// The same seed gives the same orders.
std::vector<std::vector<int>> shuffledRounds(int ways, int rounds, quint64 seed);

// A seed for a run that was given none.
quint64 freshSeed();
