#pragma once

#include "processtarget.h"
#include "probe.h"

#include <memory>

class ProbeWays;

// A probe's widget as a person meets it: the probe (probes/), a process of its own with its
// toolkit's loop, started with --person on the run's text, its view the window's large view's
// size in the views' font. It is typed into and scrolled through the X server as every widget is,
// and asked, a command a line, for what only it knows: the ends of its paints, its text, its view
// placed for the next action, and the calls of its widget an application makes (its find, its
// font, its wrap, its layout), which the probe runs and stamps itself
// (probes/core/personserve.h).
class ProbeTarget final : public ProcessTarget, public WidgetCalls
{
public:
    // Starts the probe at executable; throws Exception, with why in French, where it cannot, or
    // where the probe says it cannot play what a person does. With monospace, it draws the
    // monospace family the views of this process take for a font of fixed width.
    ProbeTarget(const ProbeInfo &probe, const QString &executable, const QString &textPath,
                bool monospace = false);
    ~ProbeTarget() override;

    // The arguments a probe takes to show the text at textPath in the view's size and font.
    static QStringList arguments(const QString &textPath, bool monospace = false);

    QString key() const override { return m_key; }
    // Positions count the UTF-16 units of the text last read, as the scenario's do; the probe
    // counts characters.
    bool placeCaret(int position) override;
    QString text() override;
    QRect scrollBarGroove() const override { return m_groove; }
    WidgetCalls *widgetCalls() override { return this; }

    PersonWays &ways() override;
    QString findMissing(PersonWays::FindMode mode) override;
    QString fontMissing() override { return m_fontMissing; }
    void finishLayout() override;
    QString wrapMissing() override { return m_wrapMissing; }
    void setWrapping(bool wrap) override;
    // The probe's view fills its window, which the driver resizes.
    bool placedByCall() const override { return false; }
    void placeView(const QRect &) override { }

private:
    friend class ProbeWays;

    QString m_key;
    QRect m_groove;
    QString m_lastText;
    QString m_wrapMissing;
    QString m_fontMissing;
    std::unique_ptr<ProbeWays> m_ways;
};
