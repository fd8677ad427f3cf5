#pragma once

#include "directways.h"
#include "personways.h"
#include "richeditcontrol.h"
#include "scenarioways.h"

#include <QByteArray>
#include <QString>

#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _VteTerminal VteTerminal;

// VTE's terminal widget for GTK 4, in a scrolled window, in a window of its own in GTK's process,
// fed as a terminal is: bytes through vte_terminal_feed, a break being CR LF, as a pty whose
// output translates LF (onlcr) hands them on; a bare LF would move down without going back to the
// first column. It has no selection to insert at, only the end its cursor writes at: the requests
// that read and load work, the ones that select throw. The text read back is VTE's, from the
// first line it still keeps to the cursor; rows it wrapped at its width are one line.
class VteTerminalControl : public RichEditControl,
                           public DirectWays,
                           public ScenarioWays,
                           public PersonWays
{
public:
    explicit VteTerminalControl(QWidget *parent);
    ~VteTerminalControl() override;

    // GTK 4's: VTE starts with it.
    static QString unavailableReason();

    QWidget *widget() const override { return nullptr; }
    // Rough and on the safe side (VTE 0.70, unlimited scrollback): peaks of 2 bytes a byte were
    // measured on the test text, 300-byte lines and unbroken 100,000-byte runs, which VTE wraps
    // at its width as any line, and 2 a line on empty lines. VTE compresses the rows scrolled
    // off into files of its own; what it costs is mostly the text read back, in UTF-8 and UTF-16,
    // and each line's start.
    MemoryCost memoryCost() const override { return {4.0, 64, 0}; }
    // Gives the window the geometry's size, shows it and waits until it has painted.
    void placeView(const QRect &geometry) override;
    // The frames GTK paints while the terminal is on screen.
    std::unique_ptr<PaintWatch> watchPaints() override;
    QString selectionMissing() const override;
    DirectWays &directWays() override { return *this; }
    ScenarioWays &scenarioWays() override { return *this; }
    PersonWays &personWays() override { return *this; }

    void clear() override;
    // One feed of the whole text, its breaks made CR LF once per text, before it is timed.
    void load(const WholeText &text) override;
    // Throws: a terminal has no selection to insert at.
    bool insertBySevenSteps(const QStringList &lines) override;
    // One feed per line, its CR LF after it.
    void append(const QStringList &lines) override;
    QString appendName() const override
    {
        return QStringLiteral("vte_terminal_feed, une ligne à la fois");
    }
    // GTK cannot stop drawing a widget it shows: redraw off takes the terminal off the screen.
    void setPainting(bool on) override;
    // VTE reads what it was fed later, from timeouts of its own, a slice at a time: this runs
    // GTK's loop until VTE has read all of it, then until the next frame is painted.
    void paintNow() override;
    // VTE has nothing more to lay out once it has read what it was fed.
    void finishLayout() override;
    bool isLaidOut() const override { return m_laidOut; }
    QString text() const override;

    // A feed at the cursor, CR LF first unless the terminal is empty.
    void appendLine(const QString &line) override;
    QString appendLineName() const override { return QStringLiteral("vte_terminal_feed"); }
    void appendText(const QString &text) override;
    bool showsEveryAppend() const override { return true; }
    void markBatchEnd() override;
    // The scrollback's length: VTE keeps that many rows, the screen's included, and never fewer
    // than a screen, so a cap under the view's rows keeps a screenful; a line wrapped over several
    // rows counts for each. 0 makes the scrollback unlimited again, as the control starts.
    bool setOwnLineCap(int lines) override;
    // A terminal cannot take out its first lines: short of its scrollback dropping them, the
    // lines kept are written again into the terminal reset.
    void trimToLines(int lines) override;
    int lineTotal() const override;
    // A terminal shown at its end follows what it is fed by itself; this brings back to the end
    // a view scrolled up, and VTE keeps it there as it reads the rest.
    void scrollToEnd() override;
    // VTE always wraps at its width, and has no setting not to: the text stays wrapped.
    void setWrapping(bool) override { }
    // A terminal is monospace only: it always shows DejaVu Sans Mono at the window font's size.
    void setMonospace(bool) override { }

    quint32 xWindow() const override;
    QString renderer() const override;
    void focusView() override;
    // VTE's own blink, off from the start: said again.
    void stopCaretBlink() override;
    // A terminal's cursor is its program's, where the output stops: a person types there alone,
    // at the text's end, and sees what the terminal's line discipline echoes, as at a shell's
    // prompt. Placed there, the terminal is given a pseudo-terminal of its own, with no program
    // behind it: the kernel echoes each key VTE writes to it, and VTE reads the echo back as a
    // terminal reads its program's output. Anywhere else, nothing is placed.
    bool placeCaret(int position) override;
    // Read again where a pseudo-terminal may have echoed keys since the text was last read.
    QString plainText() const override;
    // The scrolled window's scroll bar, never an overlay.
    QRect scrollBarGroove() const override;
    void scrollToTop() override;
    // Whether the cursor's row, where the text ends, is among the rows shown.
    bool showsEnd() const override;
    // VTE's search, as GNOME Terminal's find runs it: PCRE2 through a VteRegex, a literal
    // pattern escaped, caseless by PCRE2's flag. With no caret, it starts from the top of the
    // view where nothing is selected, and from the row after the match it selected where one
    // is, leaving out a second match in that row. VTE says what it selected, not where: the
    // position is that text's first place in the text from where the search began.
    bool offersFind(FindMode) const override { return true; }
    int findNext(const QString &pattern, FindMode mode) override;
    // VTE shows one match at a time, and its search goes on from the row after the one it
    // selected, so that it cannot count two matches in a row: they are counted in the text it
    // holds, by the same PCRE2 expression through QRegularExpression, line by line as VTE
    // matches it.
    int findAll(const QString &pattern, FindMode mode) override;
    bool highlightsMatches() const override { return false; }
    int fontPixels() const override;
    // The terminal's font at that size, its family kept: its columns and rows follow.
    void setFontPixels(int pixels) override;
    // A terminal binds none of these keys itself: they go to the program it runs.
    Chord selectAllChord() const override { return {}; }
    Chord pasteChord() const override { return {}; }
    Chord undoChord() const override { return {}; }

protected:
    int paragraphCount() override;
    int paragraphStart(int paragraph) override;
    int paragraphLength(int position) override;
    QString paragraphText(int paragraph) override;
    int characterCount() override;
    // These three throw, with selectionMissing().
    void select(int start, int end) override;
    Selection currentSelection() override;
    void insertAtSelection(const QString &text) override;
    void loadPlainText(const QString &text) override;
    void loadRichText(const RtfDocument &document, int characterLimit) override;
    void replaceText(const QString &text) override;
    void setModifiedFlag(bool modified) override { m_modified = modified; }
    bool modifiedFlag() override { return m_modified; }

private:
    void feed(const QByteArray &bytes);
    // Resets the terminal, its scrollback emptied, once it has read what it was fed before.
    void reset();
    void resetTo(const QString &text);
    // Runs GTK's loop until VTE has read everything it was fed; false past the deadline.
    bool settle() const;
    // Feeds the status query, whose answer says VTE has read everything fed before it.
    void askWhenRead() const;
    bool hasReadAllAsked() const { return m_answers == m_queries; }
    // The text from VTE, read again after any change, with where each line starts.
    const QString &heldText() const;
    // The first row VTE still keeps of the text: the scrollback drops the oldest.
    long firstRow(long cursorRow) const;
    static void committed(VteTerminal *terminal, const char *text, unsigned size, void *control);
    // Gives VTE's search the pattern in that mode; throws Exception for one that does not
    // compile.
    void setSearch(const QString &pattern, FindMode mode);
    // Where in the text the first row shown starts.
    int shownTextStart() const;

    GtkWidget *m_window = nullptr;
    GtkWidget *m_scrolled = nullptr;
    VteTerminal *m_terminal = nullptr;
    unsigned long m_commits = 0;
    long m_startRow = 0; // the first row of the text, where the cursor stood after a reset
    long m_scrollback = -1;
    bool m_empty = true;
    bool m_modified = false;
    bool m_laidOut = true;
    mutable bool m_unread = false; // fed since VTE last answered the status query
    mutable unsigned m_answers = 0;
    mutable unsigned m_queries = 0; // status queries fed; VTE answers them in order
    mutable bool m_textKnown = false;
    mutable QString m_text;
    mutable std::vector<int> m_starts;
    int m_lastFound = -1; // where the match findNext selected starts, while it stays selected
    QByteArray m_preparedFrom; // the whole text last loaded, held so that its bytes stay its own
    QByteArray m_prepared; // and its bytes as fed
};
