#include "csvreport.h"
#include "targets.h"
#include "textreport.h"

#include <QTest>

namespace {

// A run of the home-made way and the direct load whose shown medians have the given ratio.
RunReport runWithRatio(double ratio, qint64 textBytes)
{
    RunReport run;
    run.textBytes = textBytes;
    run.serialisationBytesPerSecond = 5e9;
    WayResult homeMade{Way::HomeMade, {}, {}, {}, {}};
    WayResult plain{Way::DirectLoad, {}, {}, {}, {}};
    for (int round = 0; round < 5; ++round) {
        // The drift touches both ways alike, so each round keeps the same quotient: at ratio 1.03
        // the shown pairs are 10.3/10, then 10.403/10.1, and so on, each giving 1.03.
        const double base = 10 + round * 0.1;
        plain.refills.push_back({round, {{base, base}, {base, base}}});
        // Only the shown time carries the factor; both ways are laid out at the same time, a ratio
        // of 1.
        homeMade.refills.push_back({round, {{base * ratio, base * ratio}, {base, base}}});
    }
    run.ways = {homeMade, plain};
    for (Figure figure : {Figure::Shown, Figure::LaidOut})
        for (Measure measure : {Measure::Wall, Measure::Cpu})
            run.ratios.push_back({Way::HomeMade, Way::DirectLoad, figure, measure,
                                  pairedRatio(homeMade.values(figure, measure),
                                              plain.values(figure, measure))});
    return run;
}

// A run whose only figure is the ratio of the home-made way to the direct load, shown, on the
// wall clock and in instructions alike: the ratio itself, not times it is computed from.
RunReport runWithLayerRatio(double ratio, RatioEstimate::Bound bound, bool counting)
{
    RunReport run;
    run.textBytes = 1000;
    run.settings.counting = counting;
    RatioEstimate estimate;
    estimate.ratio = ratio;
    estimate.bound = bound;
    for (Measure measure : {Measure::Wall, Measure::Instructions})
        run.ratios.push_back({Way::HomeMade, Way::DirectLoad, Figure::Shown, measure, estimate});
    return run;
}

} // namespace

Q_DECLARE_METATYPE(RatioEstimate::Bound)

class tst_Report : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkTargets_data();
    void checkTargets();
    void layerTargetAtItsBounds_data();
    void layerTargetAtItsBounds();
    void checkStatus_data();
    void checkStatus();
    void sweepKeepsColumnsOfStoppedWays();
};

void tst_Report::checkTargets_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<qint64>("textBytes");
    QTest::addColumn<int>("checks");
    QTest::addColumn<bool>("met");

    QTest::newRow("within 1.02") << 1.015 << qint64(1000) << 2 << true;
    QTest::newRow("above 1.02") << 1.03 << qint64(1000) << 2 << false;
    // A ratio of 1.2 would miss, but an empty text yields no check at all, and all_of() over
    // nothing is true, so `met` is true.
    QTest::newRow("empty text") << 1.2 << qint64(0) << 0 << true;
}

void tst_Report::checkTargets()
{
    QFETCH(double, ratio);
    QFETCH(qint64, textBytes);
    QFETCH(int, checks);
    QFETCH(bool, met);
    // The leading :: is needed: inside the class the plain name finds the test slot of the same
    // name.
    const std::vector<TargetCheck> results = ::checkTargets(runWithRatio(ratio, textBytes));
    QCOMPARE(int(results.size()), checks);
    const bool allMet = std::all_of(results.begin(), results.end(),
                                    [](const TargetCheck &check) { return check.met; });
    QCOMPARE(allMet, met);
    QCOMPARE(targetsText(results).contains(QStringLiteral("MANQUÉE")), !met);
}

void tst_Report::layerTargetAtItsBounds_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<RatioEstimate::Bound>("bound");
    QTest::addColumn<bool>("counting");
    // The checks made, wall clock first, each met or not: "+" met, "-" missed.
    QTest::addColumn<QString>("checks");

    using Bound = RatioEstimate::Bound;
    // Home-made over direct load: at most 1.02 on the wall clock, 1.01 in instructions.
    QTest::newRow("at both targets") << 1.01 << Bound::Exact << false << "++";
    QTest::newRow("at the wall clock's target") << 1.02 << Bound::Exact << false << "+-";
    QTest::newRow("past both") << 1.03 << Bound::Exact << false << "--";
    // Under callgrind the clocks measure callgrind: only the instructions are checked.
    QTest::newRow("counted") << 1.02 << Bound::Exact << true << "-";
    // A stopped refill's bound decides only on its own side of the target.
    QTest::newRow("at least, within") << 1.0 << Bound::AtLeast << false << "";
    QTest::newRow("at least, past") << 1.03 << Bound::AtLeast << false << "--";
    QTest::newRow("at most, within") << 1.0 << Bound::AtMost << false << "++";
    QTest::newRow("at most, past") << 1.03 << Bound::AtMost << false << "";
}

// The layer's target met up to its bound and missed past it, on each clock, from a ratio known
// exactly.
void tst_Report::layerTargetAtItsBounds()
{
    QFETCH(double, ratio);
    QFETCH(RatioEstimate::Bound, bound);
    QFETCH(bool, counting);
    QFETCH(QString, checks);
    QString made;
    for (const TargetCheck &check : ::checkTargets(runWithLayerRatio(ratio, bound, counting)))
        made += check.met ? u'+' : u'-';
    QCOMPARE(made, checks);
}

void tst_Report::checkStatus_data()
{
    QTest::addColumn<QList<bool>>("met");
    QTest::addColumn<bool>("passes");

    QTest::newRow("none applies") << QList<bool>() << true;
    QTest::newRow("all met") << QList<bool>{true, true, true} << true;
    QTest::newRow("the first missed") << QList<bool>{false, true, true} << false;
    QTest::newRow("the last missed") << QList<bool>{true, true, false} << false;
    QTest::newRow("all missed") << QList<bool>{false, false} << false;
}

// --check fails on any target missed, and on none when none applies.
void tst_Report::checkStatus()
{
    QFETCH(QList<bool>, met);
    QFETCH(bool, passes);
    std::vector<TargetCheck> checks;
    for (bool one : met)
        checks.push_back({QStringLiteral("cible"), QStringLiteral("1"), one});
    QCOMPARE(targetsMet(checks), passes);
    QCOMPARE(targetsText(checks).contains(QStringLiteral("MANQUÉE")), !passes);
}

// A way that stopped at a smaller size leaves a mark in its column, so that the next way's figures
// stay under their own heading.
void tst_Report::sweepKeepsColumnsOfStoppedWays()
{
    SweepReport sweep;
    sweep.widget = QStringLiteral("qtextedit");
    sweep.sizes = {1024, 2048};
    sweep.ways = {Way::Standard, Way::HomeMade};
    auto summary = [](double median) {
        TimingSummary s;
        s.count = 1;
        s.median = median;
        return s;
    };
    sweep.points = {{1024, 10, Way::Standard, summary(50), summary(50)},
                    {1024, 10, Way::HomeMade, summary(5), summary(6)},
                    {2048, 20, Way::HomeMade, summary(7), summary(8)}};
    sweep.stoppedAt[Way::Standard] = 1024;
    sweep.exponents = {{Way::Standard, 0}, {Way::HomeMade, 0.5}};
    sweep.laidOutExponents = sweep.exponents;
    const QStringList lines = sweepTextReport(sweep).split(u'\n');
    const auto row = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("2 Ko"));
    });
    QVERIFY(row != lines.end());
    // simplified() folds the padding into single spaces, so the cells do not depend on the column
    // widths; "2 Ko" and "7.0 / 8.0" still split into several cells.
    const QStringList cells = row->simplified().split(u' ');
    QCOMPARE(cells, (QStringList{"2", "Ko", "—", "7.0", "/", "8.0", "(×1)"}));
    QVERIFY(sweepTextReport(sweep).contains(QStringLiteral("la voie s'arrête là")));
}

QTEST_APPLESS_MAIN(tst_Report)
#include "tst_report.moc"
