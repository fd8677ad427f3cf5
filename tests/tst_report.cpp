#include "report.h"

#include <QTest>

namespace {

// A run of the home-made way and setPlainText whose shown medians have the given ratio.
RunReport runWithRatio(double ratio, qint64 textBytes)
{
    RunReport run;
    run.textBytes = textBytes;
    run.serialisationBytesPerSecond = 5e9;
    WayResult homeMade{Strategy::HomeMade, {}, {}, {}, {}};
    WayResult plain{Strategy::DirectLoad, {}, {}, {}, {}};
    for (int round = 0; round < 5; ++round) {
        const double base = 10 + round * 0.1;
        plain.refills.push_back({round, {{base, base}, {base, base}}});
        homeMade.refills.push_back({round, {{base * ratio, base * ratio}, {base, base}}});
    }
    run.ways = {homeMade, plain};
    for (Figure figure : {Figure::Shown, Figure::LaidOut})
        for (Measure measure : {Measure::Wall, Measure::Cpu})
            run.ratios.push_back({Strategy::HomeMade, Strategy::DirectLoad, figure, measure,
                                  medianRatio(homeMade.values(figure, measure),
                                              plain.values(figure, measure), 1)});
    return run;
}

} // namespace

class tst_Report : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkTargets_data();
    void checkTargets();
};

void tst_Report::checkTargets_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<qint64>("textBytes");
    QTest::addColumn<int>("checks");
    QTest::addColumn<bool>("met");

    QTest::newRow("within 1.05") << 1.04 << qint64(1000) << 2 << true;
    QTest::newRow("above 1.05") << 1.2 << qint64(1000) << 2 << false;
    QTest::newRow("empty text") << 1.2 << qint64(0) << 0 << true;
}

void tst_Report::checkTargets()
{
    QFETCH(double, ratio);
    QFETCH(qint64, textBytes);
    QFETCH(int, checks);
    QFETCH(bool, met);
    const std::vector<TargetCheck> results = ::checkTargets(runWithRatio(ratio, textBytes));
    QCOMPARE(int(results.size()), checks);
    const bool allMet = std::all_of(results.begin(), results.end(),
                                    [](const TargetCheck &check) { return check.met; });
    QCOMPARE(allMet, met);
    QCOMPARE(targetsText(results).contains(QStringLiteral("MANQUÉE")), !met);
}

QTEST_APPLESS_MAIN(tst_Report)
#include "tst_report.moc"
