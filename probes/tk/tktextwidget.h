#pragma once

#include "proberun.h"
#include "tclobject.h"

#include <tcl.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class TkRequests;
struct TkWords;
typedef struct _XDisplay Display;

// Tk 8.6's text widget, alone in the main window the size of the window's large view, wrapping
// words at its width as the Qt views do, driven through Tcl's C API. Tk paints in idle callbacks
// and measures the heights of lines in the background after a change: a refill paints once, when
// shown, and is laid out once the widget has caught up with its line heights.
class TkTextWidget final : public DirectProbeWidget, public PersonWidget, public StreamWidget
{
public:
    // Null with a French line in error when Tk cannot start, as without an X display.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error);

    ~TkTextWidget() override;
    TkTextWidget(const TkTextWidget &) = delete;
    TkTextWidget &operator=(const TkTextWidget &) = delete;

    std::string toolkitVersion() const override;
    // As Tk resolved the family through fontconfig, when the font was made.
    std::string drawnFamily() const override { return m_drawnFamily; }
    std::string appendName() const override;
    std::int64_t load(const ProbeText &text) override;
    void prepareRefill(const ProbeText &text) override;
    void show() override;
    // A change leaves every line after the view with an estimated height, which the widget
    // measures later from a timer: shown is not laid out.
    bool laysOutWhenShown() const override { return false; }
    void layOut() override;
    ProbeRequests *requests() override;
    PersonWidget *person() override { return this; }
    StreamWidget *stream() override { return this; }

    // As a person meets it, in the main window's wrapper, the window Tk's window manager frame
    // puts on the screen. Tk paints from idle callbacks with no hook at their end: the benchmark
    // has only the screen's answers. The text widget shows no scroll bar of its own.
    unsigned long xWindow() const override;
    bool tellsPaints() const override { return false; }
    void stopCaretBlink() override;
    void focusView() override;
    // Told where a pump or a show sent the server requests, the sign that the idle callbacks
    // painted: a log's stream has then its paints, which a person's keys, with the screen's
    // answers at hand, do without.
    void setPaintEnded(std::function<void()> ended) override { m_paintEnded = std::move(ended); }
    void pump(double ms) override;
    std::string text() override;
    bool placeCaret(int position) override;
    void scrollToTop() override;
    PersonGroove scrollBarGroove() override { return {}; }
    bool showsEnd() override;
    // The text's own search, exact, -nocase or -regexp, every match tagged.
    std::string findMissing(PersonFindMode) const override { return std::string(); }
    bool findNext(const std::string &pattern, PersonFindMode mode) override;
    int findAll(const std::string &pattern, PersonFindMode mode) override;
    bool highlightsMatches() const override { return true; }
    // The view's named font, which every line drawn in it follows.
    std::string fontMissing() const override { return std::string(); }
    int fontPixels() const override { return m_fontPixels; }
    void setFontPixels(int pixels) override;
    std::string wrapMissing() const override { return std::string(); }
    void setWrapping(bool wrap) override;
    void finishLayout() override { layOut(); }
    // The text's own bindings on X11: <<SelectAll>> is Ctrl+/ (<<Paste>> Ctrl+V, <<Undo>> Ctrl+Z).
    PersonChord selectAllChord() const override { return controlChord(PersonKeysym::Slash); }

    // As a log fills it: inserted at the end, its first lines deleted, the end seen.
    void appendAtEnd(const std::string &text) override;
    void trimToLines(std::int64_t lines) override;
    std::int64_t lineTotal() override { return lineCount(); }
    void scrollToEnd() override;
    void clearText() override;

protected:
    // Refuses a text that prepareRefill did not make Tcl objects of.
    void empty(const ProbeText &text) override;
    void loadWhole(const ProbeText &text) override;
    bool insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline) override;
    void appendLines(const ProbeText &text, RefillDeadline &deadline) override;

private:
    friend class TkRequests;

    struct InterpDeleter
    {
        void operator()(Tcl_Interp *interp) const;
    };

    TkTextWidget(Tcl_Interp *interp, const ProbeOptions &options);

    // A command of words made beforehand, as the timed refills run theirs; throws ProbeError with
    // Tcl's message when it fails. The result holds until the next command.
    Tcl_Obj *call(std::initializer_list<Tcl_Obj *> words);
    // A command of words made now from UTF-8, for what no clock sees.
    Tcl_Obj *run(std::initializer_list<std::string> words);
    int number(Tcl_Obj *result) const;

    // Until the window is mapped and has painted once, so that no first paint falls into a timed
    // refill.
    bool waitUntilPainted();
    // Every deferred task of the widget done and every event handled, outside the clocks.
    void settle();
    // The text's lines as Tcl objects, made once, so that a refill only hands them over.
    void prepareText(const ProbeText &text);
    std::int64_t lineCount();
    ::Display *display() const;

    // Deleted last: every object below may refer to the interpreter's commands.
    std::unique_ptr<Tcl_Interp, InterpDeleter> m_interp;
    std::unique_ptr<TkWords> m_words;
    const ProbeText *m_prepared = nullptr;
    TclObject m_whole;
    std::vector<TclObject> m_linesWithBreak;
    std::unique_ptr<TkRequests> m_requests;
    std::string m_drawnFamily;
    unsigned long m_xWindow = 0; // the main window's wrapper, once asked
    std::function<void()> m_paintEnded;
    bool m_undoes = false; // the text's undo on, for a person
    int m_fontPixels = 0; // the view's named font's, as last set
};
