// What a text will cost a view, known before the view is given it, and the refusal when it would
// not fit.
#include "exception.h"
#include "longruns.h"
#include "memorycost.h"
#include "memoryroom.h"

#include <QTest>

// Two slots, requireMemory and memorySizeText, bear the names of the functions they test. Inside
// the class the plain name means the slot, so the functions are called with a leading "::".
class tst_Memory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textShape_data();
    void textShape();
    void richTextRuns_data();
    void richTextRuns();
    void estimateAddsEachPart();
    void requireMemory_data();
    void requireMemory();
    void memorySizeText_data();
    void memorySizeText();
};

void tst_Memory::textShape_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("paragraphs");
    QTest::addColumn<qint64>("longRunBytes");
    // Exactly longRun bytes, the longest run that still counts as short: one more byte makes it
    // long.
    const QByteArray run(longRun, 'x');
    // Paragraphs are the breaks plus one, so an empty text has one.
    QTest::newRow("empty") << QByteArray() << qint64(1) << qint64(0);
    // CR LF is a single break: three breaks here, four paragraphs.
    QTest::newRow("CR LF, lone CR, lone LF")
            << QByteArray("a\r\nb\rc\nd") << qint64(4) << qint64(0);
    QTest::newRow("final break") << QByteArray("a\r\n") << qint64(2) << qint64(0);
    // No byte follows the CR to be checked for an LF, and the break counts all the same.
    QTest::newRow("CR at the end") << QByteArray("a\r") << qint64(2) << qint64(0);
    QTest::newRow("run just short of long") << run << qint64(1) << qint64(0);
    QTest::newRow("run just long") << run + 'x' << qint64(1) << qint64(longRun + 1);
    // The count is the full length of the run, longRun + 3, and not the 3 bytes beyond the limit.
    QTest::newRow("long run counted whole") << run + "xyz" << qint64(1) << qint64(longRun + 3);
    // Neither half is over the limit. Were the space part of the run, the count would be 2 ×
    // longRun + 1.
    QTest::newRow("space breaks the run") << run + ' ' + run << qint64(1) << qint64(0);
    QTest::newRow("break ends the run") << run + "\n" + run << qint64(2) << qint64(0);
    QTest::newRow("rich: par and line")
            << QByteArray("{\\rtf1 a\\par b\\line c\\par}") << qint64(4) << qint64(0);
    // \pard, \pararsid1 and \linex0 only begin like \par and \line. The two real \par give three
    // paragraphs, and the CR LF after the first adds none.
    QTest::newRow("rich: longer words are not breaks")
            << QByteArray("{\\rtf1\\pard\\pararsid1\\linex0 a\\par\r\n\\par}") << qint64(3)
            << qint64(0);
    QTest::newRow("rich: a long run is markup")
            << "{\\rtf1 " + run + "x}" << qint64(1) << qint64(0);
}

void tst_Memory::textShape()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, paragraphs);
    QFETCH(qint64, longRunBytes);
    // The text itself decides which counter reads it, so the rows need no column for that.
    const TextShape shape = isRichText(text.constData(), text.size())
            ? richTextShape(text.constData(), text.size())
            : plainTextShape(text.constData(), text.size());
    QCOMPARE(shape.bytes, qint64(text.size()));
    QCOMPARE(shape.paragraphs, paragraphs);
    QCOMPARE(shape.longRunBytes, longRunBytes);
}

// A run wherever text follows markup, so that a source formatting every character anew (a group
// a character, bold toggled on and off) costs what its runs cost, where its bytes alone said a
// fourth of it.
void tst_Memory::richTextRuns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("runs");
    QTest::addColumn<qint64>("characters");
    // The space after \rtf1 ends the control word and isn't text; the one between the words is,
    // which makes 7.
    QTest::newRow("plain words") << QByteArray("{\\rtf1 un deux}") << qint64(1) << qint64(7);
    QTest::newRow("a group a character")
            << QByteArray("{\\rtf1 {\\b a}{\\i b}{\\ul c}}") << qint64(3) << qint64(3);
    QTest::newRow("bold toggled") << QByteArray("{\\rtf1 \\b a\\b0 b\\b1 c}") << qint64(3)
                                  << qint64(3);
    QTest::newRow("escapes are text of the run")
            << QByteArray("{\\rtf1 for\\'eat \\{x\\}\\~\\u233?}") << qint64(1) << qint64(12);
    // The CR LF in the source is neither a character nor the start of a run.
    QTest::newRow("a paragraph starts a run")
            << QByteArray("{\\rtf1 a\\par\r\nb\\line c}") << qint64(3) << qint64(3);
    // The minus and the digits belong to \fs, and \* and \- add no character, so only x is
    // counted.
    QTest::newRow("markup with numbers and symbols")
            << QByteArray("{\\rtf1\\fs-24\\*\\-x}") << qint64(1) << qint64(1);
    // What is left of the escape still counts as one character beside the "a".
    QTest::newRow("cut short in a hexadecimal character")
            << QByteArray("{\\rtf1 a\\'e") << qint64(1) << qint64(2);
}

void tst_Memory::richTextRuns()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, runs);
    QFETCH(qint64, characters);
    const TextShape shape = richTextShape(text.constData(), text.size());
    QCOMPARE(shape.runs, runs);
    QCOMPARE(shape.characters, characters);
}

void tst_Memory::estimateAddsEachPart()
{
    // The prices are, in order, for a byte, a paragraph, a byte of long run, a run and a
    // character. The last line below adds 20 runs × 150 = 3000 and 300 characters × 7 = 2100.
    const MemoryCost cost{2, 100, 30, 150, 7};
    QCOMPARE(estimatedMemory(cost, {1000, 10, 0}), qint64(2000 + 1000));
    QCOMPARE(estimatedMemory(cost, {1000, 1, 500}), qint64(2000 + 100 + 15000));
    QCOMPARE(estimatedMemory(cost, {1000, 1, 0, 20, 300}), qint64(2000 + 100 + 3000 + 2100));
}

void tst_Memory::requireMemory_data()
{
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing") << qint64(0) << false;
    QTest::newRow("a small text") << (qint64(1) << 20) << false;
    // 2^48 bytes are the 256 To of the expected message. The cast comes before the shift because
    // an int can't be shifted by 48.
    QTest::newRow("more than any machine has") << (qint64(1) << 48) << true;
}

void tst_Memory::requireMemory()
{
    QFETCH(qint64, needed);
    QFETCH(bool, refused);
    // A negative room means that the system gave no figure to refuse against.
    if (memoryRoom().bytes < 0)
        QSKIP("this system says nothing of its memory");
    try {
        ::requireMemory(needed, QStringLiteral("charger ce texte"));
        // Reached only when nothing was thrown, so a row that expects a refusal fails here.
        QVERIFY(!refused);
    } catch (const EOutOfMemory &e) {
        QVERIFY2(refused, qPrintable(e.message()));
        // Only the start is compared, as the message goes on with the room left to this process,
        // which differs from run to run.
        QVERIFY2(e.message().startsWith(
                         QStringLiteral("Mémoire insuffisante : charger ce texte demanderait "
                                        "environ 256 To, et le processus n'a plus que ")),
                 qPrintable(e.message()));
    }
}

void tst_Memory::memorySizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << qint64(512) << QStringLiteral("512 octets");
    // 1536 / 1024 is 1.5, written with the French decimal comma.
    QTest::newRow("kilobytes") << qint64(1536) << QStringLiteral("1,5 Ko");
    QTest::newRow("a hundred and more: no decimal")
            << qint64(385) * 1024 * 1024 << QStringLiteral("385 Mo");
    // 2300 / 1024 is 2.246, shown with one decimal. The cast is needed: the product exceeds the
    // largest 32-bit int.
    QTest::newRow("gigabytes") << qint64(2300) * 1024 * 1024 << QStringLiteral("2,2 Go");
}

void tst_Memory::memorySizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(::memorySizeText(bytes), text);
}

QTEST_APPLESS_MAIN(tst_Memory)
#include "tst_memory.moc"
