#pragma once

#include "personscenario.h"
#include "reporter.h"
#include "scenario.h"
#include "way.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string>
#include <vector>

// What the command was asked to do.
struct BenchOptions
{
    using Format = ReportFormat;

    // File names are the bytes given on the command line, whatever their encoding.
    std::string file; // empty: the test text beside the executable
    qint64 size = -1; // >= 0: a generated text of that many bytes instead of a file
    int repeat = 10; // of the line-by-line ways, and of the runs as the buttons make them
    int bulkRepeat = 20; // of the bulk ways; --repeat alone sets both
    double slowLimit = 10; // seconds: a longer refill is its way's last
    bool largeMatrixDefaults = false; // the two above lowered for a matrix of many widgets
    int warmup = 1;
    bool seedGiven = false;
    quint64 seed = 0;
    std::vector<Way> ways = programWays();
    bool waysGiven = false;
    // Keys of the widgets of a matrix run; empty for a run on the window's widget alone.
    QStringList widgets;
    bool allWidgets = false; // "all": those this process can make, the others said to be left out
    Format format = Format::Text;
    bool display = false;
    bool check = false;
    bool counts = false; // under callgrind, instructions counted inside each refill
    bool quiet = false;
    bool compare = false;
    bool answer = false; // --answer: the answer gathered from saved scenario runs, in positional
    std::vector<std::string> compared; // with compare: the old run's file, then the new one's; with
                                       // answer: the saved runs
    double threshold = 0.05; // a slowdown --compare fails on, when its whole interval is past it
    bool keepMismatched = false; // a widget that read back another text keeps its ratios
    bool allowDifferentContext = false; // --compare: platforms, scales or fonts that differ
    bool allowMissingWays = false; // --compare: ways of the old run the new one lacks pass the gate
    double precision = 0; // > 0: rounds are added until every ratio's half-width is at most this
    double maxSeconds = 600; // with precision: no round starts after this
    bool sweep = false;
    qint64 sweepFrom = 256 * 1024;
    qint64 sweepTo = 4 * 1024 * 1024;
    // Where the charts and the sweeps' CSV go; empty: nowhere, the run writes no file.
    std::string outputDirectory;
    bool scenarioGiven = false; // --scenario: a scenario instead of the refill comparison
    ScenarioSettings scenario;
    // --scenario type or scroll: what a person does, instead of what a program does to the view.
    std::optional<PersonScenario> personScenario;
    PersonSettings person;
    bool help = false;
    bool version = false;
    // French lines for stderr about what was read, such as an old name given for a new one.
    QStringList notes;
};

// What a command line runs, each an option's row names those it has an effect in: the parser
// refuses an option in any other, since a run that took it would say nothing of having ignored
// it. A sweep goes beside a refill run or a matrix; every other mode stands alone.
enum class BenchMode : unsigned {
    Refill = 0x1, // the refill comparison on the window's widget
    Matrix = 0x2, // the same on each widget of --widgets
    Sweep = 0x4, // --sweep: the sizes swept, beside either
    Stream = 0x8, // --scenario stream, and so on for each scenario
    Open = 0x10,
    Type = 0x20,
    Scroll = 0x40,
    Search = 0x80,
    Edit = 0x100,
    Resize = 0x200,
    Start = 0x400,
    Compare = 0x800,
    Answer = 0x1000,
};
Q_DECLARE_FLAGS(BenchModes, BenchMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(BenchModes)

// One option of the command line: the parser reads it, and --help and the man page describe it,
// so that none of the three can name an option the others do not know.
struct BenchOptionInfo
{
    const char *name; // after "--"
    char shortName = 0; // after "-"; 0 for none
    const char *value = nullptr; // what --help calls the value; null for a flag
    const char *help = nullptr; // one line, without its end; %1 stands for the choices
    const char *more = nullptr; // what the man page adds; null when the line says it all
    QString (*defaultValue)() = nullptr; // as people read it; null when there is none
    QStringList (*choices)() = nullptr; // the keys the value may take; null when free
    BenchModes modes = ~BenchModes(); // where it has an effect; refused anywhere else
    const char *needs = nullptr; // another option without which it does nothing; null for none
    const char *overriddenBy = nullptr; // another option beside which it does nothing

    // The help line with its choices and its default, as a sentence.
    QString summary() const;
    // Where it is refused, as a sentence for the man page; empty for an option taken everywhere.
    QString scope() const;
};

// Every option, in the order --help and the man page give them.
std::span<const BenchOptionInfo> benchOptionTable();

// The mode a --scenario key runs; none for a key that names no scenario.
std::optional<BenchMode> scenarioMode(const QString &key);
// The modes as people read them, for an error: "le scénario open", "une matrice (--widgets)".
QString benchModesText(BenchModes modes);

// Reads the command line (arguments[0] is the program). On a bad argument returns false with one
// French line naming it in error.
bool parseBenchOptions(const std::vector<std::string> &arguments, BenchOptions *options,
                       QString *error);

// The text of --help, in French.
QString benchHelpText();
