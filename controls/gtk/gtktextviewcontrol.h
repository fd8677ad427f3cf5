#pragma once

#include "directways.h"
#include "personways.h"
#include "richeditcontrol.h"
#include "scenarioways.h"

#include <QFont>

#include <optional>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextIter GtkTextIter;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkTextTag GtkTextTag;

// GTK 4's GtkTextView, in a GtkScrolledWindow, in a window of its own beside the Qt ones, in the
// same process: Qt's event loop runs GLib's, which GTK draws from. The requests go through the
// GtkTextBuffer. GTK counts characters where the requests count UTF-16 units; the two are the
// same until a character outside the Basic Multilingual Plane comes in, and from then on
// positions are converted by reading the text. A widget that is a GtkTextView underneath, with a
// GtkTextBuffer, is this control over the view it makes.
class GtkTextViewControl : public RichEditControl,
                           public DirectWays,
                           public ScenarioWays,
                           public PersonWays
{
public:
    explicit GtkTextViewControl(QWidget *parent);
    ~GtkTextViewControl() override;

    // Why GTK 4 cannot start in this process (no display; GTK 3 already loaded, by Qt's GTK
    // platform theme), in French; empty when it can.
    static QString unavailableReason();

    QWidget *widget() const override { return nullptr; }
    // Peak resident memory of loads shown and laid out (GTK 4.8): the test text, 300-byte lines,
    // empty lines, lines of one unbroken 100,000-byte run.
    MemoryCost memoryCost() const override { return {3.0, 155, 0.5, 140, 18}; }
    // Gives the GTK window the geometry's size, shows it and waits until it has painted.
    void placeView(const QRect &geometry) override;
    // The frames GTK paints while the view is on screen.
    std::unique_ptr<PaintWatch> watchPaints() override;
    DirectWays &directWays() override { return *this; }
    ScenarioWays &scenarioWays() override { return *this; }
    PersonWays &personWays() override { return *this; }

    void clear() override;
    void load(const WholeText &text) override;
    bool insertBySevenSteps(const QStringList &lines) override;
    // gtk_text_buffer_insert at the end iterator, which each insertion moves past what it added.
    void append(const QStringList &lines) override;
    QString appendName() const override
    {
        return QStringLiteral("gtk_text_buffer_insert à la fin");
    }
    // GTK cannot stop drawing a widget it shows: redraw off takes the view off the screen, as a
    // window that stops painting would look, and redraw on puts it back.
    void setPainting(bool on) override;
    // Asks GTK to draw the view and runs its loop until the next frame is painted.
    void paintNow() override;
    // GtkTextView measures its lines from an idle handler, a slice at a time: this runs GTK's
    // loop until it has nothing left to do.
    void finishLayout() override;
    bool isLaidOut() const override { return m_laidOut; }
    QString text() const override;

    // gtk_text_buffer_insert at the end iterator, a break first unless the buffer is empty.
    void appendLine(const QString &line) override;
    QString appendLineName() const override
    {
        return QStringLiteral("gtk_text_buffer_insert à la fin");
    }
    void appendText(const QString &text) override;
    void trimToLines(int lines) override;
    int lineTotal() const override;
    // The caret goes to the end, and the view scrolls to it once GTK has measured the lines
    // above it, from its loop: finishLayout sees the scroll done.
    void scrollToEnd() override;
    void setWrapping(bool on) override;
    // Through the view's CSS.
    void setMonospace(bool on) override;

    // The X window of the GTK window's surface, once it is shown; 0 where GDK draws elsewhere.
    quint32 xWindow() const override;
    QString renderer() const override;
    void focusView() override;
    // GtkSettings' "gtk-cursor-blink", which every GTK text widget of the process follows.
    void stopCaretBlink() override;
    bool placeCaret(int position) override;
    QString plainText() const override { return text(); }
    // The scrolled window's vertical scroll bar, in the surface's coordinates, which are the X
    // window's.
    QRect scrollBarGroove() const override;
    void scrollToTop() override;
    // The end's line against the visible rectangle, both in the buffer's coordinates.
    bool showsEnd() const override;
    // gtk_text_iter_forward_search, which has no regular expressions.
    bool offersFind(FindMode mode) const override;
    int findNext(const QString &pattern, FindMode mode) override;
    // Every match under a tag of its own, in the selection's colour.
    int findAll(const QString &pattern, FindMode mode) override;
    bool highlightsMatches() const override { return true; }
    // The font the view draws now, from its Pango context, in pixels.
    int fontPixels() const override;
    // Through the view's CSS, as its font is set.
    void setFontPixels(int pixels) override;
    // GtkTextView's own bindings: Ctrl+A, Ctrl+V, Ctrl+Z.
    Chord selectAllChord() const override;
    Chord pasteChord() const override;
    Chord undoChord() const override;

protected:
    // Makes the view, with its buffer, once GTK has started: a new GtkTextView, or a widget of a
    // class derived from it, its reference floating as GTK makes it, for the window to take.
    using ViewMaker = GtkWidget *(*)();
    GtkTextViewControl(QWidget *parent, ViewMaker makeView);

    GtkTextBuffer *buffer() const { return m_buffer; }
    GtkWidget *view() const { return m_view; }
    // The end of the selection, where a find goes on from.
    void selectionEnd(GtkTextIter *iter) const;
    // Selects a match, the caret at its end, scrolls it into view and says where it starts.
    int selectMatch(const GtkTextIter *start, const GtkTextIter *end);
    // A mode the widget's find does not offer, refused in the words the run shows.
    [[noreturn]] static void refuseFind(FindMode mode);
    // The lines are measured again from GTK's loop, after a change that alters their size.
    void invalidateLayout() { m_laidOut = false; }

    int paragraphCount() override;
    int paragraphStart(int paragraph) override;
    int paragraphLength(int position) override;
    QString paragraphText(int paragraph) override;
    int characterCount() override;
    void select(int start, int end) override;
    Selection currentSelection() override;
    void insertAtSelection(const QString &text) override;
    void loadPlainText(const QString &text) override;
    bool loadPlainBytes(const char *data, qint64 size) override;
    void loadRichText(const RtfDocument &document, int characterLimit) override;
    void replaceText(const QString &text) override;
    void setModifiedFlag(bool modified) override;
    bool modifiedFlag() override;

private:
    void setBufferText(const QString &text);
    // The view's font from its CSS; GTK's own where there is none.
    void setViewFont(const std::optional<QFont> &font);
    void noteText(const QString &text);
    // GTK's character offset of a UTF-16 position, and back.
    int characterOffset(int position) const;
    int utf16Position(int offset) const;
    void iterAt(int position, GtkTextIter *iter) const;
    static void bufferChanged(GtkTextBuffer *buffer, void *control);

    GtkWidget *m_window = nullptr;
    GtkWidget *m_scrolled = nullptr;
    GtkWidget *m_view = nullptr;
    GtkTextBuffer *m_buffer = nullptr;
    GtkCssProvider *m_font = nullptr;
    std::optional<QFont> m_windowFont; // none without a parent: the view keeps GTK's
    std::optional<QFont> m_viewFont; // the font the CSS sets now
    GtkTextTag *m_matchTag = nullptr; // made on the first find of every match
    unsigned long m_changes = 0;
    bool m_hasAstral = false; // a character outside the BMP may be in the text
    QByteArray m_loaded; // the last plain text loaded as bytes, its memory kept for the next
    bool m_laidOut = true;
};
