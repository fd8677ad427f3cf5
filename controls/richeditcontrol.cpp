/*
 * Turns each typed request into calls on a backend's virtual methods: the request is counted
 * first, then its arguments are checked or brought into range where it needs that, and the backend
 * does the widget's part. Loads and replacements share m_textLimit, which cuts what would not fit.
 * Streamed bytes go either through the RTF reader or through a plain text path that first offers
 * them to the backend undecoded. Two shared objects answer for backends without scenario or person
 * ways, and their addresses tell that nothing was overridden.
 */
#include "richeditcontrol.h"

#include "exception.h"
#include "personways.h"
#include "rtfreader.h"
#include "scenarioways.h"
#include "textbreaks.h"
#include "textcodec.h"
#include "widgetpaintwatch.h"

#include <QWidget>

#include <numeric>

namespace {

// The scenario ways of a backend that offers none: each says so, in the words the run shows.
class NoScenarioWays final : public ScenarioWays
{
public:
    static QString reason()
    {
        return QStringLiteral("ce widget n'offre pas les voies des scénarios (ajout en flux, "
                              "plafond de lignes, réglages de la vue)");
    }

    void appendLine(const QString &) override { refuse(); }
    QString appendLineName() const override { return QString(); }
    void appendText(const QString &) override { refuse(); }
    bool setOwnLineCap(int) override { refuse(); }
    void trimToLines(int) override { refuse(); }
    int lineTotal() const override { refuse(); }
    void scrollToEnd() override { refuse(); }
    void setWrapping(bool) override { refuse(); }
    void setMonospace(bool) override { refuse(); }
    // Returned rather than thrown, so that a caller can ask about highlighting without catching an
    // exception.
    QString highlightingMissing() const override { return reason(); }

private:
    // Being [[noreturn]], it lets the methods above that have a result end without a return
    // statement.
    [[noreturn]] static void refuse() { throw Exception(reason()); }
};

// One object without state serves all controls. Its address is also a mark: scenariosMissing()
// compares against it.
NoScenarioWays noScenarioWays;

// The person ways of a backend that offers none: each says so, in the words the run shows; only
// what needs no widget to answer answers.
class NoPersonWays final : public PersonWays
{
public:
    static QString reason()
    {
        return QStringLiteral("ce widget n'offre pas les voies d'une personne (curseur, "
                              "défilement, recherche)");
    }

    quint32 xWindow() const override { refuse(); }
    QString renderer() const override { refuse(); }
    void focusView() override { refuse(); }
    void stopCaretBlink() override { refuse(); }
    bool placeCaret(int) override { refuse(); }
    QString plainText() const override { refuse(); }
    QRect scrollBarGroove() const override { refuse(); }
    void scrollToTop() override { refuse(); }
    bool showsEnd() const override { refuse(); }
    // Answers false instead of throwing, so a caller can ask this before findNext() or findAll(),
    // which do throw.
    bool offersFind(FindMode) const override { return false; }
    int findNext(const QString &, FindMode) override { refuse(); }
    int findAll(const QString &, FindMode) override { refuse(); }
    bool highlightsMatches() const override { return false; }
    int fontPixels() const override { refuse(); }
    void setFontPixels(int) override { refuse(); }
    Chord selectAllChord() const override { return {}; }
    Chord pasteChord() const override { return {}; }
    Chord undoChord() const override { return {}; }

private:
    [[noreturn]] static void refuse() { throw Exception(reason()); }
};

NoPersonWays noPersonWays;

} // namespace

RichEditControl::~RichEditControl() = default;

ScenarioWays &RichEditControl::scenarioWays()
{
    return noScenarioWays;
}

QString RichEditControl::scenariosMissing()
{
    // The virtual call reaches a backend's override if there is one. QuickTextEditControl returns
    // itself, so the addresses differ and the reason is empty.
    return &scenarioWays() == &noScenarioWays ? NoScenarioWays::reason() : QString();
}

PersonWays &RichEditControl::personWays()
{
    return noPersonWays;
}

QString RichEditControl::personWaysMissing()
{
    return &personWays() == &noPersonWays ? NoPersonWays::reason() : QString();
}

void RichEditControl::placeView(const QRect &geometry)
{
    if (QWidget *view = widget())
        view->setGeometry(geometry);
}

std::unique_ptr<PaintWatch> RichEditControl::watchPaints()
{
    return std::make_unique<WidgetPaintWatch>(widget());
}

int RichEditControl::lineCount()
{
    count(Request::LineCount);
    return paragraphCount();
}

int RichEditControl::lineIndex(int line)
{
    count(Request::LineIndex);
    // Only negative lines are stopped here; for a line past the last, paragraphStart() itself
    // gives -1.
    return line >= 0 ? paragraphStart(line) : -1;
}

int RichEditControl::lineLength(int position)
{
    count(Request::LineLength);
    // The position just after the last character is allowed and belongs to the last line: in "ab",
    // a break and "cde", 6 characters, position 6 gives 3 and position 7 gives 0.
    if (position < 0 || position > characterCount())
        return 0;
    return paragraphLength(position);
}

QString RichEditControl::line(int line)
{
    count(Request::GetLine);
    // paragraphText() has no value for a missing paragraph, so both ends of the range are checked
    // before it is called.
    return line >= 0 && line < paragraphCount() ? paragraphText(line) : QString();
}

void RichEditControl::setSelection(int start, int end)
{
    count(Request::SetSelection);
    const int last = characterCount();
    // In a text of 12 characters, 4 to 100 becomes 4 to 12. A negative end becomes 0 and does not
    // stand for the end of the text. A start beyond the end is passed on in that order.
    select(qBound(0, start, last), qBound(0, end, last));
}

RichEditControl::Selection RichEditControl::selection()
{
    count(Request::GetSelection);
    return currentSelection();
}

void RichEditControl::replaceSelection(const QString &text)
{
    count(Request::ReplaceSelection);
    // Breaks are made single before anything is measured, so a CR LF takes one character of room
    // and the cut cannot split a pair.
    QString stored = singleBreaks(text);
    // The selection, which goes, adds to the room; it is read only when the text may not fit.
    qint64 room = qint64(m_textLimit) - characterCount();
    if (stored.size() > room) {
        const Selection selected = currentSelection();
        room += selected.end - selected.start;
        // With a limit of 10, 8 characters held and 2 of them selected, the room is 4, and a text
        // of 5 loses its last character. A limit lowered below the present length can make the
        // room negative: the selection is then replaced with nothing.
        if (stored.size() > room)
            stored.truncate(qMax<qint64>(0, room));
    }
    insertAtSelection(stored);
}

bool RichEditControl::streamIn(const char *data, qint64 size, StreamFormat format)
{
    count(Request::StreamIn);
    if (format == StreamFormat::PlainText)
        return streamInPlainText(data, size);
    RtfDocument rtf;
    QString error;
    // The bytes are parsed in full before the widget is touched, so refused ones leave the old
    // text and its modified state in place.
    if (!readRtf(data, size, &rtf, &error))
        return false;
    loadRichText(rtf, m_textLimit);
    // Filling the document may mark it as modified, so the flag is reset after the load, not
    // before.
    setModifiedFlag(false);
    return true;
}

qint64 RichEditControl::loadMemory(const char *data, qint64 size) const
{
    // What the limit cuts off costs nothing; the part kept is taken to have the whole's shape.
    const qint64 kept = qMin<qint64>(size, m_textLimit);
    // The kind of text is judged from the bytes themselves, as no StreamFormat is given here.
    const TextShape shape = isRichText(data, size) ? richTextShape(data, size)
                                                   : plainTextShape(data, size);
    // The limit counts characters but is compared with bytes: 65,534 bytes under a limit of 32,767
    // give a share of 0.5, half the estimate for the whole. The test on size avoids a division by
    // zero.
    const double share = size > 0 ? double(kept) / double(size) : 0;
    return qint64(double(estimatedMemory(memoryCost(), shape)) * share);
}

bool RichEditControl::loadPlainBytes(const char *, qint64)
{
    return false;
}

bool RichEditControl::streamInPlainText(const char *data, qint64 size)
{
    // A text no longer in bytes than the limit holds no more UTF-16 units than that either.
    if (size <= m_textLimit && loadPlainBytes(data, size)) {
        setModifiedFlag(false);
        return true;
    }
    // Breaks are made single only when the text has to be cut at the limit: every widget takes
    // CR LF, lone CR and lone LF as one break each, and most do it faster than a copy would.
    decodePlainText(data, size, &m_plainText);
    if (m_plainText.size() > m_textLimit) {
        m_plainText = singleBreaks(std::move(m_plainText));
        // The size is taken again because single breaks may have made the text fit: with a limit
        // of 10, two lines of 4 characters, each ended by CR LF, go from 12 to exactly 10 and lose
        // nothing.
        m_plainText.truncate(qMin<qsizetype>(m_plainText.size(), m_textLimit));
    }
    loadPlainText(m_plainText);
    setModifiedFlag(false);
    return true;
}

void RichEditControl::setTextLimit(int limit)
{
    count(Request::LimitText);
    // Zero or a negative limit restores the default. Text already in the widget is not cut when
    // the limit drops; only later loads and replacements meet it.
    m_textLimit = limit > 0 ? limit : DefaultTextLimit;
}

int RichEditControl::textLimit()
{
    count(Request::GetLimitText);
    return m_textLimit;
}

void RichEditControl::setText(const QString &text)
{
    count(Request::SetText);
    replaceText(text);
}

void RichEditControl::setModified(bool modified)
{
    count(Request::SetModified);
    // Loads call setModifiedFlag() directly instead of this request, so they do not add to its
    // count.
    setModifiedFlag(modified);
}

bool RichEditControl::isModified()
{
    count(Request::GetModified);
    return modifiedFlag();
}

void RichEditControl::setRedraw(bool on)
{
    count(Request::SetRedraw);
    setPainting(on);
}

void RichEditControl::redraw()
{
    count(Request::Redraw);
    paintNow();
}

quint64 RichEditControl::totalRequestCount() const
{
    // The 64-bit zero sets the type of the sum; a plain 0 would add up the counts in an int.
    return std::accumulate(m_requests.begin(), m_requests.end(), quint64(0));
}

int RichEditControl::storedLength(const QString &text)
{
    // "a" CR LF "b" CR LF has 6 units and 2 pairs, so 4 are stored. A lone CR or LF is already one
    // unit and needs no correction.
    return int(text.size() - text.count(QStringLiteral("\r\n")));
}
