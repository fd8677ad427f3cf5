/*
 * Checks the string list and the memory stream it is loaded from and saved to. Loading and saving
 * work from the stream's current position and leave it after the last byte handled, which the
 * tests show by starting in the middle of a stream. Updates are bracketed and may nest; a
 * recording subclass shows that only the outermost pair reaches SetUpdateState. The last test
 * follows a stream's memory as it passes to a later stream.
 */
#include "exception.h"
#include "fixture.h"
#include "tmemorystream.h"
#include "tstrings.h"

#include <QTest>

namespace {

// Records the update states the bracket hands down.
class RecordingList : public TStringList
{
public:
    // Keeps every call in order, so a repeated or missing notification shows as well as a wrong
    // one.
    QList<bool> states;

protected:
    void SetUpdateState(bool updating) override { states.append(updating); }
};

// Copies the whole content, wherever the position stands.
QByteArray bytesOf(const TMemoryStream &stream)
{
    return QByteArray(stream.Memory(), stream.Size());
}

} // namespace

class tst_TStrings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadFromStream_data();
    void loadFromStream();
    void saveToStream_data();
    void saveToStream();
    void assign();
    void updateBracketNests();
    void updateBracketClosesOnThrow();
    void indexOutOfRange();
    void memoryStream();
    void streamMemoryGoesToTheNext();
};

void tst_TStrings::loadFromStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QByteArray() << QStringList();
    for (const LineEndingCase &ending : lineEndingCases())
        QTest::newRow(ending.name) << ending.bytes << ending.lines;
}

void tst_TStrings::loadFromStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    TMemoryStream stream;
    // Seven bytes the load must leave out: it starts at the position, not at the beginning of the
    // stream.
    stream.Write("skipped", 7);
    stream.Write(bytes.constData(), bytes.size());
    stream.SetPosition(7);
    TStringList list;
    // Must be gone afterwards, since a load replaces the content.
    list.Add("old");
    list.LoadFromStream(stream);
    QCOMPARE(linesOf(list), lines);
    QCOMPARE(stream.Position(), stream.Size());
}

void tst_TStrings::saveToStream_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    // Each line is written with its CR LF, the last one included, so no lines means no bytes.
    QTest::newRow("empty list writes nothing") << QStringList() << QByteArray();
    QTest::newRow("one letter") << QStringList{"a"} << QByteArray("a\r\n");
    QTest::newRow("empty line in the middle")
            << QStringList{"un", "", "trois"} << QByteArray("un\r\n\r\ntrois\r\n");
    QTest::newRow("utf-8 kept") << QStringList{"forêt"} << QByteArray("for\xC3\xAAt\r\n");
}

void tst_TStrings::saveToStream()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);

    TStringList list;
    for (const QString &line : lines)
        list.Add(line.toStdString());
    TMemoryStream stream;
    list.SaveToStream(stream);
    QCOMPARE(bytesOf(stream), bytes);
    QCOMPARE(stream.Position(), stream.Size());

    // Written at the position, over what is there and past its end, with nothing else touched.
    TMemoryStream written;
    // With the row "one letter", three bytes go in at 8: they replace "89" and make the stream 11
    // bytes long. With the empty list nothing is written, and the expected tail is still "89".
    written.Write("0123456789", 10);
    written.SetPosition(8);
    list.SaveToStream(written);
    QCOMPARE(bytesOf(written),
             QByteArray("01234567") + bytes
                     + QByteArray("89").mid(qMin<qsizetype>(2, bytes.size())));
    QCOMPARE(written.Position(), 8 + bytes.size());
}

void tst_TStrings::assign()
{
    TStringList source;
    source.Add("un");
    source.Add("");
    source.Add("trois");
    RecordingList target;
    target.Add("ancien");
    target.Assign(source);
    QCOMPARE(linesOf(target), (QStringList{"un", "", "trois"}));
    // A single pair: the whole copy is one update, however many lines it adds.
    QCOMPARE(target.states, (QList<bool>{true, false}));

    // A list cleared before it is copied from itself would end up empty.
    target.Assign(target);
    QCOMPARE(linesOf(target), (QStringList{"un", "", "trois"}));
}

void tst_TStrings::updateBracketNests()
{
    RecordingList list;
    list.BeginUpdate();
    list.BeginUpdate();
    list.EndUpdate();
    QCOMPARE(list.states, QList<bool>{true});
    list.EndUpdate();
    QCOMPARE(list.states, (QList<bool>{true, false}));
    list.EndUpdate(); // an unbalanced close changes nothing
    QCOMPARE(list.states, (QList<bool>{true, false}));
    QCOMPARE(list.UpdateCount(), 0);
}

void tst_TStrings::updateBracketClosesOnThrow()
{
    RecordingList list;
    try {
        // Declared inside the try, so its destructor has closed the update by the time the handler
        // runs.
        UpdateBracket bracket(list);
        list.Get(5);
        QFAIL("Get past the end did not throw");
    } catch (const EStringListError &) {
    }
    QCOMPARE(list.UpdateCount(), 0);
    QCOMPARE(list.states, (QList<bool>{true, false}));
}

void tst_TStrings::indexOutOfRange()
{
    TStringList list;
    list.Add("a");
    QVERIFY_THROWS_EXCEPTION(EStringListError, list.Get(1));
    QVERIFY_THROWS_EXCEPTION(EStringListError, list.Get(-1));
    // With one line, inserting at 1 appends and is allowed, while 2 would leave a hole. Get is
    // stricter and already throws at 1.
    QVERIFY_THROWS_EXCEPTION(EStringListError, list.Insert(2, "b"));
    list.Insert(1, "b");
    list.Insert(0, "z");
    QCOMPARE(linesOf(list), (QStringList{"z", "a", "b"}));
}

void tst_TStrings::memoryStream()
{
    TMemoryStream stream;
    stream.Write("abcdef", 6);
    // Three bytes at 4 overwrite "ef" and add one more, so the size goes from 6 to 7.
    stream.SetPosition(4);
    stream.Write("XYZ", 3);
    QCOMPARE(bytesOf(stream), QByteArray("abcdXYZ"));
    // A position past the end is accepted; reading there gives nothing, and the remaining size is
    // 0 rather than negative. Only the negative position throws.
    stream.SetPosition(10);
    char buffer[4];
    QCOMPARE(stream.Read(buffer, 4), qint64(0));
    QCOMPARE(stream.RemainingSize(), qint64(0));
    QVERIFY_THROWS_EXCEPTION(EStreamError, stream.SetPosition(-1));
}

// A refill's stream grows into the memory the last one left, and holds only what it was given.
void tst_TStrings::streamMemoryGoesToTheNext()
{
    const void *left = nullptr;
    {
        TMemoryStream first;
        first.Write(QByteArray(4096, 'a').constData(), 4096);
        // Kept as an address to compare with, not to read through: the stream is gone after this
        // block.
        left = first.Memory();
    }
    {
        // Past the end, a write leaves zeroes before it, not the bytes of the stream before.
        TMemoryStream gap;
        // Memory taken over from the first stream would still hold its 'a's, so the three skipped
        // bytes have to be cleared.
        gap.SetPosition(3);
        gap.Write("z", 1);
        QCOMPARE(bytesOf(gap), QByteArray("\0\0\0z", 4));
    }
    TMemoryStream second;
    second.SetSize(3);
    second.Write("xyz", 3);
    // Cast to void pointers so that the addresses are compared; QCOMPARE compares char pointers as
    // text.
    QCOMPARE(static_cast<const void *>(second.Memory()), left);
    QCOMPARE(bytesOf(second), QByteArray("xyz"));
    // A third, made while the second holds that memory, grows into fresh memory of its own.
    TMemoryStream third;
    third.Write("uvw", 3);
    QVERIFY(static_cast<const void *>(third.Memory()) != left);
    QCOMPARE(bytesOf(third), QByteArray("uvw"));
}

QTEST_APPLESS_MAIN(tst_TStrings)
#include "tst_tstrings.moc"
