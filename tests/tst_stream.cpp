// A stream run on a view whose trim and whose scroll to the end each take a set time, and whose
// text costs what the test sets: what a batch's handling holds is then known from below, where a
// test of the ledger alone, on its own clock, cannot tell whether the stream times the trim and
// the follow with the append; and the guard's stop is seen on a real stream, its figures kept.
#include "benchview.h"
#include "memoryroom.h"
#include "stream.h"
#include "texteditcontrol.h"

#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace {

constexpr double trimMs = 4;
constexpr double followMs = 3;

// Busy, as a widget's own work is: the event loop waits for it.
void spin(double ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now()
            + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double, std::milli>(ms));
    while (Clock::now() < end) { }
}

// A QPlainTextEdit without a cap of its own, so that the stream trims it after each batch, its
// trim and its scroll to the end each taking a set time.
class SlowTrimControl final : public TextEditControl<QPlainTextEdit>
{
public:
    explicit SlowTrimControl(QWidget *parent) : TextEditControl<QPlainTextEdit>(parent) { }

    MemoryCost memoryCost() const override { return cost; }
    QString appendLineName() const override { return QStringLiteral("appendPlainText"); }
    bool setOwnLineCap(int) override { return false; }
    void trimToLines(int lines) override
    {
        spin(trimMs);
        TextEditControl<QPlainTextEdit>::trimToLines(lines);
    }
    void scrollToEnd() override
    {
        spin(followMs);
        TextEditControl<QPlainTextEdit>::scrollToEnd();
    }

    static inline MemoryCost cost{4.5, 450, 2};

protected:
    void appendAtEnd(const QString &text) override { edit()->appendPlainText(text); }
    void loadRichText(const RtfDocument &, int) override { replaceText(QString()); }
};

std::unique_ptr<RichEditControl> createSlowTrim(QWidget *parent)
{
    return std::make_unique<SlowTrimControl>(parent);
}

const ControlBackend slowTrim{QStringLiteral("lente"), QStringLiteral("Vue lente"),
                              QStringLiteral("Qt 6"), &createSlowTrim};

// 100 lines every 50 ms: with a cap of 100, the first batch fills it, and the six measured each
// trim 100 lines.
StreamSettings settingsOf(int cap, bool follow)
{
    StreamSettings settings;
    settings.rate = 2000;
    settings.batch = 100;
    settings.seconds = 0.3;
    settings.cap = cap;
    settings.follow = follow;
    return settings;
}

const QStringList lines{QStringLiteral("une ligne de journal"),
                        QStringLiteral("une autre, un peu plus longue que la première")};

} // namespace

class tst_Stream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void handlingHoldsTheTrimAndTheFollow_data();
    void handlingHoldsTheTrimAndTheFollow();
    void outgrownMemoryStopsTheStream();
};

void tst_Stream::handlingHoldsTheTrimAndTheFollow_data()
{
    QTest::addColumn<bool>("follow");
    QTest::addColumn<double>("leastMs");
    QTest::newRow("capped") << false << trimMs;
    QTest::newRow("capped and followed") << true << trimMs + followMs;
}

// The trim and the follow are the application's work on the batch: in its handling time, and
// none of the harness's, which a latency would otherwise lose to it.
void tst_Stream::handlingHoldsTheTrimAndTheFollow()
{
    QFETCH(bool, follow);
    QFETCH(double, leastMs);
    SlowTrimControl::cost = {4.5, 450, 2};
    BenchView view(slowTrim);
    const StreamResult result
            = runStream(view, lines, StreamWay::AppendBatch, settingsOf(100, follow));
    QVERIFY(result.stopped.isEmpty());
    QCOMPARE(result.handlingMs.size(), size_t(6));
    const double least = *std::min_element(result.handlingMs.begin(), result.handlingMs.end());
    QVERIFY2(least >= leastMs, qPrintable(QString::number(least)));
    QVERIFY(result.shown() > 0);
    QVERIFY2(result.harnessShareTotal < 0.25,
             qPrintable(QString::number(result.harnessShareTotal)));
    QCOMPARE(result.linesAtEnd, 100);
}

// A view whose lines cost so much that two batches' fill the room: the stream stops at the second
// or the third, says why in one line, and keeps the figures of those it appended.
void tst_Stream::outgrownMemoryStopsTheStream()
{
    const MemoryRoom room = memoryRoom();
    if (room.bytes < 0)
        QSKIP("no memory limit can be read here");
    // 200 lines, and a quarter more, take the whole room.
    SlowTrimControl::cost = {0, double(room.bytes) / 250, 0};
    BenchView view(slowTrim);
    const StreamResult result
            = runStream(view, lines, StreamWay::AppendBatch, settingsOf(0, false));
    QVERIFY2(result.stopped.startsWith(QStringLiteral("flux arrêté après ")),
             qPrintable(result.stopped));
    QVERIFY2(result.stopped.contains(
                     QStringLiteral("Mémoire insuffisante : le flux dans Vue lente")),
             qPrintable(result.stopped));
    QVERIFY2(result.handlingMs.size() >= 1 && result.handlingMs.size() <= 2,
             qPrintable(QString::number(result.handlingMs.size())));
    QCOMPARE(result.batches, 6);
    QVERIFY(result.shown() <= int(result.handlingMs.size()));
    QCOMPARE(result.linesAtEnd, qint64(100 * result.handlingMs.size()));
}

QTEST_MAIN(tst_Stream)
#include "tst_stream.moc"
