#include "roundorder.h"

#include <algorithm>
#include <random>
#include <utility>

std::vector<std::vector<int>> pairedRounds(const std::vector<std::vector<int>> &blocks, int rounds,
                                           std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    std::vector<std::vector<int>> orders;
    orders.reserve(size_t(std::max(rounds, 0)));
    std::vector<size_t> shuffled(blocks.size());
    // Which way round each block starts is drawn too, so that no way is always first.
    std::vector<int> phase(blocks.size());
    for (int &first : phase)
        first = int(generator() % 2);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < shuffled.size(); ++i)
            shuffled[i] = i;
        // Fisher-Yates spelt out, so that a seed gives the same orders with any standard library.
        for (size_t i = shuffled.size(); i > 1; --i)
            std::swap(shuffled[i - 1], shuffled[size_t(generator() % i)]);
        std::vector<int> order;
        for (size_t b : shuffled) {
            const std::vector<int> &block = blocks[b];
            if ((round + phase[b]) % 2 == 0)
                order.insert(order.end(), block.begin(), block.end());
            else
                order.insert(order.end(), block.rbegin(), block.rend());
        }
        orders.push_back(std::move(order));
    }
    return orders;
}
