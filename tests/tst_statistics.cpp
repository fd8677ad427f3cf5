/*
 * Checks the timing statistics against samples small enough to work out by hand, and against
 * simulated noise where the answer is known by design. The table-driven tests pair a slot that
 * fills rows with one that copies a row into plain vectors, calls the function and compares the
 * fields of its result. Ratios are tested two ways: a bootstrap over two independent samples, and
 * a sign test over pairs. Growth exponents and latency percentiles follow. Tests share no state,
 * and random input comes from generators with fixed seeds, so a failure repeats on the same
 * standard library.
 */
#include "latencyspread.h"
#include "statistics.h"

#include <QTest>

#include <cmath>
#include <random>

// Qt Test runs a slot once per row of the slot with the same name plus _data; those data slots are
// not tests of their own. A renamed test must take its data slot along, or its QFETCH finds no
// columns.
class tst_Statistics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void summary_data();
    void summary();
    void outliers();
    void ratioInterval_data();
    void ratioInterval();
    void ratioIntervalBounds_data();
    void ratioIntervalBounds();
    void pairedInterval_data();
    void pairedInterval();
    void pairedRatioCancelsDrift();
    void pairedCoverage();
    void exponent_data();
    void exponent();
    void localExponents_data();
    void localExponents();
    void latencySpread_data();
    void latencySpread();
};

void tst_Statistics::summary_data()
{
    // Column names and types must match the QFETCH lines of the test exactly, and each value
    // streamed into a row must have the column's type: 3.0, not 3, for a double.
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("variation");
    QTest::addColumn<double>("lowerQuartile");
    QTest::addColumn<double>("upperQuartile");

    // The standard deviation is the sample's (n - 1); quartiles interpolate between values.
    QTest::newRow("odd count") << QList<double>{5, 1, 3} << 3.0 << 0.6667 << 2.0 << 4.0;
    // Mean and median are both 2.5 and the sample deviation is 1.291, hence 0.5164. The lower
    // quartile lies at position 0.25 * 3 = 0.75 of the sorted values, between 1 and 2: 1.75.
    QTest::newRow("even count") << QList<double>{4, 1, 3, 2} << 2.5 << 0.5164 << 1.75 << 3.25;
    QTest::newRow("all equal") << QList<double>{2, 2} << 2.0 << 0.0 << 2.0 << 2.0;
    // With one value n - 1 is zero; the variation expected is 0, not the NaN of a plain division.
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
    // No row holds an outlier, not even the equal values, whose quartiles coincide: a value on the
    // limit is not beyond it.
    QCOMPARE(s.outliers, 0);
    // The table gives the variation rounded to four places, too coarse for QCOMPARE's comparison
    // of doubles.
    QVERIFY2(qAbs(s.variation - variation) < 1e-3, QByteArray::number(s.variation));
    if (!times.isEmpty()) {
        // The first value is the first as measured, not the smallest: 5 for the odd count. It has
        // to be taken before any sorting.
        QCOMPARE(s.first, times.first());
        QCOMPARE(s.minimum, *std::min_element(times.begin(), times.end()));
        QCOMPARE(s.maximum, *std::max_element(times.begin(), times.end()));
    }
}

void tst_Statistics::outliers()
{
    // Quartiles 10 and 10.75: beyond 11.875 or below 8.875 lies an outlier.
    const std::vector<double> times{10, 10, 11, 10, 50, 10, 8};
    // The flags follow the order of the input, not sorted order: 50 stands at index 4 and 8 at
    // index 6. The 11 is still within the limits.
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
    // The lowest doubled value, 1.94, is above the highest plain one, 1.03, so no resample can
    // bring the ratio under 1.88: the side is certain whatever the random draws. The next row is
    // the mirror image.
    QTest::newRow("twice as slow") << two << one << 2.0 << 1;
    QTest::newRow("twice as fast") << one << two << 0.5 << -1;
    QTest::newRow("the same") << one << one << 1.0 << 0;
    // Both medians are 1.0 while the values spread widely around it, so the interval has to
    // include one.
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
    // Resampling is random, but the same third argument must give the same interval again.
    const RatioEstimate again = medianRatio(top, bottom, 42);
    QCOMPARE(again.low, estimate.low);
    QCOMPARE(again.high, estimate.high);

    // No denominator, or one whose median is zero, leaves no ratio to form: the estimate is
    // invalid, not infinite.
    QVERIFY(!medianRatio(top, {}, 42).isValid());
    QVERIFY(!medianRatio(top, {0, 0}, 42).isValid());
    // Four values a side are too few for an interval.
    const RatioEstimate few = medianRatio({2, 2, 2, 2}, {1, 1, 1, 1}, 42);
    // The ratio itself is still given. Without an interval nothing is sure, though every numerator
    // is twice every denominator.
    QCOMPARE(few.ratio, 2.0);
    QVERIFY(!few.hasInterval());
    QVERIFY(!few.surelyAboveOne());
}

void tst_Statistics::ratioIntervalBounds_data()
{
    QTest::addColumn<QList<double>>("numerator");
    QTest::addColumn<QList<double>>("denominator");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    // The median of nine draws from 1 to 9 is at most 1 in 0.13 % of resamples and at most 2 in
    // 3.0 %: the 2.5 % point is 2, and the 97.5 % point 8, alike; a 5 % point would be 3. Over a
    // sample of ones, the ratio's resampled medians are those medians themselves.
    const QList<double> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QList<double> ones(9, 1);
    QTest::newRow("one to nine over ones") << nine << ones << 5.0 << 2.0 << 8.0;
    // With the spread in the denominator the ends change places: its upper end 8 gives the low
    // 1/8, its lower end 2 the high 1/2.
    QTest::newRow("ones over one to nine") << ones << nine << 0.2 << 1 / 8.0 << 1 / 2.0;
    // A factor common to both samples cancels out: 50 / 10 is 5 again, with the same ends.
    QTest::newRow("scaled alike") << QList<double>{10, 20, 30, 40, 50, 60, 70, 80, 90}
                                  << QList<double>(9, 10) << 5.0 << 2.0 << 8.0;
    // Of five draws the median is at most 1 in 5.8 % of resamples: the ends are the extremes.
    QTest::newRow("one to five over ones")
            << QList<double>{5, 1, 4, 2, 3} << QList<double>(5, 1) << 3.0 << 1.0 << 5.0;
}

// The bootstrap interval's ends, from samples whose resampled medians take few values, each in a
// share of the resamples far from the 2.5 % cut: the ends are known exactly.
void tst_Statistics::ratioIntervalBounds()
{
    QFETCH(QList<double>, numerator);
    QFETCH(QList<double>, denominator);
    QFETCH(double, ratio);
    QFETCH(double, low);
    QFETCH(double, high);
    const RatioEstimate estimate = medianRatio({numerator.begin(), numerator.end()},
                                               {denominator.begin(), denominator.end()}, 42);
    QCOMPARE(estimate.method, IntervalMethod::Bootstrap);
    QCOMPARE(estimate.ratio, ratio);
    QCOMPARE(estimate.low, low);
    QCOMPARE(estimate.high, high);
    QCOMPARE(estimate.confidence, 0.95);
    // Each row has equally long samples, so this is the length of either.
    QCOMPARE(estimate.samples, int(std::min(numerator.size(), denominator.size())));
}

void tst_Statistics::pairedInterval_data()
{
    QTest::addColumn<QList<double>>("ratios"); // per pair, over a denominator of 1
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("confidence"); // 0: no interval

    // The ratio of an even number of pairs is the geometric mean of the middle two, the median
    // taken on logarithms. The range of four pairs would reach only 1 - 2/16 = 87.5 %, so none is
    // expected.
    QTest::newRow("four pairs: none")
            << QList<double>{1.1, 1.2, 1.3, 1.4} << std::sqrt(1.2 * 1.3) << 0.0 << 0.0 << 0.0;
    // The range misses the true ratio only if all pairs fall on the same side of it, which has a
    // chance of 2/32 for five pairs; hence 93.75 %, accepted although below 95 %.
    QTest::newRow("five pairs: the range, 93.75 %")
            << QList<double>{1.5, 1.1, 1.3, 1.2, 1.4} << 1.3 << 1.1 << 1.5 << 0.9375;
    QTest::newRow("six pairs: the range, 96.9 %")
            << QList<double>{1, 2, 3, 4, 5, 6} << std::sqrt(12.0) << 1.0 << 6.0 << 1 - 2.0 / 64;
    // Binomial(20, 1/2): P(X <= 5) = 0.0207, P(X <= 6) = 0.0577.
    QList<double> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.append(i);
    // 21700 is the sum of the binomial coefficients C(20, 0) to C(20, 5), 1048576 is 2^20:
    // confidence 95.9 %. One step further in, 7th to 14th, would leave 1 - 2 * 0.0577 = 88.5 %.
    QTest::newRow("twenty pairs: 6th to 15th")
            << twenty << std::sqrt(110.0) << 6.0 << 15.0 << 1 - 2 * 21700.0 / 1048576;
    // Zero has no logarithm. Dropping that pair leaves the four of the first row, too few for an
    // interval.
    QTest::newRow("a pair not positive is left out")
            << QList<double>{0, 1.1, 1.2, 1.3, 1.4} << std::sqrt(1.2 * 1.3) << 0.0 << 0.0 << 0.0;
}

void tst_Statistics::pairedInterval()
{
    QFETCH(QList<double>, ratios);
    QFETCH(double, ratio);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, confidence);
    const std::vector<double> top(ratios.begin(), ratios.end());
    // The same ratios over a denominator that changes from pair to pair.
    std::vector<double> scaledTop;
    // Only division pair by pair gives the ratios back. For the six pairs the medians of the two
    // sides, 44 and 12.5, would give 3.52 instead of sqrt(12) = 3.46.
    std::vector<double> bottom;
    for (size_t i = 0; i < top.size(); ++i) {
        bottom.push_back(10.0 + double(i));
        scaledTop.push_back(top[i] * bottom.back());
    }
    const RatioEstimate estimate = pairedRatio(scaledTop, bottom);
    QVERIFY2(qAbs(estimate.ratio - ratio) < 1e-9, QByteArray::number(estimate.ratio));
    QCOMPARE(estimate.method, IntervalMethod::SignTest);
    // A confidence of 0 in the table means no interval; the ends and the confidence are then
    // expected to be 0 as well.
    QCOMPARE(estimate.hasInterval(), confidence > 0);
    QVERIFY2(qAbs(estimate.confidence - confidence) < 1e-4,
             QByteArray::number(estimate.confidence));
    QVERIFY(qAbs(estimate.low - low) < 1e-9);
    QVERIFY(qAbs(estimate.high - high) < 1e-9);
    QCOMPARE(estimate.samples,
             int(std::count_if(top.begin(), top.end(), [](double value) { return value > 0; })));
}

// The machine's speed drifts by 60 % over the run and moves both refills of a round alike: the
// pairs see through it, where two independent samples see mostly the drift.
void tst_Statistics::pairedRatioCancelsDrift()
{
    std::mt19937_64 generator(7);
    std::normal_distribution<double> noise(0, 0.005);
    std::vector<double> homeMade;
    std::vector<double> direct;
    for (int round = 0; round < 20; ++round) {
        // From 20 in the first round to 32 in the last. Both times of a round are multiplied by
        // it, so it cancels in their quotient and leaves 1.04 times the noise.
        const double speed = 20 * (1 + 0.6 * round / 19.0);
        direct.push_back(speed * std::exp(noise(generator)));
        homeMade.push_back(1.04 * speed * std::exp(noise(generator)));
    }
    const RatioEstimate paired = pairedRatio(homeMade, direct);
    QVERIFY2(qAbs(paired.ratio - 1.04) < 0.005, QByteArray::number(paired.ratio));
    QVERIFY2(paired.low > 1.02 && paired.high < 1.06,
             QByteArray::number(paired.low) + ' ' + QByteArray::number(paired.high));
    QCOMPARE(paired.samples, 20);
    // The same numbers with the pairing ignored: the resampled medians wander over the drift,
    // which makes the interval more than five times as wide.
    const RatioEstimate unpaired = medianRatio(homeMade, direct, 7);
    QVERIFY2(unpaired.high - unpaired.low > 5 * (paired.high - paired.low),
             QByteArray::number(unpaired.high - unpaired.low));
}

// With independent noise on both ways, the interval holds the true ratio in about 95 % of runs:
// never less, and not so much more that it would be needlessly wide.
void tst_Statistics::pairedCoverage()
{
    std::mt19937_64 generator(2026);
    // The median of this noise is 1, and so is that of the quotient of two draws: the median of a
    // / b is exactly the true ratio, which the interval is meant to hold.
    std::lognormal_distribution<double> noise(0, 0.1);
    constexpr double truth = 1.25;
    for (int pairs : {8, 20, 40}) {
        int covered = 0;
        constexpr int runs = 4000;
        for (int run = 0; run < runs; ++run) {
            std::vector<double> a;
            std::vector<double> b;
            for (int i = 0; i < pairs; ++i) {
                b.push_back(30 * noise(generator));
                a.push_back(truth * 30 * noise(generator));
            }
            const RatioEstimate estimate = pairedRatio(a, b);
            covered += estimate.low <= truth && truth <= estimate.high;
        }
        const double coverage = double(covered) / runs;
        // The confidence comes in steps, so the coverage may exceed 95 %: eight pairs allow 1 -
        // 2/256 = 99.2 % or, one value further in, 93 %, which is below the lower limit here. Over
        // 4000 runs chance moves a coverage near 96 % by about 0.003.
        QVERIFY2(coverage > 0.94 && coverage < 0.995,
                 qPrintable(QStringLiteral("%1 pairs: %2").arg(pairs).arg(coverage)));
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
    // The least-squares slope of log time over log size. In powers of two the sizes are 0, 1, 2, 3
    // and the times 0, 1.536, 2.945, 4.555: 7.537 / 5 = 1.507.
    QTest::newRow("noisy, about 1.5")
            << QList<double>{1, 2, 4, 8} << QList<double>{1.0, 2.9, 7.7, 23.5} << 1.507;
    QTest::newRow("one point: none") << QList<double>{1e5} << QList<double>{3} << qQNaN();
    // Equal sizes have no spread to divide by, so no slope exists however the times differ.
    QTest::newRow("one size twice: none")
            << QList<double>{1e5, 1e5} << QList<double>{3, 4} << qQNaN();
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
    // No exponent is NaN, for which the difference test below would always fail; whether there is
    // one is compared first.
    QCOMPARE(hasExponent(fitted), hasExponent(k));
    if (hasExponent(k))
        QVERIFY2(qAbs(fitted - k) < 0.01, QByteArray::number(fitted));
}

// Each range's exponent, and the size from which the growth stays above linear: the sizes are
// sorted first, a missing time breaks a range, and a steep range followed by a linear one is no
// end of linearity.
void tst_Statistics::localExponents_data()
{
    QTest::addColumn<QList<double>>("sizes");
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<QList<double>>("ks");
    QTest::addColumn<double>("nonLinearFrom");

    QTest::newRow("linear throughout")
            << QList<double>{1, 2, 4, 8} << QList<double>{10, 20, 40, 80}
            << QList<double>{1, 1, 1} << -1.0;
    // Doubling the size from 4 to 8 multiplies the time by 2.3325, and log2 of that is 1.222. The
    // growth counts as non-linear from the lower end of that range, 4.
    QTest::newRow("steeper at the top")
            << QList<double>{1, 2, 4, 8} << QList<double>{10, 20, 40, 93.3}
            << QList<double>{1, 1, 1.222} << 4.0;
    // log2(2.1435) is a hair under 1.1. A size of -1 means that no such point was found.
    QTest::newRow("at the limit is still linear")
            << QList<double>{1, 2} << QList<double>{10, 21.435} << QList<double>{1.1} << -1.0;
    // The first range is as steep as the last, but the linear one between them cancels it: the
    // answer is 4, not 1.
    QTest::newRow("steep, then linear again, then steep")
            << QList<double>{1, 2, 4, 8} << QList<double>{10, 25, 50, 125}
            << QList<double>{1.322, 1, 1.322} << 4.0;
    QTest::newRow("given out of order")
            << QList<double>{4, 1, 2} << QList<double>{160, 10, 40} << QList<double>{2, 2} << 1.0;
    // The zero time at size 2 belongs to both ranges, so both lose their exponent; they stay in
    // the result, as NaN.
    QTest::newRow("a missing time breaks its ranges")
            << QList<double>{1, 2, 4} << QList<double>{10, 0, 50} << QList<double>{qQNaN(), qQNaN()}
            << -1.0;
    QTest::newRow("one size: no range") << QList<double>{1} << QList<double>{3} << QList<double>{}
                                        << -1.0;
}

void tst_Statistics::localExponents()
{
    QFETCH(QList<double>, sizes);
    QFETCH(QList<double>, times);
    QFETCH(QList<double>, ks);
    QFETCH(double, nonLinearFrom);
    std::vector<SizeTiming> points;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        points.push_back({sizes[i], times[i]});
    // The leading :: is needed: inside the class the plain name means this test slot.
    const std::vector<LocalExponent> ranges = ::localExponents(points);
    // A mismatch returns from the test here, which keeps the indexing of ranges below within
    // bounds.
    QCOMPARE(qsizetype(ranges.size()), ks.size());
    for (qsizetype i = 0; i < ks.size(); ++i) {
        QCOMPARE(hasExponent(ranges[i].k), hasExponent(ks[i]));
        if (hasExponent(ks[i]))
            QVERIFY2(qAbs(ranges[i].k - ks[i]) < 0.001, QByteArray::number(ranges[i].k));
        QVERIFY(ranges[i].fromBytes < ranges[i].toBytes);
    }
    // Here it is the fetched variable that hides the function's name.
    QCOMPARE(::nonLinearFrom(ranges), nonLinearFrom);
}

void tst_Statistics::latencySpread_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("median");
    QTest::addColumn<bool>("hasP95");
    QTest::addColumn<double>("p95");
    QTest::addColumn<bool>("hasP99");
    QTest::addColumn<double>("p99");

    // Samples 1 to count, given in reverse: nearest ranks, the maximum where too few.
    QTest::newRow("none") << 0 << -1.0 << false << -1.0 << false << -1.0;
    // Below 20 samples the p95 field holds the maximum and its flag is false; p99 does the same
    // below 100.
    QTest::newRow("19: no p95, the maximum") << 19 << 10.0 << false << 19.0 << false << 19.0;
    // Rank 0.95 * 20 = 19. The median is a sample too, the 10th, where summarize() would
    // interpolate to 10.5.
    QTest::newRow("20: p95, no p99") << 20 << 10.0 << true << 19.0 << false << 20.0;
    // Rank 0.95 * 99 = 94.05 is rounded up to 95.
    QTest::newRow("99: p95, no p99") << 99 << 50.0 << true << 95.0 << false << 99.0;
    QTest::newRow("100: both") << 100 << 50.0 << true << 95.0 << true << 99.0;
}

void tst_Statistics::latencySpread()
{
    QFETCH(int, count);
    QFETCH(double, median);
    QFETCH(bool, hasP95);
    QFETCH(double, p95);
    QFETCH(bool, hasP99);
    QFETCH(double, p99);
    std::vector<double> samples;
    // Descending, so that a result read without sorting would come out wrong.
    for (int i = count; i >= 1; --i)
        samples.push_back(i);
    const LatencySpread spread = ::latencySpread(samples);
    QCOMPARE(spread.count, count);
    QCOMPARE(spread.median, median);
    QCOMPARE(spread.hasP95, hasP95);
    QCOMPARE(spread.p95, p95);
    QCOMPARE(spread.hasP99, hasP99);
    QCOMPARE(spread.p99, p99);
    // An empty sample reports -1 in every value field, which no real latency can be.
    QCOMPARE(spread.maximum, count > 0 ? double(count) : -1.0);
    QCOMPARE(spread.minimum, count > 0 ? 1.0 : -1.0);
}

// Runs the tests without an application object: these are pure calculations that need no event
// loop.
QTEST_APPLESS_MAIN(tst_Statistics)
#include "tst_statistics.moc"
