#pragma once

#include "roundorder.h"

#include <QtGlobal>

// The benchmark's rounds are ordered by the core's pairedRounds, which its probes order theirs by
// too.

// A seed for a run that was given none.
quint64 freshSeed();
