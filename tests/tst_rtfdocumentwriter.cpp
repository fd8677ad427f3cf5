/*
 * Checks what writeRtfDocument() builds in a QTextDocument from RTF that readRtf() has parsed:
 * table layout, character formats inside cells, how many format changes survive in dense text, and
 * how line breaks are split into blocks. The table cases go through written(), which parses,
 * writes and then flattens the root frame to a string with shape(), so one comparison covers a
 * whole layout. The other tests query the QTextDocument directly, because shape() drops formats.
 * Each case builds its own RtfDocument and QTextDocument, so no state passes between them.
 */
#include "rtfdocumentwriter.h"
#include "rtfreader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// The text of a frame's blocks, one per line, with a table written as [a|b;c|d] and the
// paragraphs of a cell joined by "/".
QString cellText(const QTextTableCell &cell)
{
    QStringList blocks;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        // The iterator also stops at child frames, where the current block is invalid. A table
        // nested as a real frame would thus be missing from the string, and the comparison would
        // fail.
        if (it.currentBlock().isValid())
            blocks << it.currentBlock().text();
    }
    return blocks.join(u'/');
}

// Every block and table ends with a newline, so empty blocks show up too: a lone table comes out
// as "\n[a|b]\n\n", with the empty block before it and the one after it.
QString shape(QTextFrame *frame)
{
    QString result;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c)
                    cells << cellText(table->cellAt(r, c));
                rows << cells.join(u'|');
            }
            result += u"["_s + rows.join(u';') + u"]\n"_s;
        } else if (it.currentBlock().isValid()) {
            result += it.currentBlock().text() + u'\n';
        }
    }
    return result;
}

// A parse error is returned as text, since QVERIFY2 can't be used in a function that returns a
// value. The error then appears as the actual string in the failed comparison.
QString written(const QByteArray &rtf, RtfTables tables = RtfTables::AsTables)
{
    RtfDocument document;
    QString error;
    if (!readRtf(rtf.constData(), rtf.size(), &document, &error))
        return u"refusé : "_s + error;
    QTextDocument text;
    writeRtfDocument(document, &text, INT_MAX, tables);
    return shape(text.rootFrame());
}

// Declares two cell edges however many cells the caller passes. The space after \row ends the
// control word, so text appended next can't run into it.
QByteArray row(const QByteArray &cells)
{
    return "\\trowd\\cellx1000\\cellx2000\\pard\\intbl " + cells + "\\row ";
}

} // namespace

class tst_RtfDocumentWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tables_data();
    void tables();
    void cellFormats();
    void formatRuns_data();
    void formatRuns();
    void lineBreaks_data();
    void lineBreaks();
};

void tst_RtfDocumentWriter::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("tables"); // RtfTables
    QTest::addColumn<QString>("shape");

    const QByteArray twoRows = "{\\rtf1 avant\\par " + row("a\\cell b\\cell")
            + row("c\\cell d\\cell") + "\\pard apr\\'e8s}";
    QTest::newRow("two rows of two cells")
            << twoRows << int(RtfTables::AsTables) << u"avant\n[a|b;c|d]\napr\u00e8s\n"_s;
    QTest::newRow("the same as text")
            << twoRows << int(RtfTables::AsText) << u"avant\na\tb\nc\td\napr\u00e8s\n"_s;
    QTest::newRow("table first and last: Qt keeps a block before and after")
            << "{\\rtf1 " + row("a\\cell b\\cell") + "}" << int(RtfTables::AsTables)
            << u"\n[a|b]\n\n"_s;
    QTest::newRow("cell of two paragraphs") << "{\\rtf1 " + row("un\\par deux\\cell b\\cell") + "}"
                                            << int(RtfTables::AsTables) << u"\n[un/deux|b]\n\n"_s;
    // The first row has one cell and the table two columns, so the missing cell must read as
    // empty: "a|".
    QTest::newRow("rows of uneven cells")
            << "{\\rtf1 " + row("a\\cell") + row("b\\cell c\\cell") + "\\pard x}"
            << int(RtfTables::AsTables) << u"\n[a|;b|c]\nx\n"_s;
    // The inner row becomes a paragraph of its cell, with a tab between b and c, and d follows as
    // the next paragraph.
    QTest::newRow("nested table in its cell, cells in order")
            << QByteArray("{\\rtf1\\pard\\intbl a\\cell\\itap2 b\\nestcell c\\nestcell"
                          "{\\*\\nesttableprops\\trowd\\nestrow}\\itap1 d\\cell\\row\\pard x}")
            << int(RtfTables::AsTables) << u"\n[a|b\tc/d]\nx\n"_s;
    // The tab separates cells and doesn't end them: b has none after it.
    QTest::newRow("cells with no row are tabs")
            << QByteArray("{\\rtf1 a\\cell b\\cell}") << int(RtfTables::AsTables) << u"a\tb\n"_s;
    QByteArray many = "{\\rtf1 ";
    // One cell a row, so each row is expected as a line of its own, followed by one empty block.
    for (int i = 0; i < 20001; ++i)
        many += "\\intbl x\\cell\\row ";
    QTest::newRow("too many cells to lay out are lines")
            << many + "}" << int(RtfTables::AsTables) << QString("x\n").repeated(20001) + u"\n"_s;
}

void tst_RtfDocumentWriter::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, tables);
    QFETCH(QString, shape);
    QCOMPARE(written(rtf, RtfTables(tables)), shape);
}

void tst_RtfDocumentWriter::cellFormats()
{
    RtfDocument rtf;
    QString error;
    const QByteArray bytes = "{\\rtf1 " + row("{\\b gras}\\cell {\\i pench\\'e9}\\cell") + "}";
    QVERIFY2(readRtf(bytes.constData(), bytes.size(), &rtf, &error), qPrintable(error));
    QTextDocument document;
    writeRtfDocument(rtf, &document, INT_MAX);
    // value(0) gives null when there is no child frame, so a missing table fails the check below
    // instead of crashing.
    QTextTable *table = qobject_cast<QTextTable *>(document.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QTextCursor bold = table->cellAt(0, 0).firstCursorPosition();
    // charFormat() describes the character before the cursor, so step over the first letter to
    // read its format.
    bold.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
    QTextCursor italic = table->cellAt(0, 1).firstCursorPosition();
    italic.movePosition(QTextCursor::NextCharacter);
    QVERIFY(italic.charFormat().fontItalic());
    // Bold from the first cell must not carry over into the second.
    QVERIFY(italic.charFormat().fontWeight() != QFont::Bold);
}

void tst_RtfDocumentWriter::formatRuns_data()
{
    QTest::addColumn<QByteArray>("run"); // repeated 10,000 times, two changes of format each
    QTest::addColumn<int>("runs"); // the changes of format written

    // 4.5 bytes a run: past one for every 10 bytes of the file, the text keeps its last format.
    QTest::newRow("bold toggled at every character") << QByteArray("\\b a\\b0 b") << 90008 / 10;
    // As dense as source code a highlighter writes, 13 bytes a run: every format kept.
    QTest::newRow("a word in each of two formats")
            << QByteArray("{\\b abcdefgh}{\\i abcdefg }") << 20000;
}

void tst_RtfDocumentWriter::formatRuns()
{
    QFETCH(QByteArray, run);
    QFETCH(int, runs);
    // The header and closing brace add 8 bytes. Ten thousand 9-byte runs make 90,008 bytes, hence
    // 9,000 changes expected out of 20,000; the 13-byte runs stay under the limit and keep all of
    // theirs.
    const QByteArray bytes = "{\\rtf1 " + run.repeated(10000) + "}";
    RtfDocument rtf;
    QString error;
    QVERIFY2(readRtf(bytes.constData(), bytes.size(), &rtf, &error), qPrintable(error));
    QTextDocument document;
    writeRtfDocument(rtf, &document, INT_MAX);
    QCOMPARE(document.toPlainText(), rtfPlainText(rtf, INT_MAX));
    // Counts changes between neighbouring fragments, starting from a default format, so the
    // opening bold run counts as the first change.
    int changes = 0;
    QTextCharFormat last;
    // Looking at the first block is enough, as the runs contain no paragraph or line break.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat() != last)
            ++changes;
        last = it.fragment().charFormat();
    }
    QCOMPARE(changes, runs);
}

void tst_RtfDocumentWriter::lineBreaks_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("blocks");

    const auto lines = [](int count) { return QByteArray("x\\line ").repeated(count); };
    QTest::newRow("a few stay in their paragraph") << "{\\rtf1 " + lines(3) + "}" << 1;
    QTest::newRow("999 stay in their paragraph") << "{\\rtf1 " + lines(999) + "}" << 1;
    QTest::newRow("the thousandth starts a block") << "{\\rtf1 " + lines(1000) + "}" << 2;
    // Each paragraph has 600 breaks, under the limit. A count carried across \par would reach
    // 1,200 and add a third block.
    QTest::newRow("counted in each paragraph apart")
            << "{\\rtf1 " + lines(600) + "\\par " + lines(600) + "}" << 2;
    // Two breaks in each of 500 repeats make 1,000, so the count must not restart when the format
    // changes.
    QTest::newRow("counted across runs of other formats")
            << "{\\rtf1 " + QByteArray("{\\b x\\line}{\\i y\\line}").repeated(500) + "}" << 2;
    // Every thousandth break starts a block: 1,000 new blocks plus the first.
    QTest::newRow("a million") << "{\\rtf1 " + lines(1'000'000) + "}" << 1001;
}

// Qt lays a block out whole and hangs on one taller than 2^23 pixels: no block holds a thousand
// line breaks, and the text stays the same.
void tst_RtfDocumentWriter::lineBreaks()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, blocks);
    RtfDocument document;
    QString error;
    QVERIFY2(readRtf(rtf.constData(), rtf.size(), &document, &error), qPrintable(error));
    QTextDocument text;
    writeRtfDocument(document, &text, INT_MAX);
    QCOMPARE(text.blockCount(), blocks);
    // The block count alone would not show an uneven split, so the fullest block is measured as
    // well.
    qsizetype most = 0;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        most = std::max(most, block.text().count(QChar::LineSeparator));
    QVERIFY2(most < 1000, qPrintable(QString::number(most)));
    // toPlainText() turns both line separators and block ends into newlines, so replacing one with
    // the other leaves the text equal.
    QCOMPARE(text.toPlainText(), rtfPlainText(document, INT_MAX));
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_RtfDocumentWriter)
#include "tst_rtfdocumentwriter.moc"
