/*
 * Compares two ways of filling a TRichEdit from a TStringList, the view's own Lines().Assign and
 * the free function AssignMaison, by the text each leaves and by the requests each sends to its
 * control. Every test starts from two emptied views with their request counters at zero and fills
 * the shared source list before refilling. The text test runs both ways on the same source; the
 * others follow one way and read its counters, so whatever is sent between the last counter reset
 * and the check is part of the result.
 */
#include "assignmaison.h"
#include "fixture.h"
#include "windowview.h"

#include <QTest>

#include <memory>

using Request = RichEditControl::Request;

namespace {

// The sum of these counts tells the two ways apart: a standard refill spends seven of them per
// line, AssignMaison none.
constexpr Request perLineRequests[]
        = {Request::LineCount,    Request::LineIndex,    Request::LineLength,
           Request::SetSelection, Request::GetSelection, Request::ReplaceSelection};

quint64 perLineRequestCount(const RichEditControl &control)
{
    quint64 total = 0;
    for (Request request : perLineRequests)
        total += control.requestCount(request);
    return total;
}

} // namespace

class tst_AssignMaison : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void bothWaysGiveTheSameText_data();
    void bothWaysGiveTheSameText();
    void standardRefillInsertsLineByLine();
    void homeMadeRefillLoadsOnce();
    void leavesTheBracketAlone();

private:
    void fillSource(const QStringList &lines);

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TRichEdit> m_standard;
    std::unique_ptr<TRichEdit> m_homeMade;
    TStringList m_source;
};

void tst_AssignMaison::init()
{
    m_host = std::make_unique<QWidget>();
    m_standard = windowView(m_host.get());
    m_homeMade = windowView(m_host.get());
    // Both views as after a load: the limit raised, then cleared.
    for (TRichEdit *view : {m_standard.get(), m_homeMade.get()}) {
        view->control().setTextLimit(TRichEditStrings::LoadedTextLimit);
        view->Clear();
        // The counters are reset last, so that the requests sent while raising the limit and
        // clearing do not enter the figures the tests compare.
        view->control().resetRequestCounts();
    }
    m_source.Clear();
}

void tst_AssignMaison::cleanup()
{
    // The views go first, while the host passed to windowView still exists: a QWidget deletes its
    // children when it is destroyed.
    m_standard.reset();
    m_homeMade.reset();
    m_host.reset();
}

void tst_AssignMaison::fillSource(const QStringList &lines)
{
    // The lines are appended, so the source holds exactly these lines only because init() emptied
    // it.
    for (const QString &line : lines)
        m_source.Add(line.toStdString());
}

void tst_AssignMaison::bothWaysGiveTheSameText_data()
{
    // The text ends every line with a newline, which keeps no line at all ("") distinct from one
    // empty line ("\n").
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty source") << QStringList() << QString();
    QTest::newRow("one letter") << QStringList{"a"} << "a\n";
    QTest::newRow("empty line in the middle") << QStringList{"un", "", "trois"} << "un\n\ntrois\n";
    QTest::newRow("only an empty line") << QStringList{""} << "\n";
    QTest::newRow("accents") << QStringList{"forêt", "œuvre"} << "forêt\nœuvre\n";
    QTest::newRow("braces and backslashes")
            << QStringList{"{\\b x}", "\\par"} << "{\\b x}\n\\par\n";
    const QString longLine(5000, u'w');
    QTest::newRow("long line") << QStringList{longLine, "z"} << longLine + "\nz\n";
}

void tst_AssignMaison::bothWaysGiveTheSameText()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    fillSource(lines);

    m_standard->Lines().Assign(m_source);
    TRichEdit *view = m_homeMade.get();
    AssignMaison(m_source, view);
    QCOMPARE(viewText(*m_homeMade), text);
    QCOMPARE(viewText(*m_standard), text);
    QCOMPARE(linesOf(m_homeMade->Lines()), lines);
}

void tst_AssignMaison::standardRefillInsertsLineByLine()
{
    fillSource({"un", "deux", "", "quatre", "cinq"});
    const auto n = quint64(m_source.Count());
    RichEditControl &control = m_standard->control();
    {
        // The bracket opens before the counters are reset, which leaves its own redraw request out
        // of the counts.
        UpdateBracket bracket(m_standard->Lines());
        control.resetRequestCounts();
        m_standard->Lines().Assign(m_source);
        // Nested in the caller's bracket: redraw stays off, and the view is cleared again.
        QCOMPARE(control.requestCount(Request::SetRedraw), quint64(0));
        QCOMPARE(control.requestCount(Request::SetText), quint64(1));
        QCOMPARE(control.requestCount(Request::SetModified), quint64(1));
        QCOMPARE(perLineRequestCount(control), 7 * n);
        QCOMPARE(control.requestCount(Request::LineIndex), 2 * n);
        QCOMPARE(control.requestCount(Request::StreamIn), quint64(0));
        // With five lines, 7 * 5 per-line requests plus one SetText and one SetModified make 37:
        // the total leaves room for no other kind of request.
        QCOMPARE(control.totalRequestCount(), 7 * n + 2);
    }
}

void tst_AssignMaison::homeMadeRefillLoadsOnce()
{
    fillSource({"un", "deux", "", "quatre", "cinq"});
    RichEditControl &control = m_homeMade->control();
    TRichEdit *view = m_homeMade.get();
    AssignMaison(m_source, view);
    QCOMPARE(perLineRequestCount(control), quint64(0));
    QCOMPARE(control.requestCount(Request::GetLine), quint64(0));
    // One stream load: offered as rich text, refused, then taken as plain text.
    QCOMPARE(control.requestCount(Request::StreamIn), quint64(2));
    QCOMPARE(control.requestCount(Request::SetText), quint64(0));
}

void tst_AssignMaison::leavesTheBracketAlone()
{
    fillSource({"a"});
    TRichEdit *view = m_homeMade.get();
    view->Lines().BeginUpdate();
    AssignMaison(m_source, view);
    // The count is still the caller's 1: AssignMaison neither closed that bracket nor left one of
    // its own open.
    QCOMPARE(view->Lines().UpdateCount(), 1);
    QVERIFY(!view->widget()->updatesEnabled());
    view->Lines().EndUpdate();
    // One request for the BeginUpdate above and one for the EndUpdate: the refill between them
    // added none.
    QCOMPARE(m_homeMade->control().requestCount(Request::SetRedraw), quint64(2));
}

QTEST_MAIN(tst_AssignMaison)
#include "tst_assignmaison.moc"
