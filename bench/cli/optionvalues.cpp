#include "optionvalues.h"

#include "textcodec.h"

QString optionText(const std::string &bytes)
{
    return decodeAnsiText(bytes);
}

bool readInteger(const std::string &value, qint64 minimum, qint64 maximum, qint64 *result)
{
    bool ok = false;
    const qint64 number = optionText(value).toLongLong(&ok);
    if (!ok || number < minimum || number > maximum)
        return false;
    *result = number;
    return true;
}

bool readFraction(const std::string &value, double minimum, double maximum, double *result)
{
    bool ok = false;
    const double number = optionText(value).replace(u',', u'.').toDouble(&ok);
    if (!ok || !(number >= minimum && number <= maximum))
        return false;
    *result = number;
    return true;
}
