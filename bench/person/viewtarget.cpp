#include "viewtarget.h"

#include "benchview.h"
#include "controlcatalogue.h"
#include "directways.h"
#include "monotonic.h"
#include "paintwatch.h"
#include "personways.h"
#include "richeditcontrol.h"
#include "scenarioways.h"
#include "trichedit.h"
#include "windowdesign.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

ViewTarget::ViewTarget(const ControlBackend &backend, const WholeText &text,
                       const StreamSettings *settings)
    : m_view(std::make_unique<BenchView>(backend)),
      m_control(m_view->view()->control()),
      m_ways(m_control.personWays())
{
    if (settings) {
        ScenarioWays &ways = m_control.scenarioWays();
        if (applyViewSettings(ways, *settings) == false && settings->highlight.value_or(false))
            m_highlightingMissing = ways.highlightingMissing();
    }
    m_control.directWays().load(text);
    m_control.directWays().finishLayout();
    m_ways.stopCaretBlink();
    m_ways.focusView();
    settle();
}

ViewTarget::~ViewTarget() = default;

QString ViewTarget::unusable(const ControlBackend &backend)
{
    if (QGuiApplication::platformName() != u"xcb")
        return QStringLiteral("une personne agit par le serveur X, et ce processus dessine sur "
                              "« %1 »")
                .arg(QGuiApplication::platformName());
    return backend.unavailableReason();
}

QString ViewTarget::key() const
{
    return m_view->backend().key;
}

// The platform and what draws on it, as the two decide where the time after a paint goes: GTK 4's
// renderer, which GSK_RENDERER chooses for a run, above all on a server without a GPU.
QString ViewTarget::platform() const
{
    const QString renderer = m_ways.renderer();
    return renderer.isEmpty() ? QGuiApplication::platformName()
                              : QGuiApplication::platformName() + QStringLiteral(", ") + renderer;
}

quint32 ViewTarget::xWindow() const
{
    return m_ways.xWindow();
}

QRect ViewTarget::viewRect() const
{
    // A widget of another toolkit shows in a window of its own, the view's size, at its origin.
    const QRect geometry = WindowDesign::largeViewGeometry();
    return m_control.widget() ? geometry : QRect(QPoint(0, 0), geometry.size());
}

// What the load and the focus set off is drawn before anything is measured.
void ViewTarget::settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void ViewTarget::beginPaints(bool watchEnd)
{
    m_paints.clear();
    m_harnessMs = 0;
    m_watchEnd = watchEnd;
    m_endShown = false;
    m_endShownMs = -1;
    m_watch = m_control.watchPaints();
    // A paint's end is where the loop turns next, once the frame has gone to the X server: the
    // zero timer it posts as it begins runs then.
    m_watch->setOnPaint([this] {
        const double began = monotonicMs();
        if (!std::exchange(m_paintQueued, true))
            QTimer::singleShot(0, this, &ViewTarget::notePaintEnded);
        m_harnessMs += monotonicMs() - began;
    });
}

void ViewTarget::notePaintEnded()
{
    const double now = monotonicMs();
    m_paintQueued = false;
    m_paints.push_back(now);
    if (m_watchEnd && !m_endShown && m_ways.showsEnd()) {
        m_endShownMs = now;
        m_endShown = true;
    }
    m_harnessMs += monotonicMs() - now;
}

void ViewTarget::runUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QEventLoop loop;
        m_loop = &loop;
        // A wake that came before the loop ran is not lost: its call waits in the queue.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
    }
}

void ViewTarget::wake()
{
    QMetaObject::invokeMethod(this, [this] {
        if (m_loop)
            m_loop->quit();
    }, Qt::QueuedConnection);
}

void ViewTarget::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

std::vector<double> ViewTarget::endPaints(double *harnessMs)
{
    // A paint begun before the end still tells its end.
    QCoreApplication::processEvents();
    m_watch.reset();
    *harnessMs = m_harnessMs;
    return std::exchange(m_paints, {});
}

bool ViewTarget::placeCaret(int position)
{
    const bool placed = m_ways.placeCaret(position);
    settle();
    return placed;
}

QString ViewTarget::text()
{
    return m_ways.plainText();
}

void ViewTarget::scrollToTop()
{
    m_ways.scrollToTop();
    settle();
}

QRect ViewTarget::scrollBarGroove() const
{
    return m_ways.scrollBarGroove();
}

void ViewTarget::finishLayout()
{
    m_control.directWays().finishLayout();
}

QString ViewTarget::wrapMissing()
{
    return m_control.scenariosMissing();
}

void ViewTarget::setWrapping(bool wrap)
{
    m_control.scenarioWays().setWrapping(wrap);
}

bool ViewTarget::placedByCall() const
{
    return m_control.widget() != nullptr;
}

void ViewTarget::placeView(const QRect &geometry)
{
    m_control.placeView(geometry);
}
