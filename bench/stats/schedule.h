#pragma once

#include <QtGlobal>

#include <vector>

// The order of the cells in each round of an interleaved comparison. The cells come in blocks of
// indices, each block a chain whose neighbours are compared with one another: a block's cells run
// side by side, front to back in one round and back to front in the next (which first is drawn),
// so that each compared pair runs as AB, then BA. The blocks are shuffled anew for each round, so
// that no block always follows the same other one. Every index given appears once per round; the
// same seed gives the same orders.
std::vector<std::vector<int>> pairedRounds(const std::vector<std::vector<int>> &blocks, int rounds,
                                           quint64 seed);

// A seed for a run that was given none.
quint64 freshSeed();
