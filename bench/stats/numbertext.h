#pragma once

#include <QStringView>

#include <optional>

// A number as a person writes it on the command line, read one way wherever it is given, as an
// option's value or as one of the values a parameter scans, so that what one place takes the
// other takes too: digits, a decimal point or comma, an exponent (1e6), spaces around them. The
// bounds are checked with the reading, a value beyond them refused as one that is no number.

// A decimal from minimum to maximum; nothing for anything else, infinities and NaN among them.
std::optional<double> readDecimal(QStringView text, double minimum, double maximum);

// A whole number from minimum to maximum, in digits or as a decimal that is whole (1e6, 20.0);
// nothing for anything else.
std::optional<qint64> readWhole(QStringView text, qint64 minimum, qint64 maximum);
