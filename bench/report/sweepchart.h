#pragma once

#include "sweep.h"

#include <QImage>
#include <QSize>

// The sweep on log-log axes: one line per way, time of one refill against the text's size,
// labelled in French, with a legend giving each line's fitted exponent.
QImage sweepChart(const SweepReport &sweep, const QSize &size = QSize(1000, 640));
