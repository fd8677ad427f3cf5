#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct Comparison
{
    QString report; // for people, or Markdown
    // The ways that are slower with their whole interval beyond the threshold: "widget, way,
    // figure" each.
    QStringList regressions;
};

// Compares two saved runs of lenteur-bench (JSON reports, one widget or many) way by way: for
// each way of each widget both ran and each figure, the change of the median wall time with its
// 95 % interval and a verdict; a change whose interval lies wholly above 1 + threshold is a
// regression. Refuses, with one French line in error, a file that is not such a report, two
// schemas that differ, two runs of different texts, or two runs with no way in common.
bool compareRuns(const QString &beforeName, const QByteArray &before, const QString &afterName,
                 const QByteArray &after, double threshold, bool markdown, Comparison *comparison,
                 QString *error);
