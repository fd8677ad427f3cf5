/*
 * Checks how elapsed milliseconds are written as text, and that the stopwatch measures from its
 * latest start. The clock is shared by the free functions and can be replaced, so the test moves
 * time by hand, then goes back to real time for a short sleep.
 */
#include "stopwatch.h"

#include <QTest>

class tst_Stopwatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatElapsed_data();
    void formatElapsed();
    void measuresFromTheLastStart();
};

void tst_Stopwatch::formatElapsed_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "0 ms";
    QTest::newRow("milliseconds only") << qint64(250) << "250 ms";
    QTest::newRow("seconds") << qint64(1234) << "1s 234 ms";
    QTest::newRow("whole minute") << qint64(60000) << "1m 0 ms";
    QTest::newRow("minutes and seconds") << qint64(72345) << "1m 12s 345 ms";
    // Hours, minutes and seconds are dropped when zero, but the milliseconds are always written,
    // as "2s 0 ms" shows.
    QTest::newRow("zero fields left out in the middle") << qint64(3600005) << "1h 5 ms";
    QTest::newRow("hours and seconds") << qint64(3602000) << "1h 2s 0 ms";
    QTest::newRow("across midnight is two seconds") << qint64(2000) << "2s 0 ms";
    QTest::newRow("hours not wrapped at a day") << qint64(25) * 3600000 + 1 << "25h 1 ms";
    QTest::newRow("negative reads as its magnitude") << qint64(-1500) << "1s 500 ms";
    // The magnitude of this value is one more than the largest qint64, so simply negating it would
    // overflow.
    QTest::newRow("most negative")
            << std::numeric_limits<qint64>::min() << "2562047788015h 12m 55s 808 ms";
}

void tst_Stopwatch::formatElapsed()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FormatElapsed(milliseconds)), text);
}

void tst_Stopwatch::measuresFromTheLastStart()
{
    // A clock the test moves by hand; the stopwatch must take whatever it reads, as it is.
    StopwatchClock::time_point now{std::chrono::hours(23) + std::chrono::minutes(59)};
    // The clock holds a reference to the local variable, so moving it changes the next reading;
    // the clock must be replaced before this function returns.
    SetStopwatchClock([&now] { return now; });
    using std::chrono::milliseconds;

    StartTiming();
    now += milliseconds(72345);
    QCOMPARE(QString::fromStdString(ElapsedText()), QStringLiteral("1m 12s 345 ms"));
    now += milliseconds(1000); // reading does not restart it
    QCOMPARE(ElapsedMilliseconds(), 73345);
    // A second start discards the 73345 ms measured so far.
    StartTiming();
    QCOMPARE(ElapsedMilliseconds(), 0);
    // Two minutes across what would be midnight on a time-of-day clock: still two minutes.
    now += milliseconds(120000);
    QCOMPARE(QString::fromStdString(ElapsedText()), QStringLiteral("2m 0 ms"));

    // An empty function ends the use of the local variable, and real time must count again.
    SetStopwatchClock({});
    StartTiming();
    QTest::qSleep(30);
    // Only a lower bound is checked, since a sleep may last longer than asked.
    QVERIFY2(ElapsedMilliseconds() >= 30, QByteArray::number(ElapsedMilliseconds()));
}

QTEST_APPLESS_MAIN(tst_Stopwatch)
#include "tst_stopwatch.moc"
