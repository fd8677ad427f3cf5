#pragma once

#include "persontarget.h"

#include <QByteArray>
#include <QProcess>

#include <atomic>
#include <memory>

// The floor: lenteur-floor, a bare X client with no toolkit that draws a character on each key and
// its view again on each scroll, measured as every widget is. What it takes is the pipeline's own
// cost on this machine, from the input's way through the X server to the screen's answer, that
// no toolkit can go below.
class FloorTarget final : public PersonTarget
{
public:
    // Starts the floor beside this executable, its view the window's large view's size, its text
    // the file's; throws Exception, with why in French, where it cannot.
    explicit FloorTarget(const QString &textPath);
    ~FloorTarget() override;

    static QString executablePath();
    static QString floorKey() { return QStringLiteral("plancher"); }

    QString key() const override;
    QString platform() const override { return QStringLiteral("xcb"); }
    quint32 xWindow() const override { return m_window; }
    QRect viewRect() const override;

    void beginPaints(bool watchEnd) override;
    void runUntil(const std::function<bool()> &done) override;
    void wake() override;
    // The floor runs in a process of its own, with no call of this one to run: none is planned
    // on it, and one would run where it is posted.
    void post(std::function<void()> call) override { call(); }
    std::vector<double> endPaints(double *harnessMs) override;
    // The floor cannot tell where its view stands: an action until the end runs whole there.
    bool endShown() const override { return false; }
    double endShownMs() const override { return -1; }

    // Its caret stays where its typing left it: it is placed by the keys, not by a call.
    bool placeCaret(int) override { return false; }
    QString text() override;
    // Its caret to the start and its first line at the top, between two actions.
    void scrollToTop() override;
    QRect scrollBarGroove() const override { return {}; }

private:
    QByteArray ask(const QByteArray &command);

    QProcess m_process;
    quint32 m_window = 0;
    std::atomic<bool> m_woken{false};
};
