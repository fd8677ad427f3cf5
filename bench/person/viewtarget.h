#pragma once

#include "persontarget.h"
#include "stream.h"

#include <QObject>

#include <atomic>
#include <memory>

class BenchView;
class PaintWatch;
class PersonWays;
class QEventLoop;
class RichEditControl;
struct ControlBackend;
struct WholeText;

// A widget of this process as a person meets it: the benchmark's view of the window's geometry,
// shown on the X server, holding the text in the widget's own load, its caret not blinking, the
// focus in it.
class ViewTarget final : public QObject, public PersonTarget, public WidgetCalls
{
public:
    // With settings, the view given their wrapping, font and highlighting before its text, as a
    // stream's or an opening's is; without, it keeps its own.
    ViewTarget(const ControlBackend &backend, const WholeText &text,
               const StreamSettings *settings = nullptr);
    ~ViewTarget() override;

    // Why the view does not highlight as the settings asked, in French; empty where it does or
    // where they asked nothing of it.
    QString highlightingMissing() const { return m_highlightingMissing; }

    // Why a person cannot act on the widget here, in French; empty where one can.
    static QString unusable(const ControlBackend &backend);

    QString key() const override;
    QString platform() const override;
    quint32 xWindow() const override;
    QRect viewRect() const override;

    void beginPaints(bool watchEnd) override;
    void runUntil(const std::function<bool()> &done) override;
    void wake() override;
    void post(std::function<void()> call) override;
    std::vector<double> endPaints(double *harnessMs) override;
    bool endShown() const override { return m_endShown.load(); }
    double endShownMs() const override { return m_endShownMs.load(); }

    bool placeCaret(int position) override;
    QString text() override;
    void scrollToTop() override;
    QRect scrollBarGroove() const override;
    WidgetCalls *widgetCalls() override { return this; }

    PersonWays &ways() override { return m_ways; }
    void finishLayout() override;
    QString wrapMissing() override;
    void setWrapping(bool wrap) override;
    bool placedByCall() const override;
    void placeView(const QRect &geometry) override;

private:
    void notePaintEnded();
    void settle();

    std::unique_ptr<BenchView> m_view;
    RichEditControl &m_control;
    PersonWays &m_ways;
    std::unique_ptr<PaintWatch> m_watch;
    std::vector<double> m_paints;
    double m_harnessMs = 0;
    bool m_paintQueued = false;
    bool m_watchEnd = false;
    std::atomic<bool> m_endShown{false};
    std::atomic<double> m_endShownMs{-1};
    QEventLoop *m_loop = nullptr;
    QString m_highlightingMissing;
};
