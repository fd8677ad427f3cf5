// What a running stream holds, against a room the test gives: the view's lines and characters
// kept under a cap, the bytes the view, the batch being appended and the queued ones take, and
// where each refusal falls, worked out by hand from a cost of one byte a character and nothing a
// line, so that each figure comes out exactly.
#include "streamguard.h"

#include <QTest>

#include <limits>
#include <utility>
#include <vector>

namespace {

using Batches = std::vector<std::pair<int, qint64>>; // lines, characters

StreamGuard::Settings settingsOf(qint64 roomBytes, int cap = 0,
                                 qint64 textLimit = std::numeric_limits<int>::max())
{
    return {QStringLiteral("Vue"), MemoryCost{1, 0, 0},
            MemoryRoom{roomBytes, QStringLiteral("limite d'essai")}, textLimit, cap};
}

} // namespace

class tst_StreamGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kept_data();
    void kept();
    void refusal_data();
    void refusal();
    void refusalSaysWhatAndHowMuch();
};

void tst_StreamGuard::kept_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<Batches>("batches");
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<qint64>("characters");

    const Batches three{{100, 1000}, {100, 2000}, {100, 3000}};
    QTest::newRow("no cap: every batch") << 0 << three << qint64(300) << qint64(6000);
    QTest::newRow("cap of whole batches: the oldest gone")
            << 200 << three << qint64(200) << qint64(5000);
    // 250 of 300 lines: half of the oldest batch left, at its mean length of 10.
    QTest::newRow("cap partway through a batch: its mean line")
            << 250 << three << qint64(250) << qint64(5500);
    QTest::newRow("cap of one batch: the two oldest gone")
            << 100 << three << qint64(100) << qint64(3000);
    QTest::newRow("cap partway, more than a batch gone")
            << 150 << three << qint64(150) << qint64(4000);
    QTest::newRow("cap under a batch") << 50 << Batches{{100, 1000}} << qint64(50) << qint64(500);
    QTest::newRow("cap above what came") << 1000 << three << qint64(300) << qint64(6000);
}

void tst_StreamGuard::kept()
{
    QFETCH(int, cap);
    QFETCH(Batches, batches);
    QFETCH(qint64, lines);
    QFETCH(qint64, characters);
    StreamGuard guard(settingsOf(-1, cap));
    for (const auto &[batchLines, batchCharacters] : batches)
        guard.appended(batchLines, batchCharacters);
    QCOMPARE(guard.keptLines(), lines);
    QCOMPARE(guard.keptCharacters(), characters);
}

void tst_StreamGuard::refusal_data()
{
    QTest::addColumn<StreamGuard::Settings>("settings");
    QTest::addColumn<Batches>("before");
    QTest::addColumn<qint64>("queued");
    QTest::addColumn<qint64>("held"); // bytes, with a batch of 10 lines of 90 characters
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qint64>("queueRoom");

    // A batch of 10 lines of 90 characters: in the view, 90 and 10 breaks, 100 bytes; being
    // appended, its 10 strings (32 bytes each and 180 of characters) and its joined text (200),
    // 700; queued, 500 each. Held and a quarter more must fit: 800 needs 1000.
    QTest::newRow("fits exactly") << settingsOf(1000) << Batches{} << qint64(0) << qint64(800)
                                  << false << qint64(0);
    QTest::newRow("a byte short") << settingsOf(999) << Batches{} << qint64(0) << qint64(800)
                                  << true << qint64(0);
    QTest::newRow("one queued fits exactly")
            << settingsOf(1625) << Batches{} << qint64(1) << qint64(1300) << false << qint64(1);
    QTest::newRow("one queued, a byte short")
            << settingsOf(1624) << Batches{} << qint64(1) << qint64(1300) << true << qint64(0);
    // Without a cap the view holds what came before: 200 more bytes.
    QTest::newRow("the view's text counts") << settingsOf(1249) << Batches{{20, 180}} << qint64(0)
                                            << qint64(1000) << true << qint64(0);
    // With a cap of 10 the view holds only the batch, the earlier lines trimmed.
    QTest::newRow("a cap bounds the view") << settingsOf(1000, 10) << Batches{{20, 180}}
                                           << qint64(0) << qint64(800) << false << qint64(0);
    QTest::newRow("no limit read: never refused")
            << settingsOf(-1) << Batches{} << qint64(1000000) << qint64(500000800) << false
            << std::numeric_limits<qint64>::max();
    // The view takes 100 characters, breaks included, at most: before its trim, it holds the
    // earlier batch's 100 with the new one's.
    QTest::newRow("up to the text limit")
            << settingsOf(-1, 0, 100) << Batches{} << qint64(0) << qint64(800) << false
            << std::numeric_limits<qint64>::max();
    QTest::newRow("past the text limit")
            << settingsOf(-1, 0, 99) << Batches{} << qint64(0) << qint64(800) << true
            << std::numeric_limits<qint64>::max();
    QTest::newRow("past the text limit before the trim")
            << settingsOf(-1, 10, 199) << Batches{{10, 90}} << qint64(0) << qint64(800) << true
            << std::numeric_limits<qint64>::max();
}

void tst_StreamGuard::refusal()
{
    QFETCH(StreamGuard::Settings, settings);
    QFETCH(Batches, before);
    QFETCH(qint64, queued);
    QFETCH(qint64, held);
    QFETCH(bool, refused);
    QFETCH(qint64, queueRoom);
    StreamGuard guard(settings);
    for (const auto &[lines, characters] : before)
        guard.appended(lines, characters);
    QCOMPARE(guard.heldBytes(10, 90, queued), held);
    QCOMPARE(!guard.refusal(10, 90, queued).isEmpty(), refused);
    QCOMPARE(guard.queueRoom(10, 90), queueRoom);
}

void tst_StreamGuard::refusalSaysWhatAndHowMuch()
{
    StreamGuard guard(settingsOf(2000));
    guard.appended(10, 90);
    QCOMPARE(guard.refusal(10, 90, 2),
             QStringLiteral("Mémoire insuffisante : le flux dans Vue, 20 lignes gardées, un lot de "
                            "10 lignes ajouté et 2 en attente demanderait environ 1,9 Ko, et le "
                            "processus n'a plus que 2,0 Ko (limite d'essai)"));
    StreamGuard limited(settingsOf(-1, 0, 150));
    limited.appended(10, 90);
    QCOMPARE(limited.refusal(10, 90, 0),
             QStringLiteral("la vue de Vue passerait les 150 caractères qu'elle tient au plus "
                            "(20 lignes)"));
}

QTEST_APPLESS_MAIN(tst_StreamGuard)
#include "tst_streamguard.moc"
