#include "statistics.h"

#include <QTest>

class tst_Statistics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void summary_data();
    void summary();
    void outliers();
    void ratioInterval_data();
    void ratioInterval();
    void exponent_data();
    void exponent();
};

void tst_Statistics::summary_data()
{
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("variation");
    QTest::addColumn<double>("lowerQuartile");
    QTest::addColumn<double>("upperQuartile");

    // The standard deviation is the sample's (n - 1); quartiles interpolate between values.
    QTest::newRow("odd count") << QList<double>{5, 1, 3} << 3.0 << 0.6667 << 2.0 << 4.0;
    QTest::newRow("even count") << QList<double>{4, 1, 3, 2} << 2.5 << 0.5164 << 1.75 << 3.25;
    QTest::newRow("all equal") << QList<double>{2, 2} << 2.0 << 0.0 << 2.0 << 2.0;
    QTest::newRow("one value") << QList<double>{7} << 7.0 << 0.0 << 7.0 << 7.0;
    QTest::newRow("empty") << QList<double>{} << 0.0 << 0.0 << 0.0 << 0.0;
}

void tst_Statistics::summary()
{
    QFETCH(QList<double>, times);
    QFETCH(double, median);
    QFETCH(double, variation);
    QFETCH(double, lowerQuartile);
    QFETCH(double, upperQuartile);
    const TimingSummary s = summarize(std::vector<double>(times.begin(), times.end()));
    QCOMPARE(s.count, int(times.size()));
    QCOMPARE(s.median, median);
    QCOMPARE(s.lowerQuartile, lowerQuartile);
    QCOMPARE(s.upperQuartile, upperQuartile);
    QCOMPARE(s.outliers, 0);
    QVERIFY2(qAbs(s.variation - variation) < 1e-3, QByteArray::number(s.variation));
    if (!times.isEmpty()) {
        QCOMPARE(s.first, times.first());
        QCOMPARE(s.minimum, *std::min_element(times.begin(), times.end()));
        QCOMPARE(s.maximum, *std::max_element(times.begin(), times.end()));
    }
}

void tst_Statistics::outliers()
{
    // Quartiles 10 and 10.75: beyond 11.875 or below 8.875 lies an outlier.
    const std::vector<double> times{10, 10, 11, 10, 50, 10, 8};
    QCOMPARE(outlierFlags(times),
             (std::vector<bool>{false, false, false, false, true, false, true}));
    QCOMPARE(summarize(times).outliers, 2);
}

void tst_Statistics::ratioInterval_data()
{
    QTest::addColumn<QList<double>>("numerator");
    QTest::addColumn<QList<double>>("denominator");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("side"); // -1 surely below one, 1 surely above, 0 neither

    const QList<double> one{0.98, 1.0, 1.01, 0.99, 1.02, 1.0, 0.97, 1.03, 1.0, 1.0};
    QList<double> two;
    for (double value : one)
        two.append(2 * value);
    QTest::newRow("twice as slow") << two << one << 2.0 << 1;
    QTest::newRow("twice as fast") << one << two << 0.5 << -1;
    QTest::newRow("the same") << one << one << 1.0 << 0;
    QTest::newRow("overlapping noise") << QList<double>{1.0, 1.3, 0.8, 1.1, 0.9}
                                       << QList<double>{1.1, 0.9, 1.2, 0.8, 1.0} << 1.0 << 0;
}

void tst_Statistics::ratioInterval()
{
    QFETCH(QList<double>, numerator);
    QFETCH(QList<double>, denominator);
    QFETCH(double, ratio);
    QFETCH(int, side);
    const std::vector<double> top(numerator.begin(), numerator.end());
    const std::vector<double> bottom(denominator.begin(), denominator.end());
    const RatioEstimate estimate = medianRatio(top, bottom, 42);
    QVERIFY(estimate.isValid());
    QVERIFY2(qAbs(estimate.ratio - ratio) < 1e-9, QByteArray::number(estimate.ratio));
    QVERIFY(estimate.low <= estimate.ratio && estimate.ratio <= estimate.high);
    QCOMPARE(estimate.surelyBelowOne(), side < 0);
    QCOMPARE(estimate.surelyAboveOne(), side > 0);
    const RatioEstimate again = medianRatio(top, bottom, 42);
    QCOMPARE(again.low, estimate.low);
    QCOMPARE(again.high, estimate.high);

    QVERIFY(!medianRatio(top, {}, 42).isValid());
    QVERIFY(!medianRatio(top, {0, 0}, 42).isValid());
}

void tst_Statistics::exponent_data()
{
    QTest::addColumn<QList<double>>("sizes");
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("k");

    QTest::newRow("linear") << QList<double>{1e5, 2e5, 4e5} << QList<double>{10, 20, 40} << 1.0;
    QTest::newRow("quadratic") << QList<double>{1e5, 2e5, 4e5} << QList<double>{1, 4, 16} << 2.0;
    QTest::newRow("constant") << QList<double>{1e5, 1e6} << QList<double>{7, 7} << 0.0;
    QTest::newRow("noisy, about 1.5")
            << QList<double>{1, 2, 4, 8} << QList<double>{1.0, 2.9, 7.7, 23.5} << 1.507;
    QTest::newRow("one point") << QList<double>{1e5} << QList<double>{3} << 0.0;
    QTest::newRow("one size twice") << QList<double>{1e5, 1e5} << QList<double>{3, 4} << 0.0;
    QTest::newRow("zero time left out") << QList<double>{1, 2, 4} << QList<double>{0, 2, 4} << 1.0;
}

void tst_Statistics::exponent()
{
    QFETCH(QList<double>, sizes);
    QFETCH(QList<double>, times);
    QFETCH(double, k);
    std::vector<SizeTiming> points;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        points.push_back({sizes[i], times[i]});
    const double fitted = fitExponent(points);
    QVERIFY2(qAbs(fitted - k) < 0.01, QByteArray::number(fitted));
}

QTEST_APPLESS_MAIN(tst_Statistics)
#include "tst_statistics.moc"
