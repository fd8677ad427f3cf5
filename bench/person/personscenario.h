#pragma once

#include "probe.h"
#include "scenario.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class RunProgress;
struct ControlBackend;

// What a person does in a view, measured to the screen: keys typed, the view scrolled. Every input
// goes through the X server (XTEST) and every answer is the X server's (DAMAGE), beside the end of
// the toolkit's own paint; each widget draws on the one X server of the run, and the floor, a
// bare X client, is measured the same way in every run.

// Besides typing and scrolling: the widget's own find, edits through the clipboard and the keys,
// the window resized and the view's settings changed, and a fresh process started on the file.
enum class PersonScenario { Type, Scroll, Search, Edit, Resize, Start };

QString personScenarioKey(PersonScenario scenario);
std::optional<PersonScenario> personScenarioOfKey(const QString &key);
QStringList personScenarioKeys();

struct PersonSettings
{
    PersonScenario scenario = PersonScenario::Type;
    int rounds = 1;
    // Typing: keys a second, and keys at each of the three places (the start, the middle line's
    // start, the end).
    double typeRate = 15;
    int keysPerPlace = 40;
    // Scrolling: each action's inputs at most, and their rate; all but the line down stop once
    // the end shows. The keys go at a keyboard's repeat rate, a person holding them down; the
    // wheel and the drag faster than a frame, so that the view is never waiting for them and
    // the intervals between its frames are its own.
    int lineSteps = 150;
    double lineRate = 30;
    int pageSteps = 300;
    double pageRate = 30;
    int wheelSteps = 300;
    double wheelRate = 120;
    int dragSteps = 120;
    double dragRate = 120;
    bool floor = true; // the floor's row
    // Search: in each mode, findNext called searchSteps times, a person pressing F3 at
    // searchRate, and findAll searchAlls times, the highlighting cleared before each.
    int searchSteps = 20;
    double searchRate = 10;
    int searchAlls = 3;
    // Edit: pastes of each size in bytes through the clipboard, then single characters at random
    // places (seeded) and at the top, each sent once the previous one's answer came: a person's
    // rate would take minutes a widget, and the slowest widgets answer a key in 40 ms.
    // 250 of each keep the run of every widget of this process within five minutes on two
    // cores; --param edits=1000 asks more (nine minutes on the eight widgets, 1.1 MB).
    std::vector<int> pasteBytes{100 * 1024, 1024 * 1024};
    int randomEdits = 250;
    int topEdits = 250;
    quint32 editSeed = 1;
    // Resize: the width halved and back in resizeSteps steps each way; the wrap toggled off and on
    // wrapToggles times; the font enlarged fontSteps times by one pixel.
    int resizeSteps = 10;
    int wrapToggles = 3;
    int fontSteps = 5;
    // Start: fresh processes of lenteur-start, each round.
    int starts = 5;
    // One parameter scanned, as --param NAME=V1,V2,...: each round runs every value (personAxes).
    ScenarioAxis axis;
};

// The parameters a person's scenario scans, one a run: those of the stream that change the view
// or its text (wrap, highlight, font, line-length), the generated text's size, typing's bursts,
// the edits' count, and GTK's renderer (GSK_RENDERER), read once per process: each of its values
// runs in a lenteur-bench of its own.
QStringList personAxisNames(PersonScenario scenario);

// What one value of the scanned parameter sets; the plain settings where none is scanned.
struct PersonPoint
{
    QString value; // empty where none is scanned
    // Its wrapping, font and highlighting, as a stream sets them, where the axis sets them: else
    // each view keeps its own.
    StreamSettings view;
    bool setsView = false;
    int lineLength = 0; // the text remade in lines of that length; 0: its own
    qint64 sizeBytes = -1; // a generated text of that many bytes; -1: the run's text
    // Keys sent back to back in bursts of this many, a burst every as many keys' time at the
    // typing rate: the same mean rate, as a person types a short word at once and pauses.
    int burst = 1;
    int edits = -1; // single characters typed at random places and at the top; -1: the settings'
    QString renderer; // GSK_RENDERER's value; empty: the environment's own
};

// Applies one value of the axis to the point; false with a French line in error where the axis is
// not one the scenario scans or the value not one it takes.
bool applyPersonAxisValue(PersonScenario scenario, const QString &axis, const QString &value,
                          PersonPoint *point, QString *error);
// Each value of the settings' axis, in its order; one plain point where none is scanned. The
// values were checked with the options.
std::vector<PersonPoint> personAxisPoints(const PersonSettings &settings);

// One action on one widget in one round.
struct PersonResult
{
    QString widget; // its key; the floor's is FloorTarget::key()
    QString platform;
    int round = 0;
    QString axisValue; // of the parameter scanned; empty where none was
    QString action; // "debut", "milieu", "fin"; "ligne", "page", "molette", "glisser", "ctrl-fin"
    // Why the action could not be done on the widget, in French; empty where it was measured.
    QString reason;
    double intervalMs = 0; // between two inputs
    int inputs = 0; // measured inputs sent
    std::vector<double> toPaintMs; // of each input answered by a paint
    std::vector<double> toScreenMs; // of each input answered by a change of the screen
    std::vector<double> toScreenServerMs; // the same on the X server's clock
    int unanswered = 0; // inputs the screen never answered
    int folded = 0; // inputs answered only with a later one's frame
    std::vector<double> frameIntervalsMs;
    double spanMs = -1;
    double endReachedMs = -1;
    int unprompted = 0; // changes of the screen while nothing was sent
    double driverMsPerInput = 0;
    double watchMs = 0;
    // Typing: whether the text read back holds exactly what was typed, and how it differs.
    std::optional<bool> textHeld;
    QString textDifference;
    // Of an action by calls: each call's own time on the widget's thread.
    std::vector<double> callMs;
    // Where the action changes the layout: of each input, to the first paint with the whole text
    // laid out.
    std::vector<double> toLaidOutMs;
    // What the action worked on, in French, for the reports: the word found, the paste's size.
    QString detail;
    int matches = -1; // a find's matches, where it counts them
    // A fresh process's peak and resident memory once it first showed its text (VmHWM, VmRSS).
    std::vector<double> peakKiB;
    std::vector<double> residentKiB;

    bool measured() const { return reason.isEmpty(); }
};

// A widget and its cost, within 10 % of the best, as in every scenario's recommendation.
struct PersonRecommendation
{
    QString widget;
    double cost = 0; // ms: the median latency to the screen, at the axis's first value
    double relative = 1;
    QString costliestSetting; // "size=20000000, ×3.2"; empty where no parameter was scanned
};

struct PersonReport
{
    PersonSettings settings;
    std::vector<PersonResult> results;
    std::vector<std::pair<QString, QString>> leftOut;
    // Probes that failed as they ran, among those left out: a probe named that fails fails the
    // run, as a widget of this process named would.
    int failedProbes = 0;
    std::vector<PersonRecommendation> recommendation;
    QString source;
    qint64 sourceBytes = 0;
};

// Runs the scenario on each widget in turn, round after round, the order reversed every other
// round, each widget in a view of its own made for the round, each probe in a process of its own
// started for the round after them; the floor last. A probe that cannot play is left out, with
// why.
PersonReport runPersonScenario(const std::vector<const ControlBackend *> &backends,
                               const QByteArray &text, const PersonSettings &settings,
                               RunProgress &progress, const std::vector<FoundProbe> &probes = {});
int plannedPersonRuns(int widgets, const PersonSettings &settings);

// The widgets (the floor left out) whose median latency to the screen over the run comes within
// 10 % of the best, judged at the first value of a parameter scanned, as the stream's
// recommendation is, each with the value that cost it most.
std::vector<PersonRecommendation> recommendPerson(const PersonReport &report);
// How the text read back differs from what was expected, in French; empty where it does not.
QString textDifference(const QString &expected, const QString &actual);
