#pragma once

#include "benchview.h"
#include "statistics.h"
#include "way.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class RunProgress;
class TStringList;

// Which of a refill's two times: until shown, or until the whole text is laid out.
enum class Figure { Shown, LaidOut };
// Which clock: wall time, this thread's CPU time, or the instructions callgrind counted.
enum class Measure { Wall, Cpu, Instructions };

double pick(const RefillTime &time, Figure figure, Measure measure);

struct RoundTime
{
    int round = 0;
    RefillTime time;
};

// Everything measured of one way.
struct WayResult
{
    Way way = Way::Standard;
    // The program's ways only: the refills of a run as the window's button makes it, back to
    // back, with no warm-up and no layout forced, and the result line the window would show.
    std::vector<Elapsed> button;
    std::string resultLine;
    // The refills of the interleaved comparison: the warm-up ones, reported apart, then the
    // timed ones.
    std::vector<RoundTime> warmup;
    std::vector<RoundTime> refills;
    // A refill that took longer than its cell's limit ended the way's refills: that one, warm-up
    // or not, is the way's only timed refill.
    bool stoppedAsSlow = false;
    // The limit stopped its last refill partway after whole ones: that one was left out, as its
    // times, of part of the text, would pass for a whole refill's beside them.
    bool stoppedRefillLeftOut = false;

    // The lines its one timed refill took, where the limit stopped it partway; -1 otherwise.
    qsizetype stoppedAtLine() const;
    // The refill that ends the way, past the slow limit: the way's only timed one if it is its
    // first, or if it took the whole text; left out otherwise.
    void addLastRefill(const RoundTime &refill);

    std::vector<double> values(Figure figure, Measure measure) const;
    // Whether callgrind counted every timed refill's instructions.
    bool counted() const;
    TimingSummary summary(Figure figure, Measure measure) const;
    TimingSummary buttonSummary() const; // wall time
};

struct RatioResult
{
    Way numerator;
    Way denominator;
    Figure figure;
    Measure measure;
    RatioEstimate estimate;
};

struct BenchSettings
{
    std::vector<Way> ways = programWays();
    int repeats = 10; // timed refills of a line-by-line way, and of a run as its button makes it
    int bulkRepeats = 20; // timed refills of a bulk way: tens of milliseconds each, not seconds
    int warmup = 1;
    quint64 seed = 0;
    // > 0: rounds are added until every reported ratio's interval is at most this wide on either
    // side of it, relatively, or until maxSeconds have passed since the comparison began.
    double precision = 0;
    double maxSeconds = 600;
    // Under callgrind (--counts), the clocks measure callgrind: the program's ways do not run as
    // their buttons run them, and the serialisation rate and the harness cost are not taken.
    bool counting = false;
    // A widget that read back another text than it was loaded with keeps its ratios.
    bool keepMismatched = false;
    // A refill longer than this until shown is its way's last, in a matrix or a sweep.
    double slowSeconds = 10;
    // A matrix so large that it repeats its bulk ways and stops its slow ways sooner than a small
    // one, by default: the report says so.
    bool largeMatrixDefaults = false;

    // The timed refills the comparison plans for a way, before any added for the precision.
    int repeatsOf(Way way) const
    {
        return isLineByLine(way) ? repeats : bulkRepeats;
    }
    // The slow limit in milliseconds, as long again as callgrind slows a refill under it.
    double slowRefillMs() const;
};

// With a half-width, rounds are added after the planned ones, each for the cells of the reported
// ratios whose 95 % interval is still missing or wider than that, relative to the ratio, on the
// wall clock, shown or laid out; none starts after maxSeconds since the comparison began.
struct PrecisionGoal
{
    double halfWidth = 0; // 0: the planned rounds only
    double maxSeconds = 0;
};
inline constexpr int mostAddedRounds = 1000;

struct PrecisionReached
{
    double target = 0; // 0: no precision was asked
    double widest = 0; // the widest relative half-width at the end; -1: some ratio had none
    int roundsAdded = 0;
    bool outOfTime = false;
};

// Everything one run measures, side by side on one widget and one text.
struct RunReport
{
    QString widget; // the key of the widget's backend
    QString appendName; // what the widget's fastest append is
    // What the widget drew on: Qt's platform for a Qt widget, x11 for another toolkit on the X
    // server; empty when the run did not say.
    QString platform;
    QString source;
    qint64 sourceBytes = 0;
    Elapsed load; // of the source, as the load command loads it
    int lines = 0;
    qint64 textBytes = 0;
    QString textDigest;
    // How the widget's lines after the load differ from the text loaded, in French; empty when
    // they are the same. Such a widget's ratios are left out unless settings.keepMismatched.
    QString textDifference;
    BenchSettings settings;
    std::vector<WayResult> ways; // in the order of allWays()
    // The ways asked that the widget cannot run, each with why, in French: a terminal has no
    // selection to insert at.
    std::vector<std::pair<Way, QString>> waysLeftOut;
    std::vector<std::vector<Way>> order; // of each round of the comparison, warm-up first
    std::vector<RatioResult> ratios;
    double serialisationBytesPerSecond = 0;
    qint64 memoryAfterLoad = -1;
    qint64 peakMemory = -1; // while the ways ran as their buttons run them
    bool peakSinceLoad = false;
    double harnessPercent = 0;
    PrecisionReached precision;

    const WayResult *resultOf(Way way) const;
    // An invalid estimate when either way did not run.
    RatioEstimate ratio(Way numerator, Way denominator, Figure figure,
                        Measure measure) const;
    // Of the median shown refill, wall time; 0 when the way did not run. Megabytes are 10^6
    // bytes throughout the benchmark.
    double linesPerSecond(Way way) const;
    double megabytesPerSecond(Way way) const;
};

// The pairs of ways whose ratio the reports give, when both ran: what a bulk load saves, and
// what our layer costs over the same work written straight against Qt.
const std::vector<std::pair<Way, Way>> &reportedRatios();
// Every way once, in an order where the two ways of each reported ratio are neighbours: the
// comparison runs them side by side in each round, so that each ratio comes from pairs.
const std::vector<Way> &pairingChain();

// Runs the chosen program ways as the window's buttons do, then every chosen way in the
// interleaved comparison, on a view already loaded; takes memory, serialisation and harness
// figures on the way.
RunReport runBenchmark(BenchView &view, const BenchSettings &settings, RunProgress &progress);

// Of the ways asked, those the view's widget can run, in their order; the others go to leftOut,
// each with why: a widget with no selection cannot run the ways that insert at one.
std::vector<Way> runnableWays(BenchView &view, const std::vector<Way> &asked,
                              std::vector<std::pair<Way, QString>> *leftOut);

// A report of the view's widget and text, with a result for each of the settings' ways and no
// figures yet.
RunReport newReport(BenchView &view, const BenchSettings &settings);

// Some widgets' line-by-line ways cost the square of the text's size: past this, until shown, one
// refill is figure enough, and a matrix or a sweep still ends in minutes. Under callgrind, which
// runs the program some fifty times slower, the limit is as many times longer.

// One way on one view in an interleaved comparison: where its refills go, how many are timed,
// and what the progress line puts before the way's name.
struct RefillCell
{
    BenchView *view;
    WayResult *way;
    int repeats;
    QString label;
    double slowMs = 0; // a refill longer than this, until shown, is the cell's last; 0: no limit
    // The refill itself stops taking lines at the limit, and says how many it took, rather than
    // running to its end: a matrix's, whose every cell must end in bounded time; not a sweep's,
    // whose sizes must each be whole for their times to fit a curve.
    bool stopsAtLimit = false;
};

// Every cell's warm-up and timed refills, interleaved round by round, the ways compared with one
// another side by side in alternating order and the rest shuffled, each after the same untimed
// predecessor. A cell with fewer repeats sits out the last rounds, and so
// does a cell whose way stopped as slow; order receives the cells each round ran, by index.
void compareInterleaved(std::vector<RefillCell> &cells, int warmup, quint64 seed,
                        RunProgress &progress, std::vector<std::vector<int>> *order,
                        const PrecisionGoal &goal = {}, PrecisionReached *reached = nullptr);

// The reported ratios of the ways the run holds, each from the rounds both ways ran, with its
// interval.
void addRatios(RunReport &report);
// The figures of the rounds in which both ways made a timed refill, in the same order.
void pairedValues(const WayResult &numerator, const WayResult &denominator, Figure figure,
                  Measure measure, std::vector<double> *top, std::vector<double> *bottom);

// How many refills runBenchmark makes, for the progress bar.
int plannedRefills(const BenchSettings &settings);

// Bytes per second of writing the lines into a fresh memory stream, as the home-made way does.
double serialisationRate(const TStringList &lines);

