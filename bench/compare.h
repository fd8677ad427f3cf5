#pragma once

#include <QByteArray>
#include <QString>

// Compares two saved runs of lenteur-bench (JSON reports) way by way: for each way both ran and
// each figure, the change of the median wall time with its 95 % interval and a verdict. Refuses,
// with one French line in error, a file that is not such a report, two schemas that differ, or
// two runs of different texts.
bool compareRuns(const QString &beforeName, const QByteArray &before, const QString &afterName,
                 const QByteArray &after, QString *report, QString *error);
