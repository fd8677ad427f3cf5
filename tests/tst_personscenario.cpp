#include "personplan.h"
#include "personreport.h"
#include "personscenario.h"

#include <QTest>

// What a person's scenario plans to send, and what its reports make of the figures: the plans are
// checked without a display, the reports on results made by hand.
class tst_PersonScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plans_data();
    void plans();
    void dragGoesDownTheGroove();
    void textDifference_data();
    void textDifference();
    void recommendationLeavesTheFloorOut();
    void roundsPoolAndPercentilesNeedTheirSamples();
};

void tst_PersonScenario::plans_data()
{
    QTest::addColumn<PersonPlan>("plan");
    QTest::addColumn<int>("measured");
    QTest::addColumn<int>("unmeasured");
    QTest::addColumn<double>("intervalMs");
    QTest::addColumn<bool>("untilEnd");

    QTest::newRow("typing") << typingPlan(QStringLiteral("debut"), typedText(40), 15) << 40 << 0
                            << 1000.0 / 15 << false;
    QTest::newRow("line down") << keyPlan(QStringLiteral("ligne"), Keysym::Down, 0, 150, 30, false)
                               << 150 << 0 << 1000.0 / 30 << false;
    // The pointer comes over the view first, which is not measured.
    QTest::newRow("wheel") << wheelPlan(QRect(10, 10, 500, 400), 200, 60) << 200 << 1
                           << 1000.0 / 60 << true;
    // The thumb taken and let go around the moves.
    QTest::newRow("drag") << dragPlan(QRect(520, 10, 16, 400), 60, 60) << 60 << 3 << 1000.0 / 60
                          << true;
}

void tst_PersonScenario::plans()
{
    QFETCH(PersonPlan, plan);
    QFETCH(int, measured);
    QFETCH(int, unmeasured);
    QFETCH(double, intervalMs);
    QFETCH(bool, untilEnd);

    QCOMPARE(plan.measuredInputs(), measured);
    QCOMPARE(int(plan.inputs.size()) - measured, unmeasured);
    QCOMPARE(plan.intervalMs, intervalMs);
    QCOMPARE(plan.untilEnd, untilEnd);
    // Measured inputs go at the plan's rate, in order, never two at once.
    double last = -1;
    double lastMeasured = -1;
    for (const PlannedInput &input : plan.inputs) {
        QVERIFY(input.atMs >= last);
        last = input.atMs;
        if (!input.measured)
            continue;
        if (lastMeasured >= 0)
            QCOMPARE(input.atMs - lastMeasured, intervalMs);
        lastMeasured = input.atMs;
    }
}

void tst_PersonScenario::dragGoesDownTheGroove()
{
    const QRect groove(520, 10, 16, 400);
    const PersonPlan plan = dragPlan(groove, 60, 60);
    QCOMPARE(plan.inputs.front().kind, PlannedInput::Kind::Move);
    QCOMPARE(plan.inputs.at(1).kind, PlannedInput::Kind::Press);
    QCOMPARE(plan.inputs.back().kind, PlannedInput::Kind::Release);
    int lastY = plan.inputs.front().y;
    QVERIFY(groove.contains(plan.inputs.front().x, lastY));
    for (const PlannedInput &input : plan.inputs) {
        if (input.kind != PlannedInput::Kind::Move)
            continue;
        QCOMPARE(input.x, groove.center().x());
        QVERIFY(input.y >= lastY);
        lastY = input.y;
    }
    // Past the groove's end, so that the thumb reaches the bottom whatever its length.
    QVERIFY(lastY > groove.bottom());
}

void tst_PersonScenario::textDifference_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("position"); // empty: no difference

    QTest::newRow("same") << QStringLiteral("ab\ncd") << QStringLiteral("ab\ncd") << QString();
    QTest::newRow("a key lost") << QStringLiteral("abc") << QStringLiteral("ac")
                                << QStringLiteral("position 1 ");
    QTest::newRow("a key twice") << QStringLiteral("abc") << QStringLiteral("abcc")
                                 << QStringLiteral("position 3 ");
    QTest::newRow("typed elsewhere") << QStringLiteral("xyab") << QStringLiteral("abxy")
                                     << QStringLiteral("position 0 ");
}

void tst_PersonScenario::textDifference()
{
    QFETCH(QString, expected);
    QFETCH(QString, actual);
    QFETCH(QString, position);

    const QString difference = ::textDifference(expected, actual);
    if (position.isEmpty())
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    else
        QVERIFY2(difference.contains(position), qPrintable(difference));
}

namespace {

PersonResult result(const QString &widget, int round, const std::vector<double> &toScreen)
{
    PersonResult made;
    made.widget = widget;
    made.platform = QStringLiteral("xcb");
    made.round = round;
    made.action = QStringLiteral("debut");
    made.inputs = int(toScreen.size());
    made.toScreenMs = toScreen;
    made.toPaintMs = toScreen;
    made.textHeld = true;
    return made;
}

} // namespace

void tst_PersonScenario::recommendationLeavesTheFloorOut()
{
    PersonReport report;
    report.results = {result(QStringLiteral("qplaintextedit"), 0, {10, 10, 10}),
                      result(QStringLiteral("qtextedit"), 0, {10.5, 10.5, 10.5}),
                      result(QStringLiteral("gtk"), 0, {12, 12, 12}),
                      result(QStringLiteral("plancher"), 0, {1, 1, 1})};
    PersonResult unmeasured = result(QStringLiteral("vte"), 0, {});
    unmeasured.reason = QStringLiteral("pas de curseur");
    report.results.push_back(unmeasured);

    const std::vector<PersonRecommendation> within = recommendPerson(report);
    QCOMPARE(within.size(), size_t(2));
    QCOMPARE(within.at(0).widget, QStringLiteral("qplaintextedit"));
    QCOMPARE(within.at(1).widget, QStringLiteral("qtextedit"));
    QCOMPARE(within.at(1).relative, 1.05);
}

void tst_PersonScenario::roundsPoolAndPercentilesNeedTheirSamples()
{
    PersonReport report;
    report.settings.keysPerPlace = 60;
    // Two rounds of 60 keys: 120 samples, enough for the 99th percentile, which neither round
    // alone would tell.
    std::vector<double> first(60, 5.0);
    std::vector<double> second(60, 6.0);
    second.back() = 50;
    report.results = {result(QStringLiteral("qplaintextedit"), 0, first),
                      result(QStringLiteral("qplaintextedit"), 1, second),
                      result(QStringLiteral("qtextedit"), 0, first)};

    const std::vector<PersonRow> rows = personRows(report);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows.at(0).toScreen.count, 120);
    QVERIFY(rows.at(0).toScreen.hasP99);
    QCOMPARE(rows.at(0).toScreen.maximum, 50.0);
    QCOMPARE(rows.at(0).textChecked, 2);
    QCOMPARE(rows.at(1).toScreen.count, 60);
    QVERIFY(rows.at(1).toScreen.hasP95);
    QVERIFY(!rows.at(1).toScreen.hasP99);

    // The text report stars the maximum standing in for a percentile, and says why.
    const QString text = personTextReport(report, QJsonObject());
    QVERIFY2(text.contains(QStringLiteral("5.0*")) || text.contains(QStringLiteral("5,0*")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("trop peu d'échantillons")));
    // The CSV leaves a percentile the samples cannot tell empty, rather than the maximum.
    const QStringList csv = personCsvReport(report).split(u'\n');
    const QStringList header = csv.at(0).split(u',');
    const qsizetype p99 = header.indexOf(QStringLiteral("screen_p99_ms"));
    QVERIFY(p99 > 0);
    QVERIFY(!csv.at(1).split(u',').at(p99).isEmpty());
    QVERIFY(csv.at(2).split(u',').at(p99).isEmpty());
}

QTEST_MAIN(tst_PersonScenario)
#include "tst_personscenario.moc"
