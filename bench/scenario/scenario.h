#pragma once

#include "openscenario.h"
#include "probestream.h"
#include "statistics.h"
#include "stream.h"

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

class BenchView;
class RunProgress;

// The scenarios an application hits, run on every widget asked for, in rounds: each round runs
// every widget, way and value of the parameter scanned once, in an order that alternates from one
// round to the next, so that ways compare in pairs within a round.

enum class Scenario { Stream, Open };

QString scenarioKey(Scenario scenario);
QStringList scenarioKeys();

// A parameter scanned in one run, as --param NAME=V1,V2,...
struct ScenarioAxis
{
    QString name; // empty: none
    QStringList values;
};

QStringList axisNames();
// Applies one value of the axis to the settings and, for a line length, to the text's lines;
// false with a French line in error when the value is not one the axis takes, naming where it was
// given: givenAs, an option that sets the same setting ("--rate"), or "--param NAME" by default.
bool applyAxisValue(const QString &axis, const QString &value, StreamSettings *settings,
                    int *lineLength, QString *error, const QString &givenAs = QString());
// Whether the scenario's runs change with the axis: a stream with each, a file opened with the
// text's lines and how the view draws them, not with how lines arrive.
bool axisAppliesTo(const QString &axis, Scenario scenario);

// One value of the parameter scanned, with the settings and the line length it gives.
struct AxisPoint
{
    QString value;
    StreamSettings stream;
    int lineLength = 0; // characters a line; 0 for the text's own lines
};

struct ScenarioSettings
{
    Scenario scenario = Scenario::Stream;
    StreamSettings stream;
    std::vector<StreamWay> ways = allStreamWays();
    ScenarioAxis axis;
    // Two: a stream of every way on every widget of this process in under five minutes on two
    // cores; a ratio's interval wants five rounds, which --rounds asks for.
    int rounds = 2;
    bool findRate = false;
};

// Every value of the axis, or a single point of the plain settings where none is scanned; the
// values were checked with the options.
std::vector<AxisPoint> axisPoints(const ScenarioSettings &settings);

// The highest rate a way keeps up with on a widget.
struct SustainedRate
{
    QString widget;
    StreamWay way = StreamWay::AppendBatch;
    double linesPerSecond = 0;
};

// A way on a widget compared with the widget's batch append, in pairs of the same round.
struct StreamRatio
{
    QString widget;
    QString axisValue;
    StreamWay way = StreamWay::AppendLine;
    RatioEstimate handling; // of the median time to handle a batch
};

// A line of the recommendation: what came within 10 % of the best, what it cost, and which value
// of the scanned parameter cost it most.
struct Recommendation
{
    QString widget;
    QString way; // a stream way's key; "chargement" for the open scenario
    double cost = 0; // ms: p95 latency of a stream, time to the whole layout of an open
    double relative = 1; // to the best
    QString costliestSetting; // "follow=on, ×3,2"; empty where no parameter was scanned
};

struct ScenarioReport
{
    ScenarioSettings settings;
    std::vector<StreamResult> streams;
    std::vector<OpenResult> opens;
    std::vector<StreamRatio> ratios;
    std::vector<SustainedRate> rates;
    std::vector<Recommendation> recommendation;
    std::vector<std::pair<QString, QString>> leftOut;
    // Probes that failed as they ran, among those left out: a probe named that fails fails the
    // run, as a widget of this process named would.
    int failedProbes = 0;
    qint64 sourceBytes = 0;
    QString source;
};

// Runs the scenario on each view in turn, round after round; the open scenario makes a fresh view
// of each view's widget for every opening.
// The probes play after the views in each round, the batch's text in one append alone; a probe
// that fails is left out, with why, from then on.
ScenarioReport runScenario(const std::vector<BenchView *> &views, const QByteArray &text,
                           const ScenarioSettings &settings, RunProgress &progress,
                           const std::vector<FoundProbe> &probes = {});
int plannedScenarioRuns(int widgets, const ScenarioSettings &settings);
int plannedProbeRuns(int probes, const ScenarioSettings &settings);

// What the runs' figures recommend: the widgets and ways within 10 % of the best cost.
std::vector<Recommendation> recommend(const ScenarioReport &report);

// The lines of a text, each cut or extended from the text's words to length characters; the
// text's own lines where length is 0.
QStringList linesOfLength(const QStringList &lines, int length);
// The text remade in lines of lineLength characters from its words, as many bytes as it had, CRLF
// between them, as a file of such lines is opened; the text itself where lineLength is 0.
QByteArray textOfLineLength(const QByteArray &text, int lineLength);
// The value of the axis that cost most, and how many times the least: "follow=on, ×3.2"; empty
// where fewer than two values were measured.
QString costliestSetting(const std::map<QString, double> &costByValue, const QString &axis);
