#pragma once

#include "proberun.h"

#include <FL/Fl_Text_Buffer.H>

#include <functional>
#include <memory>
#include <string>

class Fl_Double_Window;
class Fl_Scrollbar;
class Fl_Text_Display;
class FltkRequests;

// FLTK's Fl_Text_Display over its Fl_Text_Buffer, alone in an Fl_Double_Window the size of the
// window's large view, wrapping at its width as the Qt views do. FLTK draws nothing until its
// loop flushes: a refill paints once, when shown, as the Qt views do with painting off. For a
// person, who types, it is an Fl_Text_Editor: the same display, with the editor's keys.
class FltkTextWidget final : public DirectProbeWidget, public PersonWidget, public StreamWidget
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
    PersonWidget *person() override { return this; }
    StreamWidget *stream() override { return this; }

    // As a person meets it: FLTK's caret does not blink, and the end of a paint is the end of the
    // display's draw().
    unsigned long xWindow() const override;
    void stopCaretBlink() override { }
    void focusView() override;
    void setPaintEnded(std::function<void()> ended) override;
    void pump(double ms) override;
    std::string text() override;
    bool placeCaret(int position) override;
    void scrollToTop() override;
    PersonGroove scrollBarGroove() override;
    bool showsEnd() override;
    // The buffer's own find, search_forward, case counting or not; it has no regular expressions,
    // and its highlight is one range: every match is counted, none highlighted.
    std::string findMissing(PersonFindMode mode) const override;
    bool findNext(const std::string &pattern, PersonFindMode mode) override;
    int findAll(const std::string &pattern, PersonFindMode mode) override;
    std::string fontMissing() const override { return std::string(); }
    int fontPixels() const override;
    void setFontPixels(int pixels) override;
    std::string wrapMissing() const override { return std::string(); }
    void setWrapping(bool wrap) override;

    // As a log fills it: appended to the buffer, its first lines removed, the insertion point
    // moved to the end and shown.
    void appendAtEnd(const std::string &text) override { m_buffer.append(text.c_str()); }
    void trimToLines(std::int64_t lines) override;
    std::int64_t lineTotal() override { return lineCount(); }
    void scrollToEnd() override;
    void clearText() override { m_buffer.text(""); }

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
    int m_wrapMode; // Fl_Text_Display's, as last set
    // The buffer outlives the display, which unregisters from it when it goes.
    Fl_Text_Buffer m_buffer;
    std::unique_ptr<Fl_Double_Window> m_window;
    Fl_Text_Display *m_display = nullptr; // the window's child
    Fl_Scrollbar *m_verticalBar = nullptr; // the display's
    int m_paints = 0; // of the display, counted at the end of its draw()
    std::function<void()> m_paintEnded;
    std::unique_ptr<FltkRequests> m_requests;
};
