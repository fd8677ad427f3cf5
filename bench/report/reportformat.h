#pragma once

#include "statistics.h"

#include <QString>
#include <QStringList>

// The ways every report writes numbers and ratios, whatever its format.

inline QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// A cell of a text table: right-aligned in width, or left-aligned in -width, always with a space
// between it and its neighbour: a value wider than its column pushes the rest of the row along
// rather than running into the next value ("12354.812454.8").
inline QString textCell(const QString &text, int width)
{
    if (width < 0)
        return text.size() < -width ? text.leftJustified(-width) : text + u' ';
    return text.size() < width ? text.rightJustified(width) : u' ' + text;
}

// An exponent of growth, or a dash where one size gave nothing to fit.
inline QString exponentText(double k)
{
    return hasExponent(k) ? number(k, 2) : QStringLiteral("—");
}

// The share of a text's lines a refill stopped partway took, in whole per cent, never 100 for
// one that did not take them all.
inline QString stoppedShare(qint64 taken, qint64 lines)
{
    const qint64 percent = lines > 0 ? taken * 100 / lines : 0;
    return QString::number(percent);
}

struct RunReport;

// What a report says of a widget that read back another text than it was loaded with; empty for
// one that holds its text.
QString textDifferenceNote(const RunReport &run);
// What a report says of the ways asked that a widget cannot run, and why; empty where it ran them
// all.
QString waysLeftOutNote(const RunReport &run);

// A ratio with its interval and n, or the n below which it has none.
QString ratioText(const RatioEstimate &estimate);

struct Comparison;
struct ComparedFigure;

// The line that opens a comparison for people: the two files, what is compared, the threshold.
QString comparisonTitle(const Comparison &comparison);
// A compared figure's cells for people, names escaped: widget, way, figure, the two medians, the
// change with its interval, the verdict.
QStringList comparedCells(const ComparedFigure &figure);
// The lines that end a comparison for people: the ways that slowed past the threshold, and those
// of the old run the new one lacks; empty where there are none.
QString regressionsText(const Comparison &comparison);
