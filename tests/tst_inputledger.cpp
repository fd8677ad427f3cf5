// Each input's latencies from what happened and when, on a clock the test advances: each row tells
// keys, paints and changes of the screen at the times it gives, and its figures are worked out by
// hand from those times. The same rows are told again out of order, which must change nothing.
#include "inputledger.h"

#include <QTest>

#include <algorithm>

namespace {

enum class Kind { Key, Paint, Change };

// Something that happened at atMs on the client's clock, and at serverMs on the server's where
// the server told it (-1 where not).
struct Step
{
    Kind kind;
    double atMs;
    double serverMs = -1;
};
using Steps = QList<Step>;

// The client's monotonic clock, which only the test moves.
class TestClock
{
public:
    double advanceTo(double ms)
    {
        m_nowMs = std::max(m_nowMs, ms);
        return m_nowMs;
    }

private:
    double m_nowMs = 0;
};

void tell(InputLedger &ledger, const Step &step, double clientMs)
{
    switch (step.kind) {
    case Kind::Key:
        ledger.inputSent(clientMs, step.serverMs);
        break;
    case Kind::Paint:
        ledger.paintEnded(clientMs);
        break;
    case Kind::Change:
        ledger.screenChanged(clientMs, step.serverMs);
        break;
    }
}

// The steps told as they happen, the clock moved to each in turn.
void tellInOrder(InputLedger &ledger, const Steps &steps)
{
    TestClock clock;
    for (const Step &step : steps)
        tell(ledger, step, clock.advanceTo(step.atMs));
}

// The steps told in the same order of kinds, each kind's taken last first: what was told before
// the first key still is, but no kind's times come in order.
void tellReversed(InputLedger &ledger, const Steps &steps)
{
    QList<Step> byKind[3];
    for (const Step &step : steps)
        byKind[int(step.kind)].prepend(step);
    int next[3] = {0, 0, 0};
    for (const Step &step : steps) {
        const Step &told = byKind[int(step.kind)][next[int(step.kind)]++];
        tell(ledger, told, told.atMs);
    }
}

// "p5 s8 v7 folded": to paint, to screen, to screen on the server's clock, - where none came
// (-1: any other number below zero is a fault shown as it is).
QString describe(const InputLedger::Latency &latency)
{
    const auto ms = [](double value) {
        return value == -1 ? QStringLiteral("-") : QString::number(value);
    };
    QString text = QStringLiteral("p%1 s%2 v%3").arg(ms(latency.toPaintMs), ms(latency.toScreenMs),
                                                      ms(latency.toScreenServerMs));
    if (latency.folded)
        text += QStringLiteral(" folded");
    return text;
}

QStringList describe(const std::vector<InputLedger::Latency> &latencies)
{
    QStringList described;
    for (const InputLedger::Latency &latency : latencies)
        described.append(describe(latency));
    return described;
}

QList<double> listOf(const std::vector<double> &values)
{
    return QList<double>(values.begin(), values.end());
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class tst_InputLedger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inOrder_data();
    void inOrder();
    void toldOutOfOrder_data() { inOrder_data(); }
    void toldOutOfOrder();

private:
    void compare(const InputLedger &ledger);
};

void tst_InputLedger::inOrder_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("latencies");
    QTest::addColumn<int>("unprompted");
    QTest::addColumn<QList<double>>("frameIntervals");
    QTest::addColumn<double>("span");

    const Kind key = Kind::Key;
    const Kind paint = Kind::Paint;
    const Kind change = Kind::Change;

    QTest::newRow("a paint before the key is not its answer")
            << Steps{{paint, 0}, {key, 2}, {paint, 5}, {change, 6}}
            << QStringList{"p3 s4 v-"} << 0 << QList<double>{4} << 4.0;
    QTest::newRow("a change before the first key counts as unprompted")
            << Steps{{change, 0, 100}, {key, 2, 102}, {paint, 5}, {change, 6, 107}}
            << QStringList{"p3 s4 v5"} << 1 << QList<double>{4} << 4.0;
    QTest::newRow("an answer at the key's very time is its answer")
            << Steps{{key, 3}, {paint, 3}, {change, 3}}
            << QStringList{"p0 s0 v-"} << 0 << QList<double>{0} << 0.0;
    QTest::newRow("two keys in one frame are both answered by it, the first folded")
            << Steps{{key, 0, 10}, {key, 3, 13}, {paint, 5}, {change, 8, 18}}
            << QStringList{"p5 s8 v8 folded", "p2 s5 v5"} << 0 << QList<double>{8} << 8.0;
    QTest::newRow("a frame at the next key's very time folds the first")
            << Steps{{key, 0}, {key, 4}, {paint, 4}, {change, 4}}
            << QStringList{"p4 s4 v- folded", "p0 s0 v-"} << 0 << QList<double>{4} << 4.0;
    QTest::newRow("the paint tells the folding where no change came")
            << Steps{{key, 0}, {key, 3}, {paint, 5}}
            << QStringList{"p5 s- v- folded", "p2 s- v-"} << 0 << QList<double>{} << -1.0;
    QTest::newRow("the change tells the folding where one came")
            << Steps{{key, 0}, {change, 2}, {key, 3}, {paint, 4}, {change, 5}}
            << QStringList{"p4 s2 v-", "p1 s2 v-"} << 0 << QList<double>{2, 3} << 5.0;
    QTest::newRow("a key never answered gives -1")
            << Steps{{key, 0, 50}, {paint, 2}, {change, 3, 53}, {key, 5, 55}}
            << QStringList{"p2 s3 v3", "p- s- v-"} << 0 << QList<double>{3} << 3.0;
    QTest::newRow("the server's latency is the client's answering change's")
            << Steps{{key, 0, 100}, {change, 4, -1}, {change, 6, 107}}
            << QStringList{"p- s4 v-"} << 0 << QList<double>{4} << 4.0;
    QTest::newRow("the server's latency on the server's clock")
            << Steps{{key, 0, 100}, {change, 3, 105}}
            << QStringList{"p- s3 v5"} << 0 << QList<double>{3} << 3.0;
    QTest::newRow("a key without a server time has no server latency")
            << Steps{{key, 0, -1}, {change, 3, 105}}
            << QStringList{"p- s3 v-"} << 0 << QList<double>{3} << 3.0;
    QTest::newRow("frame intervals stop at the last answer")
            << Steps{{key, 0}, {change, 4}, {change, 10}, {key, 12}, {change, 20}, {change, 30}}
            << QStringList{"p- s4 v-", "p- s8 v-"} << 0 << QList<double>{4, 6, 10} << 20.0;
    QTest::newRow("frames run to the last change where the last key had no answer")
            << Steps{{key, 0}, {change, 5}, {change, 9}, {key, 12}}
            << QStringList{"p- s5 v-", "p- s- v-"} << 0 << QList<double>{5, 4} << 9.0;
    QTest::newRow("frames leave out the changes before the first key")
            << Steps{{change, 0}, {change, 1}, {key, 2}, {change, 7}}
            << QStringList{"p- s5 v-"} << 2 << QList<double>{5} << 5.0;
    QTest::newRow("no key: every change unprompted, no frames")
            << Steps{{change, 0}, {paint, 1}, {change, 2}}
            << QStringList{} << 2 << QList<double>{} << -1.0;
}

void tst_InputLedger::compare(const InputLedger &ledger)
{
    QFETCH(QStringList, latencies);
    QFETCH(int, unprompted);
    QFETCH(QList<double>, frameIntervals);
    QFETCH(double, span);
    QCOMPARE(describe(ledger.latencies()), latencies);
    QCOMPARE(ledger.unpromptedChanges(), unprompted);
    QCOMPARE(listOf(ledger.frameIntervalsMs()), frameIntervals);
    QCOMPARE(ledger.spanMs(), span);
}

void tst_InputLedger::inOrder()
{
    QFETCH(Steps, steps);
    InputLedger ledger;
    tellInOrder(ledger, steps);
    compare(ledger);
}

void tst_InputLedger::toldOutOfOrder()
{
    QFETCH(Steps, steps);
    InputLedger ledger;
    tellReversed(ledger, steps);
    compare(ledger);
}

QTEST_APPLESS_MAIN(tst_InputLedger)

#include "tst_inputledger.moc"
