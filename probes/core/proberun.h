#pragma once

#include "clock.h"
#include "conformance.h"
#include "fontfamily.h"
#include "refilldeadline.h"
#include "personserve.h"
#include "probestream.h"
#include "probetext.h"
#include "waytable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The ways a probe refills its widget by: those written straight against the widget's own API,
// the core's ways that are not the program's. The program's own ways go through its Qt layer, and
// have no meaning outside Qt.
enum class ProbeWay {
    DirectLoad, // the widget's own one-call load of the whole text
    DirectSevenSteps, // per line: line count, last line's start and length, place, select,
                      // insert, read back the insertion point
    DirectAppend, // each line appended the fastest way the widget offers
};

// The core's way, whose key and traits the benchmark shares.
Way coreWay(ProbeWay way);
// The benchmark's key of a way, as its reports have it.
const char *probeWayKey(ProbeWay way);
// False for a key of no way, or of one of the program's.
bool probeWayFromKey(const std::string &key, ProbeWay *way);

// What the benchmark asks of a probe, from its command line:
//   --text PATH --view WIDTHxHEIGHT --font-family NAME --font-pixels N --warmup N --seed N
//   --slow-ms MS --way KEY=N [--way KEY=N...]
// or, for the table of the requests' semantics on its widget and the check that refills leave
// its memory flat, with no text and no way:
//   --conformance [--view WIDTHxHEIGHT] [--font-family NAME] [--font-pixels N]
// or, for what a person does in its view, typed and scrolled through the X server by the benchmark,
// which then asks the probe on its stdin (personserve.h):
//   --person --text PATH [--view WIDTHxHEIGHT] [--font-family NAME] [--font-pixels N]
// or a log streaming into it, or a file opened in it (probestream.h), with the same view options:
//   --stream --text PATH --rate R --batch N --duration S --cap C [--follow]
//   --open --text PATH
// or --help for the usage. The view's size and font default to the window's large view's, which
// the benchmark's own views have and which it always passes; the family, to the one the window's
// font falls back to on a machine set up as the setup script does, since which family Qt draws
// cannot be known without Qt.
struct ProbeOptions
{
    static constexpr int DefaultViewWidth = 536;
    static constexpr int DefaultViewHeight = 474;
    static constexpr int DefaultFontPixels = 11;

    std::string textPath;
    int viewWidth = DefaultViewWidth;
    int viewHeight = DefaultViewHeight;
    std::string fontFamily = FontFamily::defaultFamily;
    int fontPixels = DefaultFontPixels;
    int warmup = 1; // rounds before the timed ones
    std::uint64_t seed = 0; // draws which way the first round runs its ways
    // A refill longer than this, until shown, is its way's last, and a line-by-line one takes no
    // more lines once it has run this long; 0: no limit.
    double slowMs = 0;
    std::vector<std::pair<ProbeWay, int>> ways; // each with its timed refills, in running order
    bool conformance = false; // the table of the requests' semantics instead of refills
    bool person = false; // the view served to a person's input instead of refills
    bool stream = false; // a log streamed into the view instead of refills
    bool open = false; // the text opened in the view instead of refills
    ProbeStreamSettings streamSettings;
    bool help = false; // the usage, and nothing else
};
// False with a French line in error on a bad argument.
bool parseProbeOptions(const std::vector<std::string> &arguments, ProbeOptions *options,
                       std::string *error);

// A step of the toolkit that failed; the probe stops with this French message.
class ProbeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // The seven steps saw a line not taken whole: the same words from every probe, as from the
    // benchmark's own widgets.
    static ProbeError incompleteInsertion() { return ProbeError(incompleteInsertionText); }

private:
    static constexpr const char *incompleteInsertionText
            = "Insertion incomplète dans le widget, en direct";
};

// The times of one refill.
struct ProbeRefill
{
    Elapsed shown;
    Elapsed laidOut;
    std::int64_t cutAtLine = -1; // the lines it took when the slow limit stopped it; -1: all
};

// A text widget of another toolkit, in a window of that toolkit the size of the window's large
// view, driven inside the toolkit's own loop. Every call runs to its end before it returns: the
// times are taken around them.
class ProbeWidget
{
public:
    virtual ~ProbeWidget() = default;

    virtual std::string toolkitVersion() const = 0;
    // The family the toolkit resolved the asked one to, as it says, once the widget is shown;
    // empty where it cannot tell, and the benchmark then knows only what it asked.
    virtual std::string drawnFamily() const { return std::string(); }
    // What the widget's fastest append is, in French, for the reports.
    virtual std::string appendName() const = 0;

    // As the benchmark's load: the whole text in one call, shown; returns how many lines the
    // widget holds then, counted as the text's lines are.
    virtual std::int64_t load(const ProbeText &text) = 0;
    // What every refill follows, untimed and the same whatever the way, as in the benchmark's own
    // process: the whole text set in one load, then the widget emptied, nothing painted.
    virtual void prepareRefill(const ProbeText &text) = 0;
    // Empties the widget and refills it by the way, painting nothing yet. The per-line ways look
    // at the deadline before each line and take no more once it has passed; the load never does.
    virtual void fill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline) = 0;
    // Paints the widget now and returns once the display shows it.
    virtual void show() = 0;
    // Whether the widget has laid out the whole text by the time it is shown: then the time until
    // laid out is the time until shown. Otherwise layOut finishes what it left for later.
    virtual bool laysOutWhenShown() const = 0;
    virtual void layOut() { }

    // A widget whose refills end where the probe's clock cannot see, as a page's in its renderer,
    // times them itself, fill and show together: true with the times in refill. Its per-line
    // ways stop on a clock of their own, given what remains of an armed deadline, and tell the
    // deadline where they stopped. By default the probe times fill and show from outside.
    virtual bool timedRefill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline,
                             ProbeRefill *refill);

    // The calls the requests rest on, for the table of their semantics; null for a widget with no
    // selection to replace, as a terminal, and then requestsMissing says why, in French.
    virtual ProbeRequests *requests() { return nullptr; }
    virtual std::string requestsMissing() const;

    // The widget as a person meets it, for --person; null where the probe cannot play that, and
    // then personMissing says why, in French.
    virtual PersonWidget *person() { return nullptr; }
    virtual std::string personMissing() const;

    // The widget as a log fills it, for --stream and --open, with its person() for its loop and
    // its paints; null where the probe cannot play that, and then streamMissing says why.
    virtual StreamWidget *stream() { return nullptr; }
    virtual std::string streamMissing() const;
};

// A probe's widget refilled by the probe's own calls into its toolkit, one for each way: this base
// empties the widget and dispatches the way, so that a probe writes the three refills and no
// switch of its own.
class DirectProbeWidget : public ProbeWidget
{
public:
    void fill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline) final;

protected:
    // Empties the widget before a refill of that text, painting nothing.
    virtual void empty(const ProbeText &text) = 0;
    // The widget's own one-call load of the whole text.
    virtual void loadWhole(const ProbeText &text) = 0;
    // Each line after the last as the program's standard way does it, until the deadline; false
    // when the widget did not take a line whole, which fails the refill.
    virtual bool insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline) = 0;
    // Each line appended the fastest way the widget's API offers, until the deadline.
    virtual void appendLines(const ProbeText &text, RefillDeadline &deadline) = 0;
    // After every fill: a toolkit that tells of its failures later, as wxWidgets does, throws here.
    virtual void checkFilled() { }
};

// One refill, timed from before its fill; a line-by-line one stops once it has run slowMs of that
// time, unless slowMs is 0.
ProbeRefill timeRefill(ProbeWidget &widget, ProbeWay way, const ProbeText &text, double slowMs);

// The warm-up rounds, then the timed ones, every way once a round, the order of the ways
// reversed from one round to the next so that neighbours run in both orders, the first drawn
// from the seed as the benchmark's own rounds are (pairedRounds); a way with fewer refills sits
// out the last rounds. A refill longer than the slow limit, or cut by it, ends its way's: it is
// told as the way's timed refill of that round, round counting the timed rounds from 0.
using RefillRunner = std::function<ProbeRefill(ProbeWay way)>;
using RefillReporter = std::function<void(ProbeWay way, int round, bool warmup,
                                          const ProbeRefill &refill, bool slow)>;
void runRounds(const ProbeOptions &options, const RefillRunner &refill,
               const RefillReporter &report);

// Who a probe is: its key among the benchmark's widgets and its name for people.
struct ProbeIdentity
{
    std::string key;
    std::string name;
};
// Makes the probe's widget for those options, or returns null with a French line in error (no
// display, say).
using WidgetOpener
        = std::unique_ptr<ProbeWidget> (*)(const ProbeOptions &options, std::string *error);

// The probe's usage, in French, for --help.
std::string probeUsage(const ProbeIdentity &identity);

// A probe's whole run, for its main(): reads the options and the text, opens the widget, loads
// it, runs the rounds, and writes every figure on stdout as JSON lines, an error as the last
// line. With --conformance, the table of the requests' semantics and the memory over repeated
// refills instead; with --person, the text loaded and laid out, the view served to the
// benchmark's person until it ends; with --help, the usage alone. Returns the process's exit status.
int runProbe(int argc, char *argv[], const ProbeIdentity &identity, WidgetOpener open);
