#pragma once

#include "benchmark.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSize>
#include <QString>

#include <vector>

class BenchView;
class ProbeFigures;
class RunProgress;
class QTemporaryFile;
struct MatrixReport;

// A widget of a toolkit that cannot share this Qt 6 process, measured by a probe: an executable
// of its own beside lenteur-bench (probes/), which runs the direct ways inside its toolkit's
// loop, every timed refill whole in there, and writes its figures as JSON lines.
struct ProbeInfo
{
    QString key; // among --widgets, after this process's own widgets
    QString name; // the widget as a developer knows it
    QString toolkit; // and its major version
    const char *executable; // its file name, beside lenteur-bench
    // Why --widgets all leaves it out, in French; empty when all takes it.
    QString notInAll;
};

// A probe a run plays, and where its executable was found.
struct FoundProbe
{
    ProbeInfo info;
    QString executable;
};

// How long a probe may take for all its rounds before it is stopped and left out: longer than any
// matrix of the largest text, so that only a probe that hangs meets it.
inline constexpr int probeTimeoutMs = 10 * 60 * 1000;

// What a probe is asked to measure, and what it must find.
struct ProbeRequest
{
    QString textPath;
    // Of the text in that file, which the probe must read as it is: the report gives them.
    int lines = 0;
    qint64 textBytes = 0;
    QString textDigest;
    // The ways asked, the seed and the warm-up; each way repeats as often as in the matrix.
    BenchSettings settings;
    QSize viewSize; // the window's large view, as the in-process views have it
    // The family the in-process views draw, the designed one or the one that stands in for it,
    // which every probe is asked to draw too, and the size.
    QString fontFamily;
    int fontPixels = 0;
    int timeoutMs = probeTimeoutMs;
};

// A request for the text a view holds after its load, which every widget of the run is measured
// on: its lines are written to file, CR LF after each, as the view's snapshot has them.
ProbeRequest probeRequest(const BenchView &view, const BenchSettings &settings,
                          QTemporaryFile *file);

// The ways a probe runs of those the settings ask: the direct ones. The program's own go through
// its Qt layer and have no meaning outside Qt; a probe's widget has no result for them.
std::vector<Way> probeWays(const std::vector<Way> &ways);
// The probe's command line for the request (probes/core/proberun.h reads it).
QStringList probeArguments(const ProbeRequest &request);

// A probe's JSON lines, read as they come, into its widget's report. Every figure is checked
// against what the probe was asked and what it could have measured (probefigures.h): a header
// that names the text it was given, at most the refills asked of each way, in their rounds, each
// shown no later than laid out and within the time the probe had, a refill stopped at a line of
// the text only when the limit stopped it; a line that breaks one fails the probe.
class ProbeReader
{
public:
    ProbeReader(const ProbeInfo &probe, const ProbeRequest &request);

    // One line, its break included or not; false once the output is wrong, or tells of an error.
    bool readLine(const QByteArray &line);
    // The refills read so far, warm-up included.
    int refills() const { return m_refills; }
    bool isDone() const { return m_done; }
    // Whether a line told of an error, or was wrong.
    bool hasFailed() const { return !m_failure.isEmpty(); }

    // Once the probe said it was done: its widget's report, ratios added, into the matrix, after
    // the widgets measured in this process, and its timed rounds after theirs. Otherwise false
    // with why, in French: the error the probe told, or what its output lacks.
    bool addTo(MatrixReport *matrix, QString *reason) const;

private:
    // What a way has been given so far.
    struct WayCount
    {
        int warmup = 0;
        int timed = 0;
        bool ended = false; // by a refill past the slow limit
    };

    bool fail(const QString &reason);
    bool failFigures(const ProbeFigures &figures, const QJsonObject &object);
    bool readHeader(const QJsonObject &object);
    bool readFont(const QJsonObject &font);
    bool readReadBack(const QJsonObject &object);
    bool readRefill(const QJsonObject &object);
    // The refill's place among its way's, against the rounds asked.
    bool checkRound(const QJsonObject &object, Way way, int round, bool warmup, bool slow);

    const ProbeInfo &m_probe;
    const ProbeRequest &m_request;
    RunReport m_report;
    std::vector<WayCount> m_counts; // as m_report.ways
    std::vector<std::vector<Way>> m_timedRounds;
    bool m_timedRoundOpen = false;
    int m_lastRound = -1;
    bool m_headerRead = false;
    bool m_readBackRead = false;
    bool m_done = false;
    int m_refills = 0;
    double m_refillsMs = 0; // laid out, over every refill: within the probe's time
    QString m_failure;
};

// Starts the probe with the request and merges its figures into the matrix as addTo does; false
// with why it is left out, in one French line: missing, failed, stopped or out of time.
bool runProbe(const ProbeInfo &probe, const QString &executable, const ProbeRequest &request,
              RunProgress &progress, MatrixReport *matrix, QString *reason);
