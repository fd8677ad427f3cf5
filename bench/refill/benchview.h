#pragma once

#include "clock.h"
#include "controlcatalogue.h"
#include "directways.h"
#include "way.h"
#include "trichedit.h"
#include "tstrings.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DirectWays;
class QWidget;
class TMemoryStream;

// The time of one refill: until the view has repainted with the new text, and until the whole
// text is laid out. A view that lays out lazily shows its first screen long before the rest is
// laid out; a developer needs both figures.
struct RefillTime
{
    Elapsed shown;
    Elapsed laidOut;
    // Instructions until shown and until laid out, where callgrind counts them (--counts); -1
    // elsewhere.
    qint64 shownInstructions = -1;
    qint64 laidOutInstructions = -1;
    // The lines a refill took before its time limit stopped it; -1 when it took them all. The
    // times of a stopped refill are those of what it took: the whole would have taken longer.
    qsizetype stoppedAtLine = -1;

    bool stopped() const { return stoppedAtLine >= 0; }
};

// The window's large view, with the window's geometry, font and settings, shown and exposed so
// that closing each update bracket paints it as in the window; loaded as the load command loads
// it, and refilled by any way while the time of each refill is taken. Its control is the
// window's QTextEdit, or any other backend's widget in the same place.
// Before a run of refills, before its text is loaded: blocks the size of a loaded text taken from
// the heap, where each refill finds the memory the last one left, as in a program that refills
// its view again and again (benchview.cpp says what it saves).
void keepTextBlocksOnTheHeap();

class BenchView
{
public:
    explicit BenchView(const ControlBackend &backend = windowControlBackend());
    ~BenchView();
    BenchView(const BenchView &) = delete;
    BenchView &operator=(const BenchView &) = delete;

    // As the load command does: bracket, clear, load, bracket closed, snapshot of the lines.
    // Throws the platform's exceptions.
    void loadFile(const std::string &path);
    void loadBytes(const std::string &bytes);

    const TStringList &snapshot() const { return m_snapshot; }
    // How long the last load took, bracket closed and view painted, the snapshot not included.
    Elapsed loadTime() const { return m_loadTime; }
    int lineCount() const { return m_snapshot.Count(); }
    // Bytes of the snapshot written out, every line with its CR LF.
    qint64 textBytes() const { return m_textBytes; }
    // SHA-256 of those bytes, in hexadecimal: two runs measured the same text when it matches.
    QString textDigest() const { return m_textDigest; }
    // How the lines read back after the last load differ from those it loaded, in French; empty
    // when the widget holds the text it was given.
    QString readBackDifference() const { return m_readBackDifference; }

    // What every timed refill of a comparison follows, untimed and the same whatever the way:
    // the whole text set in one plain stream load, then the view emptied. No way then inherits the
    // document, or the state of the memory allocator, that another way left behind.
    void prepareRefill();
    // One refill cycle by a way, painted as the window paints it, then laid out to the end. With
    // a limit, a way by lines stops taking lines once it has run that long, and the view shows
    // and lays out what it took.
    RefillTime refill(Way way, double stopAfterMs = 0);
    // Whether the whole text is laid out, to its last line.
    bool isLaidOut() const;

    // A run as the window's button makes it: repeats refills timed together by the stopwatch,
    // with no layout forced. Returns the result line; refillTimes receives each refill's time.
    using Progress = std::function<void()>;
    std::string timedRun(Way way, int repeats, std::vector<Elapsed> *refillTimes,
                         const Progress &progress);

    // What timing one refill costs the harness itself (clock reads and bookkeeping), in ms.
    static double harnessCostPerRefill();

    TRichEdit *view() { return m_view; }
    const ControlBackend &backend() const { return m_backend; }

private:
    void load(TMemoryStream &stream);
    void takeSnapshot();
    void refillCycle(Way way);
    void layOut();
    void refillDirectly(Way way);
    DirectWays &direct() { return m_view->control().directWays(); }

    const ControlBackend &m_backend;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TRichEdit> m_edit;
    TRichEdit *m_view = nullptr;
    TStringList m_snapshot;
    qint64 m_textBytes = 0;
    Elapsed m_loadTime;
    QString m_textDigest;
    QString m_readBackDifference;
    std::string m_snapshotText; // the snapshot's bytes, every line with its CR LF
    WholeText m_wholeText; // for the baselines: the snapshot's text, converted once
    QStringList m_lines;
};
