/*
 * Builds small saved-run reports as JSON in memory, hands them to answerOf and checks the use,
 * criterion, widget and cost that come back, then the four output formats. The helpers in the
 * unnamed namespace build two shapes of run, one under the key "scenario" and one under "person",
 * and scanned turns either into a run with a parameter scan. useOfARun takes one run per data row,
 * while unansweredUsesSayTheirCommand gives two runs at once to check order and what is left
 * unanswered. No benchmark is started, so the figures are constants and the expected values can be
 * exact.
 */
#include "answer.h"

#include <QJsonArray>
#include <QTest>

// Which use of a text view each saved run answers, and what it takes of the run: its own
// recommendation, as it was computed, never recomputed here.
class tst_Answer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void useOfARun_data();
    void useOfARun();
    void unansweredUsesSayTheirCommand();
};

namespace {

QJsonObject context(qint64 bytes)
{
    return {{QStringLiteral("text"), QJsonObject{{QStringLiteral("bytes"), bytes}}}};
}

// follow is the setting that tells a terminal from a log: the rate and the cap are the same in
// both cases.
QJsonObject stream(const QString &name, bool follow)
{
    // The cost is under cost_ms here and under median_to_screen_ms in person; useOfARun expects
    // either one in the same costMs field, 10.5 or 0.8.
    const QJsonObject line{{QStringLiteral("widget"), QStringLiteral("qplaintextedit")},
                           {QStringLiteral("way"), QStringLiteral("ajout-lot")},
                           {QStringLiteral("cost_ms"), 10.5},
                           {QStringLiteral("relative"), 1.0}};
    const QJsonObject settings{{QStringLiteral("rate"), 10000}, {QStringLiteral("cap"), 10000},
                               {QStringLiteral("follow"), follow}};
    return {{QStringLiteral("context"), context(1100000)},
            {QStringLiteral("scenario"),
             QJsonObject{{QStringLiteral("name"), name},
                         {QStringLiteral("settings"), settings},
                         {QStringLiteral("recommendation"), QJsonArray{line}}}}};
}

// Unlike stream, it writes no settings object, and its byte count is a parameter because the size
// typed into decides between a form field and an editor.
QJsonObject person(const QString &scenario, qint64 bytes)
{
    const QJsonObject line{{QStringLiteral("widget"), QStringLiteral("qplaintextedit")},
                           {QStringLiteral("median_to_screen_ms"), 0.8},
                           {QStringLiteral("relative"), 1.0}};
    return {{QStringLiteral("context"), context(bytes)},
            {QStringLiteral("person"),
             QJsonObject{{QStringLiteral("scenario"), scenario},
                         {QStringLiteral("recommendation"), QJsonArray{line}}}}};
}

// The run with a parameter scanned, as the reports save it, its line's widget costliest at the
// last value.
QJsonObject scanned(QJsonObject run, const QString &name, const QStringList &values)
{
    // The key found here is also the one written back at the end, so the scan lands in the object
    // that holds the run's recommendation.
    const QString key = run.contains(QStringLiteral("person")) ? QStringLiteral("person")
                                                               : QStringLiteral("scenario");
    QJsonObject scenario = run.value(key).toObject();
    // For a person's run the key is absent and this gives an empty object, which the inserts below
    // fill.
    QJsonObject settings = scenario.value(QStringLiteral("settings")).toObject();
    settings.insert(QStringLiteral("param"), name);
    settings.insert(QStringLiteral("values"), QJsonArray::fromStringList(values));
    scenario.insert(QStringLiteral("settings"), settings);
    // QJson values are copies: the changed line must go back into the scenario, and the scenario
    // into the run, or the edits are lost. Only the first line of the recommendation is kept.
    QJsonObject line = scenario.value(QStringLiteral("recommendation")).toArray().at(0).toObject();
    // With size and the values 2k and 5M this gives "size=5M, ×2.0", the text the criterion is
    // expected to quote.
    line.insert(QStringLiteral("costliest_setting"),
                QStringLiteral("%1=%2, ×2.0").arg(name, values.last()));
    scenario.insert(QStringLiteral("recommendation"), QJsonArray{line});
    run.insert(key, scenario);
    return run;
}

} // namespace

void tst_Answer::useOfARun_data()
{
    QTest::addColumn<QJsonObject>("run");
    QTest::addColumn<QString>("use"); // empty: the run answers none
    // A fragment is enough, since the test looks for it inside the criterion.
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<double>("costMs");

    QTest::newRow("a stream, a log") << stream(QStringLiteral("stream"), false)
                                     << QStringLiteral("journal")
                                     << QStringLiteral("plafond de 10000 lignes") << 10.5;
    QTest::newRow("a stream followed, a terminal")
            << stream(QStringLiteral("stream"), true) << QStringLiteral("terminal")
            << QStringLiteral("suivi jusqu'à la fin") << 10.5;
    // Same settings as the log row, cap included: the scenario's name alone makes it an editor.
    QTest::newRow("a file opened, an editor") << stream(QStringLiteral("open"), false)
                                              << QStringLiteral("editeur")
                                              << QStringLiteral("ouverture") << 10.5;
    // Sizes read in decimal units: 1100000 bytes give 1.1 Mo, and 2000 give 2 Ko in the next row.
    QTest::newRow("typed into a megabyte, an editor")
            << person(QStringLiteral("type"), 1100000) << QStringLiteral("editeur")
            << QStringLiteral("frappe dans 1.1 Mo") << 0.8;
    QTest::newRow("typed into 2 kB, a form field")
            << person(QStringLiteral("type"), 2000) << QStringLiteral("formulaire")
            << QStringLiteral("frappe dans 2 Ko") << 0.8;
    // As small as the form field's text, yet an editor: size counts for typing, not for scrolling.
    QTest::newRow("scrolled, an editor") << person(QStringLiteral("scroll"), 2000)
                                         << QStringLiteral("editeur")
                                         << QStringLiteral("défilement") << 0.8;
    // A scanned parameter: judged at its first value, the costliest named; the sizes scanned
    // are the text typed into, whatever --size the run had.
    QTest::newRow("sizes scanned, a field at the first")
            << scanned(person(QStringLiteral("type"), 1100000), QStringLiteral("size"),
                       {QStringLiteral("2k"), QStringLiteral("5M")})
            << QStringLiteral("formulaire")
            << QStringLiteral("frappe dans 2 Ko, médiane jusqu'à l'écran, size=2k (le plus "
                              "coûteux : size=5M, ×2.0)")
            << 0.8;
    QTest::newRow("a stream's wrap scanned")
            << scanned(stream(QStringLiteral("stream"), false), QStringLiteral("wrap"),
                       {QStringLiteral("on"), QStringLiteral("off")})
            << QStringLiteral("journal") << QStringLiteral(", wrap=on (le plus coûteux : wrap=off")
            << 10.5;
    // A bare context has neither a "scenario" nor a "person" key, so there is nothing to answer
    // from.
    QTest::newRow("a refill matrix, none") << context(1100000) << QString() << QString() << 0.0;
}

void tst_Answer::useOfARun()
{
    QFETCH(QJsonObject, run);
    QFETCH(QString, use);
    QFETCH(QString, criterion);
    QFETCH(double, costMs);

    const Answer answer = answerOf({{QStringLiteral("run.json"), run}});
    // The run must be reported as ignored, not dropped silently. The return also keeps front()
    // below from being called on an empty list.
    if (use.isEmpty()) {
        QVERIFY(answer.lines.empty());
        QCOMPARE(answer.ignored.size(), size_t(1));
        return;
    }
    QCOMPARE(answer.lines.size(), size_t(1));
    const AnswerLine &line = answer.lines.front();
    QCOMPARE(line.use, use);
    QVERIFY2(line.criterion.contains(criterion), qPrintable(line.criterion));
    QCOMPARE(line.widget, QStringLiteral("qplaintextedit"));
    QCOMPARE(line.costMs, costMs);
    QCOMPARE(line.file, QStringLiteral("run.json"));
    // One run answers one use, so each of the others must be listed as unanswered.
    QCOMPARE(answer.unanswered.size(), answerUses().size() - 1);
}

void tst_Answer::unansweredUsesSayTheirCommand()
{
    // The terminal's run comes first on purpose, the reverse of the order expected in the answer.
    const Answer answer = answerOf({{QStringLiteral("terminal.json"),
                                     stream(QStringLiteral("stream"), true)},
                                    {QStringLiteral("log.json"),
                                     stream(QStringLiteral("stream"), false)}});
    // The uses' order, whatever the files' order.
    QCOMPARE(answer.lines.at(0).use, QStringLiteral("journal"));
    QCOMPARE(answer.lines.at(1).use, QStringLiteral("terminal"));
    QCOMPARE(answer.unanswered.size(), 2);
    QVERIFY(answer.unanswered.at(0).contains(QStringLiteral("--scenario open")));
    // The size matters: 2000 bytes is what the form field row above types into, where a megabyte
    // would answer for the editor.
    QVERIFY(answer.unanswered.at(1).contains(QStringLiteral("--scenario type --size 2000")));
    // Every format carries the lines and says what is missing.
    QVERIFY(answerText(answer).contains(QStringLiteral("aucun passage ne le mesure")));
    QVERIFY(answerMarkdown(answer).contains(QStringLiteral("| un journal (log) |")));
    // Three line breaks for two answers: the two unanswered uses add no rows of their own.
    QCOMPARE(answerCsv(answer).count(u'\n'), 3);
    // The match includes the space after the colon, so compact JSON would fail it.
    QVERIFY(answerJson(answer).contains("\"use\": \"terminal\""));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here for
// the test to link.
QTEST_MAIN(tst_Answer)
#include "tst_answer.moc"
