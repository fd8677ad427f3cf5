#include "reportformat.h"

QString ratioText(const RatioEstimate &estimate)
{
    if (!estimate.isValid())
        return QStringLiteral("—");
    const int decimals = estimate.ratio >= 10 ? 1 : 3;
    if (!estimate.hasInterval())
        return QStringLiteral("%1 (n < %2)")
                .arg(number(estimate.ratio, decimals))
                .arg(minimumIntervalSamples);
    return QStringLiteral("%1 [%2–%3] n=%4")
            .arg(number(estimate.ratio, decimals), number(estimate.low, decimals),
                 number(estimate.high, decimals))
            .arg(estimate.samples);
}
