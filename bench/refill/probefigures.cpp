/*
 * Checks the numbers read from a probe's JSON and keeps the first reason one is refused. number is
 * the base check, that a value is a finite number in range; ms and count call it with infinite
 * bounds and then apply their own, so that the reason suits a time or a whole number. The refusals
 * go through fail, and nothing clears m_failure: once an object has failed it stays failed, so
 * each independent set of figures needs an object of its own.
 */
#include "probefigures.h"

#include <QJsonValue>

#include <cmath>

namespace {

// Past this a double no longer holds every whole number.
constexpr double wholeLimit = 9007199254740992.0; // 2^53

} // namespace

// 12.0 gives "12" and 0.1234567 gives "0.123457". The bound also keeps the cast within qint64.
QString ProbeFigures::text(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < wholeLimit)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 6);
}

bool ProbeFigures::fail(const QString &why)
{
    if (m_failure.isEmpty())
        m_failure = why;
    // Returned so that a check can end with return fail(...); in ms, which returns a double, the
    // false becomes 0.
    return false;
}

double ProbeFigures::number(const QJsonValue &value, const QString &name, double least, double most)
{
    if (!holds())
        return least;
    // JSON has no infinity: a number past a double's range reads as one, and is refused here.
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        fail(QStringLiteral("« %1 » manquant, ou qui n'est pas un nombre").arg(name));
        return least;
    }
    const double figure = value.toDouble();
    if (figure < least || figure > most) {
        fail(QStringLiteral("« %1 » = %2, hors de %3 à %4")
                     .arg(name, text(figure), text(least), text(most)));
        return least;
    }
    return figure;
}

double ProbeFigures::ms(const QJsonObject &object, const QString &key, double mostMs)
{
    const double figure = number(object.value(key), key, -INFINITY, INFINITY);
    if (!holds())
        return 0;
    if (figure < 0)
        return fail(QStringLiteral("« %1 » = %2 ms, une durée négative").arg(key, text(figure)));
    if (figure > mostMs)
        return fail(QStringLiteral("« %1 » = %2 ms, plus que les %3 ms que la sonde avait")
                            .arg(key, text(figure), text(mostMs)));
    return figure;
}

double ProbeFigures::msOrUnmeasured(const QJsonObject &object, const QString &key, double mostMs)
{
    const QJsonValue value = object.value(key);
    // -1 is taken out before ms sees it, since ms would refuse it as a negative time.
    if (value.isDouble() && value.toDouble() == -1)
        return -1;
    return ms(object, key, mostMs);
}

qint64 ProbeFigures::count(const QJsonObject &object, const QString &key, qint64 least, qint64 most)
{
    const double figure = number(object.value(key), key, -INFINITY, INFINITY);
    if (!holds())
        return least;
    if (figure != std::floor(figure)) {
        fail(QStringLiteral("« %1 » = %2, qui n'est pas un nombre entier").arg(key, text(figure)));
        return least;
    }
    if (figure < double(least) || figure > double(most)) {
        fail(QStringLiteral("« %1 » = %2, hors de %3 à %4")
                     .arg(key, text(figure), QString::number(least), QString::number(most)));
        return least;
    }
    // Cast only after the range check: converting a double that qint64 cannot hold is undefined.
    return qint64(figure);
}

bool ProbeFigures::inOrder(double first, const QString &firstName, double second,
                           const QString &secondName)
{
    if (!holds())
        return false;
    if (first <= second)
        return true;
    return fail(QStringLiteral("« %1 » = %2 dépasse « %3 » = %4, qui le suit")
                        .arg(firstName, text(first), secondName, text(second)));
}
