#include "personactions.h"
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
    void scenarioKeys();
    void callsAreInputsOfTheirPlan();
    void resizeWidths_data();
    void resizeWidths();
    void editPlaces_data();
    void editPlaces();
    void frequentWord_data();
    void frequentWord();
    void pastedText_data();
    void pastedText();
    void callsAndLayoutPoolInTheReports();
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

void tst_PersonScenario::scenarioKeys()
{
    const QStringList keys = personScenarioKeys();
    QCOMPARE(keys, QStringList({QStringLiteral("type"), QStringLiteral("scroll"),
                                QStringLiteral("search"), QStringLiteral("edit"),
                                QStringLiteral("resize"), QStringLiteral("start")}));
    for (const QString &key : keys)
        QCOMPARE(personScenarioKey(*personScenarioOfKey(key)), key);
    QVERIFY(!personScenarioOfKey(QStringLiteral("stream")));
    // Each scenario beyond typing and scrolling names its actions, which the floor's rows and a
    // widget that cannot be made carry.
    for (PersonScenario scenario : {PersonScenario::Search, PersonScenario::Edit,
                                    PersonScenario::Resize, PersonScenario::Start})
        QVERIFY(!PersonActions::actionKeys(scenario).isEmpty());
    QCOMPARE(PersonActions::actionKeys(PersonScenario::Search).size(), 6);
    QVERIFY(PersonActions::actionKeys(PersonScenario::Edit).contains(QStringLiteral("coller-1m")));
}

void tst_PersonScenario::callsAreInputsOfTheirPlan()
{
    int ran = 0;
    std::vector<std::function<void()>> calls(4, [&ran] { ++ran; });
    PersonPlan plan = callPlan(QStringLiteral("suivant-litteral"), calls, 10);
    plan.addCall([&ran] { ran += 10; }, 1000, false);
    QCOMPARE(plan.measuredInputs(), 4);
    QCOMPARE(plan.calls.size(), size_t(5));
    // Each input names its own call, in order, at the plan's rate.
    for (size_t i = 0; i < plan.inputs.size(); ++i) {
        const PlannedInput &input = plan.inputs.at(i);
        QCOMPARE(input.kind, PlannedInput::Kind::Call);
        QCOMPARE(input.call, int(i));
        plan.calls.at(size_t(input.call))();
    }
    QCOMPARE(plan.inputs.at(3).atMs, 300.0);
    QVERIFY(!plan.inputs.back().measured);
    QCOMPARE(ran, 14);
}

void tst_PersonScenario::resizeWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("steps");

    QTest::newRow("the view's width") << 536 << 10;
    QTest::newRow("an odd width") << 301 << 7;
    QTest::newRow("one step") << 400 << 1;
}

void tst_PersonScenario::resizeWidths()
{
    QFETCH(int, width);
    QFETCH(int, steps);

    const std::vector<int> widths = ::resizeWidths(width, steps);
    QCOMPARE(widths.size(), size_t(2 * steps));
    // Down to half in steps, each a change, then back up to the width it started at.
    QCOMPARE(widths.at(size_t(steps) - 1), width / 2);
    QCOMPARE(widths.back(), width);
    for (int i = 1; i < steps; ++i)
        QVERIFY(widths.at(size_t(i)) < widths.at(size_t(i) - 1));
    for (size_t i = size_t(steps); i < widths.size(); ++i)
        QVERIFY(widths.at(i) > widths.at(i - 1));
}

void tst_PersonScenario::editPlaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");

    QTest::newRow("lines' starts") << QStringLiteral("abc\ndefgh\n\nij") << 0;
    QTest::newRow("within lines") << QStringLiteral("abcdefghij\nklm\nno") << 3;
    QTest::newRow("empty text") << QString() << 5;
}

void tst_PersonScenario::editPlaces()
{
    QFETCH(QString, text);
    QFETCH(int, columns);

    const std::vector<int> places = ::editPlaces(text, 200, 7, columns);
    QCOMPARE(places.size(), size_t(200));
    // Seeded: the same places every run, others with another seed.
    QCOMPARE(::editPlaces(text, 200, 7, columns), places);
    QVERIFY(text.isEmpty() || ::editPlaces(text, 200, 8, columns) != places);
    // Each place is where a character typed lands: within its line's first columns, counting
    // the characters typed before it.
    QString edited = text;
    for (int place : places) {
        QVERIFY(place >= 0 && place <= edited.size());
        const qsizetype lineStart = edited.lastIndexOf(u'\n', place - 1) + 1;
        QVERIFY2(place - lineStart <= columns, qPrintable(QString::number(place)));
        edited.insert(place, u'x');
    }
}

void tst_PersonScenario::frequentWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("count");

    QTest::newRow("the most often") << QStringLiteral("texte lent, texte vite; texte. lenteur")
                                    << QStringLiteral("texte") << 3;
    // Only whole words count: "textes" is not "texte".
    QTest::newRow("whole words") << QStringLiteral("textes textes texte") << QStringLiteral("textes")
                                 << 2;
    QTest::newRow("too short") << QStringLiteral("le le le la") << QString() << 0;
    // A word with a letter beyond ASCII is left out whole, not cut at that letter.
    QTest::newRow("ASCII words") << QStringLiteral("fenêtre fenêtre fenêtre window window")
                                 << QStringLiteral("window") << 2;
}

void tst_PersonScenario::frequentWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, count);

    int found = -1;
    QCOMPARE(::frequentWord(text, 5, &found), word);
    QCOMPARE(found, count);
}

void tst_PersonScenario::pastedText_data()
{
    QTest::addColumn<int>("bytes");

    QTest::newRow("100 KiB") << 100 * 1024;
    QTest::newRow("1 MiB") << 1024 * 1024;
    QTest::newRow("less than a line") << 10;
}

void tst_PersonScenario::pastedText()
{
    QFETCH(int, bytes);

    const QString text = ::pastedText(bytes);
    QCOMPARE(text.toUtf8().size(), bytes);
    QVERIFY(text.endsWith(u'\n'));
    for (const QString &line : text.split(u'\n'))
        QVERIFY(line.size() < 60);
}

void tst_PersonScenario::callsAndLayoutPoolInTheReports()
{
    PersonReport report;
    report.settings.scenario = PersonScenario::Resize;
    PersonResult first = result(QStringLiteral("qtextedit"), 0, {4, 5});
    first.action = QStringLiteral("police");
    first.callMs = {1, 2};
    first.toLaidOutMs = {40, 50};
    first.detail = QStringLiteral("de 11 à 16 pixels");
    PersonResult second = first;
    second.round = 1;
    second.callMs = {3, 9};
    second.detail.clear();
    report.results = {first, second};

    const std::vector<PersonRow> rows = personRows(report);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows.at(0).call.count, 4);
    QCOMPARE(rows.at(0).call.maximum, 9.0);
    QCOMPARE(rows.at(0).toLaidOut.count, 4);
    QCOMPARE(rows.at(0).detail, first.detail);

    const QString text = personTextReport(report, QJsonObject());
    QVERIFY(text.contains(QStringLiteral("Mise en page")));
    QVERIFY(text.contains(first.detail));
    const QStringList csv = personCsvReport(report).split(u'\n');
    const QStringList header = csv.at(0).split(u',');
    const qsizetype call = header.indexOf(QStringLiteral("call_max_ms"));
    QVERIFY(call > 0);
    QCOMPARE(csv.at(1).split(u',').at(call), QStringLiteral("9.000"));
    const QByteArray json = personJsonReport(report, QJsonObject());
    QVERIFY(json.contains("\"to_laid_out\""));
}

QTEST_MAIN(tst_PersonScenario)
#include "tst_personscenario.moc"
