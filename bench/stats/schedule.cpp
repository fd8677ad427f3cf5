#include "schedule.h"

#include <random>

quint64 freshSeed()
{
    std::random_device device;
    // Small enough to retype, large enough that two runs rarely share one.
    return (quint64(device()) << 16 ^ device()) % 1000000000;
}
