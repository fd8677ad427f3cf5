#pragma once

#include "personscenario.h"
#include "reporter.h"
#include "scenario.h"
#include "way.h"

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

    // The help line with its choices and its default, as a sentence.
    QString summary() const;
};

// Every option, in the order --help and the man page give them.
std::span<const BenchOptionInfo> benchOptionTable();

// Reads the command line (arguments[0] is the program). On a bad argument returns false with one
// French line naming it in error.
bool parseBenchOptions(const std::vector<std::string> &arguments, BenchOptions *options,
                       QString *error);

// The text of --help, in French.
QString benchHelpText();
