#pragma once

#include <QString>

#include <array>

class QTextEdit;
class QWidget;

// The rich edit control: a real QTextEdit reached only through typed requests, one call each,
// which it counts. Lines are paragraphs; a line break counts as one character.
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

    explicit RichEditControl(QWidget *parent);
    RichEditControl(const RichEditControl &) = delete;
    RichEditControl &operator=(const RichEditControl &) = delete;

    QTextEdit *widget() const { return m_edit; }

    // Number of lines; an empty text has one, and so does the empty line after a final break.
    int lineCount();
    // Position of the first character of a line, or -1 when there is no such line.
    int lineIndex(int line);
    // Length, without its break, of the line that holds a position; 0 past the end.
    int lineLength(int position);
    // Text of a line without its break, whole; empty when there is no such line.
    QString line(int line);

    void setSelection(int start, int end);
    Selection selection();
    // Replaces the selection with text, as far as the text-length limit lets it; CR LF, lone CR
    // and lone LF each become one line break. The selection ends, empty, after what was taken.
    void replaceSelection(const QString &text);

    // Replaces the whole text with the bytes in one load; false when the bytes are refused.
    bool streamIn(const char *data, qint64 size, StreamFormat format);

    void setTextLimit(int limit);
    int textLimit();

    void setText(const QString &text);
    void setModified(bool modified);
    bool isModified();

    // Painting stops while redraw is off; the widget's layout keeps working as Qt's does.
    void setRedraw(bool on);
    // Paints the view now, without waiting for the event loop.
    void redraw();

    quint64 requestCount(Request request) const { return m_requests[size_t(request)]; }
    quint64 totalRequestCount() const;
    void resetRequestCounts() { m_requests.fill(0); }

    // How many characters the control stores for a text: a CR LF pair is one line break.
    static int storedLength(const QString &text);

private:
    void count(Request request) { ++m_requests[size_t(request)]; }
    bool loadRichText(const char *data, qint64 size);
    bool loadPlainText(const char *data, qint64 size);
    void loadWithLongRuns(const QString &text);
    int storedCharacters() const;

    QTextEdit *m_edit;
    int m_textLimit = DefaultTextLimit;
    QString m_plainText; // the last plain text loaded, its memory kept for the next load
    std::array<quint64, RequestKinds> m_requests{};
};
