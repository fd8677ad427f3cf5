#pragma once

#include "memorycost.h"
#include "refilldeadline.h"

#include <QString>

#include <array>
#include <memory>

class DirectWays;
class PersonWays;
class ScenarioWays;
class PaintWatch;
class QRect;
class QWidget;
struct RtfDocument;

// The rich edit control: a real text widget reached only through typed requests, one call each,
// which it counts. Lines are paragraphs; a line break counts as one character, and positions
// count UTF-16 code units, whatever the widget stores. What a request means is decided here, the
// same for every widget; each backend supplies the few widget calls it rests on.
class RichEditControl
{
public:
    enum class Request {
        LineCount,
        LineIndex,
        LineLength,
        GetLine,
        SetSelection,
        GetSelection,
        ReplaceSelection,
        StreamIn,
        LimitText,
        GetLimitText,
        SetText,
        SetModified,
        GetModified,
        SetRedraw,
        Redraw,
    };
    static constexpr int RequestKinds = int(Request::Redraw) + 1;

    enum class StreamFormat { RichText, PlainText };

    struct Selection
    {
        int start = 0;
        int end = 0;
    };

    // The control's own limit until a program raises it, in characters.
    static constexpr int DefaultTextLimit = 32767;

    RichEditControl() = default;
    virtual ~RichEditControl();
    RichEditControl(const RichEditControl &) = delete;
    RichEditControl &operator=(const RichEditControl &) = delete;

    // The widget, for a window to place; it belongs to the parent the backend was given. Null for
    // a widget of another toolkit, which shows in a window of its own.
    virtual QWidget *widget() const = 0;
    // Puts the view at a geometry of the parent the backend was given, where a Qt widget shows
    // with its window. A widget of another toolkit, which cannot live in a Qt window, shows in a
    // window of its own of that size instead, and has painted once when this returns; such a
    // backend overrides this and watchPaints().
    virtual void placeView(const QRect &geometry);
    // Watches the view's paints from now on.
    virtual std::unique_ptr<PaintWatch> watchPaints();
    // Why the widget has no selection to replace, as a terminal has none, in French; empty where
    // it has one. Such a widget answers the requests that read, and loads; the ways that insert
    // at a selection are left out of its runs with this reason.
    virtual QString selectionMissing() const { return QString(); }
    // What a developer would write against this widget without the requests.
    virtual DirectWays &directWays() = 0;
    // What an application does to the widget besides filling it: streaming, a cap, settings. None
    // by default, each way then throwing Exception with scenariosMissing(): a backend that offers
    // them returns its own.
    virtual ScenarioWays &scenarioWays();
    // Why the widget offers no scenario ways, in French, for a run to leave it out with; empty
    // where it offers them.
    QString scenariosMissing();
    // What a person's input through the X server needs set up in the widget, and what it reads of
    // it afterwards: the caret, the scroll bar, the widget's own find, the font. None by default,
    // each way then throwing Exception with personWaysMissing(): a backend that offers them
    // returns its own.
    virtual PersonWays &personWays();
    // Why the widget offers no person ways, in French, for a run to leave it out with; empty
    // where it offers them.
    QString personWaysMissing();

    // Number of lines; an empty text has one, and so does the empty line after a final break.
    int lineCount();
    // Position of the first character of a line, or -1 when there is no such line.
    int lineIndex(int line);
    // Length, without its break, of the line that holds a position; 0 past the end.
    int lineLength(int position);
    // Text of a line without its break, whole; empty when there is no such line.
    QString line(int line);

    // Selects from start to end, each kept within the text.
    void setSelection(int start, int end);
    Selection selection();
    // Replaces the selection with text, as far as the text-length limit lets it; CR LF, lone CR
    // and lone LF each become one line break. The selection ends, empty, after what was taken.
    void replaceSelection(const QString &text);

    // Replaces the whole text with the bytes in one load, keeping to the text-length limit;
    // false when the bytes are refused. Rich text shows its formats where the widget can.
    bool streamIn(const char *data, qint64 size, StreamFormat format);

    void setTextLimit(int limit);
    int textLimit();

    void setText(const QString &text);
    void setModified(bool modified);
    bool isModified();

    // Painting stops while redraw is off; the widget's layout keeps working as its toolkit's does.
    void setRedraw(bool on);
    // Paints the view now, without waiting for the event loop.
    void redraw();

    // What the widget spends on a text, as measured on it.
    virtual MemoryCost memoryCost() const = 0;
    // The memory a stream load of these bytes would take the widget, as far as the text-length
    // limit lets the text in; not a request.
    qint64 loadMemory(const char *data, qint64 size) const;

    // Where a refill by lines stops once it has run too long: the line list's insertion and the
    // widget's own per-line ways look at it before each line. Not a request.
    RefillDeadline &refillDeadline() { return m_refillDeadline; }

    quint64 requestCount(Request request) const { return m_requests[size_t(request)]; }
    quint64 totalRequestCount() const;
    void resetRequestCounts() { m_requests.fill(0); }

    // How many characters the control stores for a text: a CR LF pair is one line break.
    static int storedLength(const QString &text);

protected:
    // The widget calls the requests rest on, with arguments already checked: positions within
    // the text, text whose breaks are single LFs and that fits the limit.
    virtual int paragraphCount() = 0;
    // -1 when there is no such paragraph.
    virtual int paragraphStart(int paragraph) = 0;
    // Of the paragraph that holds a position within the text.
    virtual int paragraphLength(int position) = 0;
    virtual QString paragraphText(int paragraph) = 0;
    // Characters stored, a paragraph break counting one.
    virtual int characterCount() = 0;
    virtual void select(int start, int end) = 0;
    virtual Selection currentSelection() = 0;
    // Replaces the selection with the text; a backend reads the selection only if its widget
    // needs it for that.
    virtual void insertAtSelection(const QString &text) = 0;
    // The plain text may hold CR LF and lone CR; each is one break, as in the requests.
    virtual void loadPlainText(const QString &text) = 0;
    // A widget that stores UTF-8 takes the plain text's bytes here, short of the limit, without
    // their going through UTF-16 and back; false (the default) to be given them decoded instead.
    virtual bool loadPlainBytes(const char *data, qint64 size);
    virtual void loadRichText(const RtfDocument &document, int characterLimit) = 0;
    virtual void replaceText(const QString &text) = 0;
    virtual void setModifiedFlag(bool modified) = 0;
    virtual bool modifiedFlag() = 0;
    virtual void setPainting(bool on) = 0;
    virtual void paintNow() = 0;

private:
    void count(Request request) { ++m_requests[size_t(request)]; }
    bool streamInPlainText(const char *data, qint64 size);

    int m_textLimit = DefaultTextLimit;
    QString m_plainText; // the last plain text loaded, its memory kept for the next load
    std::array<quint64, RequestKinds> m_requests{};
    RefillDeadline m_refillDeadline;
};
