#pragma once

#include <QImage>

struct PersonReport;

// The distribution of what a person met, a line per widget, the floor's among them: for typing,
// the share of keys answered on the screen within each latency; for scrolling, the share of frames
// within each interval. Read from left to right, the line furthest up and left answers soonest.
QImage personChart(const PersonReport &report);
