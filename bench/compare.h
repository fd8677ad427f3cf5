#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How two saved runs are compared.
struct CompareSettings
{
    double threshold = 0.05; // a regression's whole interval lies above 1 + threshold
    bool markdown = false;
    // Two runs of different platforms, scales or fonts are compared, with a warning, instead of
    // refused.
    bool allowDifferentContext = false;
};

struct Comparison
{
    QString report; // for people, or Markdown
    // The ways that are slower with their whole interval beyond the threshold: "widget, way,
    // figure" each.
    QStringList regressions;
    // French lines for stderr: what of the two contexts differs, or could not be checked.
    QStringList warnings;
};

// Compares two saved runs of lenteur-bench (JSON reports, one widget or many) way by way: for
// each way of each widget both ran and each figure, the change of the median wall time with its
// 95 % interval and a verdict; a change whose interval lies wholly above 1 + threshold is a
// regression. Refuses, with one French line in error, a file that is not such a report, two
// schemas that differ, two runs of different texts, two runs of different Qt platforms, screen
// scales or fonts (unless allowed), or two runs with no way in common. A run that does not
// record one of those is compared, with a warning.
bool compareRuns(const QString &beforeName, const QByteArray &before, const QString &afterName,
                 const QByteArray &after, const CompareSettings &settings, Comparison *comparison,
                 QString *error);
