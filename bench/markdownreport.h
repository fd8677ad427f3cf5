#pragma once

#include "matrix.h"

#include <QJsonObject>
#include <QString>

// A run as Markdown tables, ready to paste into a review: the context in one line, each widget's
// ways with their medians and counts, and the ratios with their intervals and pairs.
QString markdownReport(const MatrixReport &run, const QJsonObject &context);
