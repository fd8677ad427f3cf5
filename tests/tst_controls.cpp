// What every backend's requests must mean: one table of cases, each run against every backend the
// build has.
#include "controlcatalogue.h"
#include "directways.h"
#include "fixture.h"
#include "paintwatch.h"
#include "richeditcontrol.h"
#include "trichedit.h"

#include <QAbstractScrollArea>
#include <QTest>
#include <QWidget>

#include <memory>

using Request = RichEditControl::Request;
using Selection = RichEditControl::Selection;
using StreamFormat = RichEditControl::StreamFormat;

Q_DECLARE_METATYPE(StreamFormat)

namespace {

// One row of a case table for every backend, named "backend: case".
template<class Row> void addRowsForEveryBackend(const char *name, const Row &addColumns)
{
    for (const ControlBackend &backend : controlBackends()) {
        QTestData &row = QTest::addRow("%s: %s", qPrintable(backend.key), name) << backend.key;
        addColumns(row);
    }
}

} // namespace

class tst_Controls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void lineCount_data();
    void lineCount();
    void linesAndLengths_data();
    void linesAndLengths();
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

private:
    RichEditControl &control();

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<RichEditControl> m_control;
};

// A row's backend is its tag's first word; a row whose widget this process cannot make is
// skipped, with the reason.
void tst_Controls::init()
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

void tst_Controls::cleanup()
{
    m_control.reset();
    m_host.reset();
}

// A fresh control of the row's backend, in a shown window.
RichEditControl &tst_Controls::control()
{
    QFETCH(QString, backend);
    const ControlBackend *found = findControlBackend(backend);
    m_control = found->create(m_host.get());
    m_host->show();
    m_control->placeView(QRect(0, 0, 400, 300));
    if (!QTest::qWaitForWindowExposed(m_host.get()))
        qWarning("the window was not exposed");
    return *m_control;
}

void tst_Controls::lineCount_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    const struct
    {
        const char *name;
        QString text;
        int count;
    } cases[] = {
            {"empty", QString(), 1},
            {"one line", QStringLiteral("un"), 1},
            {"final break", QStringLiteral("un\ndeux\n"), 3},
            {"no final break", QStringLiteral("un\ndeux"), 2},
            {"empty lines", QStringLiteral("\n\n"), 3},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(c.name, [&](QTestData &row) { row << c.text << c.count; });
}

void tst_Controls::lineCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    RichEditControl &edit = control();
    edit.setText(text);
    QCOMPARE(edit.lineCount(), count);
    QCOMPARE(edit.directWays().text(), text);
}

void tst_Controls::linesAndLengths_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");

    // On "un\ndéjà\n\ntrois€": the length is of the line that holds the line's start.
    const struct
    {
        const char *name;
        int line;
        int index;
        int length;
        QString text;
    } cases[] = {
            {"first", 0, 0, 2, QStringLiteral("un")},
            {"accented", 1, 3, 4, QStringLiteral("déjà")},
            {"empty", 2, 8, 0, QString()},
            {"last, no break", 3, 9, 6, QStringLiteral("trois€")},
            {"past the end", 4, -1, 0, QString()},
            {"negative", -1, -1, 0, QString()},
    };
    for (const auto &c : cases)
        addRowsForEveryBackend(
                c.name, [&](QTestData &row) { row << c.line << c.index << c.length << c.text; });
}

void tst_Controls::linesAndLengths()
{
    QFETCH(int, line);
    QFETCH(int, index);
    QFETCH(int, length);
    QFETCH(QString, text);
    RichEditControl &edit = control();
    edit.setText(QStringLiteral("un\ndéjà\n\ntrois€"));
    QCOMPARE(edit.lineIndex(line), index);
    QCOMPARE(edit.lineLength(index), length);
    QCOMPARE(edit.line(line), text);
    // Anywhere within a line gives that line's length, and past the text nothing.
    if (length > 0)
        QCOMPARE(edit.lineLength(index + length - 1), length);
    QCOMPARE(edit.lineLength(1000), 0);
}

void tst_Controls::selection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedEnd");

    const struct
    {
        const char *name;
        int start;
        int end;
        int selectedStart;
        int selectedEnd;
    } cases[] = {
            {"empty", 2, 2, 2, 2},
            {"forwards", 1, 4, 1, 4},
            {"backwards", 4, 1, 1, 4},
            {"over a break and an accent", 1, 6, 1, 6},
            {"beyond both ends", -5, 100, 0, 8},
            {"at the end", 8, 8, 8, 8},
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
            {"replace", 0, 1, 3, QStringLiteral("X"), QStringLiteral("aXd"), 2},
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
    edit.setText(QStringLiteral("abcd"));
    edit.setTextLimit(limit);
    QCOMPARE(edit.textLimit(), limit > 0 ? limit : RichEditControl::DefaultTextLimit);
    edit.setSelection(start, end);
    edit.replaceSelection(inserted);
    QCOMPARE(edit.directWays().text(), text);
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
    if (!widget)
        QSKIP("pas de widget Qt à cliquer");
    edit.setText(QStringLiteral("abcd efgh"));
    edit.setSelection(0, 0);
    auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    QWidget *surface = area ? area->viewport() : widget;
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

    const QByteArray rtf
            = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 un \\b gras\\b0\\par d\\'e9j\\'e0}";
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
    edit.setModified(true);
    edit.setTextLimit(limit);
    QCOMPARE(edit.streamIn(bytes.constData(), bytes.size(), format), taken);
    QCOMPARE(edit.directWays().text(), text);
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
    TRichEditStrings lines(edit);
    edit.setText(QStringLiteral("un"));
    edit.setModified(false);
    QVERIFY(!edit.isModified());
    edit.setSelection(2, 2);
    edit.replaceSelection(QStringLiteral(" deux"));
    QVERIFY(edit.isModified());
    edit.setModified(false);
    QVERIFY(!edit.isModified());
    edit.setModified(true);
    QVERIFY(edit.isModified());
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
    QCoreApplication::processEvents();
    const std::unique_ptr<PaintWatch> watch = edit.watchPaints();
    QVERIFY(watch->mayPaint());
    edit.setRedraw(false);
    QVERIFY(!watch->mayPaint());
    edit.setText(QStringLiteral("un\ndeux"));
    QCoreApplication::processEvents();
    QCOMPARE(watch->paints(), 0);
    edit.setRedraw(true);
    QVERIFY(watch->mayPaint());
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
    const std::unique_ptr<PaintWatch> watch = edit.watchPaints();
    QVERIFY(watch->mayPaint());
    m_control.reset();
    m_host.reset();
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
    TRichEditStrings lines(edit);
    edit.setTextLimit(TRichEditStrings::LoadedTextLimit);
    edit.resetRequestCounts();
    const QStringList added = {QStringLiteral("un"), QString(), QStringLiteral("trois"),
                               QStringLiteral("quatre été")};
    for (const QString &line : added)
        lines.Add(line.toStdString());
    const quint64 n = quint64(added.size());
    QCOMPARE(edit.requestCount(Request::LineCount), n);
    QCOMPARE(edit.requestCount(Request::LineIndex), 2 * n);
    QCOMPARE(edit.requestCount(Request::LineLength), n);
    QCOMPARE(edit.requestCount(Request::SetSelection), n);
    QCOMPARE(edit.requestCount(Request::ReplaceSelection), n);
    QCOMPARE(edit.requestCount(Request::GetSelection), n);
    QCOMPARE(edit.totalRequestCount(), 7 * n);
    QCOMPARE(edit.directWays().text(), QStringLiteral("un\n\ntrois\nquatre été\n"));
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

    direct.load(WholeText(whole));
    QCOMPARE(direct.text(), whole);
    direct.clear();
    QCOMPARE(direct.text(), QString());
    QVERIFY(direct.insertBySevenSteps(lines));
    QCOMPARE(direct.text(), whole);
    direct.clear();
    direct.append(lines);
    QCOMPARE(direct.text(), whole);
    direct.finishLayout();
    QVERIFY(direct.isLaidOut());
    QCOMPARE(edit.totalRequestCount(), quint64(0));
}

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
