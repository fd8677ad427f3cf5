#include "schedule.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

std::vector<std::vector<int>> shuffledRounds(int ways, int rounds, quint64 seed)
{
    std::mt19937_64 generator(seed);
    std::vector<std::vector<int>> orders;
    orders.reserve(size_t(std::max(rounds, 0)));
    for (int round = 0; round < rounds; ++round) {
        std::vector<int> order(size_t(std::max(ways, 0)));
        std::iota(order.begin(), order.end(), 0);
        // Fisher-Yates spelt out, so that a seed gives the same orders with any standard library.
        for (size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[size_t(generator() % i)]);
        orders.push_back(std::move(order));
    }
    return orders;
}

quint64 freshSeed()
{
    std::random_device device;
    // Small enough to retype, large enough that two runs rarely share one.
    return (quint64(device()) << 16 ^ device()) % 1000000000;
}
