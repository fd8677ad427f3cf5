#include "benchview.h"
#include "fixture.h"
#include "schedule.h"
#include "yartotext.h"

#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <memory>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class tst_BenchView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void viewIsTheWindowsLargeView();
    void refill_data();
    void refill();
    void buttonRunLeavesTheLayoutToTheView();
    void shuffledRounds();

private:
    std::unique_ptr<BenchView> m_bench;
};

void tst_BenchView::init()
{
    m_bench = std::make_unique<BenchView>();
    // Enough text that a lazy layout leaves most of it for later.
    m_bench->loadBytes(generateYartoText(200000));
}

void tst_BenchView::cleanup()
{
    m_bench.reset();
}

void tst_BenchView::viewIsTheWindowsLargeView()
{
    QWidget *edit = m_bench->view()->widget();
    QCOMPARE(edit->geometry(), QRect(300, 0, 536, 474));
    QCOMPARE(edit->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(edit->font().pixelSize(), 11);
    QVERIFY(edit->window()->windowHandle()->isExposed());
}

void tst_BenchView::refill_data()
{
    QTest::addColumn<Strategy>("strategy");
    for (Strategy strategy : allStrategies())
        QTest::newRow(qPrintable(strategyKey(strategy))) << strategy;
}

// Each refill paints the view once, as closing the window's update bracket does, and its laid-out
// time is taken once the layout has reached the last line.
void tst_BenchView::refill()
{
    QFETCH(Strategy, strategy);
    PaintCounter counter(textEditOf(m_bench->view())->viewport());
    m_bench->prepareRefill();
    QCOMPARE(counter.paints, 0);
    const RefillTime time = m_bench->refill(strategy);
    QCOMPARE(counter.paints, 1);
    QVERIFY(m_bench->isLaidOut());
    QVERIFY(time.shown.wallMs > 0);
    QVERIFY(time.laidOut.wallMs >= time.shown.wallMs);
    QVERIFY(time.laidOut.cpuMs >= time.shown.cpuMs);
    QCOMPARE(m_bench->view()->Lines().Count(), m_bench->lineCount());
}

void tst_BenchView::buttonRunLeavesTheLayoutToTheView()
{
    PaintCounter counter(textEditOf(m_bench->view())->viewport());
    std::vector<Elapsed> times;
    int progress = 0;
    const std::string line = m_bench->timedRun(RefillWay::HomeMade, 3, &times, [&] { ++progress; });
    QCOMPARE(times.size(), size_t(3));
    QCOMPARE(progress, 3);
    QCOMPARE(counter.paints, 3);
    QVERIFY(QString::fromStdString(line).startsWith(
            QStringLiteral("AssignMaison(SLSource,RichEdit1) : mis ")));
    // The one-call load lays out what it shows; the rest waits for the event loop.
    QVERIFY(!m_bench->isLaidOut());
}

void tst_BenchView::shuffledRounds()
{
    const auto orders = ::shuffledRounds(5, 40, 1234);
    QCOMPARE(orders.size(), size_t(40));
    for (const std::vector<int> &order : orders) {
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    QCOMPARE(::shuffledRounds(5, 40, 1234), orders);
    QVERIFY(::shuffledRounds(5, 40, 1235) != orders);
    // Every way is first in some round: no fixed order survives.
    for (int way = 0; way < 5; ++way)
        QVERIFY(std::any_of(orders.begin(), orders.end(),
                            [way](const std::vector<int> &order) { return order.front() == way; }));
}

QTEST_MAIN(tst_BenchView)
#include "tst_benchview.moc"
