#pragma once

#include <QJsonObject>
#include <QString>

// The figures a probe tells, each read against what is possible and what it was asked, by the
// same rules whichever of its lines tells them: a time is a finite number of milliseconds, not
// negative, and no longer than the probe had; a count is a whole number within its range; two
// times come in the order the probe's protocol gives them. The first figure that fails says why,
// in French, and every later check then fails too, so that a reader checks a line's figures and
// looks once at the end.
class ProbeFigures
{
public:
    // The time of key, in ms, at most mostMs; 0 once failed.
    double ms(const QJsonObject &object, const QString &key, double mostMs);
    // The same, where -1 says the probe could not measure it.
    double msOrUnmeasured(const QJsonObject &object, const QString &key, double mostMs);
    // The whole number of key, from least to most; least once failed.
    qint64 count(const QJsonObject &object, const QString &key, qint64 least, qint64 most);
    // A number of the probe's in range, not negative, as a share or a clock's reading.
    double number(const QJsonValue &value, const QString &name, double least, double most);
    // That the time named first comes no later than the one named second.
    bool inOrder(double first, const QString &firstName, double second, const QString &secondName);

    bool holds() const { return m_failure.isEmpty(); }
    // Why a figure failed, after "la sonde donne " or its like; empty while all hold.
    QString failure() const { return m_failure; }
    // A failure of the caller's own, kept as the first as any other.
    bool fail(const QString &why);

    // A figure as the reason quotes it: a whole number in full, others as printed to 6 digits.
    static QString text(double value);

private:
    QString m_failure;
};
