// What every backend's person ways must do: one table of cases, each run against every backend
// the build has, on Qt's offscreen platform and again on an X server, where the windows are X's.
#include "controlcatalogue.h"
#include "directways.h"
#include "exception.h"
#include "fixture.h"
#include "leakcheck.h"
#include "paintwatch.h"
#include "personways.h"
#include "richeditcontrol.h"
#include "scenarioways.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <memory>

using FindMode = PersonWays::FindMode;
using Selection = RichEditControl::Selection;

Q_DECLARE_METATYPE(FindMode)

namespace {

// Three short lines, the word "chat" in both cases: at 3 in the first, at 23 as "Chat" after
// accents and a character beyond the BMP, two UTF-16 units, which the widgets that count bytes
// or characters must convert.
const QString fixture
        = QString::fromUtf8("un chat dort\n\u00e9t\u00e9 \U0001F600 le Chat mange\nfin");

// One row of a case table for every backend, named "backend: case".
template<class Row> void addRowsForEveryBackend(const char *name, const Row &addColumns)
{
    for (const ControlBackend &backend : controlBackends()) {
        QTestData &row = QTest::addRow("%s: %s", qPrintable(backend.key), name) << backend.key;
        addColumns(row);
    }
}

// Enough wrapped lines that the view shows a part of them.
QString longText()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("ligne %1 qui s'étend sur plus d'une largeur de vue, et qui se "
                                "replie donc quand la vue replie ses lignes")
                         .arg(i);
    return lines.join(u'\n');
}

// Qt Quick's TextEdit shows in a Flickable, which has no scroll bar of its own.
bool showsAScrollBar(const QString &backend)
{
    return backend != QLatin1String("quick");
}

// A control with no person ways, nor anything else it need not have.
class BareControl final : public RichEditControl, public DirectWays
{
public:
    QWidget *widget() const override { return nullptr; }
    DirectWays &directWays() override { return *this; }
    MemoryCost memoryCost() const override { return {}; }

    void clear() override { }
    void load(const WholeText &) override { }
    bool insertBySevenSteps(const QStringList &) override { return true; }
    void append(const QStringList &) override { }
    QString appendName() const override { return QString(); }
    void setPainting(bool) override { }
    void paintNow() override { }
    void finishLayout() override { }
    bool isLaidOut() const override { return true; }
    QString text() const override { return QString(); }

protected:
    int paragraphCount() override { return 1; }
    int paragraphStart(int paragraph) override { return paragraph == 0 ? 0 : -1; }
    int paragraphLength(int) override { return 0; }
    QString paragraphText(int) override { return QString(); }
    int characterCount() override { return 0; }
    void select(int, int) override { }
    Selection currentSelection() override { return {}; }
    void insertAtSelection(const QString &) override { }
    void loadPlainText(const QString &) override { }
    void loadRichText(const RtfDocument &, int) override { }
    void replaceText(const QString &) override { }
    void setModifiedFlag(bool) override { }
    bool modifiedFlag() override { return false; }
};

} // namespace

class tst_PersonWays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // The leaks looked for while Qt still holds its X11 platform's libraries.
    void cleanupTestCase() { checkLeaksWhileQtRuns(); }

    void placeCaret_data();
    void placeCaret();
    void findNext_data();
    void findNext();
    void findAll_data();
    void findAll();
    void badExpressionIsRefused_data();
    void badExpressionIsRefused();
    void fontPixelsRoundTrip_data();
    void fontPixelsRoundTrip();
    void showsEndOnlyAtTheEnd_data();
    void showsEndOnlyAtTheEnd();
    void scrollBarGrooveInTheWindow_data();
    void scrollBarGrooveInTheWindow();
    void xWindowOnlyOnX_data();
    void xWindowOnlyOnX();
    void caretStopsBlinking_data();
    void caretStopsBlinking();
    void personWaysNotOffered();

private:
    // A fresh control of the row's backend, in a shown window, holding the text.
    RichEditControl &control(const QString &text = fixture);

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<RichEditControl> m_control;
};

// A row's backend is its tag's first word; a row whose widget this process cannot make is
// skipped, with the reason.
void tst_PersonWays::init()
{
    const QString key = QString::fromUtf8(QTest::currentDataTag()).section(u':', 0, 0);
    if (const ControlBackend *backend = findControlBackend(key)) {
        const QString unavailable = backend->unavailableReason();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
    }
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
}

void tst_PersonWays::cleanup()
{
    m_control.reset();
    m_host.reset();
}

RichEditControl &tst_PersonWays::control(const QString &text)
{
    QFETCH(QString, backend);
    const ControlBackend *found = findControlBackend(backend);
    m_control = found->create(m_host.get());
    m_host->show();
    m_control->placeView(QRect(0, 0, 400, 300));
    if (!QTest::qWaitForWindowExposed(m_host.get()))
        qWarning("the window was not exposed");
    m_control->setText(text);
    m_control->directWays().finishLayout();
    if (!m_control->personWaysMissing().isEmpty())
        QTest::qFail(qPrintable(backend + QStringLiteral(" n'offre pas les voies d'une personne")),
                     __FILE__, __LINE__);
    return *m_control;
}

void tst_PersonWays::placeCaret_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("position");

    addRowsForEveryBackend("start", [](QTestData &row) { row << 0; });
    addRowsForEveryBackend("second line", [](QTestData &row) { row << 23; });
    addRowsForEveryBackend("end", [](QTestData &row) { row << int(fixture.size()); });
}

// A widget with no selection, a terminal, takes keys only where its output ends: its caret is
// placed at the end alone. The text stays as it is.
void tst_PersonWays::placeCaret()
{
    QFETCH(int, position);
    RichEditControl &edit = control();
    PersonWays &ways = edit.personWays();
    const bool placed = ways.placeCaret(position);
    QCOMPARE(ways.plainText(), fixture);
    const bool terminal = !edit.selectionMissing().isEmpty();
    QCOMPARE(placed, !terminal || position == int(fixture.size()));
    if (!placed || terminal)
        return;
    const Selection caret = edit.selection();
    QCOMPARE(caret.start, position);
    QCOMPARE(caret.end, position);
}

void tst_PersonWays::findNext_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<FindMode>("mode");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("second");

    const struct
    {
        const char *name;
        const char *pattern;
        FindMode mode;
        int caret, first, length, second;
    } cases[] = {
            {"literal lower case", "chat", FindMode::Literal, 0, 3, 4, -1},
            {"literal upper case", "Chat", FindMode::Literal, 0, 23, 4, -1},
            {"literal none", "chien", FindMode::Literal, 0, -1, 0, -1},
            {"caseless both", "CHAT", FindMode::CaseInsensitive, 0, 3, 4, 23},
            {"caseless after the caret", "chat", FindMode::CaseInsensitive, 5, 23, 4, -1},
            {"literal at the caret", "Chat", FindMode::Literal, 23, 23, 4, -1},
            {"expression", "m.nge", FindMode::RegularExpression, 0, 28, 5, -1},
            {"expression case counts", "C[a-z]+t", FindMode::RegularExpression, 0, 23, 4, -1},
            {"expression over two", "[cC]hat", FindMode::RegularExpression, 0, 3, 4, 23},
            {"accented", "\u00e9t\u00e9", FindMode::Literal, 0, 13, 3, -1},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&c](QTestData &row) {
            row << QString::fromUtf8(c.pattern) << c.mode << c.caret << c.first << c.length
                << c.second;
        });
}

// From the caret where there is one, from the top where there is none; a find again goes on from
// the match it selected.
void tst_PersonWays::findNext()
{
    QFETCH(QString, pattern);
    QFETCH(FindMode, mode);
    QFETCH(int, caret);
    QFETCH(int, first);
    QFETCH(int, length);
    QFETCH(int, second);
    RichEditControl &edit = control();
    PersonWays &ways = edit.personWays();
    if (!ways.offersFind(mode)) {
        QVERIFY_THROWS_EXCEPTION(Exception, ways.findNext(pattern, mode));
        return;
    }
    if (!ways.placeCaret(caret) && caret != 0)
        return;
    QCOMPARE(ways.findNext(pattern, mode), first);
    if (first >= 0 && edit.selectionMissing().isEmpty()) {
        const Selection selected = edit.selection();
        QCOMPARE(selected.start, first);
        QCOMPARE(selected.end - selected.start, length);
    }
    if (first >= 0)
        QCOMPARE(ways.findNext(pattern, mode), second);
    QCOMPARE(ways.plainText(), fixture);
}

void tst_PersonWays::findAll_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<FindMode>("mode");
    QTest::addColumn<int>("count");

    const struct
    {
        const char *name;
        const char *pattern;
        FindMode mode;
        int count;
    } cases[] = {
            {"literal", "chat", FindMode::Literal, 1},
            {"caseless", "chat", FindMode::CaseInsensitive, 2},
            {"none", "chien", FindMode::Literal, 0},
            {"letter in every line", "n", FindMode::Literal, 3},
            {"expression", "[a-z]+e\\b", FindMode::RegularExpression, 2},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&c](QTestData &row) {
            row << QString::fromUtf8(c.pattern) << c.mode << c.count;
        });
}

void tst_PersonWays::findAll()
{
    QFETCH(QString, pattern);
    QFETCH(FindMode, mode);
    QFETCH(int, count);
    RichEditControl &edit = control();
    PersonWays &ways = edit.personWays();
    if (!ways.offersFind(mode)) {
        QVERIFY_THROWS_EXCEPTION(Exception, ways.findAll(pattern, mode));
        return;
    }
    QCOMPARE(ways.findAll(pattern, mode), count);
    // A second find replaces the first's matches rather than adding to them.
    QCOMPARE(ways.findAll(pattern, mode), count);
    QCOMPARE(ways.plainText(), fixture);
}

void tst_PersonWays::badExpressionIsRefused_data()
{
    QTest::addColumn<QString>("backend");

    addRowsForEveryBackend("open group", [](QTestData &) {});
}

// An expression the widget cannot compile is an error the run shows, not a find of nothing.
void tst_PersonWays::badExpressionIsRefused()
{
    PersonWays &ways = control().personWays();
    if (!ways.offersFind(FindMode::RegularExpression))
        return;
    const QString open = QStringLiteral("(chat");
    QVERIFY_THROWS_EXCEPTION(Exception, ways.findNext(open, FindMode::RegularExpression));
    QVERIFY_THROWS_EXCEPTION(Exception, ways.findAll(open, FindMode::RegularExpression));
    // The same text as written is found.
    QCOMPARE(ways.findAll(open, FindMode::Literal), 0);
    QCOMPARE(ways.findAll(QStringLiteral("(chat|Chat)"), FindMode::RegularExpression), 2);
}

void tst_PersonWays::fontPixelsRoundTrip_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("pixels");

    addRowsForEveryBackend("small", [](QTestData &row) { row << 9; });
    addRowsForEveryBackend("large", [](QTestData &row) { row << 23; });
}

void tst_PersonWays::fontPixelsRoundTrip()
{
    QFETCH(int, pixels);
    PersonWays &ways = control().personWays();
    ways.setFontPixels(pixels);
    QCOMPARE(ways.fontPixels(), pixels);
    QCOMPARE(ways.plainText(), fixture);
}

void tst_PersonWays::showsEndOnlyAtTheEnd_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("wrapping");

    addRowsForEveryBackend("wrapped", [](QTestData &row) { row << true; });
    addRowsForEveryBackend("unwrapped", [](QTestData &row) { row << false; });
}

// A widget of another toolkit may finish the scroll from its own loop: the end is waited for.
void tst_PersonWays::showsEndOnlyAtTheEnd()
{
    QFETCH(bool, wrapping);
    RichEditControl &edit = control(longText());
    edit.scenarioWays().setWrapping(wrapping);
    edit.directWays().finishLayout();
    PersonWays &ways = edit.personWays();
    ways.scrollToTop();
    edit.directWays().paintNow();
    QVERIFY(!ways.showsEnd());
    edit.scenarioWays().scrollToEnd();
    edit.directWays().finishLayout();
    QTRY_VERIFY(ways.showsEnd());
    ways.scrollToTop();
    edit.directWays().finishLayout();
    QTRY_VERIFY(!ways.showsEnd());
}

void tst_PersonWays::scrollBarGrooveInTheWindow_data()
{
    QTest::addColumn<QString>("backend");

    addRowsForEveryBackend("long text", [](QTestData &) {});
}

// Where the view is on an X server a person can drag its scroll bar: the groove is where the
// window shows it.
void tst_PersonWays::scrollBarGrooveInTheWindow()
{
    QFETCH(QString, backend);
    RichEditControl &edit = control(longText());
    PersonWays &ways = edit.personWays();
    edit.directWays().paintNow();
    if (!ways.xWindow())
        return;
    if (!showsAScrollBar(backend)) {
        QVERIFY(ways.scrollBarGroove().isEmpty());
        return;
    }
    // A scroll area shows its bar as needed once its loop has measured the text.
    QTRY_VERIFY(!ways.scrollBarGroove().isEmpty());
    const QRect groove = ways.scrollBarGroove();
    QVERIFY2(QRect(0, 0, 400, 300).contains(groove),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(groove.x())
                                .arg(groove.y())
                                .arg(groove.width())
                                .arg(groove.height())));
    // A vertical bar, taller than wide, at the view's right.
    QVERIFY(groove.height() > groove.width());
    QVERIFY(groove.left() > 200);
}

void tst_PersonWays::xWindowOnlyOnX_data()
{
    QTest::addColumn<QString>("backend");

    addRowsForEveryBackend("shown", [](QTestData &) {});
}

// A Qt widget is on X only where Qt draws there; a widget of another toolkit only ever shows on
// a display of its own, which the tests' is X's.
void tst_PersonWays::xWindowOnlyOnX()
{
    RichEditControl &edit = control();
    const bool onX = !edit.widget() || QGuiApplication::platformName() == QLatin1String("xcb");
    QCOMPARE(edit.personWays().xWindow() != 0, onX);
    // What draws it is named, a GTK window's once it is shown: a GSK renderer's class.
    const QString renderer = edit.personWays().renderer();
    QVERIFY(!renderer.isEmpty());
    if (!edit.widget())
        QVERIFY2(renderer.startsWith(QLatin1String("Gsk")), qPrintable(renderer));
}

void tst_PersonWays::caretStopsBlinking_data()
{
    QTest::addColumn<QString>("backend");

    addRowsForEveryBackend("focused", [](QTestData &) {});
}

// A caret that blinks repaints the view of its own accord, over and over: once stopped, a view
// with the focus paints nothing while nothing changes, for longer than a blink.
void tst_PersonWays::caretStopsBlinking()
{
    RichEditControl &edit = control();
    PersonWays &ways = edit.personWays();
    m_host->activateWindow();
    ways.focusView();
    ways.stopCaretBlink();
    ways.placeCaret(3);
    edit.directWays().paintNow();
    // What the focus and the caret's move still had to paint.
    QTest::qWait(300);
    const std::unique_ptr<PaintWatch> watch = edit.watchPaints();
    QTest::qWait(1500);
    QCOMPARE(watch->paints(), 0);
}

// A backend that offers none of the person ways does none: each says why.
void tst_PersonWays::personWaysNotOffered()
{
    BareControl edit;
    const QString missing = edit.personWaysMissing();
    QVERIFY(!missing.isEmpty());
    PersonWays &ways = edit.personWays();
    QVERIFY_THROWS_EXCEPTION(Exception, ways.placeCaret(0));
    QVERIFY_THROWS_EXCEPTION(Exception, ways.findNext(QStringLiteral("a"), FindMode::Literal));
    QVERIFY(!ways.offersFind(FindMode::Literal));
    QCOMPARE(ways.pasteChord().keysym, quint32(0));
    try {
        ways.setFontPixels(12);
        QFAIL("setFontPixels did not throw");
    } catch (const Exception &error) {
        QCOMPARE(error.message(), missing);
    }
}

QTEST_MAIN(tst_PersonWays)
#include "tst_personways.moc"
