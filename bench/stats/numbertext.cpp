#include "numbertext.h"

#include <QString>

#include <cmath>

namespace {

// The largest whole number a double holds exactly, and so the largest written as a decimal
// that is read as the number written.
constexpr double exactWhole = 9007199254740992.0; // 2^53

} // namespace

std::optional<double> readDecimal(QStringView text, double minimum, double maximum)
{
    bool ok = false;
    const double number = text.trimmed().toString().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

std::optional<qint64> readWhole(QStringView text, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok) {
        const std::optional<double> decimal = readDecimal(text, -exactWhole, exactWhole);
        if (!decimal || std::trunc(*decimal) != *decimal)
            return std::nullopt;
        number = qint64(*decimal);
    }
    if (number < minimum || number > maximum)
        return std::nullopt;
    return number;
}
