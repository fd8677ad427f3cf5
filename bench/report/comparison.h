#pragma once

#include "statistics.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// How two saved runs are compared.
struct CompareSettings
{
    double threshold = 0.05; // a regression's whole interval lies above 1 + threshold
    // Two runs of different platforms, scales or fonts are compared, with a warning, instead of
    // refused.
    bool allowDifferentContext = false;
    // A way of the old run that the new one lacks is said, and fails the gate unless allowed.
    bool allowMissingWays = false;
};

// What the change of one figure of one way says.
enum class Verdict { TooFewRefills, Regression, Faster, Slower, NoSignificantChange, Stopped };

// One figure of one way of one widget, in both runs. Names are as the files give them: a reader
// for people escapes them.
struct ComparedFigure
{
    QString widget; // the backend's key
    QString widgetName;
    QString way; // the way's key
    QString wayName;
    QString figure; // "shown" or "laid_out"
    double beforeMedianMs = 0;
    double afterMedianMs = 0;
    // after / before, of the medians of the wall times; a bound where one side has only refills
    // its time limit stopped partway
    RatioEstimate change;
    Verdict verdict = Verdict::NoSignificantChange;
    // What the widget drew on in each run; empty where the run does not say.
    QString beforePlatform;
    QString afterPlatform;

    // Both known and different: the two times are of two different display paths.
    bool platformsDiffer() const;
};

// A way of the old run that the new run does not have.
struct MissingWay
{
    QString widget; // keys and names as the old run gives them
    QString widgetName;
    QString way;
    QString wayName;
};

struct Comparison
{
    QString beforeName;
    QString afterName;
    double threshold = 0.05;
    std::vector<ComparedFigure> figures; // in the new run's order of widgets and ways
    // French lines for stderr: what of the two contexts differs, or could not be checked.
    QStringList warnings;
    // French lines every report writes above its figures, one for each pair of platforms the
    // widgets drew on that differ: those figures do not compare.
    QStringList platformMarks;
    // What of the versions the two runs drew with differs, "GTK 4 (GtkTextView (GTK 4)) 4.8.3 →
    // 4.10.4" each: said, not refused, since a difference of versions is what a comparison of two
    // builds or two systems is made for.
    QStringList versionDifferences;
    std::vector<MissingWay> missingWays; // in the old run's order
    bool allowMissingWays = false;

    bool regressed() const;
    // Whether the gate fails: a regression, or a way the new run lost unless that is allowed.
    bool failed() const;
};

// Compares two saved runs of lenteur-bench (JSON reports, one widget or many) way by way: for
// each way of each widget both ran and each figure, the change of the median wall time with its
// 95 % interval and a verdict; a change whose interval lies wholly above 1 + threshold is a
// regression; widgets that drew on different platforms are marked; the old run's ways the new one
// lacks are listed, and the versions of libraries and of the system that differ. A refill its time limit stopped partway is left out beside whole ones, as the
// run's own report leaves it out. Refuses, with one French line in error, a file that is not such
// a report, a widget or a way a file holds twice, two schemas that differ, two runs of different
// texts, two runs of different clocks (one under callgrind), two runs of different Qt platforms,
// screen scales or fonts (unless allowed), or two runs with no way in common. A run that does not
// record one of those is compared, with a warning. Linear in the files' sizes.
bool compareRuns(const QString &beforeName, const QByteArray &before, const QString &afterName,
                 const QByteArray &after, const CompareSettings &settings, Comparison *comparison,
                 QString *error);

// The figure's name for people: "affiché", "mis en page".
QString figureLabel(const QString &figure);
// The verdict for people, in French.
QString verdictText(Verdict verdict);
// The verdict in files: "regression", "faster"...
QString verdictKey(Verdict verdict);
// "widget, way, figure" of each regression, escaped, for the line that ends a report for people.
QStringList regressionNames(const Comparison &comparison);
// "widget, way" of each way the new run lacks, escaped.
QStringList missingWayNames(const Comparison &comparison);
// "offscreen contre xcb" for a figure whose platforms differ, escaped; empty otherwise.
QString platformPairText(const ComparedFigure &figure);
