#pragma once

#include <functional>
#include <utility>

// Counts how often a control's view paints its text, from the watch's making or its last reset,
// and tells whether the view may paint now. Every Qt widget is watched the same way; a backend of
// another toolkit watches its own. A watch may outlive its control and its widget: it then counts
// nothing more and says that the view may not paint.
class PaintWatch
{
public:
    PaintWatch() = default;
    virtual ~PaintWatch() = default;
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    int paints() const { return m_paints; }
    void reset() { m_paints = 0; }
    // Called at each paint counted, as the paint begins, on the thread that paints.
    void setOnPaint(std::function<void()> onPaint) { m_onPaint = std::move(onPaint); }

    // False while the control's redraw is off.
    virtual bool mayPaint() const = 0;
    // Whether the toolkit paints frames of its own accord while its loop runs, besides the paint a
    // request asks for: GTK does, while it measures lines. A refill then paints at least once,
    // where a Qt widget paints exactly once.
    virtual bool paintsOfItsOwnAccord() const { return false; }

protected:
    void notePaint()
    {
        ++m_paints;
        if (m_onPaint)
            m_onPaint();
    }

private:
    int m_paints = 0;
    std::function<void()> m_onPaint;
};
