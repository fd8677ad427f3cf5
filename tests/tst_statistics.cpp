#include "statistics.h"

#include <QTest>

class tst_Statistics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void summary_data();
    void summary();
    void exponent_data();
    void exponent();
};

void tst_Statistics::summary_data()
{
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("variation");

    QTest::newRow("odd count") << QList<double>{5, 1, 3} << 3.0 << 0.5443;
    QTest::newRow("even count") << QList<double>{4, 1, 3, 2} << 2.5 << 0.4472;
    QTest::newRow("all equal") << QList<double>{2, 2} << 2.0 << 0.0;
    QTest::newRow("empty") << QList<double>{} << 0.0 << 0.0;
}

void tst_Statistics::summary()
{
    QFETCH(QList<double>, times);
    QFETCH(double, median);
    QFETCH(double, variation);
    const TimingSummary s = summarize(std::vector<double>(times.begin(), times.end()));
    QCOMPARE(s.count, int(times.size()));
    QCOMPARE(s.median, median);
    QVERIFY2(qAbs(s.variation - variation) < 1e-3, QByteArray::number(s.variation));
    if (!times.isEmpty()) {
        QCOMPARE(s.first, times.first());
        QCOMPARE(s.minimum, *std::min_element(times.begin(), times.end()));
        QCOMPARE(s.maximum, *std::max_element(times.begin(), times.end()));
    }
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
