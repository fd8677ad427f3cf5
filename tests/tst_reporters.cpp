// The report writers and the comparison of saved runs, in the process, on runs made by hand whose
// figures are known.
#include "benchmark.h"
#include "compare.h"
#include "jsonreport.h"
#include "matrix.h"
#include "reporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A way whose refills took these times, each laid out 5 ms later.
WayResult wayOf(Way way, const std::vector<double> &shown)
{
    WayResult result{way, {}, {}, {}, {}};
    for (size_t i = 0; i < shown.size(); ++i)
        result.refills.push_back({int(i), {{shown[i], shown[i]}, {shown[i] + 5, shown[i] + 5}}});
    return result;
}

// The home-made way `factor` times the direct load in every round, over a slight drift that
// moves both, for `rounds` rounds.
RunReport runOf(double factor, int rounds = 6, QString digest = QStringLiteral("aa"))
{
    std::vector<double> direct;
    for (int i = 0; i < rounds; ++i)
        direct.push_back(20.0 + 0.2 * i);
    std::vector<double> homeMade;
    for (double time : direct)
        homeMade.push_back(time * factor);
    RunReport run;
    run.widget = QStringLiteral("qtextedit");
    run.textDigest = digest;
    run.textBytes = 1000;
    run.lines = 10;
    run.settings.ways = {Way::HomeMade, Way::DirectLoad};
    run.ways = {wayOf(Way::HomeMade, homeMade), wayOf(Way::DirectLoad, direct)};
    addRatios(run);
    return run;
}

QJsonObject contextOf(const RunReport &run)
{
    return {{QStringLiteral("text"),
             QJsonObject{{QStringLiteral("sha256"), run.textDigest},
                         {QStringLiteral("bytes"), run.textBytes}}}};
}

QByteArray savedRun(const RunReport &run)
{
    return jsonReport(singleWidgetMatrix(run), contextOf(run), {});
}

QJsonObject ratioIn(const QJsonObject &widget, const QString &clock, const QString &figure)
{
    for (const QJsonValue &value : widget.value(QStringLiteral("ratios")).toArray()) {
        const QJsonObject ratio = value.toObject();
        if (ratio.value(QStringLiteral("clock")) == clock
            && ratio.value(QStringLiteral("figure")) == figure)
            return ratio;
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(BenchOptions::Format)

class tst_Reporters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFormatGivesTheRatio_data();
    void everyFormatGivesTheRatio();
    void jsonIntervalNeedsFivePairs_data();
    void jsonIntervalNeedsFivePairs();
    void compare_data();
    void compare();
    void compareRefusesAnotherText();
};

void tst_Reporters::everyFormatGivesTheRatio_data()
{
    QTest::addColumn<BenchOptions::Format>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << BenchOptions::Format::Text << QStringLiteral("1.100 [1.100–1.100] n=6");
    QTest::newRow("csv") << BenchOptions::Format::Csv
                         << QStringLiteral("qtextedit,ratio,maison/direct-chargement,,timed,shown,"
                                           "wall,,,1.1000,1.1000,1.1000,6,");
    QTest::newRow("json") << BenchOptions::Format::Json << QStringLiteral("\"pairs\":6");
    QTest::newRow("markdown") << BenchOptions::Format::Markdown << QStringLiteral("1.100");
}

// The same run through each writer names its ratio with its interval and its number of pairs.
void tst_Reporters::everyFormatGivesTheRatio()
{
    QFETCH(BenchOptions::Format, format);
    QFETCH(QString, expected);
    RunOutput output;
    const RunReport run = runOf(1.1);
    output.matrix = singleWidgetMatrix(run);
    output.context = contextOf(run);
    QString written = reporterFor(format)->write(output);
    if (format == BenchOptions::Format::Json)
        written = QString::fromUtf8(QJsonDocument::fromJson(written.toUtf8()).toJson(
                QJsonDocument::Compact));
    QVERIFY2(written.contains(expected), qPrintable(written.left(2000)));
}

void tst_Reporters::jsonIntervalNeedsFivePairs_data()
{
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("interval");

    QTest::newRow("four pairs") << 4 << false;
    QTest::newRow("five pairs") << 5 << true;
}

void tst_Reporters::jsonIntervalNeedsFivePairs()
{
    QFETCH(int, rounds);
    QFETCH(bool, interval);
    const QJsonObject root = QJsonDocument::fromJson(savedRun(runOf(1.1, rounds))).object();
    const QJsonObject widget = root.value(QStringLiteral("widgets")).toArray().at(0).toObject();
    const QJsonObject ratio = ratioIn(widget, QStringLiteral("wall"), QStringLiteral("shown"));
    QCOMPARE(ratio.value(QStringLiteral("pairs")).toInt(), rounds);
    QCOMPARE(ratio.value(QStringLiteral("ci95_low")).isNull(), !interval);
    QCOMPARE(ratio.value(QStringLiteral("ci95_high")).isNull(), !interval);
    QCOMPARE(ratio.value(QStringLiteral("ratio")).toDouble(), 1.1);
}

void tst_Reporters::compare_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("regressed");

    QTest::newRow("same") << 1.0 << 0.05 << false;
    QTest::newRow("faster") << 0.8 << 0.05 << false;
    QTest::newRow("slower past the threshold") << 1.2 << 0.05 << true;
    QTest::newRow("slower within the threshold") << 1.2 << 0.3 << false;
}

// The home-made way made slower by a known factor in the second run, the direct load not.
void tst_Reporters::compare()
{
    QFETCH(double, factor);
    QFETCH(double, threshold);
    QFETCH(bool, regressed);
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1)),
                         QStringLiteral("après.json"), savedRun(runOf(1.1 * factor)), threshold,
                         false, &comparison, &error),
             qPrintable(error));
    QCOMPARE(!comparison.regressions.isEmpty(), regressed);
    for (const QString &regression : comparison.regressions)
        QVERIFY2(regression.contains(QStringLiteral("Assign Maison"))
                         || regression.contains(QStringLiteral("maison")),
                 qPrintable(regression));
}

void tst_Reporters::compareRefusesAnotherText()
{
    Comparison comparison;
    QString error;
    QVERIFY(!compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1)),
                         QStringLiteral("après.json"),
                         savedRun(runOf(1.1, 6, QStringLiteral("bb"))), 0.05, false, &comparison,
                         &error));
    QVERIFY2(error.contains(QStringLiteral("pas mesuré le même texte")), qPrintable(error));
}

QTEST_MAIN(tst_Reporters)
#include "tst_reporters.moc"
