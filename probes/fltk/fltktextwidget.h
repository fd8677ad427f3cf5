#pragma once

#include "proberun.h"

#include <FL/Fl_Text_Buffer.H>

#include <memory>
#include <string>

class Fl_Double_Window;
class FltkRequests;
class PaintCountingDisplay;

// FLTK's Fl_Text_Display over its Fl_Text_Buffer, alone in an Fl_Double_Window the size of the
// window's large view, wrapping at its width as the Qt views do. FLTK draws nothing until its
// loop flushes: a refill paints once, when shown, as the Qt views do with painting off.
class FltkTextWidget final : public DirectProbeWidget
{
public:
    // Null with a French line in error when no X display answers: FLTK would end the process.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error);

    explicit FltkTextWidget(const ProbeOptions &options);
    ~FltkTextWidget() override;

    std::string toolkitVersion() const override;
    std::string drawnFamily() const override;
    std::string appendName() const override;
    std::int64_t load(const ProbeText &text) override;
    void prepareRefill(const ProbeText &text) override;
    void show() override;
    // Wrapping on, the display measures every line it is given as the buffer changes, for its
    // count of display lines: nothing is left to lay out once it has painted.
    bool laysOutWhenShown() const override { return true; }
    ProbeRequests *requests() override;

protected:
    void empty(const ProbeText &text) override;
    void loadWhole(const ProbeText &text) override;
    bool insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline) override;
    void appendLines(const ProbeText &text, RefillDeadline &deadline) override;

private:
    // Until the window has painted once, so that no first paint falls into a timed refill.
    bool waitUntilPainted();
    std::int64_t lineCount() const;

    // FLTK's table of fonts keeps the name's characters, not a copy.
    const std::string m_fontName;
    const int m_fontPixels;
    // The buffer outlives the display, which unregisters from it when it goes.
    Fl_Text_Buffer m_buffer;
    std::unique_ptr<Fl_Double_Window> m_window;
    PaintCountingDisplay *m_display = nullptr; // the window's child
    std::unique_ptr<FltkRequests> m_requests;
};
