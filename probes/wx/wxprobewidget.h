#pragma once

#include "proberun.h"

#include <wx/font.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class WxSession;
class wxFrame;
class wxWindow;
typedef struct _GtkWidget GtkWidget;

// The test text in wxWidgets' strings, made before any clock runs: the controls take wxString,
// and turning UTF-8 into it is the probe's work, not the widget's, as the Qt views are handed
// their QStrings made.
struct WxText
{
    std::vector<wxString> lines; // without their breaks
    std::vector<wxString> linesWithBreak;
    wxString whole;
};

// A wxWidgets control alone in a wxFrame whose client area is the size of the window's large
// view, in a session of its own. It paints from GTK 3's frame clock, as wxWidgets on GTK 3 does:
// showing asks for a paint, runs GLib's loop until the control has painted, and syncs with the X
// server; a paint that never comes fails the probe. A person meets it in the frame's X window,
// its caret still and its scroll bar not overlaid; its paint ends after the GTK widget that holds
// the control has drawn, wxWidgets' paint handlers within.
class WxProbeWidget : public DirectProbeWidget, public PersonWidget
{
public:
    ~WxProbeWidget() override;

    WxProbeWidget(const WxProbeWidget &) = delete;
    WxProbeWidget &operator=(const WxProbeWidget &) = delete;

    std::string toolkitVersion() const override;
    std::string drawnFamily() const override;
    void show() override;
    // What the control left for later, from GLib's sources or from wxWidgets' idle events, done:
    // their loop runs until nothing is left to do.
    void layOut() override;

    PersonWidget *person() override { return this; }
    unsigned long xWindow() const override;
    void stopCaretBlink() override;
    void focusView() override;
    void setPaintEnded(std::function<void()> ended) override;
    void pump(double ms) override;
    std::string text() override;
    PersonGroove scrollBarGroove() override;
    bool showsEnd() override;
    // The control's font at a new size, the family kept, as the control takes a font.
    std::string fontMissing() const override { return std::string(); }
    int fontPixels() const override { return m_fontPixels; }
    void setFontPixels(int pixels) override;
    void finishLayout() override { layOut(); }

protected:
    WxProbeWidget(std::unique_ptr<WxSession> session, const ProbeOptions &options);

    // wxWidgets tells of a failure in its session once the call is over: it fails the refill.
    void checkFilled() override;

    wxFrame *frame() const { return m_frame; }
    // The toolkit's default font in the options' family, at their size in pixels, or at the size
    // last set.
    wxFont viewFont() const;
    // Gives the control its font: SetFont, by default.
    virtual void applyFont(const wxFont &font);
    // Each paint the control's wxWidgets paint events or its native view's GTK draws show: one of
    // them for each control.
    void countPaintEvents(wxWindow *window);
    void countDraws(GtkWidget *widget);
    // Shows the frame holding the control, which fills it, and waits until it has painted once,
    // so that no first paint falls into a timed refill; false with a French line in error when it
    // does not in 5 s.
    bool present(wxWindow *control, std::string *error);
    // Runs the loops until nothing is left to do, so that nothing pending is handled inside a
    // timed refill.
    void flushEvents();
    // The text's wxWidgets forms, made at the first call for that text.
    const WxText &wxText(const ProbeText &text);

private:
    // Runs GLib's loop until a paint follows the count given; false when none does in 5 s.
    bool runUntilPainted(int before);

    std::unique_ptr<WxSession> m_session; // first made, last gone
    int m_width;
    int m_height;
    std::string m_fontFamily;
    int m_fontPixels;
    bool m_person;
    wxFrame *m_frame;
    wxWindow *m_control = nullptr;
    int m_paints = 0;
    std::function<void()> m_paintEnded;
    const ProbeText *m_madeFrom = nullptr;
    WxText m_text;
};
