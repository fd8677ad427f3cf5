#pragma once

#include <QString>

#include <string>

// How the parser reads an option's value: the bytes given on the command line, whatever their
// encoding. Numbers are read as a --param value's are (numbertext).

// The value as people read it, in an error or a report.
QString optionText(const std::string &bytes);
// A whole number from minimum to maximum (1e6 too); false for anything else.
bool readInteger(const std::string &value, qint64 minimum, qint64 maximum, qint64 *result);
// A decimal number, with a point or a comma or an exponent, from minimum to maximum; false for
// anything else.
bool readFraction(const std::string &value, double minimum, double maximum, double *result);
