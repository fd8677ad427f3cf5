/*
 * Drives a QML TextEdit hosted in a QQuickWidget, whose methods the constructor looks up by
 * signature and the other methods then invoke through the meta-object system. Work reaches the
 * text by two routes: calls on the TextEdit itself, and cursors or queries on the QTextDocument
 * behind it, held in m_document. m_rich follows the TextEdit's text format and picks the route for
 * insertions. A selection made through select() is remembered by a SelectionWatch until the
 * TextEdit signals a change, and insertions and searches start from it. Offsets in text() are also
 * document positions, so a match can be selected where it was found.
 */
#include "quicktexteditcontrol.h"

#include "rtfdocumentwriter.h"
#include "textbreaks.h"
#include "textdocument.h"
#include "viewfont.h"
#include "widgetpersonways.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Qt Quick draws through OpenGL unless told otherwise; a platform without it, such as the
// offscreen one, needs the software renderer, chosen before the first Qt Quick window exists.
void chooseRenderer()
{
    // The initialiser of a function static runs once per process, so the first control makes the
    // choice and later ones leave it alone.
    static const bool chosen = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)chosen;
}

// The signature must be in Qt's normalised form, "select(int,int)" without a space, or
// indexOfMethod() gives -1. The QMetaMethod is then invalid and its invoke() returns false without
// calling anything.
QMetaMethod methodOf(const QObject *object, const char *signature)
{
    const QMetaObject *meta = object->metaObject();
    return meta->method(meta->indexOfMethod(signature));
}

QMetaProperty propertyOf(const QObject *object, const char *name)
{
    const QMetaObject *meta = object->metaObject();
    return meta->property(meta->indexOfProperty(name));
}

// A match in a text: where it starts, and how long it is.
struct TextMatch
{
    // A start of -1 means no match; callers test this alone, because length may be set even then.
    int start = -1;
    int length = 0;
};

// The first match at or after from, through QString's search or QRegularExpression's.
TextMatch findInText(const QString &text, const QString &pattern,
                     const QRegularExpression &expression, PersonWays::FindMode mode, int from)
{
    if (mode == PersonWays::FindMode::RegularExpression) {
        const QRegularExpressionMatch match = expression.match(text, from);
        return match.hasMatch() ? TextMatch{int(match.capturedStart()), int(match.capturedLength())}
                                : TextMatch{};
    }
    const Qt::CaseSensitivity cases
            = mode == PersonWays::FindMode::Literal ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // indexOf() finds an empty pattern wherever the search starts, so an empty pattern is made to
    // count as not found.
    const qsizetype start = pattern.isEmpty() ? -1 : text.indexOf(pattern, from, cases);
    return {int(start), int(pattern.size())};
}

// Built apart from findInText() so that findAll() compiles the expression once for all its
// matches. In the other modes the result is an empty expression that findInText() does not look
// at.
QRegularExpression expressionFor(const QString &pattern, PersonWays::FindMode mode)
{
    return mode == PersonWays::FindMode::RegularExpression ? findExpression(pattern)
                                                           : QRegularExpression();
}

const QUrl &viewSource()
{
    static const QUrl source(QStringLiteral("qrc:/lenteur/quick/textview.qml"));
    return source;
}

} // namespace

// Holds a selection until the TextEdit says its own selection has moved.
class SelectionWatch : public QObject
{
    Q_OBJECT
public:
    // The string form of connect() is needed because TextEdit's C++ class is not in Qt's public
    // headers; the object is known here only as a QObject.
    explicit SelectionWatch(QObject *edit)
    {
        connect(edit, SIGNAL(selectionStartChanged()), this, SLOT(forget()));
        connect(edit, SIGNAL(selectionEndChanged()), this, SLOT(forget()));
    }

    // To be called after the TextEdit's select(), not before: the signals that call emits reach
    // forget() during it, and would wipe out a selection remembered too early.
    void remember(RichEditControl::Selection selection)
    {
        m_selection = selection;
        m_known = true;
    }
    bool known() const { return m_known; }
    RichEditControl::Selection selection() const { return m_selection; }

private Q_SLOTS:
    void forget() { m_known = false; }

private:
    RichEditControl::Selection m_selection;
    bool m_known = false;
};

QString QuickTextEditControl::unavailableReason()
{
    // Worked out on the first call and kept for the life of the process. The component is only
    // compiled, never created, and its engine goes when the lambda returns.
    static const QString reason = [] {
        QQmlEngine engine;
        QQmlComponent component(&engine, viewSource());
        if (!component.isError())
            return QString();
        return QStringLiteral("Qt Quick : la vue QML ne se construit pas (%1)")
                .arg(component.errors().first().description());
    }();
    return reason;
}

// The order matters: the renderer is chosen before the QQuickWidget exists, the source is loaded
// before its root object is asked for, and the TextEdit is found before its methods and document
// are looked up.
QuickTextEditControl::QuickTextEditControl(QWidget *parent)
{
    chooseRenderer();
    m_view = new QQuickWidget(parent);
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_view->setSource(viewSource());
    if (QQuickItem *root = m_view->rootObject())
        m_edit = root->findChild<QQuickItem *>(QStringLiteral("edit"));
    // qFatal() ends the program, so the rest of the class uses m_edit without a null test.
    // unavailableReason() tells beforehand whether the QML compiles.
    if (!m_edit)
        qFatal("Qt Quick's TextEdit could not be made: %s",
               qPrintable(m_view->errors().isEmpty() ? QString()
                                                     : m_view->errors().first().toString()));
    if (parent)
        m_edit->setProperty("font", parent->font());
    // Read back after the parent's font was set, so that setMonospace(false) can return to the
    // font the view started with.
    m_windowFont = m_edit->property("font").value<QFont>();
    m_document = m_edit->property("textDocument").value<QQuickTextDocument *>()->textDocument();
    m_select = methodOf(m_edit, "select(int,int)");
    m_insert = methodOf(m_edit, "insert(int,QString)");
    m_remove = methodOf(m_edit, "remove(int,int)");
    m_clear = methodOf(m_edit, "clear()");
    m_append = methodOf(m_edit, "append(QString)");
    // The scrolling functions belong to the root item of the QML view, not to the TextEdit, so
    // they are looked up and invoked on rootObject().
    m_scrollToEnd = methodOf(m_view->rootObject(), "scrollToEnd()");
    m_showCaret = methodOf(m_view->rootObject(), "showCaret()");
    m_scrollToTop = methodOf(m_view->rootObject(), "scrollToTop()");
    m_showsEnd = methodOf(m_view->rootObject(), "showsEnd()");
    m_selectionStart = propertyOf(m_edit, "selectionStart");
    m_selectionEnd = propertyOf(m_edit, "selectionEnd");
    m_text = propertyOf(m_edit, "text");
    m_selected = std::make_unique<SelectionWatch>(m_edit);
}

// Defined here, where SelectionWatch is a complete type, as the deletion by its unique_ptr
// requires.
QuickTextEditControl::~QuickTextEditControl() = default;

QWidget *QuickTextEditControl::widget() const
{
    return m_view;
}

// When the format is already the one asked for, the text stays as it is; a caller that needs it
// empty has to clear it itself, as clear() does.
void QuickTextEditControl::setRichText(bool rich)
{
    if (rich == m_rich)
        return;
    m_clear.invoke(m_edit);
    // The format goes in as a number because the enum belongs to TextEdit's private C++ class.
    m_edit->setProperty("textFormat", rich ? 1 /* RichText */ : 0 /* PlainText */);
    m_rich = rich;
}

// The plain format has to be set before the text is written: a rich TextEdit would read the string
// as markup.
void QuickTextEditControl::setEditText(const QString &text)
{
    setRichText(false);
    m_text.write(m_edit, text);
}

void QuickTextEditControl::insertAt(int position, const QString &text)
{
    m_insert.invoke(m_edit, Q_ARG(int, position), Q_ARG(QString, text));
}

int QuickTextEditControl::selectionStart() const
{
    return m_selectionStart.read(m_edit).toInt();
}

void QuickTextEditControl::clear()
{
    setRichText(false);
    // setRichText() empties the text only when it changes the format, so a TextEdit that was
    // already plain is emptied here.
    m_clear.invoke(m_edit);
    m_document->setModified(false);
}

void QuickTextEditControl::load(const WholeText &text)
{
    setEditText(text.utf16);
}

// Puts the caret where the next line goes, inserts it, then checks that the caret moved by the
// text's length: from 10, a text of 6 must leave it at 16. False means that check failed. A refill
// stopped by its deadline still returns true, and refillDeadline().stoppedAt() tells how many
// lines went in.
bool QuickTextEditControl::insertBySevenSteps(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
        const QString &line = lines.at(i);
        const LineInsertion next = nextLineInsertion(m_document, line);
        m_select.invoke(m_edit, Q_ARG(int, next.start), Q_ARG(int, next.start));
        insertAt(next.start, next.text);
        if (selectionStart() != next.start + next.text.size())
            return false;
    }
    return true;
}

void QuickTextEditControl::append(const QStringList &lines)
{
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
        const QString &line = lines.at(i);
        cursor.insertText(line);
        // A block is started after the line rather than before it, so two lines put into an empty
        // document leave three blocks, the last one empty.
        cursor.insertBlock();
    }
    // Reached after a stop by the deadline too; an edit block left open would hold back the
    // document's change notices and its layout.
    cursor.endEditBlock();
}

void QuickTextEditControl::setPainting(bool on)
{
    m_view->setUpdatesEnabled(on);
}

void QuickTextEditControl::paintNow()
{
    // A QQuickWidget renders its scene from a timer; grabbing it renders it at once.
    m_view->grabFramebuffer();
    // repaint() paints before it returns, where update() would wait for the event loop. It does
    // nothing while setPainting(false) is in force.
    m_view->repaint();
}

void QuickTextEditControl::finishLayout()
{
    finishDocumentLayout(m_document);
}

bool QuickTextEditControl::isLaidOut() const
{
    return isDocumentLaidOut(m_document);
}

QString QuickTextEditControl::text() const
{
    return m_document->toPlainText();
}

void QuickTextEditControl::appendAtEnd(const QString &text)
{
    // After a rich load, append() would read the text as HTML.
    if (m_rich)
        appendDocumentParagraphs(m_document, text);
    else
        m_append.invoke(m_edit, Q_ARG(QString, text));
}

void QuickTextEditControl::appendLine(const QString &line)
{
    appendAtEnd(line);
}

void QuickTextEditControl::appendText(const QString &text)
{
    appendAtEnd(text);
}

bool QuickTextEditControl::setOwnLineCap(int lines)
{
    // A count of zero or less means no cap. With a cap, the document drops blocks from its
    // beginning, at once if it already holds too many.
    m_document->setMaximumBlockCount(lines);
    return true;
}

void QuickTextEditControl::trimToLines(int lines)
{
    trimDocumentToLines(m_document, lines);
}

int QuickTextEditControl::lineTotal() const
{
    return documentLineTotal(m_document);
}

void QuickTextEditControl::scrollToEnd()
{
    m_scrollToEnd.invoke(m_view->rootObject());
}

void QuickTextEditControl::setWrapping(bool on)
{
    // Wrap breaks lines between words where it can, and inside a word that is too long for the
    // line.
    m_edit->setProperty("wrapMode", on ? 4 /* Wrap */ : 0 /* NoWrap */);
}

// Both fonts are made from m_windowFont, so a size given by setFontPixels() does not outlast this
// call.
void QuickTextEditControl::setMonospace(bool on)
{
    m_edit->setProperty("font", on ? monospaceFont(m_windowFont) : m_windowFont);
}

bool QuickTextEditControl::setHighlighting(bool on)
{
    m_highlighter.highlight(on ? m_document : nullptr);
    return true;
}

int QuickTextEditControl::paragraphCount()
{
    return m_document->blockCount();
}

int QuickTextEditControl::paragraphStart(int paragraph)
{
    const QTextBlock block = m_document->findBlockByNumber(paragraph);
    return block.isValid() ? block.position() : -1;
}

int QuickTextEditControl::paragraphLength(int position)
{
    // A block's length includes its separator: "abc" has length 4 and gives 3, an empty paragraph
    // 1 and 0. The position must lie within the text, which lineLength() checks, since an invalid
    // block would give -1.
    return m_document->findBlock(position).length() - 1;
}

QString QuickTextEditControl::paragraphText(int paragraph)
{
    return m_document->findBlockByNumber(paragraph).text();
}

int QuickTextEditControl::characterCount()
{
    // QTextDocument counts the separator of the last block as well, so an empty document has 1 and
    // gives 0 here, and "ab", a break and "c" have 5 and give 4.
    return m_document->characterCount() - 1;
}

void QuickTextEditControl::select(int start, int end)
{
    m_select.invoke(m_edit, Q_ARG(int, start), Q_ARG(int, end));
    // The bounds are put in order as the TextEdit's own properties report them: select(5, 2) is
    // remembered as 2 to 5.
    m_selected->remember({std::min(start, end), std::max(start, end)});
}

RichEditControl::Selection QuickTextEditControl::currentSelection()
{
    if (m_selected->known())
        return m_selected->selection();
    return {selectionStart(), m_selectionEnd.read(m_edit).toInt()};
}

void QuickTextEditControl::insertAtSelection(const QString &text)
{
    // A copy taken before the text changes: the removal below moves the TextEdit's selection and
    // makes the watch forget it.
    const Selection selected = currentSelection();
    if (m_rich) {
        // TextEdit's insert() would read the text as HTML in a rich document.
        QTextCursor cursor(m_document);
        cursor.setPosition(selected.start);
        cursor.setPosition(selected.end, QTextCursor::KeepAnchor);
        cursor.insertText(text);
        return;
    }
    // The TextEdit's insert() does not replace a selection, so a selection from 3 to 7 is removed
    // first and the text then goes in at 3, which the removal leaves in place.
    if (selected.end != selected.start)
        m_remove.invoke(m_edit, Q_ARG(int, selected.start), Q_ARG(int, selected.end));
    insertAt(selected.start, text);
}

void QuickTextEditControl::loadPlainText(const QString &text)
{
    setEditText(text);
}

void QuickTextEditControl::loadRichText(const RtfDocument &document, int characterLimit)
{
    // Has to come before the document is written, since a change of format empties it. From here
    // on m_rich sends insertions through document cursors.
    setRichText(true);
    // As in every view but QTextEdit, a table reads as tabs and lines.
    writeRtfDocument(document, m_document, characterLimit, RtfTables::AsText);
}

void QuickTextEditControl::replaceText(const QString &text)
{
    // setText() passes its text on as given, so CR LF pairs are reduced here to the single breaks
    // that positions count.
    setEditText(singleBreaks(text));
}

void QuickTextEditControl::setModifiedFlag(bool modified)
{
    m_document->setModified(modified);
}

bool QuickTextEditControl::modifiedFlag()
{
    return m_document->isModified();
}

QString QuickTextEditControl::renderer() const
{
    switch (QQuickWindow::graphicsApi()) {
    case QSGRendererInterface::Software:
        return QStringLiteral("Qt Quick, logiciel");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("Qt Quick, OpenGL");
    default:
        return QStringLiteral("Qt Quick");
    }
}

quint32 QuickTextEditControl::xWindow() const
{
    return xWindowOf(m_view);
}

void QuickTextEditControl::focusView()
{
    m_view->setFocus(Qt::OtherFocusReason);
    m_edit->forceActiveFocus(Qt::OtherFocusReason);
}

void QuickTextEditControl::stopCaretBlink()
{
    stopApplicationCaretBlink();
    // A TextEdit that already has the focus keeps blinking at the old rate until it loses and
    // regains it. One without the focus picks up the new setting when it next gains it.
    if (m_edit->hasActiveFocus()) {
        m_edit->setFocus(false);
        m_edit->forceActiveFocus(Qt::OtherFocusReason);
    }
}

bool QuickTextEditControl::placeCaret(int position)
{
    // Out of range positions go to the nearest end: in a text of 12 characters, 50 becomes 12 and
    // -3 becomes 0.
    position = qBound(0, position, characterCount());
    select(position, position);
    m_showCaret.invoke(m_view->rootObject());
    return true;
}

QString QuickTextEditControl::plainText() const
{
    return text();
}

void QuickTextEditControl::scrollToTop()
{
    m_scrollToTop.invoke(m_view->rootObject());
}

bool QuickTextEditControl::showsEnd() const
{
    QVariant shows;
    // The return type has to match what the QML function declares to the meta-object system, here
    // a QVariant. If the call fails, the QVariant stays invalid and reads as false.
    m_showsEnd.invoke(m_view->rootObject(), Q_RETURN_ARG(QVariant, shows));
    return shows.toBool();
}

// Starts at the end of the current selection, so repeated calls step through the matches: with
// "ab" in "abcab", the match at 0 is selected up to 2, and the next search finds 3. It does not
// wrap round; without a match it returns -1 and leaves the selection alone.
int QuickTextEditControl::findNext(const QString &pattern, FindMode mode)
{
    const TextMatch found = findInText(text(), pattern, expressionFor(pattern, mode), mode,
                                       currentSelection().end);
    if (found.start < 0)
        return -1;
    select(found.start, found.start + found.length);
    m_showCaret.invoke(m_view->rootObject());
    return found.start;
}

int QuickTextEditControl::findAll(const QString &pattern, FindMode mode)
{
    const QString held = text();
    const QRegularExpression expression = expressionFor(pattern, mode);
    int count = 0;
    // The end of the text is itself a place to search from, so the expression "x*" in "b" counts
    // two empty matches, at 0 and at 1. Matches do not overlap: "aa" in "aaa" counts once, as the
    // search resumes at 2.
    for (int from = 0; from <= held.size();) {
        const TextMatch found = findInText(held, pattern, expression, mode, from);
        if (found.start < 0)
            break;
        ++count;
        // An empty match is found again at the same place unless the search moves on.
        from = found.start + std::max(1, found.length);
    }
    return count;
}

int QuickTextEditControl::fontPixels() const
{
    // QFontInfo gives the size of the font really used; QFont::pixelSize() would be -1 for a font
    // whose size was set in points.
    return QFontInfo(m_edit->property("font").value<QFont>()).pixelSize();
}

void QuickTextEditControl::setFontPixels(int pixels)
{
    // Starts from the font now in use so that only its size changes and a monospace family stays.
    QFont font = m_edit->property("font").value<QFont>();
    font.setPixelSize(pixels);
    m_edit->setProperty("font", font);
}

PersonWays::Chord QuickTextEditControl::selectAllChord() const
{
    return qtSelectAllChord();
}

PersonWays::Chord QuickTextEditControl::pasteChord() const
{
    return qtPasteChord();
}

PersonWays::Chord QuickTextEditControl::undoChord() const
{
    return qtUndoChord();
}

#include "quicktexteditcontrol.moc"
