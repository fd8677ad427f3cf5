#pragma once

#include "proberun.h"

#include <functional>
#include <memory>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkTextMark GtkTextMark;

class Gtk3Requests;

// GTK 3's GtkTextView over its GtkTextBuffer, in a GtkScrolledWindow, alone in a GtkWindow the
// size of the window's large view, as lenteur-bench's own process holds GTK 4's: wrapping words,
// then characters, at its width, in the run's font family at the view's size in pixels. GTK
// draws from its loop only: a refill paints nothing until shown, and the view measures the lines
// it does not show from idle handlers once it has painted.
class Gtk3TextWidget final : public DirectProbeWidget, public PersonWidget, public StreamWidget
{
public:
    // Null with a French line in error when no X display answers: GTK 3 would end the process.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error);

    explicit Gtk3TextWidget(const ProbeOptions &options);
    ~Gtk3TextWidget() override;
    Gtk3TextWidget(const Gtk3TextWidget &) = delete;
    Gtk3TextWidget &operator=(const Gtk3TextWidget &) = delete;

    std::string toolkitVersion() const override;
    std::string drawnFamily() const override;
    std::string appendName() const override;
    std::int64_t load(const ProbeText &text) override;
    void prepareRefill(const ProbeText &text) override;
    // Asks GTK to draw the view, runs its loop until the view has drawn, then waits for the
    // server.
    void show() override;
    // The view measures the lines below the visible ones after its paint, a slice at a time.
    bool laysOutWhenShown() const override { return false; }
    // Runs GTK's loop until it has nothing left to do: the idle handlers have measured every line.
    void layOut() override;
    ProbeRequests *requests() override;
    PersonWidget *person() override { return this; }
    StreamWidget *stream() override { return this; }

    // As a person meets it: the X window of the GtkWindow, the view's ends of paint after its
    // own draw handler.
    unsigned long xWindow() const override;
    void stopCaretBlink() override;
    void focusView() override;
    void setPaintEnded(std::function<void()> ended) override;
    void pump(double ms) override;
    std::string text() override;
    bool placeCaret(int position) override;
    void scrollToTop() override;
    PersonGroove scrollBarGroove() override;
    bool showsEnd() override;
    // GtkTextBuffer's own find, gtk_text_iter_forward_search, as case-sensitive or not; every
    // match highlighted by a tag, as a GTK 3 application's find bar does over a plain view.
    std::string findMissing(PersonFindMode mode) const override;
    bool findNext(const std::string &pattern, PersonFindMode mode) override;
    int findAll(const std::string &pattern, PersonFindMode mode) override;
    bool highlightsMatches() const override { return true; }
    std::string fontMissing() const override { return std::string(); }
    int fontPixels() const override { return m_fontPixels; }
    // The view's style sheet given the new size; GTK takes it from its loop.
    void setFontPixels(int pixels) override;
    std::string wrapMissing() const override { return std::string(); }
    void setWrapping(bool wrap) override;
    void finishLayout() override { layOut(); }
    // GtkTextView binds Ctrl+A and Ctrl+V; GTK 3's has no undo.
    PersonChord undoChord() const override { return {}; }

    // As a log fills it: inserted at the buffer's end iterator, its first lines deleted.
    void appendAtEnd(const std::string &text) override;
    void trimToLines(std::int64_t lines) override;
    std::int64_t lineTotal() override { return lineCount(); }
    void scrollToEnd() override;
    void clearText() override { setText(std::string()); }

protected:
    void empty(const ProbeText &text) override;
    void loadWhole(const ProbeText &text) override;
    bool insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline) override;
    void appendLines(const ProbeText &text, RefillDeadline &deadline) override;

private:
    // Until the window has painted once, so that no first paint falls into a timed refill.
    bool waitUntilPainted();
    void setText(const std::string &text);
    void setFont(const std::string &family, int pixels);
    std::int64_t lineCount() const;

    GtkWidget *m_window = nullptr;
    GtkWidget *m_scrolled = nullptr; // the window's, around the view
    GtkWidget *m_view = nullptr; // the window's, within its scrolled window
    GtkTextBuffer *m_buffer = nullptr; // the view's
    GtkCssProvider *m_font = nullptr;
    std::string m_fontFamily;
    int m_fontPixels = 0;
    struct _GtkTextTag *m_matchTag = nullptr; // of the buffer's table, once a find highlighted
    GtkTextMark *m_end = nullptr; // at the buffer's end, where it stays as text is inserted there
    int m_draws = 0; // of the view, counted by its "draw" handler
    std::function<void()> m_paintEnded; // after the view's own draw handler, once set
    std::unique_ptr<Gtk3Requests> m_requests;
};
