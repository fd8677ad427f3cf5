#pragma once

#include "persontarget.h"
#include "probe.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>

#include <atomic>

// A probe's widget as a person meets it: the probe (probes/), a process of its own with its
// toolkit's loop, started with --person on the run's text, its view the window's large view's
// size in the views' font. It is typed into and scrolled through the X server as every widget is,
// and asked, a command a line, for what only it knows: the ends of its paints, its text, its view
// placed for the next action (probes/core/personserve.h).
class ProbeTarget final : public PersonTarget
{
public:
    // Starts the probe at executable; throws Exception, with why in French, where it cannot, or
    // where the probe says it cannot play what a person does.
    ProbeTarget(const ProbeInfo &probe, const QString &executable, const QString &textPath);
    ~ProbeTarget() override;
    ProbeTarget(const ProbeTarget &) = delete;
    ProbeTarget &operator=(const ProbeTarget &) = delete;

    QString key() const override { return m_key; }
    QString platform() const override { return QStringLiteral("xcb"); }
    quint32 xWindow() const override { return m_window; }
    QRect viewRect() const override;

    void beginPaints(bool watchEnd) override;
    void runUntil(const std::function<bool()> &done) override;
    void wake() override;
    // The probe runs in a process of its own, with no call of this one to run there: a call is
    // run where it is posted.
    void post(std::function<void()> call) override { call(); }
    // Empty where the probe's toolkit has no hook at the end of its paint (Tk, the page).
    std::vector<double> endPaints(double *harnessMs) override;
    // Whether the end shows is the probe's to tell, and asking it between two inputs would put a
    // request through another process inside the timed part: an action until the end runs its
    // whole count on a probe, and when the end first showed stays unknown.
    bool endShown() const override { return false; }
    double endShownMs() const override { return -1; }

    // Positions count the UTF-16 units of the text last read, as the scenario's do; the probe
    // counts characters.
    bool placeCaret(int position) override;
    QString text() override;
    void scrollToTop() override;
    QRect scrollBarGroove() const override { return m_groove; }

private:
    [[noreturn]] void fail(const QString &what) const;
    // Sends a command and reads its one line of answer, an object; with no command, the line the
    // probe writes once its view is ready.
    QJsonObject ask(const QByteArray &command);

    QString m_key;
    QString m_name;
    QProcess m_process;
    quint32 m_window = 0;
    bool m_paintsTold = true;
    QRect m_groove;
    QString m_lastText;
    std::atomic<bool> m_woken{false};
};
