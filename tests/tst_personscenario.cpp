/*
 * Checks the planning and reporting halves of a scenario through plain function calls, sharing no
 * state between tests. Planning tests build a PersonPlan or its ingredients (texts, widths, edit
 * places, words) and examine the inputs' times, order and kinds. Reporting tests fill a
 * PersonReport with hand-made PersonResult values, mostly through the result() helper, then follow
 * them through pooling into rows, the recommendation, and the text, Markdown, CSV and JSON
 * outputs. The last test closes the loop by reading the JSON back and comparing it with what was
 * saved.
 */
#include "personactions.h"
#include "personplan.h"
#include "personreport.h"
#include "personscenario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// What a person's scenario plans to send, and what its reports make of the figures: the plans are
// checked without a display, the reports on results made by hand.
class tst_PersonScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: plans_data() runs first and fills a table, then plans() runs
    // once for each row. Renaming one of a pair without the other breaks the link, and QFETCH then
    // finds no data.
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
    void axisPoints_data();
    void axisPoints();
    void burstsKeepTheMeanRate_data();
    void burstsKeepTheMeanRate();
    void scannedValueInEveryReport();
    void savedResultsReadBack();
};

// Values must be streamed in the order of the columns below, and with exactly their types, since
// QFETCH looks them up by name and checks the type at run time.
void tst_PersonScenario::plans_data()
{
    QTest::addColumn<PersonPlan>("plan");
    QTest::addColumn<int>("measured");
    QTest::addColumn<int>("unmeasured");
    QTest::addColumn<double>("intervalMs");
    QTest::addColumn<bool>("untilEnd");

    // 40 characters at 15 a second: 40 measured inputs, 1000 / 15 = 66.7 ms apart. Typing stops
    // with its text, so untilEnd is false.
    QTest::newRow("typing") << typingPlan(QStringLiteral("debut"), typedText(40), 15) << 40 << 0
                            << 1000.0 / 15 << false;
    // The arguments 150 and 30 are the number of presses and their rate, which gives 150 inputs
    // 33.3 ms apart.
    QTest::newRow("line down") << keyPlan(QStringLiteral("ligne"), Keysym::Down, 0, 150, 30, false)
                               << 150 << 0 << 1000.0 / 30 << false;
    // The pointer comes over the view first, which is not measured.
    QTest::newRow("wheel") << wheelPlan(QRect(10, 10, 500, 400), 200, 60) << 200 << 1
                           << 1000.0 / 60 << true;
    // The thumb taken and let go around the moves.
    QTest::newRow("drag") << dragPlan(QRect(520, 10, 16, 400), 60, 60) << 60 << 3 << 1000.0 / 60
                          << true;
}

// Holds the typing, key, wheel and drag plans to the same timing rules, whatever kinds of input
// they are made of.
void tst_PersonScenario::plans()
{
    QFETCH(PersonPlan, plan);
    QFETCH(int, measured);
    QFETCH(int, unmeasured);
    QFETCH(double, intervalMs);
    QFETCH(bool, untilEnd);

    QCOMPARE(plan.measuredInputs(), measured);
    // What is left once the measured inputs are taken away: the wheel plan has 201 inputs for 200
    // measured, the drag plan 63 for 60.
    QCOMPARE(int(plan.inputs.size()) - measured, unmeasured);
    QCOMPARE(plan.intervalMs, intervalMs);
    QCOMPARE(plan.untilEnd, untilEnd);
    // Measured inputs go at the plan's rate, in order, never two at once.
    double last = -1;
    // Negative until a measured input has been seen, so the first one has no gap to check.
    double lastMeasured = -1;
    for (const PlannedInput &input : plan.inputs) {
        // Equal times are allowed here, as an unmeasured input may share its time with a
        // neighbour. Two measured ones may not, because the gap checked below is more than zero.
        QVERIFY(input.atMs >= last);
        last = input.atMs;
        if (!input.measured)
            continue;
        // The gap is taken between measured inputs only, so unmeasured ones in between do not
        // disturb it. QCOMPARE on doubles is approximate, which absorbs the rounding of times
        // built from a rate such as 1000 / 60.
        if (lastMeasured >= 0)
            QCOMPARE(input.atMs - lastMeasured, intervalMs);
        lastMeasured = input.atMs;
    }
}

// A drag must be a move onto the thumb, a press, moves that never go back up, and a release. Out
// of that order the button would go down away from the thumb, or stay down after the action.
void tst_PersonScenario::dragGoesDownTheGroove()
{
    // QRect's edges are inclusive: this groove ends at y = 10 + 400 - 1 = 409 and its centre is at
    // x = 527. The last move must therefore reach y = 410 or more.
    const QRect groove(520, 10, 16, 400);
    const PersonPlan plan = dragPlan(groove, 60, 60);
    QCOMPARE(plan.inputs.front().kind, PlannedInput::Kind::Move);
    QCOMPARE(plan.inputs.at(1).kind, PlannedInput::Kind::Press);
    QCOMPARE(plan.inputs.back().kind, PlannedInput::Kind::Release);
    int lastY = plan.inputs.front().y;
    // The press that follows happens where this first move left the pointer, so the point must lie
    // inside the groove.
    QVERIFY(groove.contains(plan.inputs.front().x, lastY));
    for (const PlannedInput &input : plan.inputs) {
        if (input.kind != PlannedInput::Kind::Move)
            continue;
        // The pointer stays on the groove's centre line, the first move included, and only its
        // height changes.
        QCOMPARE(input.x, groove.center().x());
        QVERIFY(input.y >= lastY);
        lastY = input.y;
    }
    // Past the groove's end, so that the thumb reaches the bottom whatever its length.
    QVERIFY(lastY > groove.bottom());
}

// The position is the zero-based index of the first character that differs. Where one text is the
// beginning of the other, it is the shorter one's length: "abc" against "abcc" gives 3.
void tst_PersonScenario::textDifference_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("position"); // empty: no difference

    QTest::newRow("same") << QStringLiteral("ab\ncd") << QStringLiteral("ab\ncd") << QString();
    // The space after the number is part of what is looked for: without it "position 1" would also
    // match "position 10".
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

    // The leading :: is needed: inside the class the plain name finds this test slot, not the
    // function under test. The same goes for the other tests named after their function.
    const QString difference = ::textDifference(expected, actual);
    if (position.isEmpty())
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    else
        QVERIFY2(difference.contains(position), qPrintable(difference));
}

namespace {

// Makes a measured result with one sample per value given. The paint times copy the screen times
// and the text counts as held, so a test changes only the fields it is about. With an empty list
// the result has no samples, and the caller adds the reason.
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

// Costs are judged against the cheapest real widget, at 10 ms: 10.5 is 1.05 times that and stays,
// 12 is 1.2 times and goes. Were "plancher" counted, its 1 ms would become the reference and push
// the others out.
void tst_PersonScenario::recommendationLeavesTheFloorOut()
{
    PersonReport report;
    report.results = {result(QStringLiteral("qplaintextedit"), 0, {10, 10, 10}),
                      result(QStringLiteral("qtextedit"), 0, {10.5, 10.5, 10.5}),
                      result(QStringLiteral("gtk"), 0, {12, 12, 12}),
                      result(QStringLiteral("plancher"), 0, {1, 1, 1})};
    // A widget that could not be measured has a reason and no samples. It must not enter the
    // ranking with a cost of zero, which would put it first.
    PersonResult unmeasured = result(QStringLiteral("vte"), 0, {});
    unmeasured.reason = QStringLiteral("pas de curseur");
    report.results.push_back(unmeasured);

    const std::vector<PersonRecommendation> within = recommendPerson(report);
    // The size is checked before indexing: a failed QCOMPARE returns from the test, so the at()
    // calls below are not reached with too few elements.
    QCOMPARE(within.size(), size_t(2));
    QCOMPARE(within.at(0).widget, QStringLiteral("qplaintextedit"));
    QCOMPARE(within.at(1).widget, QStringLiteral("qtextedit"));
    QCOMPARE(within.at(1).relative, 1.05);
}

// Results of one widget and action are pooled over their rounds into one row. A percentile is told
// only when there are samples enough for it: 120 tell the 99th, 60 tell the 95th but not the 99th.
void tst_PersonScenario::roundsPoolAndPercentilesNeedTheirSamples()
{
    PersonReport report;
    report.settings.keysPerPlace = 60;
    // Two rounds of 60 keys: 120 samples, enough for the 99th percentile, which neither round
    // alone would tell.
    std::vector<double> first(60, 5.0);
    std::vector<double> second(60, 6.0);
    // One slow key in the second round, to show that the pooled maximum comes from both rounds and
    // not from the first alone.
    second.back() = 50;
    report.results = {result(QStringLiteral("qplaintextedit"), 0, first),
                      result(QStringLiteral("qplaintextedit"), 1, second),
                      result(QStringLiteral("qtextedit"), 0, first)};

    const std::vector<PersonRow> rows = personRows(report);
    // Three results make two rows, in the order the widgets first appear: qplaintextedit with both
    // its rounds, then qtextedit.
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows.at(0).toScreen.count, 120);
    QVERIFY(rows.at(0).toScreen.hasP99);
    QCOMPARE(rows.at(0).toScreen.maximum, 50.0);
    // Counts results whose text was checked, not keys: one for each of the two rounds.
    QCOMPARE(rows.at(0).textChecked, 2);
    QCOMPARE(rows.at(1).toScreen.count, 60);
    QVERIFY(rows.at(1).toScreen.hasP95);
    QVERIFY(!rows.at(1).toScreen.hasP99);

    // The text report stars the maximum standing in for a percentile, and says why.
    const QString text = personTextReport(report, QJsonObject());
    // The sample values of qtextedit are all 5, so its maximum is too. Both decimal signs are
    // accepted, as the report may follow the locale's.
    QVERIFY2(text.contains(QStringLiteral("5.0*")) || text.contains(QStringLiteral("5,0*")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("trop peu d'échantillons")));
    // The CSV leaves a percentile the samples cannot tell empty, rather than the maximum.
    const QStringList csv = personCsvReport(report).split(u'\n');
    const QStringList header = csv.at(0).split(u',');
    // Columns are found by their header name, so adding one elsewhere does not break the test.
    // indexOf gives -1 for a missing name, which the next check refuses.
    const qsizetype p99 = header.indexOf(QStringLiteral("screen_p99_ms"));
    QVERIFY(p99 > 0);
    QVERIFY(!csv.at(1).split(u',').at(p99).isEmpty());
    QVERIFY(csv.at(2).split(u',').at(p99).isEmpty());
}

// Pins the keys and their order, and that a key turned into a scenario and back is unchanged.
void tst_PersonScenario::scenarioKeys()
{
    const QStringList keys = personScenarioKeys();
    QCOMPARE(keys, QStringList({QStringLiteral("type"), QStringLiteral("scroll"),
                                QStringLiteral("search"), QStringLiteral("edit"),
                                QStringLiteral("resize"), QStringLiteral("start")}));
    for (const QString &key : keys)
        QCOMPARE(personScenarioKey(*personScenarioOfKey(key)), key);
    // An unknown key gives an empty optional, not a default scenario.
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
    // The first four calls add 1 each and the last adds 10, so a total of 14 shows that the calls
    // ran once each and that the late one was among them.
    int ran = 0;
    std::vector<std::function<void()>> calls(4, [&ran] { ++ran; });
    PersonPlan plan = callPlan(QStringLiteral("suivant-litteral"), calls, 10);
    // Added by hand at 1000 ms and not measured: it raises the number of calls to 5 while the
    // measured inputs stay at 4.
    plan.addCall([&ran] { ran += 10; }, 1000, false);
    QCOMPARE(plan.measuredInputs(), 4);
    QCOMPARE(plan.calls.size(), size_t(5));
    // Each input names its own call, in order, at the plan's rate.
    for (size_t i = 0; i < plan.inputs.size(); ++i) {
        const PlannedInput &input = plan.inputs.at(i);
        QCOMPARE(input.kind, PlannedInput::Kind::Call);
        QCOMPARE(input.call, int(i));
        // Run through the index the input carries, as a player of the plan has to, rather than by
        // walking the list of calls.
        plan.calls.at(size_t(input.call))();
    }
    // At 10 calls a second they are 100 ms apart, so the fourth is due at 300 ms.
    QCOMPARE(plan.inputs.at(3).atMs, 300.0);
    QVERIFY(!plan.inputs.back().measured);
    QCOMPARE(ran, 14);
}

void tst_PersonScenario::resizeWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("steps");

    QTest::newRow("the view's width") << 536 << 10;
    // Half of 301 is 150 in whole pixels, and the 151 pixels to lose do not divide by 7: the steps
    // cannot be equal, yet each must still change the width.
    QTest::newRow("an odd width") << 301 << 7;
    // The shortest sequence, 200 then 400: one width down and one back up.
    QTest::newRow("one step") << 400 << 1;
}

void tst_PersonScenario::resizeWidths()
{
    QFETCH(int, width);
    QFETCH(int, steps);

    const std::vector<int> widths = ::resizeWidths(width, steps);
    // As many widths going down as coming back. The starting width is not listed first, only
    // reached again at the end.
    QCOMPARE(widths.size(), size_t(2 * steps));
    // Down to half in steps, each a change, then back up to the width it started at.
    QCOMPARE(widths.at(size_t(steps) - 1), width / 2);
    QCOMPARE(widths.back(), width);
    for (int i = 1; i < steps; ++i)
        QVERIFY(widths.at(size_t(i)) < widths.at(size_t(i) - 1));
    // Starts at the first width of the way back, so it is compared with the narrowest one: the
    // turn itself must be a change, not the same width twice.
    for (size_t i = size_t(steps); i < widths.size(); ++i)
        QVERIFY(widths.at(i) > widths.at(i - 1));
}

void tst_PersonScenario::editPlaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");

    // With 0 columns an edit may only land at the start of a line, the empty one included.
    QTest::newRow("lines' starts") << QStringLiteral("abc\ndefgh\n\nij") << 0;
    QTest::newRow("within lines") << QStringLiteral("abcdefghij\nklm\nno") << 3;
    // With no text the first place can only be 0. Later ones may go further, as the characters
    // typed before them make the line longer.
    QTest::newRow("empty text") << QString() << 5;
}

// The arguments after the text are the number of places, the seed and the number of columns.
// Places are meant to be used in order, since each one counts the edits before it.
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
        // The search starts just before the place, so that a newline at the place itself is not
        // taken for the line's start. In "abc\ndefgh", place 4 finds the newline at 3 and the line
        // starts at 4. On the first line nothing is found, and -1 + 1 gives 0.
        const qsizetype lineStart = edited.lastIndexOf(u'\n', place - 1) + 1;
        QVERIFY2(place - lineStart <= columns, qPrintable(QString::number(place)));
        // The character goes in before the next place is checked, because that place is an index
        // into the text as edited so far, not into the original.
        edited.insert(place, u'x');
    }
}

void tst_PersonScenario::frequentWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("count");

    // Punctuation ends a word, so "texte." counts with the other two. "lenteur" is a word of its
    // own.
    QTest::newRow("the most often") << QStringLiteral("texte lent, texte vite; texte. lenteur")
                                    << QStringLiteral("texte") << 3;
    // Only whole words count: "textes" is not "texte".
    QTest::newRow("whole words") << QStringLiteral("textes textes texte") << QStringLiteral("textes")
                                 << 2;
    // No word has the five letters asked for, so the answer is an empty word and a count of 0, not
    // the best of the short ones.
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

    // Starts at a value no count can have, so that the 0 expected when no word fits proves the
    // function wrote it.
    int found = -1;
    QCOMPARE(::frequentWord(text, 5, &found), word);
    QCOMPARE(found, count);
}

void tst_PersonScenario::pastedText_data()
{
    QTest::addColumn<int>("bytes");

    QTest::newRow("100 KiB") << 100 * 1024;
    QTest::newRow("1 MiB") << 1024 * 1024;
    // Shorter than a full line, so the text is cut to fit: 10 bytes with its newline.
    QTest::newRow("less than a line") << 10;
}

void tst_PersonScenario::pastedText()
{
    QFETCH(int, bytes);

    const QString text = ::pastedText(bytes);
    // The size asked for is in UTF-8 bytes, not in characters, and must be met exactly.
    QCOMPARE(text.toUtf8().size(), bytes);
    QVERIFY(text.endsWith(u'\n'));
    // Lines stay under 60 characters even in the largest paste. The final newline makes the last
    // piece of the split empty, which passes as well.
    for (const QString &line : text.split(u'\n'))
        QVERIFY(line.size() < 60);
}

// Call and layout times pool over the rounds as screen times do: two samples from each round make
// 4, and the largest call, 9 ms, comes from the second.
void tst_PersonScenario::callsAndLayoutPoolInTheReports()
{
    PersonReport report;
    report.settings.scenario = PersonScenario::Resize;
    PersonResult first = result(QStringLiteral("qtextedit"), 0, {4, 5});
    first.action = QStringLiteral("police");
    first.callMs = {1, 2};
    first.toLaidOutMs = {40, 50};
    first.detail = QStringLiteral("de 11 à 16 pixels");
    // A copy of the first round, layout times included. Only the round, the call times and the
    // detail differ.
    PersonResult second = first;
    second.round = 1;
    second.callMs = {3, 9};
    // Only one round has the detail, and the pooled row must still show it.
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
    // CSV figures have three decimals and a point. A decimal comma would add a column and shift
    // those after it.
    QCOMPARE(csv.at(1).split(u',').at(call), QStringLiteral("9.000"));
    const QByteArray json = personJsonReport(report, QJsonObject());
    QVERIFY(json.contains("\"to_laid_out\""));
}

// Where a value is taken, the figures that follow it are those of a whole point: the field the
// axis names, and the defaults elsewhere (size -1, line length 0, burst 1, no renderer, view not
// set). In a refused row only the last column is checked.
void tst_PersonScenario::axisPoints_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("sizeBytes");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<int>("burst");
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<bool>("setsView");
    // Empty where the value is taken; else what the refusal names.
    QTest::addColumn<QString>("refused");

    // Fills the first three of the nine columns and returns the row, so that the caller streams
    // the other six after it.
    const auto row = [](const char *name, const char *scenario, const char *axis,
                        const char *value) -> QTestData & {
        return QTest::newRow(name) << QString::fromUtf8(scenario) << QString::fromUtf8(axis)
                                   << QString::fromUtf8(value);
    };
    row("size in bytes", "type", "size", "200000") << qint64(200000) << 0 << 1 << QString() << false << QString();
    // The suffixes are decimal: k is 1000 and M is 1000000, so 5M is 5000000 bytes, not 5 times
    // 1024 squared.
    row("size in MB", "scroll", "size", "5M") << qint64(5000000) << 0 << 1 << QString() << false << QString();
    // A comma is taken as the decimal sign, and a fraction is fine as long as it has a suffix:
    // 1,5M is 1500000 bytes. The 1.5 refused below has none and would be a fraction of a byte.
    row("size in a fraction of MB", "edit", "size", "1,5M") << qint64(1500000) << 0 << 1 << QString() << false << QString();
    row("size in kB", "type", "size", "2k") << qint64(2000) << 0 << 1 << QString() << false << QString();
    row("size beyond the largest", "type", "size", "600M") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("taille de texte");
    row("size in bytes and a fraction", "type", "size", "1.5") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("taille de texte");
    row("line length", "search", "line-length", "5000") << qint64(-1) << 5000 << 1 << QString() << false << QString();
    // Wrapping, font and highlighting change how the view is set up, so they raise setsView. Size,
    // line length, burst, edits and renderer leave it false.
    row("wrap off", "scroll", "wrap", "off") << qint64(-1) << 0 << 1 << QString() << true << QString();
    row("wrap neither", "scroll", "wrap", "oui") << qint64(-1) << 0 << 1 << QString() << true << QStringLiteral("on ou off");
    row("font", "resize", "font", "mono") << qint64(-1) << 0 << 1 << QString() << true << QString();
    row("highlight", "type", "highlight", "on") << qint64(-1) << 0 << 1 << QString() << true << QString();
    row("burst", "type", "burst", "4") << qint64(-1) << 0 << 4 << QString() << false << QString();
    // The refusal gives the range taken, 1 to 100, so a burst of 0 falls just below it.
    row("burst of none", "type", "burst", "0") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("de 1 à 100");
    // The value is good but the scenario is not: the refusal names the scenario instead of a
    // range.
    row("burst without typing", "scroll", "burst", "4") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("ne va qu'avec --scenario type");
    row("edits", "edit", "edits", "1000") << qint64(-1) << 0 << 1 << QString() << false << QString();
    row("edits while typing", "type", "edits", "1000") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("ne va pas avec --scenario type");
    row("renderer", "type", "renderer", "cairo") << qint64(-1) << 0 << 1 << QStringLiteral("cairo") << false << QString();
    row("renderer unknown", "type", "renderer", "skia") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("GSK_RENDERER");
    // A fresh process shows the view as its widget makes it; a stream's rate means nothing here.
    row("wrap at a start", "start", "wrap", "off") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("ne va pas avec --scenario start");
    row("a stream's rate", "type", "rate", "100") << qint64(-1) << 0 << 1 << QString() << false << QStringLiteral("ne va pas avec --scenario type");
}

// Each value sets what it names, and nothing else; a value or a parameter the scenario cannot
// take is refused with a line that says what it takes.
void tst_PersonScenario::axisPoints()
{
    QFETCH(QString, scenario);
    QFETCH(QString, axis);
    QFETCH(QString, value);
    QFETCH(qint64, sizeBytes);
    QFETCH(int, lineLength);
    QFETCH(int, burst);
    QFETCH(QString, renderer);
    QFETCH(bool, setsView);
    QFETCH(QString, refused);

    PersonPoint point;
    QString error;
    const bool taken = applyPersonAxisValue(*personScenarioOfKey(scenario), axis, value, &point,
                                            &error);
    QCOMPARE(taken, refused.isEmpty());
    if (!taken) {
        // The message must contain the words the row gives, so that the right refusal is checked
        // and not merely that there was one. The point is not looked at after a refusal.
        QVERIFY2(error.contains(refused), qPrintable(error));
        return;
    }
    QCOMPARE(point.sizeBytes, sizeBytes);
    QCOMPARE(point.lineLength, lineLength);
    QCOMPARE(point.burst, burst);
    QCOMPARE(point.renderer, renderer);
    QCOMPARE(point.setsView, setsView);
    // The edits have no column of their own: they are worked out from the row, -1 unless the axis
    // is "edits".
    QCOMPARE(point.edits, axis == u"edits" ? value.toInt() : -1);
    // Wrapping is on by default, so only the value "off" clears it. Likewise only "mono" asks for
    // a fixed-width font.
    QCOMPARE(point.view.wrap, value != u"off");
    QCOMPARE(point.view.monospace, value == u"mono");

    PersonSettings settings;
    settings.scenario = *personScenarioOfKey(scenario);
    // The same value given twice must still make two points: the list is followed as it stands,
    // without dropping duplicates.
    settings.axis = {axis, {value, value}};
    const std::vector<PersonPoint> points = personAxisPoints(settings);
    QCOMPARE(points.size(), size_t(2));
    QCOMPARE(points.at(1).value, value);
    QCOMPARE(points.at(1).sizeBytes, sizeBytes);
    // With no axis set there is still one point, so a run without a scanned parameter goes through
    // the same loop once.
    QCOMPARE(personAxisPoints(PersonSettings()).size(), size_t(1));
}

void tst_PersonScenario::burstsKeepTheMeanRate_data()
{
    QTest::addColumn<int>("burst");
    QTest::newRow("one key at a time") << 1;
    QTest::newRow("bursts of four") << 4;
    // The whole text fits in one burst, so its 40 keys go at time 0.
    QTest::newRow("a burst longer than the text") << 50;
}

// A burst's keys go at one time, back to back; a burst starts as many keys' time after the last,
// so that the mean rate is the plan's, and every key is measured.
void tst_PersonScenario::burstsKeepTheMeanRate()
{
    QFETCH(int, burst);
    const QString typed = typedText(40);
    const PersonPlan plan = typingPlan(QStringLiteral("debut"), typed, 20, burst);
    QCOMPARE(plan.measuredInputs(), 40);
    // The interval stays 1000 / 20 = 50 ms whatever the burst: it is the mean time per key, not
    // the gap between bursts.
    QCOMPARE(plan.intervalMs, 50.0);
    for (int i = 0; i < 40; ++i) {
        const PlannedInput &input = plan.inputs.at(size_t(i));
        QCOMPARE(input.character, typed.at(i).toLatin1());
        // The whole-number division rounds a key's index down to the start of its burst. With
        // bursts of 4, key 6 gives 6 / 4 * 4 = 4, so it goes at 200 ms with keys 4, 5 and 7.
        QCOMPARE(input.atMs, double(i / burst * burst) * 50.0);
    }
}

namespace {

// Two values of the text's size, the larger costlier to type into.
PersonReport scannedReport()
{
    PersonReport report;
    report.settings.axis = {QStringLiteral("size"), {QStringLiteral("1M"), QStringLiteral("20M")}};
    report.results = {result(QStringLiteral("qplaintextedit"), 0, {1, 1, 1}),
                      result(QStringLiteral("qplaintextedit"), 0, {3, 3, 3}),
                      result(QStringLiteral("qtextedit"), 0, {1.05, 1.05, 1.05}),
                      result(QStringLiteral("qtextedit"), 0, {0.5, 0.5, 0.5}),
                      result(QStringLiteral("gtk"), 0, {2, 2, 2})};
    // Values alternate by position: even results are at 1M and odd ones at 20M. The order of the
    // list above therefore matters, and gtk, the fifth, has only 1M.
    for (size_t i = 0; i < report.results.size(); ++i)
        report.results[i].axisValue = i % 2 == 0 ? QStringLiteral("1M") : QStringLiteral("20M");
    // Worked out after the axis values are set, because the recommendation needs them to tell the
    // first value's results from the others.
    report.recommendation = recommendPerson(report);
    return report;
}

} // namespace

// Each value of a parameter is a row of its own in every format, and the recommendation judges
// the widgets at its first value, naming the one that cost each most.
void tst_PersonScenario::scannedValueInEveryReport()
{
    const PersonReport report = scannedReport();
    // At 1M the costs are 1, 1.05 and 2, so gtk falls out. The 0.5 of qtextedit at 20M does not
    // put it ahead, as only the first value ranks the widgets.
    QCOMPARE(report.recommendation.size(), size_t(2));
    QCOMPARE(report.recommendation.at(0).widget, QStringLiteral("qplaintextedit"));
    QCOMPARE(report.recommendation.at(0).cost, 1.0);
    // The factor is the costliest value's time over the cheapest one's: 3 / 1 = 3.0 here, and 1.05
    // / 0.5 = 2.1 for qtextedit.
    QCOMPARE(report.recommendation.at(0).costliestSetting, QStringLiteral("size=20M, ×3.0"));
    // Cheaper at 20 MB than at 1 MB: the costliest is the first value.
    QCOMPARE(report.recommendation.at(1).costliestSetting, QStringLiteral("size=1M, ×2.1"));

    const std::vector<PersonRow> rows = personRows(report);
    // One row for each widget and value: results that differ only by the scanned value are not
    // pooled, though they share widget, action and round.
    QCOMPARE(rows.size(), size_t(5));
    QCOMPARE(rows.at(1).axisValue, QStringLiteral("20M"));
    QCOMPARE(rows.at(1).toScreen.median, 3.0);

    const QString text = personTextReport(report, QJsonObject());
    QVERIFY2(text.contains(QStringLiteral("paramètre balayé size : 1M, 20M")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("le plus coûteux : size=20M, ×3.0")), qPrintable(text));
    const QString markdown = personMarkdownReport(report, QJsonObject());
    // The scanned parameter gives its name to a column of its own, between the widget and the
    // action.
    QVERIFY(markdown.contains(QStringLiteral("| Widget | size | Action |")));
    QVERIFY(markdown.contains(QStringLiteral("| QPlainTextEdit | 20M | debut |")));
    const QStringList csv = personCsvReport(report).split(u'\n');
    const qsizetype value = csv.at(0).split(u',').indexOf(QStringLiteral("axis_value"));
    QVERIFY(value > 0);
    QCOMPARE(csv.at(2).split(u',').at(value), QStringLiteral("20M"));

    // A missing key gives an empty object rather than an error, so a change in the JSON's layout
    // shows up as a failed comparison further down.
    const QJsonObject person = QJsonDocument::fromJson(personJsonReport(report, QJsonObject()))
                                       .object()
                                       .value(QStringLiteral("person"))
                                       .toObject();
    const QJsonObject settings = person.value(QStringLiteral("settings")).toObject();
    QCOMPARE(settings.value(QStringLiteral("param")).toString(), QStringLiteral("size"));
    QCOMPARE(settings.value(QStringLiteral("values")).toArray().size(), 2);
    const QJsonArray results = person.value(QStringLiteral("results")).toArray();
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("value")).toString(),
             QStringLiteral("20M"));
    QCOMPARE(person.value(QStringLiteral("recommendation")).toArray().at(0).toObject()
                     .value(QStringLiteral("costliest_setting")).toString(),
             QStringLiteral("size=20M, ×3.0"));
    // Unscanned, a result's value is null and the tables have no column for it.
    PersonReport plain = report;
    // Both the setting and the values in the results must be cleared to make a report with nothing
    // scanned. The recommendation is left as it was.
    plain.settings.axis = {};
    for (PersonResult &made : plain.results)
        made.axisValue.clear();
    QVERIFY(personMarkdownReport(plain, QJsonObject()).contains(QStringLiteral("| Widget | Action |")));
    // Searched in the raw text, so this also relies on the JSON being written with a space after
    // the colon.
    QVERIFY(personJsonReport(plain, QJsonObject()).contains("\"value\": null"));
}

// A run saved in JSON reads back as it was measured, as the renderers' runs, each in a process of
// its own, are merged.
void tst_PersonScenario::savedResultsReadBack()
{
    PersonReport report;
    PersonResult measured = result(QStringLiteral("gtk"), 1, {4.5, 5.5, 7});
    measured.platform = QStringLiteral("xcb, GskCairoRenderer");
    measured.axisValue = QStringLiteral("cairo");
    measured.toScreenServerMs = {4, 5, 7};
    measured.frameIntervalsMs = {16.6};
    measured.folded = 1;
    measured.unanswered = 2;
    measured.endReachedMs = 120;
    measured.callMs = {0.5};
    measured.toLaidOutMs = {30};
    measured.detail = QStringLiteral("1 Mio");
    measured.matches = 12;
    measured.peakKiB = {1000};
    measured.residentKiB = {900};
    // Overrides the true that result() sets.
    measured.textHeld = false;
    measured.textDifference = QStringLiteral("le texte relu diffère");
    measured.driverMsPerInput = 0.25;
    measured.watchMs = 0.5;
    // An unmeasured result must survive too, with its reason, or a merged report would silently
    // lose the widget.
    PersonResult unmeasured = result(QStringLiteral("vte"), 0, {});
    unmeasured.reason = QStringLiteral("pas de curseur");
    report.results = {measured, unmeasured};
    report.leftOut = {{QStringLiteral("sonde FLTK"), QStringLiteral("absente")}};

    const QJsonObject person = QJsonDocument::fromJson(personJsonReport(report, QJsonObject()))
                                       .object()
                                       .value(QStringLiteral("person"))
                                       .toObject();
    std::vector<PersonResult> read;
    std::vector<std::pair<QString, QString>> leftOut;
    readPersonResults(person, &read, &leftOut);
    QCOMPARE(read.size(), size_t(2));
    QCOMPARE(leftOut, report.leftOut);
    const PersonResult &back = read.at(0);
    QCOMPARE(back.widget, measured.widget);
    QCOMPARE(back.platform, measured.platform);
    QCOMPARE(back.round, 1);
    QCOMPARE(back.axisValue, measured.axisValue);
    // The samples themselves are saved, not just their summary. Percentiles of merged runs could
    // not be worked out again from summaries.
    QCOMPARE(back.toScreenMs, measured.toScreenMs);
    QCOMPARE(back.toPaintMs, measured.toPaintMs);
    QCOMPARE(back.toScreenServerMs, measured.toScreenServerMs);
    QCOMPARE(back.frameIntervalsMs, measured.frameIntervalsMs);
    QCOMPARE(back.folded, 1);
    QCOMPARE(back.unanswered, 2);
    QCOMPARE(back.endReachedMs, 120.0);
    QCOMPARE(back.callMs, measured.callMs);
    QCOMPARE(back.toLaidOutMs, measured.toLaidOutMs);
    QCOMPARE(back.detail, measured.detail);
    QCOMPARE(back.matches, 12);
    QCOMPARE(back.peakKiB, measured.peakKiB);
    QCOMPARE(back.residentKiB, measured.residentKiB);
    // Compared as an optional: "not checked" is a third state, and reading back empty instead of
    // false would fail here.
    QCOMPARE(back.textHeld, std::optional<bool>(false));
    QCOMPARE(back.textDifference, measured.textDifference);
    QCOMPARE(back.driverMsPerInput, 0.25);
    QCOMPARE(back.watchMs, 0.5);
    QCOMPARE(read.at(1).reason, unmeasured.reason);
    QVERIFY(!read.at(1).measured());
    // The report made again from them says what the saved one said.
    PersonReport again;
    again.results = read;
    again.leftOut = leftOut;
    // The settings are not read back. The comparison holds because both reports have the default
    // ones.
    QCOMPARE(personCsvReport(again), personCsvReport(report));
}

// Creates the application object and runs the slots in the order they are declared. The class is
// declared in a source file, not a header, so its moc output has to be included at the end.
QTEST_MAIN(tst_PersonScenario)
#include "tst_personscenario.moc"
