// What every backend's requests must mean: one table of cases, each run against every backend the
// build has.
#include "clikehighlighter.h"
#include "controlcatalogue.h"
#include "directways.h"
#include "exception.h"
#include "fixture.h"
#include "paintwatch.h"
#include "refillmemory.h"
#include "requestsemantics.h"
#include "richeditcontrol.h"
#include "scenarioways.h"
#include "textbreaks.h"
#include "trichedit.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <memory>

using Request = RichEditControl::Request;
using Selection = RichEditControl::Selection;
using StreamFormat = RichEditControl::StreamFormat;

// Lets the format travel through the QVariant behind addColumn and QFETCH. It has to stand at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(StreamFormat)

namespace {

// "un gras\ndéjà", the second word bold.
constexpr char twoParagraphsRtf[]
        = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 un \\b gras\\b0\\par d\\'e9j\\'e0}";

// One row of a case table for every backend, named "backend: case".
template<class Row> void addRowsForEveryBackend(const char *name, const Row &addColumns)
{
    // The backend's key goes in as the first cell, so "backend" must be the first column a test
    // declares; addColumns then streams the remaining cells in the order of their columns. The tag
    // has to begin with the key and a colon, because init() reads the backend from there before
    // any cell is fetched.
    for (const ControlBackend &backend : controlBackends()) {
        QTestData &row = QTest::addRow("%s: %s", qPrintable(backend.key), name) << backend.key;
        addColumns(row);
    }
}

// Skips a case that selects or inserts at a selection, where the widget has none.
#define SKIP_WITHOUT_SELECTION(edit)                                                              \
    do {                                                                                           \
        const QString missing = (edit).selectionMissing();                                         \
        if (!missing.isEmpty())                                                                    \
            QSKIP(qPrintable(missing));                                                            \
    } while (false)

// VTE keeps a screenful of rows whatever its scrollback, and the tests' view holds fewer than
// this many: a cap under it cannot hold there.
constexpr int vteScreenRows = 40;

// A cap of exactly vteScreenRows is not under the screen, so the rows made for the terminal with a
// cap of 40 do run, while a cap of 2 or 3 is skipped.
bool capUnderAVteScreen(const QString &backend, int cap)
{
    return backend == QLatin1String("vte") && cap < vteScreenRows;
}

constexpr char vteKeepsAScreen[]
        = "VTE garde toujours un écran de rangées : un plafond plus bas ne s'y applique pas";

// A control over a plain string, with no widget and none of the optional ways, which may keep
// every text it is given, as an editor that keeps its undo history across loads: what every
// backend is held to must catch it.
class StringControl final : public RichEditControl, public DirectWays
{
public:
    // The flag alone decides whether replaced texts pile up; everything else behaves the same, so
    // a difference in the memory check can come only from the texts kept.
    explicit StringControl(bool keepsEveryText) : m_keepsEveryText(keepsEveryText) { }

    QWidget *widget() const override { return nullptr; }
    // The object is its own set of direct ways, so a load made directly and a text set by a
    // request end in the same replaceText.
    DirectWays &directWays() override { return *this; }
    MemoryCost memoryCost() const override { return {}; }

    void clear() override { replaceText(QString()); }
    void load(const WholeText &text) override { replaceText(text.utf16); }
    // There is no selection protocol to imitate over a plain string, so the steps shrink to an
    // append and are reported as done.
    bool insertBySevenSteps(const QStringList &lines) override
    {
        append(lines);
        return true;
    }
    void append(const QStringList &lines) override
    {
        // Every line gets its own final break: two lines "a" and "b" leave "a\nb\n", which counts
        // as three paragraphs.
        for (const QString &line : lines)
            m_text += line + u'\n';
    }
    QString appendName() const override { return QStringLiteral("ajout"); }
    void setPainting(bool) override { }
    void paintNow() override { }
    void finishLayout() override { }
    bool isLaidOut() const override { return true; }
    QString text() const override { return m_text; }

protected:
    // Breaks separate paragraphs, so an empty string still has one, and "un\ndeux" has two.
    int paragraphCount() override { return int(m_text.count(u'\n')) + 1; }
    int paragraphStart(int paragraph) override
    {
        int at = 0;
        // Steps over one break per paragraph. In "a\nb", paragraph 1 starts at 2; asking for
        // paragraph 2 finds no second break and gives -1.
        for (int i = 0; i < paragraph; ++i) {
            at = int(m_text.indexOf(u'\n', at));
            if (at < 0)
                return -1;
            ++at;
        }
        return at;
    }
    // Measures the paragraph that holds the position, without its break. In "ab\ncd", position 4
    // finds the break at 2, so the start is 3, the end is the text's size 5, and the length is 2.
    int paragraphLength(int position) override
    {
        // lastIndexOf from -1 would search from the end.
        const int start = position == 0 ? 0 : int(m_text.lastIndexOf(u'\n', position - 1)) + 1;
        // Searching from the position itself makes a break belong to the paragraph it ends:
        // position 2 in "ab\ncd" gives the length of "ab".
        const int end = int(m_text.indexOf(u'\n', position));
        return (end < 0 ? int(m_text.size()) : end) - start;
    }
    QString paragraphText(int paragraph) override
    {
        return m_text.section(u'\n', paragraph, paragraph);
    }
    int characterCount() override { return int(m_text.size()); }
    // The ends are put in order here, since insertAtSelection takes their difference as a length.
    void select(int start, int end) override { m_selection = {qMin(start, end), qMax(start, end)}; }
    Selection currentSelection() override { return m_selection; }
    void insertAtSelection(const QString &text) override
    {
        m_text.replace(m_selection.start, m_selection.end - m_selection.start, text);
        // The selection collapses after the inserted text: with 1 to 3 selected in "abcd",
        // inserting "xyz" leaves "axyzd" and the caret at 4.
        m_selection.start = m_selection.end = m_selection.start + int(text.size());
    }
    // The paragraph functions look for line feeds alone, so the breaks are normalised before the
    // text is stored.
    void loadPlainText(const QString &text) override { replaceText(singleBreaks(text)); }
    // Rich text is not interpreted: the load leaves an empty text.
    void loadRichText(const RtfDocument &, int) override { replaceText(QString()); }
    void replaceText(const QString &text) override
    {
        // The outgoing text is kept, not the incoming one. Once m_text takes the new text, this
        // list is what holds the old buffer alive.
        if (m_keepsEveryText)
            m_kept.append(m_text);
        // A QString assignment shares its buffer. The refills hand over the same WholeText time
        // after time, so without the detach below the kept entries would all share one buffer and
        // the memory check would see no growth.
        m_text = text;
        // Its own copy, as a widget stores its text apart from the one it was handed.
        m_text.detach();
        // Positions in the old text may lie past the end of the new one.
        m_selection = {};
    }
    void setModifiedFlag(bool modified) override { m_modified = modified; }
    bool modifiedFlag() override { return m_modified; }

private:
    const bool m_keepsEveryText;
    QString m_text;
    // Grows by one entry at each replaceText when the flag is set, and nothing empties it.
    QStringList m_kept;
    Selection m_selection;
    bool m_modified = false;
};

// The calls of the one table of the requests' semantics, through the control's requests, as
// every probe answers them through its own widget's calls.
class ControlCalls final : public RequestCalls
{
public:
    explicit ControlCalls(RichEditControl &edit) : m_edit(edit) { }

    void setText(const std::string &text) override
    {
        // The caret is then put at the start, so that a case begins from a known selection
        // whatever the widget does with its caret on a load. A control without a selection would
        // throw at setSelection, hence the test.
        m_edit.setText(QString::fromStdString(text));
        if (m_edit.selectionMissing().isEmpty())
            m_edit.setSelection(0, 0);
    }
    // Read through the direct ways rather than through a request, so the check of a request's
    // effect does not rest on another request.
    std::string text() override { return m_edit.directWays().text().toStdString(); }
    int lineCount() override { return m_edit.lineCount(); }
    int lineStart(int line) override { return m_edit.lineIndex(line); }
    int lineLength(int position) override { return m_edit.lineLength(position); }
    void select(int start, int end) override { m_edit.setSelection(start, end); }
    std::pair<int, int> selection() override
    {
        const Selection selected = m_edit.selection();
        return {selected.start, selected.end};
    }
    void replaceSelection(const std::string &text) override
    {
        m_edit.replaceSelection(QString::fromStdString(text));
    }

private:
    // Held by reference: the control must outlive these calls.
    RichEditControl &m_edit;
};

// Refills the control by its own load of the check's text, shown, as the benchmark's refills by
// the load do.
RefillMemory measureRefills(RichEditControl &edit)
{
    // The text is built once, before the measure starts, so its own memory does not count as
    // growth from one round to the next.
    DirectWays &direct = edit.directWays();
    const std::string bytes = RefillMemory::text();
    const WholeText text(QString::fromStdString(bytes));
    // A round loads, paints and lays out, so that what the widget builds to show a text is
    // replaced along with the text. The size handed over is in UTF-8 bytes, not in UTF-16 units.
    return RefillMemory::measure(std::int64_t(bytes.size()), [&](int) {
        direct.load(text);
        direct.paintNow();
        direct.finishLayout();
    });
}

} // namespace

// Qt Test runs a slot once for each row of its _data slot, with init() before and cleanup() after
// the row, so no control is carried over from one case to the next. Tests ask control() for the
// row's backend; those about the highlighter or StringControl never call it.
class tst_Controls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void requestSemantics_data();
    void requestSemantics();
    void lineText_data();
    void lineText();
    void selection_data();
    void selection();
    void replaceSelection_data();
    void replaceSelection();
    void replaceSelectionTheUserMoved_data();
    void replaceSelectionTheUserMoved();
    void streamIn_data();
    void streamIn();
    void modifiedFlag_data();
    void modifiedFlag();
    void redrawOffAndOn_data();
    void redrawOffAndOn();
    void paintWatchOutlivesTheView_data();
    void paintWatchOutlivesTheView();
    void addMakesSevenRequestsPerLine_data();
    void addMakesSevenRequestsPerLine();
    void directWaysFillTheSameText_data();
    void directWaysFillTheSameText();
    void appendLineAndText_data();
    void appendLineAndText();
    void lineTotal_data();
    void lineTotal();
    void trimToLines_data();
    void trimToLines();
    void capKeepsTheLastLines_data();
    void capKeepsTheLastLines();
    void ownCapHoldsAcrossLoads_data();
    void ownCapHoldsAcrossLoads();
    void scrollToEndShowsTheLastLine_data();
    void scrollToEndShowsTheLastLine();
    void settingsDoNotChangeTheText_data();
    void settingsDoNotChangeTheText();
    void cLikeHighlighting_data();
    void cLikeHighlighting();
    void memoryStaysFlatOverRefills_data();
    void memoryStaysFlatOverRefills();
    void memoryCheckCatchesALeak_data();
    void memoryCheckCatchesALeak();
    void scenarioWaysNotOffered();

private:
    RichEditControl &control();

    // Declared before the control so that it is destroyed after it, the same order as in
    // cleanup().
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<RichEditControl> m_control;
};

// A row's backend is its tag's first word; a row whose widget this process cannot make is
// skipped, with the reason.
void tst_Controls::init()
{
    // The tag "gtk: first" gives "gtk". A tag without a colon gives itself, and a test without
    // rows gives an empty key.
    const QString key = QString::fromUtf8(QTest::currentDataTag()).section(u':', 0, 0);
    // A key that finds no backend, as with the rows about highlighting or the leak check, just
    // gets its host window.
    if (const ControlBackend *backend = findControlBackend(key)) {
        const QString unavailable = backend->unavailableReason();
        // Skipping here, before the control is created, keeps the test body from running on a
        // widget that cannot be made.
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
    }
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
}

void tst_Controls::cleanup()
{
    // The control goes first because it was created in the host window. Both pointers may be empty
    // already, after a skipped row or a test that ends them itself, and reset() then does nothing.
    m_control.reset();
    m_host.reset();
}

// A fresh control of the row's backend, in a shown window.
RichEditControl &tst_Controls::control()
{
    // Reads the cell of the current row, so this can be called only from a test whose data has a
    // "backend" column.
    QFETCH(QString, backend);
    // Not tested for null: the keys in the rows come from the same list of backends.
    const ControlBackend *found = findControlBackend(backend);
    m_control = found->create(m_host.get());
    // Shown before the view is placed and waited for, because painting and layout tests depend on
    // a window that is on screen.
    m_host->show();
    m_control->placeView(QRect(0, 0, 400, 300));
    // Handles events until the window is exposed or the wait times out. A timeout only warns, so a
    // test that needs no painting can still pass.
    if (!QTest::qWaitForWindowExposed(m_host.get()))
        qWarning("the window was not exposed");
    // The reference stays good until the next call of control(), cleanup() or an explicit reset of
    // m_control.
    return *m_control;
}

void tst_Controls::requestSemantics_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("index");

    // The index is captured by reference, which works because the rows are added within the call,
    // before the loop moves on.
    for (int index = 0; index < requestCaseCount(); ++index)
        addRowsForEveryBackend(requestCaseName(index), [&](QTestData &row) { row << index; });
}

// The one table every probe's --conformance runs, here on the requests of every backend.
void tst_Controls::requestSemantics()
{
    QFETCH(int, index);
    RichEditControl &edit = control();
    // The skip comes after control() since the control itself has to say whether it has a
    // selection, and it applies just to the cases that use one; the others still run on such a
    // widget.
    if (requestCaseSelects(index))
        SKIP_WITHOUT_SELECTION(edit);
    ControlCalls calls(edit);
    // An empty string means that the case passed; otherwise it describes the difference and
    // becomes the failure message.
    const std::string detail = runRequestCase(index, calls);
    QVERIFY2(detail.empty(), detail.c_str());
}

void tst_Controls::lineText_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    // On "un\ndéjà\n\ntrois€", whose starts and lengths the table of the requests checks.
    const struct
    {
        const char *name;
        int line;
        QString text;
    } cases[] = {
            {"first", 0, QStringLiteral("un")},
            {"accented", 1, QStringLiteral("déjà")},
            {"empty", 2, QString()},
            {"last, no break", 3, QStringLiteral("trois€")},
            {"past the end", 4, QString()},
            {"negative", -1, QString()},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) { row << c.line << c.text; });
}

void tst_Controls::lineText()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    RichEditControl &edit = control();
    edit.setText(QStringLiteral("un\ndéjà\n\ntrois€"));
    // Lines come back without their break, so "déjà" has four characters here although a line feed
    // follows it.
    QCOMPARE(edit.line(line), text);
}

// Beyond the table's cases, what the requests' own layer decides for every backend, which the
// probes' calls leave to their widgets: both ends kept within the text, and put in order.
void tst_Controls::selection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedEnd");

    // The text "abc\nété!" counts 8 units, the break being one: -5 to 100 is therefore cut to 0
    // and 8. Selecting from 4 back to 1 must read as 1 to 4.
    const struct
    {
        const char *name;
        int start;
        int end;
        int selectedStart;
        int selectedEnd;
    } cases[] = {
            {"backwards", 4, 1, 1, 4},
            {"over a break and an accent", 1, 6, 1, 6},
            {"beyond both ends", -5, 100, 0, 8},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) {
            row << c.start << c.end << c.selectedStart << c.selectedEnd;
        });
}

void tst_Controls::selection()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, selectedStart);
    QFETCH(int, selectedEnd);
    RichEditControl &edit = control();
    edit.setText(QStringLiteral("abc\nété!"));
    // A widget without a selection says so, rather than select something else.
    if (const QString missing = edit.selectionMissing(); !missing.isEmpty()) {
        // The three requests that touch the selection must all throw, and the refused replacement
        // must leave the text as it was, which the comparison after them checks.
        QVERIFY_THROWS_EXCEPTION(Exception, edit.setSelection(start, end));
        QVERIFY_THROWS_EXCEPTION(Exception, edit.selection());
        QVERIFY_THROWS_EXCEPTION(Exception, edit.replaceSelection(QStringLiteral("x")));
        QCOMPARE(edit.directWays().text(), QStringLiteral("abc\nété!"));
        // Ends the test for such a widget; the expected positions below have no meaning without a
        // selection.
        return;
    }
    edit.setSelection(start, end);
    const Selection selected = edit.selection();
    QCOMPARE(selected.start, selectedStart);
    QCOMPARE(selected.end, selectedEnd);
}

void tst_Controls::replaceSelection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");

    // Into "abcd".
    const struct
    {
        const char *name;
        int limit;
        int start;
        int end;
        QString inserted;
        QString text;
        int caret;
    } cases[] = {
            {"insert", 0, 1, 1, QStringLiteral("é"), QStringLiteral("aébcd"), 2},
            {"CR LF, CR and LF", 0, 4, 4, QStringLiteral("1\r\n2\r3\n4"),
             QStringLiteral("abcd1\n2\n3\n4"), 11},
            {"final break", 0, 0, 0, QStringLiteral("x\r\n"), QStringLiteral("x\nabcd"), 2},
            {"cut at the limit", 6, 4, 4, QStringLiteral("efgh"), QStringLiteral("abcdef"), 6},
            {"limit counts the selection", 6, 0, 4, QStringLiteral("123456789"),
             QStringLiteral("123456"), 6},
            {"limit reached", 4, 2, 2, QStringLiteral("x"), QStringLiteral("abcd"), 2},
            {"break counts one", 7, 4, 4, QStringLiteral("\r\nxyz"), QStringLiteral("abcd\nxy"), 7},
            {"outside the BMP", 0, 1, 1, QStringLiteral("\U0001F600x"),
             QStringLiteral("a\U0001F600xbcd"), 4},
    };
    // The limit bears on the text as it will be after the replacement: with 6, replacing all of
    // "abcd" leaves room for 6 new units, while inserting at its end leaves room for 2. Once the
    // limit is reached nothing goes in and the caret stays where it was.
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) {
            row << c.limit << c.start << c.end << c.inserted << c.text << c.caret;
        });
}

void tst_Controls::replaceSelection()
{
    QFETCH(int, limit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, inserted);
    QFETCH(QString, text);
    QFETCH(int, caret);
    RichEditControl &edit = control();
    SKIP_WITHOUT_SELECTION(edit);
    edit.setText(QStringLiteral("abcd"));
    // Set after the text, so that it can cut the replacement but not the starting "abcd".
    edit.setTextLimit(limit);
    QCOMPARE(edit.textLimit(), limit > 0 ? limit : RichEditControl::DefaultTextLimit);
    edit.setSelection(start, end);
    edit.replaceSelection(inserted);
    QCOMPARE(edit.directWays().text(), text);
    // Start and end are compared with the same caret, which shows that the selection has
    // collapsed.
    QCOMPARE(edit.selection().start, caret);
    QCOMPARE(edit.selection().end, caret);
}

void tst_Controls::replaceSelectionTheUserMoved_data()
{
    QTest::addColumn<QString>("backend");
    addRowsForEveryBackend("click after a selection", [](QTestData &) { });
}

// The selection replaced is the widget's own, even when the user moved it after the program
// last set it: a backend that remembers the selection it made must hear of the move.
void tst_Controls::replaceSelectionTheUserMoved()
{
    RichEditControl &edit = control();
    QWidget *widget = edit.widget();
    // A click needs a Qt widget to receive it.
    if (!widget)
        QSKIP("pas de widget Qt à cliquer");
    edit.setText(QStringLiteral("abcd efgh"));
    // The program leaves the caret at 0. A backend that trusted this memory after the click would
    // produce "Xabcd efgh".
    edit.setSelection(0, 0);
    auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    // A scroll area receives its mouse events on the viewport, so the click is sent there.
    QWidget *surface = area ? area->viewport() : widget;
    // Ten pixels from the right edge and 8 from the top is on the first line, well past its short
    // text, so the click puts the caret after "efgh", at 9.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() - 10, 8));
    edit.replaceSelection(QStringLiteral("X"));
    QCOMPARE(edit.directWays().text(), QStringLiteral("abcd efghX"));
}

void tst_Controls::streamIn_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<StreamFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("text");

    const QByteArray rtf = twoParagraphsRtf;
    // Every case starts from a control holding "avant", which is the text expected when the bytes
    // are refused. A limit of 4 on "un\r\ndeux" keeps "un\nd", since CR LF counts as one. In the
    // mixed case the byte 0x80 cannot start a UTF-8 sequence, so it is read as the Windows-1252
    // euro sign while the accents beside it are still read as UTF-8.
    const struct
    {
        const char *name;
        StreamFormat format;
        QByteArray bytes;
        int limit;
        bool taken;
        QString text;
    } cases[] = {
            {"rich text", StreamFormat::RichText, rtf, 0, true, QStringLiteral("un gras\ndéjà")},
            {"rich text at the limit", StreamFormat::RichText, rtf, 5, true,
             QStringLiteral("un gr")},
            {"plain text refused as rich", StreamFormat::RichText, "un\r\ndeux", 0, false,
             QStringLiteral("avant")},
            {"plain text", StreamFormat::PlainText, "un\r\ndeux\rtrois\n", 0, true,
             QStringLiteral("un\ndeux\ntrois\n")},
            {"plain text at the limit", StreamFormat::PlainText, "un\r\ndeux", 4, true,
             QStringLiteral("un\nd")},
            {"plain UTF-8 and Windows-1252", StreamFormat::PlainText, "d\xc3\xa9j\xc3\xa0 \x80", 0,
             true, QStringLiteral("déjà €")},
            {"empty plain text", StreamFormat::PlainText, QByteArray(), 0, true, QString()},
            // A widget that stores UTF-8 takes such bytes without decoding them: its positions
            // must still count UTF-16 units.
            {"plain UTF-8 outside the BMP", StreamFormat::PlainText, "\xf0\x9f\x98\x80\r\nb", 0,
             true, QString::fromUtf8("\xf0\x9f\x98\x80\nb")},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) {
            row << c.format << c.bytes << c.limit << c.taken << c.text;
        });
}

void tst_Controls::streamIn()
{
    QFETCH(StreamFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(bool, taken);
    QFETCH(QString, text);
    RichEditControl &edit = control();
    edit.setText(QStringLiteral("avant"));
    // Raised beforehand so that the last check can tell a load that lowers the flag from one that
    // never touches it.
    edit.setModified(true);
    edit.setTextLimit(limit);
    QCOMPARE(edit.streamIn(bytes.constData(), bytes.size(), format), taken);
    QCOMPARE(edit.directWays().text(), text);
    // The last line starts just after the last break, or at 0 when lastIndexOf finds none and
    // gives -1. For "un\ndeux\ntrois\n" that is 14, the empty line after the final break. For the
    // emoji case it is 3: two units and a break, where a count of UTF-8 bytes would give 5.
    QCOMPARE(edit.lineIndex(edit.lineCount() - 1), int(text.lastIndexOf(u'\n') + 1));
    // A load leaves the text as not modified; a refused one leaves everything as it was.
    QCOMPARE(edit.isModified(), !taken);
}

void tst_Controls::modifiedFlag_data()
{
    QTest::addColumn<QString>("backend");
    addRowsForEveryBackend("flag", [](QTestData &) {});
}

void tst_Controls::modifiedFlag()
{
    RichEditControl &edit = control();
    // The edit that must raise the flag is made through the selection, so a widget without one
    // cannot take this test.
    SKIP_WITHOUT_SELECTION(edit);
    TRichEditStrings lines(edit);
    edit.setText(QStringLiteral("un"));
    edit.setModified(false);
    QVERIFY(!edit.isModified());
    edit.setSelection(2, 2);
    // An insertion made by a request counts as a change, just as typing would, and raises the flag
    // with no call to setModified.
    edit.replaceSelection(QStringLiteral(" deux"));
    QVERIFY(edit.isModified());
    edit.setModified(false);
    QVERIFY(!edit.isModified());
    edit.setModified(true);
    QVERIFY(edit.isModified());
    // Clearing through the lines empties the control and lowers the flag, although it was raised
    // just above.
    lines.Clear();
    QCOMPARE(edit.directWays().text(), QString());
    QVERIFY(!edit.isModified());
}

void tst_Controls::redrawOffAndOn_data()
{
    QTest::addColumn<QString>("backend");
    addRowsForEveryBackend("redraw", [](QTestData &) {});
}

void tst_Controls::redrawOffAndOn()
{
    RichEditControl &edit = control();
    // Handles the paints still pending from the window being shown, so that the watch does not
    // count them.
    QCoreApplication::processEvents();
    const std::unique_ptr<PaintWatch> watch = edit.watchPaints();
    QVERIFY(watch->mayPaint());
    edit.setRedraw(false);
    QVERIFY(!watch->mayPaint());
    edit.setText(QStringLiteral("un\ndeux"));
    // Gives a repaint caused by the new text its chance to arrive; with redrawing off there must
    // be none, even after events are handled.
    QCoreApplication::processEvents();
    QCOMPARE(watch->paints(), 0);
    edit.setRedraw(true);
    QVERIFY(watch->mayPaint());
    // Forgets whatever turning redrawing back on may have painted, so the count below belongs to
    // redraw() alone.
    watch->reset();
    // The repaint happens within the request, before any event is handled.
    edit.redraw();
    QVERIFY(watch->paints() > 0);
}

void tst_Controls::paintWatchOutlivesTheView_data()
{
    QTest::addColumn<QString>("backend");
    addRowsForEveryBackend("view gone first", [](QTestData &) {});
}

// A watch ended after its control and the control's window, whatever owns the widget, neither
// reaches the widget nor says that it may paint.
void tst_Controls::paintWatchOutlivesTheView()
{
    RichEditControl &edit = control();
    // A local pointer, so it is destroyed at the end of the test, after the control and the window
    // have been reset below.
    const std::unique_ptr<PaintWatch> watch = edit.watchPaints();
    QVERIFY(watch->mayPaint());
    m_control.reset();
    m_host.reset();
    // Lets events left over from the destruction run while the watch still exists.
    QCoreApplication::processEvents();
    QVERIFY(!watch->mayPaint());
}

void tst_Controls::addMakesSevenRequestsPerLine_data()
{
    QTest::addColumn<QString>("backend");
    addRowsForEveryBackend("four lines", [](QTestData &) {});
}

void tst_Controls::addMakesSevenRequestsPerLine()
{
    RichEditControl &edit = control();
    SKIP_WITHOUT_SELECTION(edit);
    TRichEditStrings lines(edit);
    // Raised before the counters are reset, so that this set-up is not part of the count.
    edit.setTextLimit(TRichEditStrings::LoadedTextLimit);
    edit.resetRequestCounts();
    const QStringList added = {QStringLiteral("un"), QString(), QStringLiteral("trois"),
                               QStringLiteral("quatre été")};
    for (const QString &line : added)
        lines.Add(line.toStdString());
    const quint64 n = quint64(added.size());
    QCOMPARE(edit.requestCount(Request::LineCount), n);
    // The one request made twice for a line. With the five others made once, that is 7 a line and
    // 28 for these four; the total then shows that no other kind of request slipped in.
    QCOMPARE(edit.requestCount(Request::LineIndex), 2 * n);
    QCOMPARE(edit.requestCount(Request::LineLength), n);
    QCOMPARE(edit.requestCount(Request::SetSelection), n);
    QCOMPARE(edit.requestCount(Request::ReplaceSelection), n);
    QCOMPARE(edit.requestCount(Request::GetSelection), n);
    QCOMPARE(edit.totalRequestCount(), 7 * n);
    QCOMPARE(edit.directWays().text(), QStringLiteral("un\n\ntrois\nquatre été\n"));
    // Asked after the counts are compared, so whatever requests it makes stay out of them. It
    // gives 4 although the text ends with a break: the empty paragraph after the last line is not
    // counted.
    QCOMPARE(lines.Count(), int(n));
}

void tst_Controls::directWaysFillTheSameText_data()
{
    QTest::addColumn<QString>("backend");
    addRowsForEveryBackend("three lines", [](QTestData &) {});
}

// The baselines do the standard and home-made ways' work: each leaves the same text.
void tst_Controls::directWaysFillTheSameText()
{
    RichEditControl &edit = control();
    DirectWays &direct = edit.directWays();
    const QStringList lines = {QStringLiteral("un"), QString(), QStringLiteral("trois été")};
    const QString whole = QStringLiteral("un\n\ntrois été\n");

    // The whole text goes in by one load, then by the seven steps, then by appends, with a clear
    // between them, so a way that did nothing could not pass on the text left by the one before.
    direct.load(WholeText(whole));
    QCOMPARE(direct.text(), whole);
    direct.clear();
    QCOMPARE(direct.text(), QString());
    // A widget without a selection cannot take the seven steps, and must not seem to fail them.
    if (edit.selectionMissing().isEmpty()) {
        QVERIFY(direct.insertBySevenSteps(lines));
        QCOMPARE(direct.text(), whole);
        direct.clear();
    } else {
        // It must throw before inserting anything: the append below expects to start from an empty
        // text.
        QVERIFY_THROWS_EXCEPTION(Exception, direct.insertBySevenSteps(lines));
    }
    direct.append(lines);
    QCOMPARE(direct.text(), whole);
    direct.finishLayout();
    QVERIFY(direct.isLaidOut());
    // The direct ways must bypass the requests altogether; otherwise they would add to the counts
    // that the seven requests per line are checked against.
    QCOMPARE(edit.totalRequestCount(), quint64(0));
}

void tst_Controls::appendLineAndText_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<StreamFormat>("format");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("text");

    // The text loaded, then each line appended by appendLine, then the text by appendText.
    const QByteArray rtf = twoParagraphsRtf;
    // An appended line gets a break before it, not after it, and none when the widget is empty.
    // Hence a line after "avant\n" leaves an empty line between them. Appending "" to an empty
    // widget leaves it empty, so the "un" that follows is again the first line, while the later ""
    // does make an empty line before "deux".
    const struct
    {
        const char *name;
        StreamFormat format;
        QByteArray before;
        QStringList lines;
        QString appended;
        QString text;
    } cases[] = {
            {"into an empty widget",
             StreamFormat::PlainText,
             QByteArray(),
             {"un", "deux été"},
             "trois\nquatre",
             "un\ndeux été\ntrois\nquatre"},
            {"after a text",
             StreamFormat::PlainText,
             "avant",
             {"un"},
             "deux\n\ntrois",
             "avant\nun\ndeux\n\ntrois"},
            {"after a final break",
             StreamFormat::PlainText,
             "avant\n",
             {"un"},
             QString(),
             "avant\n\nun"},
            {"a text alone", StreamFormat::PlainText, QByteArray(), {}, "un\ndeux", "un\ndeux"},
            {"an empty line into an empty widget",
             StreamFormat::PlainText,
             QByteArray(),
             {"", "un", "", "deux"},
             QString(),
             "un\n\ndeux"},
            {"markup stays literal",
             StreamFormat::PlainText,
             QByteArray(),
             {"<b>gras</b>", "a &lt; b"},
             "<i>x</i>\n<p>y",
             "<b>gras</b>\na &lt; b\n<i>x</i>\n<p>y"},
            {"markup after rich text",
             StreamFormat::RichText,
             rtf,
             {"<b>x</b>"},
             "<i>y</i>",
             "un gras\ndéjà\n<b>x</b>\n<i>y</i>"},
            {"outside the BMP",
             StreamFormat::PlainText,
             "a",
             {"\U0001F600b"},
             "c\n\U0001F600d",
             "a\n\U0001F600b\nc\n\U0001F600d"},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) {
            row << c.format << c.before << c.lines << c.appended << c.text;
        });
}

void tst_Controls::appendLineAndText()
{
    QFETCH(StreamFormat, format);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, lines);
    QFETCH(QString, appended);
    QFETCH(QString, text);
    RichEditControl &edit = control();
    // Every backend of the build must offer the scenario ways, so a missing one fails here rather
    // than being skipped.
    QVERIFY(edit.scenariosMissing().isEmpty());
    // Loading an empty text counts as taken, so the rows that start from nothing pass here too.
    QVERIFY(edit.streamIn(before.constData(), before.size(), format));
    ScenarioWays &ways = edit.scenarioWays();
    for (const QString &line : lines)
        ways.appendLine(line);
    // A null string marks the rows that append no text, so appendText is not called for them.
    if (!appended.isNull())
        ways.appendText(appended);
    QCOMPARE(edit.directWays().text(), text);
    // Counting the breaks plus one is enough, since none of the expected texts is empty.
    QCOMPARE(ways.lineTotal(), int(text.count(u'\n')) + 1);
    // The requests still count UTF-16 units in what was appended.
    QCOMPARE(edit.lineIndex(edit.lineCount() - 1), int(text.lastIndexOf(u'\n') + 1));
    QVERIFY(!ways.appendLineName().isEmpty());
}

void tst_Controls::lineTotal_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("total");

    // An empty widget has no line at all, yet a final break opens one more: "a\n" has 2, and so
    // does "\n" alone. This differs from TRichEditStrings, whose Count leaves out the empty line
    // after a final break.
    const struct
    {
        const char *name;
        QString text;
        int total;
    } cases[] = {
            {"empty", QString(), 0},   {"one line", "a", 1},         {"two lines", "a\nb", 2},
            {"final break", "a\n", 2}, {"one break alone", "\n", 2},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) { row << c.text << c.total; });
}

void tst_Controls::lineTotal()
{
    QFETCH(QString, text);
    QFETCH(int, total);
    RichEditControl &edit = control();
    edit.setText(text);
    QCOMPARE(edit.scenarioWays().lineTotal(), total);
}

void tst_Controls::trimToLines_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("kept");

    const QString four = QStringLiteral("un\ndeux\ntrois\nquatre");
    // Lines are counted as by lineTotal: "\n\nx\n" has four, two empty ones, "x" and the empty one
    // after the last break, so keeping two leaves "x\n". Keeping 0 empties the widget, and a
    // number at or above the total changes nothing.
    const struct
    {
        const char *name;
        QString text;
        int lines;
        QString kept;
    } cases[] = {
            {"fewer lines", four, 2, "trois\nquatre"},
            {"the last line", four, 1, "quatre"},
            {"as many lines", four, 4, four},
            {"more lines", four, 10, four},
            {"no line", four, 0, QString()},
            {"empty lines and a final break", "\n\nx\n", 2, "x\n"},
            {"empty widget", QString(), 1, QString()},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) { row << c.text << c.lines << c.kept; });
}

void tst_Controls::trimToLines()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(QString, kept);
    RichEditControl &edit = control();
    edit.setText(text);
    ScenarioWays &ways = edit.scenarioWays();
    ways.trimToLines(lines);
    QCOMPARE(edit.directWays().text(), kept);
    // An empty result has 0 lines, which the count of breaks plus one would give as 1.
    QCOMPARE(ways.lineTotal(), kept.isEmpty() ? 0 : int(kept.count(u'\n')) + 1);
    // What is left takes lines as any text does.
    ways.appendLine(QStringLiteral("fin"));
    // The break goes in even after a final one: "x\n" followed by "fin" becomes "x\n\nfin", while
    // an emptied widget takes "fin" with no break.
    QCOMPARE(edit.directWays().text(), kept.isEmpty() ? QStringLiteral("fin") : kept + "\nfin");
}

void tst_Controls::capKeepsTheLastLines_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QList<QStringList>>("batches");
    QTest::addColumn<bool>("asText");
    QTest::addColumn<QString>("kept");

    // Each batch goes in line by line, or as one text, then the widget's cap or a trim applies.
    const QList<QStringList> seven = {{"1", "2"}, {"3", "4"}, {"5", "6", "7"}};
    // With a cap of 3, the first two batches leave 2, 3 and 4, and the third pushes them out for
    // 5, 6 and 7. A batch given as one text may by itself exceed the cap, and its last lines are
    // then what stays.
    const struct
    {
        const char *name;
        QString before;
        int cap;
        QList<QStringList> batches;
        bool asText;
        QString kept;
    } cases[] = {
            {"under the cap", QString(), 10, seven, false, "1\n2\n3\n4\n5\n6\n7"},
            {"lines over the cap", QString(), 3, seven, false, "5\n6\n7"},
            {"texts over the cap", QString(), 3, seven, true, "5\n6\n7"},
            {"one line kept", QString(), 1, seven, false, "7"},
            {"a text larger than the cap", QString(), 2, {{"1", "2", "3", "4", "5"}}, true, "4\n5"},
            {"a text held before the cap", "a\nb\nc\nd", 2, {{"e"}}, false, "d\ne"},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) {
            row << c.before << c.cap << c.batches << c.asText << c.kept;
        });
    // The terminal's scrollback, over a screenful, line by line and as texts.
    if (findControlBackend(QStringLiteral("vte"))) {
        QList<QStringList> ninety;
        QStringList kept;
        // Three batches of 30 lines give 1 to 90; a cap of 40 keeps 51 to 90.
        for (int batch = 0; batch < 3; ++batch) {
            ninety.append(QStringList());
            for (int i = 1; i <= 30; ++i)
                ninety.last().append(QString::number(batch * 30 + i));
        }
        for (int i = 51; i <= 90; ++i)
            kept.append(QString::number(i));
        for (bool asText : {false, true})
            QTest::addRow("vte: a cap over a screenful%s", asText ? ", as texts" : "")
                    << QStringLiteral("vte") << QString() << vteScreenRows << ninety << asText
                    << kept.join(u'\n');
    }
}

void tst_Controls::capKeepsTheLastLines()
{
    QFETCH(QString, before);
    QFETCH(int, cap);
    QFETCH(QList<QStringList>, batches);
    QFETCH(bool, asText);
    QFETCH(QString, kept);
    QFETCH(QString, backend);
    // Decided from the row alone, before a control is made.
    if (capUnderAVteScreen(backend, cap))
        QSKIP(vteKeepsAScreen);
    RichEditControl &edit = control();
    edit.setText(before);
    ScenarioWays &ways = edit.scenarioWays();
    // Taken before the cap is set, since setting it may already remove lines.
    const int held = ways.lineTotal();
    // Tells whether the widget enforces the cap itself. When it does not, the loop below trims
    // after each batch, and both routes must end with the same text.
    const bool own = ways.setOwnLineCap(cap);
    // A widget's own cap takes away at once what is over it; a trim only when it is called.
    QCOMPARE(ways.lineTotal(), own ? qMin(held, cap) : held);
    for (const QStringList &batch : batches) {
        if (asText) {
            ways.appendText(batch.join(u'\n'));
        } else {
            for (const QString &line : batch)
                ways.appendLine(line);
        }
        // Trimming once per batch, not once per line, lets the text pass the cap for the length of
        // a batch.
        if (!own)
            ways.trimToLines(cap);
    }
    QCOMPARE(edit.directWays().text(), kept);
    QCOMPARE(ways.lineTotal(), int(kept.count(u'\n')) + 1);

    // Without the cap, every line stays.
    QVERIFY(ways.setOwnLineCap(0) == own);
    const QStringList more = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    for (const QString &line : more)
        ways.appendLine(line);
    // No trim is called for these lines, so a cap that lingered in the widget would show as lines
    // missing from the front.
    QCOMPARE(edit.directWays().text(), kept + "\nx\ny\nz");
}

void tst_Controls::ownCapHoldsAcrossLoads_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<StreamFormat>("format");
    QTest::addColumn<QByteArray>("bytes");

    // The same three lines in both formats, one more than the cap of 2, so the load itself has to
    // drop "un".
    const struct
    {
        const char *name;
        StreamFormat format;
        QByteArray bytes;
    } cases[] = {
            {"plain load", StreamFormat::PlainText, "un\r\ndeux\r\ntrois"},
            {"rich load", StreamFormat::RichText,
             "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 un\\par deux\\par trois}"},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) { row << c.format << c.bytes; });
}

// A widget that loads a rich text into a document of its own must keep the cap there.
void tst_Controls::ownCapHoldsAcrossLoads()
{
    QFETCH(StreamFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, backend);
    if (capUnderAVteScreen(backend, 2))
        QSKIP(vteKeepsAScreen);
    RichEditControl &edit = control();
    // Set before the load, because the point is whether the cap survives it. A widget without one
    // of its own has nothing to keep.
    if (!edit.scenarioWays().setOwnLineCap(2))
        QSKIP("pas de plafond propre au widget");
    QVERIFY(edit.streamIn(bytes.constData(), bytes.size(), format));
    QCOMPARE(edit.directWays().text(), QStringLiteral("deux\ntrois"));
    // One more line after the load shows that the cap is still active, and was not merely applied
    // once to the loaded text.
    edit.scenarioWays().appendLine(QStringLiteral("quatre"));
    QCOMPARE(edit.directWays().text(), QStringLiteral("trois\nquatre"));
}

void tst_Controls::scrollToEndShowsTheLastLine_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("wrapping");

    addRowsForEveryBackend("wrapped", [](QTestData &row) { row << true; });
    addRowsForEveryBackend("unwrapped", [](QTestData &row) { row << false; });
}

// Read on the view's own scroll bar, where it is a Qt scroll area.
void tst_Controls::scrollToEndShowsTheLastLine()
{
    QFETCH(bool, wrapping);
    RichEditControl &edit = control();
    auto *area = qobject_cast<QAbstractScrollArea *>(edit.widget());
    // The cast also gives null when there is no Qt widget, so one test covers both reasons to
    // skip.
    if (!area)
        QSKIP("pas de barre de défilement Qt à lire");
    ScenarioWays &ways = edit.scenarioWays();
    // Set before the lines go in, so they are laid out in the mode under test. Wrapped lines take
    // several rows each, which makes the full height harder to know early.
    ways.setWrapping(wrapping);
    QStringList lines;
    // Three hundred lines are far more than a view 300 pixels high can show, in either mode.
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("ligne %1 qui s'étend sur plus d'une largeur de vue, et qui se "
                                "replie donc quand la vue replie ses lignes")
                         .arg(i);
    ways.appendText(lines.join(u'\n'));
    ways.scrollToEnd();
    const QScrollBar *bar = area->verticalScrollBar();
    // Without this, a bar whose range had not been worked out, with both value and maximum at 0,
    // would pass the comparison below.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // The lines that come in later stay below until the view is scrolled again.
    ways.appendLine(QStringLiteral("encore"));
    ways.scrollToEnd();
    // The new line may have raised the maximum, so the second scroll has to reach the new end and
    // not the old one.
    QCOMPARE(bar->value(), bar->maximum());
}

void tst_Controls::settingsDoNotChangeTheText_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("highlights");

    // Only the plain GtkTextView and the terminal have no highlighting of their own.
    for (const ControlBackend &backend : controlBackends()) {
        // The expected answer follows from the key alone, so a new backend is expected to
        // highlight unless it is excluded here.
        QTest::addRow("%s: all settings", qPrintable(backend.key))
                << backend.key
                << (backend.key != QLatin1String("gtk") && backend.key != QLatin1String("vte"));
    }
}

void tst_Controls::settingsDoNotChangeTheText()
{
    QFETCH(bool, highlights);
    RichEditControl &edit = control();
    ScenarioWays &ways = edit.scenarioWays();
    DirectWays &direct = edit.directWays();
    // Four lines chosen to trouble a highlighter: a comment that spans two lines, one that ends a
    // line, and comment marks inside a string.
    const QString code = QStringLiteral("/* un commentaire\n   sur deux lignes */\n"
                                        "static int n = 42; // fin\nchar *s = \"// non\";");
    edit.setText(code);

    ways.setWrapping(false);
    ways.setMonospace(true);
    QCOMPARE(ways.setHighlighting(true), highlights);
    // Asked twice on purpose: turning on what is already on must give the same answer and, as the
    // text is compared next, leave the text alone.
    QCOMPARE(ways.setHighlighting(true), highlights);
    if (!highlights)
        QVERIFY(!ways.highlightingMissing().isEmpty());
    QCOMPARE(direct.text(), code);
    // Lines still come in, and are drawn, with every setting on.
    ways.appendLine(QStringLiteral("/* ouvert"));
    ways.appendText(QStringLiteral("int x;\n*/ return 0;"));
    const QString longer = code + QStringLiteral("\n/* ouvert\nint x;\n*/ return 0;");
    edit.redraw();
    direct.finishLayout();
    QVERIFY(direct.isLaidOut());
    QCOMPARE(direct.text(), longer);

    // Turning highlighting off answers as turning it on did: whether the widget has any, not
    // whether it is now on.
    QCOMPARE(ways.setHighlighting(false), highlights);
    ways.setMonospace(false);
    ways.setWrapping(true);
    edit.redraw();
    QCOMPARE(direct.text(), longer);
    // Four lines of code, one appended line and a text of two.
    QCOMPARE(ways.lineTotal(), 7);
}

void tst_Controls::cLikeHighlighting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("token"); // a CLikeHighlighter::Token, or -1 for none

    using Token = CLikeHighlighter::Token;
    constexpr int none = -1;
    const struct
    {
        const char *name;
        QString text;
        int block;
        int position;
        int token;
    } cases[] = {
            {"keyword", "int n;", 0, 0, int(Token::Keyword)},
            {"keyword within a name", "printf(n);", 0, 2, none},
            {"number", "n = 42;", 0, 4, int(Token::Number)},
            {"hexadecimal number", "n = 0x1F;", 0, 7, int(Token::Number)},
            {"digit within a name", "x1 = y;", 0, 1, none},
            {"string", "s = \"a\";", 0, 5, int(Token::String)},
            {"comment marks within a string", "s = \"a // b\";", 0, 10, int(Token::String)},
            {"after a string", "s = \"a // b\";", 0, 12, none},
            {"escaped quote within a string", "s = \"a\\\"b\";", 0, 8, int(Token::String)},
            {"keyword within a line comment", "x; // if", 0, 6, int(Token::Comment)},
            {"after a line comment", "// a\nint", 1, 0, int(Token::Keyword)},
            {"comment over two lines", "/* un\nint deux */ int", 1, 0, int(Token::Comment)},
            {"after a comment over two lines", "/* un\nint deux */ int", 1, 12,
             int(Token::Keyword)},
            {"after a comment on its line", "a /* b */ int", 0, 10, int(Token::Keyword)},
            {"slash star slash opens only", "/*/ int\nint", 1, 0, int(Token::Comment)},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << c.text << c.block << c.position << c.token;
}

// The rule set the widgets over a Qt text document highlight with, read from the formats it
// gives each paragraph's layout.
void tst_Controls::cLikeHighlighting()
{
    QFETCH(QString, text);
    QFETCH(int, block);
    QFETCH(int, position);
    QFETCH(int, token);
    QTextDocument document;
    // A document tells of its changes once it has a layout, as a view's has.
    document.documentLayout();
    CLikeHighlighter highlighter;
    highlighter.highlight(&document);
    document.setPlainText(text);
    const QList<QTextLayout::FormatRange> ranges
            = document.findBlockByNumber(block).layout()->formats();
    const auto covering = std::find_if(ranges.begin(), ranges.end(), [&](const auto &range) {
        // Half open: a range that starts at 4 with length 2 covers 4 and 5 but not 6, so the
        // character just after a token counts as outside it.
        return range.start <= position && position < range.start + range.length;
    });
    if (token < 0) {
        // For a position outside any token no range at all may cover it, not even one without a
        // colour.
        QVERIFY(covering == ranges.end());
        return;
    }
    // Must precede the comparison, which reads through the iterator.
    QVERIFY(covering != ranges.end());
    // Compares the foreground alone, against what the class itself gives for the token, so the
    // colours can change without touching the table.
    QCOMPARE(covering->format.foreground(),
             CLikeHighlighter::format(CLikeHighlighter::Token(token)).foreground());
}

void tst_Controls::memoryStaysFlatOverRefills_data()
{
    QTest::addColumn<QString>("backend");
    addRowsForEveryBackend("loads of the same text", [](QTestData &) {});
}

// Each refill replaces the text by the widget's own load, shown, as the benchmark's refills by the
// load do: a widget that keeps what it was given, its undo history say, grows at every one, and
// the same measure as every probe's conformance run fails it (tst_probecore shows it failing).
void tst_Controls::memoryStaysFlatOverRefills()
{
    // Where the process cannot measure its memory, the row is skipped with the reason, before a
    // control is made.
    if (const std::string reason = RefillMemory::unmeasurable(); !reason.empty())
        QSKIP(reason.c_str());
    RichEditControl &edit = control();
    DirectWays &direct = edit.directWays();
    const RefillMemory memory = measureRefills(edit);
    // The detail becomes the failure message, so a failed run shows what was measured.
    QVERIFY2(memory.isFlat(), memory.detail().c_str());
    // The loads took: a terminal reads back its rows as it wrapped them, not the text.
    QVERIFY(direct.text().startsWith(u"Ligne 0 : "));
}

void tst_Controls::memoryCheckCatchesALeak_data()
{
    QTest::addColumn<bool>("keepsEveryText");

    QTest::newRow("frees each text") << false;
    QTest::newRow("keeps every text") << true;
}

// The same measure as every backend's, on a control that keeps every text it loads: it fails.
void tst_Controls::memoryCheckCatchesALeak()
{
    QFETCH(bool, keepsEveryText);
    if (const std::string reason = RefillMemory::unmeasurable(); !reason.empty())
        QSKIP(reason.c_str());
    // Made here rather than by control(): it is no backend of the catalogue and needs no window.
    StringControl edit(keepsEveryText);
    const RefillMemory memory = measureRefills(edit);
    // Both directions matter: the measure must fail the control that keeps its texts, and must
    // pass the same control when it frees them, or it would prove nothing about the backends.
    QCOMPARE(memory.isFlat(), !keepsEveryText);
}

// A backend that offers none of the scenario ways writes none: each says why, as does its
// missing highlighting.
void tst_Controls::scenarioWaysNotOffered()
{
    StringControl edit(false);
    // StringControl overrides nothing about scenarios, so the answers below are the defaults that
    // any such backend inherits.
    const QString missing = edit.scenariosMissing();
    QVERIFY(!missing.isEmpty());
    ScenarioWays &ways = edit.scenarioWays();
    QVERIFY_THROWS_EXCEPTION(Exception, ways.appendLine(QStringLiteral("un")));
    QVERIFY_THROWS_EXCEPTION(Exception, ways.setOwnLineCap(10));
    // Highlighting answers false instead of throwing, because a caller may ask for it on any
    // widget and then read the reason from highlightingMissing(), here the same as for the
    // scenarios.
    QVERIFY(!ways.setHighlighting(true));
    QCOMPARE(ways.highlightingMissing(), missing);
    QVERIFY(!ways.showsEveryAppend());
    // The requests and the direct ways stay whole.
    edit.setText(QStringLiteral("un\ndeux"));
    QCOMPARE(edit.lineCount(), 2);
    QCOMPARE(edit.directWays().text(), QStringLiteral("un\ndeux"));
}

// Supplies main() with an application object, which the widgets made in init() need before they
// can exist.
QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
