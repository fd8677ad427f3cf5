#pragma once

#include "strategy.h"
#include "trichedit.h"
#include "tstrings.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TMemoryStream;

// A rich view of the window's large view's size, with word wrap, loaded as the window's load
// command loads it, and refilled by any strategy while the time of each refill is taken.
class BenchView
{
public:
    BenchView();
    ~BenchView();
    BenchView(const BenchView &) = delete;
    BenchView &operator=(const BenchView &) = delete;

    // As the load command does: bracket, clear, load, bracket closed, snapshot of the lines.
    // Throws the platform's exceptions.
    void loadFile(const std::string &path);
    void loadBytes(const std::string &bytes);

    const TStringList &snapshot() const { return m_snapshot; }
    int lineCount() const { return m_snapshot.Count(); }
    // Bytes of the snapshot written out, every line with its CR LF.
    qint64 textBytes() const { return m_textBytes; }

    // Empties the view, untimed.
    void clear();
    // One refill cycle by a strategy, redraw included; returns its time in milliseconds.
    double refill(Strategy strategy);

    // A run as the window's button makes it: repeats refills timed together by the stopwatch.
    // Returns the result line; refillTimes receives the time of each refill.
    using Progress = std::function<void(int done, int total)>;
    std::string timedRun(RefillWay way, int repeats, std::vector<double> *refillTimes,
                         const Progress &progress);

    // What timing one refill costs the harness itself (clock reads and bookkeeping), in ms.
    static double harnessCostPerRefill();

    TRichEdit *view() { return m_view; }

private:
    void load(TMemoryStream &stream);
    void takeSnapshot();
    void refillDirectly(Strategy strategy);
    void setPlainTextDirectly();
    void sevenStepsDirectly();
    void editBlockDirectly();

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TRichEdit> m_edit;
    TRichEdit *m_view = nullptr;
    TStringList m_snapshot;
    qint64 m_textBytes = 0;
    QString m_wholeText; // for the baselines: the snapshot's text, decoded once
    QStringList m_lines;
};
