#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QTextOption>

class QPainter;

// Text as the charts lay it out: measured with the font it is drawn in, wrapped, turned or made
// smaller until it fits, never cut, so that a chart can check that no two texts overlap before it
// draws them.

// A text as a chart draws it: wrapped into lines, and the rectangle of the image they fill,
// measured with the font of that size.
struct ChartText
{
    QString text;
    QStringList lines; // the text, whole, broken where it had to be
    QRectF box;
    int pixelSize = 13;
    bool upward = false; // turned a quarter to the left, read from bottom to top
    Qt::Alignment alignment = Qt::AlignHCenter; // of each line, along the way it reads
    bool bold = false;
};

// No text is made smaller than this to fit: below it, it would not be read.
inline constexpr int smallestTextPixels = 5;

QFont chartFont(int pixelSize, bool bold = false);
// Lines one below the other: never closer than the glyphs are tall, whatever the font's leading.
double lineStep(const QFont &font);

// A text in lines no longer than length, its box at the origin. By default a word longer than
// the length is broken inside, rather than left to overflow.
ChartText wrappedText(const QString &text, const QFont &font, double length, bool upward,
                      Qt::Alignment alignment,
                      QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere);
// The text at the largest size, from most down, whose lines no longer than length take at most
// across, one beside the other.
ChartText fittedText(const QString &text, int most, bool bold, double length, double across,
                     bool upward, Qt::Alignment alignment = Qt::AlignHCenter);

// Draws the text in its box, each line at the alignment it was laid out with.
void drawChartText(QPainter &painter, const ChartText &text);
