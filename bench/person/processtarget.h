#pragma once

#include "persontarget.h"
#include "probeprocess.h"

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <atomic>
#include <deque>
#include <mutex>

// A view shown by a process of its own, an X client the benchmark types into and scrolls through
// the X server as it does its own widgets, and asks, a command a line on its standard input, for
// what only it knows: the ends of its paints, its text, its view placed for the next action. The
// floor and the probes speak this alike: once its window shows, a line {"window":ID,"ready":true},
// then one JSON object a command; an object with "error" is a failure, told in French.
class ProcessTarget : public PersonTarget
{
public:
    ~ProcessTarget() override;
    ProcessTarget(const ProcessTarget &) = delete;
    ProcessTarget &operator=(const ProcessTarget &) = delete;

    QString platform() const override { return QStringLiteral("xcb"); }
    quint32 xWindow() const override { return m_window; }
    // Its view fills its window.
    QRect viewRect() const override;

    void beginPaints(bool watchEnd) override;
    // Runs the calls posted from the driver's thread, each asking the process, on the thread
    // that started it (its pipes are that thread's), until done.
    void runUntil(const std::function<bool()> &done) override;
    void wake() override;
    void post(std::function<void()> call) override;
    // What it tells of its paints since beginPaints; none where it cannot tell them. Throws
    // Exception where a call posted since failed: the process is left in error.
    std::vector<double> endPaints(double *harnessMs) override;
    bool takeCallStamp(double *atMs, double *ms) override;
    // Whether the end shows is the process's to tell, and asking it between two inputs would put
    // a request through another process inside the timed part: an action until the end runs its
    // whole count, and when the end first showed stays unknown.
    bool endShown() const override { return false; }
    double endShownMs() const override { return -1; }
    void scrollToTop() override;

protected:
    // Who it is, for its failures: "plancher (lenteur-floor)", "sonde GTK 3".
    explicit ProcessTarget(const QString &name);

    // Starts the program, if it is there, and waits at most readyTimeoutMs for its ready line,
    // which it returns; throws Exception, with why in French, where it cannot.
    QJsonObject start(const QString &program, const QStringList &arguments, int readyTimeoutMs);
    // Sends a command and reads its one line of answer.
    QJsonObject ask(const QByteArray &command);
    // Sends a command the process runs and stamps itself ("at", "ms" in its answer): the stamps
    // are the call's, for takeCallStamp.
    QJsonObject askCall(const QByteArray &command);
    [[noreturn]] void fail(const QString &what) const;
    void setPaintsTold(bool told) { m_paintsTold = told; }

private:
    QJsonObject readAnswer(int timeoutMs);
    void runPosted();

    QString m_name;
    QProcess m_process;
    ProbeLines m_lines;
    quint32 m_window = 0;
    bool m_paintsTold = true;
    std::atomic<bool> m_woken{false};
    std::mutex m_postedLock;
    std::deque<std::function<void()>> m_posted;
    QString m_failure; // of a posted call, told once the action ends
    double m_callAtMs = -1;
    double m_callMs = 0;
};
