/*
 * Decodes an option's raw bytes to text, then reads it as a number within bounds.
 */
#include "optionvalues.h"

#include "numbertext.h"
#include "textcodec.h"

QString optionText(const std::string &bytes)
{
    return decodeAnsiText(bytes);
}

bool readInteger(const std::string &value, qint64 minimum, qint64 maximum, qint64 *result)
{
    // The caller's variable is written only on success, so a refused value leaves what it held.
    const std::optional<qint64> number = readWhole(optionText(value), minimum, maximum);
    if (number)
        *result = *number;
    return number.has_value();
}

bool readFraction(const std::string &value, double minimum, double maximum, double *result)
{
    const std::optional<double> number = readDecimal(optionText(value), minimum, maximum);
    if (number)
        *result = *number;
    return number.has_value();
}
