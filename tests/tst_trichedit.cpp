/*
 * Checks the rich edit through its three faces: the list of lines, the control that carries out
 * and counts requests, and the text edit the user sees. A test typically writes through one face
 * and reads through another, so that they are shown to agree. Lines travel as bytes and are
 * decoded for comparison, and the view gives its breaks as a single '\n'. Where the cost of a call
 * matters, the request counters are reset just before it.
 */
#include "exception.h"
#include "fixture.h"
#include "textcodec.h"
#include "tmemorystream.h"
#include "trichedit.h"
#include "windowview.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

using Request = RichEditControl::Request;

// Lets the enum be the type of a test data column; it has to stand at global scope, before the
// first use.
Q_DECLARE_METATYPE(RichEditControl::StreamFormat)

class tst_TRichEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void count_data();
    void count();
    void addAfterLastLineWithoutBreak();
    void insertBeyondTheEndThrows();
    void insertionCutByTheLimitThrows();
    void longLineReadWhole();
    void lineBreaksInsideALine();
    void bracketTurnsRedrawOffAndOn();
    void loadFromStream_data();
    void loadFromStream();
    void richTextShowsItsFormats();
    void richLoadsKeepOneDocument();
    void streamKeepsToTheLimit_data();
    void streamKeepsToTheLimit();
    void clearResetsModified();

private:
    QStringList lines() const;

    // Parent of the edit's widget. Declared before m_edit so that it is destroyed after it,
    // members going in reverse order.
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TRichEdit> m_edit;
};

void tst_TRichEdit::init()
{
    // Runs before each test and each data row, so that no text, limit or counter carries over.
    m_host = std::make_unique<QWidget>();
    m_edit = windowView(m_host.get());
}

void tst_TRichEdit::cleanup()
{
    // The edit goes first: the host deletes its child widgets, and would take the widget away from
    // under a live edit.
    m_edit.reset();
    m_host.reset();
}

QStringList tst_TRichEdit::lines() const
{
    QStringList result;
    for (int i = 0; i < m_edit->Lines().Count(); ++i)
        result.append(decodeAnsiText(m_edit->Lines().Get(i)));
    return result;
}

void tst_TRichEdit::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    // A break ends a line and does not open another: "a\r\n" is one line and "a\r\nb" is two.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one line without break") << QStringLiteral("a") << 1;
    QTest::newRow("one line with break") << QStringLiteral("a\r\n") << 1;
    QTest::newRow("last line without break") << QStringLiteral("a\r\nb") << 2;
    QTest::newRow("one empty line") << QStringLiteral("\r\n") << 1;
    QTest::newRow("empty line before the end") << QStringLiteral("a\r\n\r\n") << 2;
}

void tst_TRichEdit::count()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    m_edit->control().setText(text);
    // Drops what setText may have added, so that the total below belongs to Count() alone.
    m_edit->control().resetRequestCounts();
    QCOMPARE(m_edit->Lines().Count(), count);
    // The same three requests for every row: the cost does not grow with the number of lines.
    QCOMPARE(m_edit->control().totalRequestCount(), quint64(3));
}

void tst_TRichEdit::addAfterLastLineWithoutBreak()
{
    // The last line is still open, so a break has to go in before the new text or the result would
    // be "ab". The view then ends without a break, unlike after an Add to an empty edit.
    m_edit->control().setText(QStringLiteral("a"));
    m_edit->Lines().Add("b");
    QCOMPARE(lines(), (QStringList{"a", "b"}));
    QCOMPARE(textEditOf(m_edit)->toPlainText(), QStringLiteral("a\nb"));
}

void tst_TRichEdit::insertBeyondTheEndThrows()
{
    m_edit->Clear();
    // In an empty edit 3 lies past the end; neither this index nor the negative one may leave
    // anything in the text.
    QVERIFY_THROWS_EXCEPTION(EStringListError, m_edit->Lines().Insert(3, "x"));
    QVERIFY_THROWS_EXCEPTION(EStringListError, m_edit->Lines().Insert(-1, "x"));
    QCOMPARE(textEditOf(m_edit)->toPlainText(), QString());
}

void tst_TRichEdit::insertionCutByTheLimitThrows()
{
    m_edit->Clear();
    // "abc" and its break use four of the eight characters. "defgh" with its break needs six, so
    // only "defg" fits.
    m_edit->control().setTextLimit(8);
    m_edit->Lines().Add("abc"); // four characters with its break
    try {
        m_edit->Lines().Add("defgh");
        QFAIL("the insertion past the limit did not throw");
    } catch (const EOutOfResources &e) {
        QCOMPARE(e.message(), QStringLiteral("Erreur d'insertion de ligne dans le RichEdit"));
    }
    // The part that fitted stays in the text: the exception reports the cut but does not undo the
    // insertion.
    QCOMPARE(textEditOf(m_edit)->toPlainText(), QStringLiteral("abc\ndefg"));
}

void tst_TRichEdit::longLineReadWhole()
{
    // Raised to the limit that loads use, so that the limit is not what cuts the line.
    m_edit->control().setTextLimit(TRichEditStrings::LoadedTextLimit);
    const std::string line(10000, 'x');
    m_edit->Lines().Add(line);
    QCOMPARE(m_edit->Lines().Get(0).size(), line.size());
}

void tst_TRichEdit::lineBreaksInsideALine()
{
    // A line given with breaks of its own still ends where the check expects it.
    m_edit->Clear();
    m_edit->Lines().Add("a\r\nb\nc");
    QCOMPARE(lines(), (QStringList{"a", "b", "c"}));
}

void tst_TRichEdit::bracketTurnsRedrawOffAndOn()
{
    TStrings &lines = m_edit->Lines();
    QWidget *widget = m_edit->widget();
    lines.BeginUpdate();
    QVERIFY(!widget->updatesEnabled());
    lines.BeginUpdate();
    lines.EndUpdate();
    QVERIFY(!widget->updatesEnabled());
    // Reset just before the outermost EndUpdate, so the single Redraw counted below is the one
    // that turns painting back on. The inner pair has left it off.
    m_edit->control().resetRequestCounts();
    lines.EndUpdate();
    QVERIFY(widget->updatesEnabled());
    QCOMPARE(m_edit->control().requestCount(Request::Redraw), quint64(1));
}

void tst_TRichEdit::loadFromStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // Number of StreamIn requests a load makes: one when the bytes are accepted as rich text, two
    // for the other rows, the empty one included.
    QTest::addColumn<int>("passes");

    const QString bom(QChar(0xFEFF)); // a byte-order mark, kept as the character it is
    QTest::newRow("empty") << QByteArray() << QStringList() << 2;
    // The same cases are run on TStringList in its own test, so both lists must split lines alike.
    for (const LineEndingCase &ending : lineEndingCases())
        QTest::newRow(ending.name) << ending.bytes << ending.lines << 2;
    QTest::newRow("windows-1252") << QByteArray("for\xEAt\r\n") << QStringList{"forêt"} << 2;
    QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "a\r\n")
                                           << QStringList{bom + u'a'} << 2;
    // The length is spelled out because the text is full of nuls: the mark and five characters,
    // two bytes each, make 12.
    QTest::newRow("utf-16 little endian") << QByteArray("\xFF\xFE"
                                                        "a\0\xE9\0\r\0\n\0b\0",
                                                        12)
                                          << QStringList{bom + QStringLiteral("aé"), "b"} << 2;
    QTest::newRow("utf-16 big endian")
            << QByteArray("\xFE\xFF\0a\0\n\0b", 8) << QStringList{bom + u'a', "b"} << 2;
    QTest::newRow("rich text") << QByteArray("{\\rtf1 un\\par {\\b deux}\\par}")
                               << QStringList{"un", "deux"} << 1;
    // \bin99 announces 99 raw bytes, far more than are left, so this cannot be read as rich text.
    // The second pass then shows the source itself as one line.
    QTest::newRow("malformed rich text loads as it is")
            << QByteArray("{\\rtf1 {\\b\\bin99 deux}") << QStringList{"{\\rtf1 {\\b\\bin99 deux}"}
            << 2;
}

void tst_TRichEdit::loadFromStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, passes);

    TMemoryStream stream;
    stream.Write(bytes.constData(), bytes.size());
    // Writing leaves the position at the end, where there would be nothing left to load.
    stream.SetPosition(0);
    m_edit->control().resetRequestCounts();
    m_edit->Lines().LoadFromStream(stream);
    // this-> is needed because the fetched column hides the method of the same name.
    QCOMPARE(this->lines(), lines);
    QCOMPARE(m_edit->control().requestCount(Request::StreamIn), quint64(passes));
    // The load itself raises the limit; init() has made a new edit and this test sets none.
    QCOMPARE(m_edit->control().textLimit(), TRichEditStrings::LoadedTextLimit);
}

// Each rich load hands the view a fresh document: the one it replaces is not kept.
void tst_TRichEdit::richLoadsKeepOneDocument()
{
    const QByteArray rtf("{\\rtf1 un\\par {\\b deux}}");
    for (int load = 0; load < 3; ++load)
        QVERIFY(m_edit->control().streamIn(rtf.constData(), rtf.size(),
                                           RichEditControl::StreamFormat::RichText));
    QTextEdit *view = textEditOf(m_edit);
    // Direct children only, since a replaced document that was not deleted would still hang from
    // the view itself.
    QCOMPARE(view->findChildren<QTextDocument *>(Qt::FindDirectChildrenOnly).size(), 1);
    QCOMPARE(view->document()->toPlainText(), QStringLiteral("un\ndeux"));
}

void tst_TRichEdit::richTextShowsItsFormats()
{
    // Each letter has one format of its own, closed by its brace, so a format that leaked would
    // show on the next letter. \fs counts half points, so 40 is 20 points. The first ';' of the
    // colour table is entry 0, which makes red entry 1.
    const QByteArray rtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                         "{\\colortbl;\\red255\\green0\\blue0;}"
                         "n{\\b g}{\\i i}{\\fs40 t}{\\cf1 r}{\\ul s}{\\f1 c}}");
    QVERIFY(m_edit->control().streamIn(rtf.constData(), rtf.size(),
                                       RichEditControl::StreamFormat::RichText));
    QTextDocument *document = textEditOf(m_edit)->document();
    QCOMPARE(document->toPlainText(), QStringLiteral("ngitrsc"));
    // The format of the character before each position.
    auto formatAt = [document](int position) {
        QTextCursor cursor(document);
        cursor.setPosition(position);
        return cursor.charFormat();
    };
    QCOMPARE(formatAt(1).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(2).fontWeight(), int(QFont::Bold));
    QVERIFY(formatAt(3).fontItalic());
    QCOMPARE(formatAt(4).fontPointSize(), 20.0);
    QCOMPARE(formatAt(5).foreground().color(), QColor(255, 0, 0));
    QVERIFY(formatAt(6).fontUnderline());
    QCOMPARE(formatAt(7).fontFamilies().toStringList(), QStringList{"Courier New"});
    // Filling the document is not an edit by the user, so the flag must be down after a load.
    QVERIFY(!m_edit->control().isModified());
    // The document the load filled is the view's, with the view's font and wrapping, and a plain
    // load and the line-by-line way work on it as on the first.
    QCOMPARE(document->defaultFont(), textEditOf(m_edit)->font());
    QCOMPARE(document->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_edit->Clear();
    m_edit->Lines().Add("ligne");
    QCOMPARE(textEditOf(m_edit)->toPlainText(), QStringLiteral("ligne\n"));
}

void tst_TRichEdit::streamKeepsToTheLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RichEditControl::StreamFormat>("format");

    QTest::newRow("rich text") << QByteArray("{\\rtf1 abc\\par defgh}")
                               << RichEditControl::StreamFormat::RichText;
    QTest::newRow("plain text, a break counts once")
            << QByteArray("abc\r\ndefgh") << RichEditControl::StreamFormat::PlainText;
}

void tst_TRichEdit::streamKeepsToTheLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(RichEditControl::StreamFormat, format);
    // Both rows come to the same five characters: 'a', 'b', 'c', one break and 'd'. The CR LF of
    // the plain text counts as one, or 'd' would be missing.
    m_edit->control().setTextLimit(5);
    // A load cut by the limit still succeeds, whereas an Add that is cut throws.
    QVERIFY(m_edit->control().streamIn(bytes.constData(), bytes.size(), format));
    QCOMPARE(textEditOf(m_edit)->toPlainText(), QStringLiteral("abc\nd"));
}

void tst_TRichEdit::clearResetsModified()
{
    m_edit->Lines().Add("x");
    // Set by hand, so the test does not depend on whether Add marks the text as modified.
    m_edit->control().setModified(true);
    m_edit->Clear();
    QVERIFY(!m_edit->control().isModified());
    QCOMPARE(textEditOf(m_edit)->toPlainText(), QString());
}

QTEST_MAIN(tst_TRichEdit)
#include "tst_trichedit.moc"
