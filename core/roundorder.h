#pragma once

#include <cstdint>
#include <vector>

// The order of the cells in each round of an interleaved comparison, in the benchmark's process
// as in a probe's. The cells come in blocks of indices, each block a chain whose neighbours are
// compared with one another: a block's cells run side by side, front to back in one round and
// back to front in the next (which first is drawn), so that each compared pair runs as AB, then
// BA. The blocks are shuffled anew for each round, so that no block always follows the same other
// one. Every index given appears once per round; the same seed gives the same orders, with any
// standard library.
std::vector<std::vector<int>> pairedRounds(const std::vector<std::vector<int>> &blocks, int rounds,
                                           std::uint64_t seed);
