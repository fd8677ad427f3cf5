/*
 * Drives one Scintilla editor through its message interface and serves three sets of callers from
 * the same object: direct loads and appends, scenario steps, and the measurements a person's input
 * needs. Callers speak in UTF-16 positions while Scintilla speaks in UTF-8 bytes, so positions
 * cross through bytePosition() on the way in and utf16Position() on the way out. Several paths
 * share m_laidOut, which the editor's textChanged signal and changes of wrapping or font clear and
 * finishLayout() sets. The current font is held in m_font, so that it follows the view when the
 * lexer comes and goes.
 */
#include "qscintillacontrol.h"

#include "clikehighlighter.h"
#include "exception.h"
#include "rtfdocumentwriter.h"
#include "textbreaks.h"
#include "textcodec.h"
#include "viewfont.h"
#include "widgetpersonways.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QScrollBar>

#include <cmath>

namespace {

// Passed with the requests that convert between lines and UTF-16 positions; it has to be the same
// index the constructor allocates.
constexpr long utf16Index = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;
// The indicator that marks every match of a find, one of those left to containers.
constexpr long findIndicator = QsciScintillaBase::INDIC_CONTAINER;
// Scintilla's sizes are hundredths of points.
constexpr double sizeMultiplier = QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER;
// How Scintilla says a regular expression did not compile: SCI_SEARCHINTARGET answers -2 with
// its own expressions, and with C++11's finds nothing but sets this status, SC_STATUS_WARN_REGEX,
// which QScintilla's header leaves out.
constexpr long badExpression = -2;
constexpr long badExpressionStatus = 1001;

// Scintilla's C++ lexer with the rule set's keywords only, so that it colours what the other
// widgets' highlighters do.
class CLikeLexer final : public QsciLexerCPP
{
public:
    explicit CLikeLexer(QObject *parent) : QsciLexerCPP(parent) { }

    // Set 1 is the lexer's primary keyword list; the null answer leaves the other sets without
    // keywords.
    const char *keywords(int set) const override { return set == 1 ? cLikeKeywords : nullptr; }
};

// Holds back the editor's SCN_MODIFIED notifications while it lives, and gives it back the mask it
// had. Scintilla sends one whenever a modification's type shares a bit with the mask, and every
// insertion carries SC_PERFORMED_USER besides SC_MOD_INSERTTEXT: only an empty mask spares
// QScintilla's accessibility handler, which counts the characters from the start of the text at
// each insertion, so that appending line by line costs the square of the text's length.
class ModificationsMasked final
{
public:
    // The old mask is read in the initializer list, before the body empties it.
    explicit ModificationsMasked(QsciScintillaBase *edit)
        : m_edit(edit), m_mask(ulong(edit->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK)))
    {
        m_edit->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    }
    ~ModificationsMasked()
    {
        m_edit->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, m_mask);
    }
    // A copy would put the mask back when it died, while the first object still counts on an empty
    // one.
    ModificationsMasked(const ModificationsMasked &) = delete;
    ModificationsMasked &operator=(const ModificationsMasked &) = delete;

private:
    QsciScintillaBase *m_edit;
    ulong m_mask;
};

} // namespace

// The control keeps a plain pointer to the editor, whose lifetime is its Qt parent's. UTF-8 mode
// has to be on for the byte arithmetic of the whole class, and Unix line ends keep a typed break
// to one character.
QScintillaControl::QScintillaControl(QWidget *parent) : m_edit(new QsciScintilla(parent))
{
    if (parent)
        m_edit->setFont(parent->font());
    // Kept apart from m_font, so that setMonospace(false) has the window's font to go back to.
    m_windowFont = m_edit->font();
    m_font = m_windowFont;
    m_edit->setUtf8(true);
    m_edit->setEolMode(QsciScintilla::EolUnix);
    m_edit->setWrapMode(QsciScintilla::WrapWord);
    m_edit->setMarginWidth(1, 0);
    // Scintilla maintains this index only once it is asked to; bytePosition(), utf16Position(),
    // paragraphStart() and characterCount() all rest on it.
    send(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, utf16Index);
    m_changes = QObject::connect(m_edit, &QsciScintilla::textChanged, m_edit,
                                 [this] { m_laidOut = false; });
}

QScintillaControl::~QScintillaControl()
{
    // The lambda holds this control's address but is tied to the editor's life: a change of text
    // after the control is gone would write into freed memory.
    QObject::disconnect(m_changes);
}

QWidget *QScintillaControl::widget() const
{
    return m_edit;
}

long QScintillaControl::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return m_edit->SendScintilla(message, wParam, lParam);
}

long QScintillaControl::bytePosition(int position) const
{
    const long line = send(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, position, utf16Index);
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long offset
            = position - send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, utf16Index);
    return offset == 0 ? start
                       : send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, start, offset);
}

int QScintillaControl::utf16Position(long bytes) const
{
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, bytes);
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    return int(send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, utf16Index)
               + send(QsciScintillaBase::SCI_COUNTCODEUNITS, start, bytes));
}

void QScintillaControl::clear()
{
    m_edit->clear();
    // Comes after the clearing, which is itself a modification: the save point must be set on the
    // emptied text.
    setModifiedFlag(false);
}

void QScintillaControl::load(const WholeText &text)
{
    setBytes(text.utf8);
}

void QScintillaControl::setBytes(const QByteArray &bytes)
{
    // As QsciScintilla::setText does once it has its bytes, on a view that is never read-only.
    send(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
    // The message takes no length and reads up to the terminating zero that QByteArray keeps after
    // its data. Emptying the undo history next makes the load impossible to undo and sets the save
    // point too, but m_markedModified stays as it was.
    m_edit->SendScintilla(QsciScintillaBase::SCI_SETTEXT, uintptr_t(0), bytes.constData());
    send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

// Adds each line by asking for the end of the text afresh, then selecting and replacing there.
// False means an insertion did not end where expected; the lines before it stay in. A stop by the
// deadline still returns true.
bool QScintillaControl::insertBySevenSteps(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
        const QString &line = lines.at(i);
        long count = send(QsciScintillaBase::SCI_GETLINECOUNT);
        const long lastStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, count - 1);
        const long lastLine = send(QsciScintillaBase::SCI_LINEFROMPOSITION, lastStart);
        if (send(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine) == lastStart)
            --count;
        const bool atLine = count < send(QsciScintillaBase::SCI_GETLINECOUNT);
        const long start = atLine ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, count)
                                  : send(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine);
        const QByteArray bytes = (atLine ? line + u'\n' : u'\n' + line).toUtf8();
        send(QsciScintillaBase::SCI_SETSEL, start, start);
        m_edit->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, uintptr_t(0), bytes.constData());
        // Replacing the selection leaves an empty one just after the inserted bytes, so its start
        // tells whether they all went in.
        if (send(QsciScintillaBase::SCI_GETSELECTIONSTART) != start + bytes.size())
            return false;
    }
    return true;
}

void QScintillaControl::append(const QStringList &lines)
{
    // Both counts are taken before the batch, since announceAppended() finds what was added by
    // comparing with them.
    const long lengthBefore = send(QsciScintillaBase::SCI_GETLENGTH);
    const long linesBefore = send(QsciScintillaBase::SCI_GETLINECOUNT);
    {
        // The inner block ends the masking before the batch is announced, so that listeners run
        // with the editor's usual notifications back in place.
        const ModificationsMasked masked(m_edit);
        for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
            // The break follows each line here: "a" and "b" give "a\nb\n", which ends in an empty
            // line, where appendText() puts the break before.
            const QByteArray bytes = (lines.at(i) + u'\n').toUtf8();
            m_edit->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()),
                                  bytes.constData());
        }
    }
    announceAppended(lengthBefore, linesBefore);
}

void QScintillaControl::announceAppended(long lengthBefore, long linesBefore)
{
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    // No lines, or a deadline reached before the first, leaves the length as it was, and nothing
    // is signalled.
    if (length == lengthBefore)
        return;
    // What QScintilla would have said at every line, said once for the batch.
    Q_EMIT m_edit->textChanged();
    if (send(QsciScintillaBase::SCI_GETLINECOUNT) != linesBefore)
        Q_EMIT m_edit->linesChanged();
#if QT_CONFIG(accessibility)
    // Counting the characters before the batch costs a pass over the text: only a screen reader
    // listening is worth it.
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(
                m_edit, int(send(QsciScintillaBase::SCI_COUNTCHARACTERS, 0, lengthBefore)),
                m_edit->text(int(lengthBefore), int(length)));
        QAccessible::updateAccessibility(&event);
    }
#endif
}

void QScintillaControl::setPainting(bool on)
{
    m_edit->setUpdatesEnabled(on);
}

void QScintillaControl::paintNow()
{
    // The text is drawn on the scroll area's viewport, and repaint() paints before it returns,
    // where update() would only queue the work.
    m_edit->viewport()->repaint();
}

void QScintillaControl::finishLayout()
{
    // Making the last line visible wraps every line still waiting to be wrapped, without
    // scrolling.
    send(QsciScintillaBase::SCI_ENSUREVISIBLE, send(QsciScintillaBase::SCI_GETLINECOUNT) - 1);
    m_laidOut = true;
}

QString QScintillaControl::text() const
{
    return m_edit->text();
}

void QScintillaControl::appendLine(const QString &line)
{
    appendText(line);
}

// The break goes before the text, so that "a" then "b" gives "a\nb" with no empty line at the end.
// Notifications are not masked here: the editor's own textChanged clears m_laidOut.
void QScintillaControl::appendText(const QString &text)
{
    const QByteArray bytes
            = (send(QsciScintillaBase::SCI_GETLENGTH) == 0 ? text : u'\n' + text).toUtf8();
    m_edit->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()),
                          bytes.constData());
}

void QScintillaControl::trimToLines(int lines)
{
    const int total = lineTotal();
    if (total <= lines)
        return;
    const long cut = lines > 0 ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, total - lines)
                               : send(QsciScintillaBase::SCI_GETLENGTH);
    send(QsciScintillaBase::SCI_DELETERANGE, 0, cut);
}

// Scintilla counts one line in an empty text; this answers 0 there, unlike paragraphCount(), which
// keeps Scintilla's 1.
int QScintillaControl::lineTotal() const
{
    if (send(QsciScintillaBase::SCI_GETLENGTH) == 0)
        return 0;
    return int(send(QsciScintillaBase::SCI_GETLINECOUNT));
}

void QScintillaControl::scrollToEnd()
{
    // Moves the caret to the end and scrolls it into view: an SCI_SCROLLCARET after it would
    // change nothing.
    send(QsciScintillaBase::SCI_DOCUMENTEND);
}

void QScintillaControl::setWrapping(bool on)
{
    m_edit->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // A change of wrap mode changes no text, so textChanged does not do this.
    m_laidOut = false;
}

void QScintillaControl::setMonospace(bool on)
{
    // Both choices start from the window's font, not from the font shown now, so switching back
    // restores its family and size.
    m_font = on ? monospaceFont(m_windowFont) : m_windowFont;
    // The editor is asked, not m_lexer, which stays allocated after highlighting is turned off.
    // While a lexer is set, the styles take their font from it.
    if (m_edit->lexer())
        m_lexer->setFont(m_font);
    else
        m_edit->setFont(m_font);
    m_laidOut = false;
}

bool QScintillaControl::setHighlighting(bool on)
{
    if (on == (m_edit->lexer() != nullptr))
        return true;
    if (on) {
        if (!m_lexer)
            m_lexer = new CLikeLexer(m_edit);
        // The font may have changed while the lexer was out of use; it is given before the lexer
        // is set, so that its styles are applied with it.
        m_lexer->setFont(m_font);
        m_edit->setLexer(m_lexer);
    } else {
        // The text keeps the lexer's styles, and the default style the font it had before the
        // lexer, until both are reset.
        m_edit->setLexer(nullptr);
        send(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        m_edit->setFont(m_font);
    }
    return true;
}

int QScintillaControl::paragraphCount()
{
    return int(send(QsciScintillaBase::SCI_GETLINECOUNT));
}

int QScintillaControl::paragraphStart(int paragraph)
{
    if (paragraph >= paragraphCount())
        return -1;
    return int(send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, paragraph, utf16Index));
}

// The position may be anywhere in the line; the length is in UTF-16 units and leaves out the
// line's break.
int QScintillaControl::paragraphLength(int position)
{
    const long line = send(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, position, utf16Index);
    return int(send(QsciScintillaBase::SCI_COUNTCODEUNITS,
                    send(QsciScintillaBase::SCI_POSITIONFROMLINE, line),
                    send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line)));
}

QString QScintillaControl::paragraphText(int paragraph)
{
    return m_edit->text(int(send(QsciScintillaBase::SCI_POSITIONFROMLINE, paragraph)),
                        int(send(QsciScintillaBase::SCI_GETLINEENDPOSITION, paragraph)));
}

// The line asked for is one past the last, whose index position is the whole text's length in
// UTF-16 units: 6 for "é\nab€c". This spares a pass over the text.
int QScintillaControl::characterCount()
{
    return int(send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE,
                    send(QsciScintillaBase::SCI_GETLINECOUNT), utf16Index));
}

void QScintillaControl::select(int start, int end)
{
    send(QsciScintillaBase::SCI_SETSEL, bytePosition(start), bytePosition(end));
}

RichEditControl::Selection QScintillaControl::currentSelection()
{
    // Scintilla gives the smaller end as the start, whichever way the selection was made.
    return {utf16Position(send(QsciScintillaBase::SCI_GETSELECTIONSTART)),
            utf16Position(send(QsciScintillaBase::SCI_GETSELECTIONEND))};
}

void QScintillaControl::insertAtSelection(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    m_edit->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, uintptr_t(0), bytes.constData());
}

void QScintillaControl::loadPlainText(const QString &text)
{
    // Scintilla keeps CR LF as two characters: the breaks are made single first.
    m_edit->setText(singleBreaks(text));
}

bool QScintillaControl::loadPlainBytes(const char *data, qint64 size)
{
    bool astral = false;
    // A failed conversion returns before the view is touched, so the text shown stays.
    if (!plainTextAsUtf8(data, size, &m_loaded, &astral))
        return false;
    setBytes(m_loaded);
    return true;
}

void QScintillaControl::loadRichText(const RtfDocument &document, int characterLimit)
{
    m_edit->setText(rtfPlainText(document, characterLimit));
}

void QScintillaControl::replaceText(const QString &text)
{
    m_edit->setText(singleBreaks(text));
}

// Scintilla can be told that a text is unmodified, by a save point, but not that it is modified;
// true is therefore only remembered, and modifiedFlag() joins both sources.
void QScintillaControl::setModifiedFlag(bool modified)
{
    if (!modified)
        send(QsciScintillaBase::SCI_SETSAVEPOINT);
    m_markedModified = modified;
}

bool QScintillaControl::modifiedFlag()
{
    return m_markedModified || send(QsciScintillaBase::SCI_GETMODIFY) != 0;
}

QString QScintillaControl::renderer() const
{
    return qtWidgetRenderer();
}

quint32 QScintillaControl::xWindow() const
{
    return xWindowOf(m_edit);
}

void QScintillaControl::focusView()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

void QScintillaControl::stopCaretBlink()
{
    send(QsciScintillaBase::SCI_SETCARETPERIOD, 0);
}

bool QScintillaControl::placeCaret(int position)
{
    // The clamp keeps the index request within the text: position 99 in a text of 6 units places
    // the caret at 6, its end.
    send(QsciScintillaBase::SCI_GOTOPOS, bytePosition(qBound(0, position, characterCount())));
    return true;
}

QRect QScintillaControl::scrollBarGroove() const
{
    return scrollBarGrooveInWindow(m_edit->verticalScrollBar());
}

void QScintillaControl::scrollToTop()
{
    // This moves the caret as well as the view, and drops any selection.
    send(QsciScintillaBase::SCI_DOCUMENTSTART);
}

// Compares display lines, as one text line may wrap into several. With the first at 90 and 30 on
// screen, 90 to 119 show: a last line wrapped over 118 to 120 counts as shown, one starting at 120
// does not. The minimum of 1 keeps a very low view from having no lines at all.
bool QScintillaControl::showsEnd() const
{
    const long first = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = std::max(1L, send(QsciScintillaBase::SCI_LINESONSCREEN));
    const long last = send(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
    const long lastFrom = send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, last);
    const long lastTo = lastFrom + std::max(1L, send(QsciScintillaBase::SCI_WRAPCOUNT, last)) - 1;
    return lastTo >= first && lastFrom < first + onScreen;
}

void QScintillaControl::setSearchFlags(FindMode mode) const
{
    long flags = 0;
    switch (mode) {
    case FindMode::Literal:
        flags = QsciScintillaBase::SCFIND_MATCHCASE;
        break;
    // Without SCFIND_MATCHCASE Scintilla ignores case, so no flag is needed.
    case FindMode::CaseInsensitive:
        break;
    case FindMode::RegularExpression:
        flags = QsciScintillaBase::SCFIND_MATCHCASE | QsciScintillaBase::SCFIND_REGEXP
                | QsciScintillaBase::SCFIND_CXX11REGEX;
        break;
    }
    send(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
}

// Expects the search flags to be set already by setSearchFlags(). Positions are in bytes, and a
// pattern that does not compile throws instead of answering "none".
QScintillaControl::ByteMatch QScintillaControl::searchBytes(const QByteArray &pattern, long from,
                                                            long to) const
{
    send(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
    // The status persists until it is reset: one left from before would pass for this search's. It
    // is cleared again before the throw for the same reason.
    send(QsciScintillaBase::SCI_SETSTATUS, 0);
    const long start = m_edit->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                             uintptr_t(pattern.size()), pattern.constData());
    if (start == badExpression || send(QsciScintillaBase::SCI_GETSTATUS) == badExpressionStatus) {
        send(QsciScintillaBase::SCI_SETSTATUS, 0);
        throw Exception(QStringLiteral("expression régulière invalide « %1 » pour Scintilla")
                                .arg(QString::fromUtf8(pattern)));
    }
    if (start < 0)
        return {};
    // A successful search moves the target onto the match; its end must be read there, since a
    // regular expression's match need not have the pattern's length.
    return {start, send(QsciScintillaBase::SCI_GETTARGETEND)};
}

// Searches from the selection's end, so that repeated calls move on, without wrapping round: "ab"
// in "abab" from the start gives 0, then 2, then -1.
int QScintillaControl::findNext(const QString &pattern, FindMode mode)
{
    setSearchFlags(mode);
    const ByteMatch found
            = searchBytes(pattern.toUtf8(), send(QsciScintillaBase::SCI_GETSELECTIONEND),
                          send(QsciScintillaBase::SCI_GETLENGTH));
    if (found.start < 0)
        return -1;
    // SCI_SETSEL scrolls the caret, at the match's end, into view.
    send(QsciScintillaBase::SCI_SETSEL, found.start, found.end);
    return utf16Position(found.start);
}

int QScintillaControl::findAll(const QString &pattern, FindMode mode)
{
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    send(QsciScintillaBase::SCI_INDICSETSTYLE, findIndicator, QsciScintillaBase::INDIC_FULLBOX);
    // The clearing and filling messages act on the current indicator, so it is chosen first. Old
    // marks go before the search begins, and a pattern that throws leaves none.
    send(QsciScintillaBase::SCI_SETINDICATORCURRENT, findIndicator);
    send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, length);
    setSearchFlags(mode);
    const QByteArray bytes = pattern.toUtf8();
    int count = 0;
    // Matches do not overlap: "aa" in "aaa" counts once. The bound includes length, so that an
    // empty match at the very end is counted. After an empty match the search steps over a whole
    // character, 3 bytes for €; at the end of the text, where no position follows, the added 1
    // takes it past length and ends the loop.
    for (long from = 0; from <= length;) {
        const ByteMatch found = searchBytes(bytes, from, length);
        if (found.start < 0)
            break;
        ++count;
        send(QsciScintillaBase::SCI_INDICATORFILLRANGE, found.start, found.end - found.start);
        // An empty match is found again at the same place unless the search moves on.
        from = found.end > found.start
                ? found.end
                : std::max(found.end + 1, send(QsciScintillaBase::SCI_POSITIONAFTER, found.end));
    }
    return count;
}

// A point is 1/72 inch: at 96 dots per inch, a stored 1200 is 12 points, and 12 * 96 / 72 gives 16
// pixels.
int QScintillaControl::fontPixels() const
{
    const double points = double(send(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL,
                                      QsciScintillaBase::STYLE_DEFAULT))
            / sizeMultiplier;
    return int(std::lround(points * m_edit->logicalDpiY() / 72.0));
}

// The inverse of fontPixels(): at 96 dots per inch, 15 pixels are 11.25 points, stored as 1125,
// which reads back as 15.
void QScintillaControl::setFontPixels(int pixels)
{
    const double points = pixels * 72.0 / m_edit->logicalDpiY();
    m_font.setPointSizeF(points);
    if (m_edit->lexer())
        m_lexer->setFont(m_font);
    else
        m_edit->setFont(m_font);
    // Every style, the lexer's and the margins' too, at the one size.
    const long size = std::lround(points * sizeMultiplier);
    // Comes after the font is set, which writes sizes into the styles itself and would otherwise
    // replace these.
    for (long style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style)
        send(QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL, style, size);
    m_laidOut = false;
}

PersonWays::Chord QScintillaControl::selectAllChord() const
{
    return qtSelectAllChord();
}

PersonWays::Chord QScintillaControl::pasteChord() const
{
    return qtPasteChord();
}

PersonWays::Chord QScintillaControl::undoChord() const
{
    return qtUndoChord();
}
