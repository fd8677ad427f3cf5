// A probe's stamps read into a stream's and an opening's figures: the lines a probe writes, made
// here on round times, must give the figures the ledger gives for the same events, and a probe
// that failed or stopped short must say why.
#include "probestream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// A stream of batches of 10 lines, 10 ms apart from a start at 1000 ms, each appended in
// 1 ms as it arrives; the first paint after each ends paintAfterMs later.
QList<QJsonObject> streamLines(double paintAfterMs, int batches = 2)
{
    QList<QJsonObject> lines{object(R"({"probe":"p"})"),
                             object(R"({"stream":{"start":1000,"stopped":1060}})")};
    QJsonArray paints;
    QJsonArray handled;
    QJsonArray beats;
    QJsonArray harness;
    for (int i = 0; i < batches; ++i) {
        const double arrival = 1000 + (i + 1) * 10;
        lines.append(QJsonObject{{"batch", QJsonArray{arrival, arrival, arrival + 1}}});
        // The probe's own code, a quarter of a millisecond after each append.
        harness.append(arrival + 1);
        harness.append(arrival + 1.25);
        handled.append(arrival + 1.5);
        paints.append(arrival + 1 + paintAfterMs);
    }
    for (double beat = 1000; beat <= 1060; beat += 5)
        beats.append(beat);
    lines.append(QJsonObject{{"handled", handled}});
    lines.append(QJsonObject{{"paints", paints}});
    lines.append(QJsonObject{{"beats", beats}});
    lines.append(QJsonObject{{"harness", harness}});
    lines.append(object(R"({"end":{"own_cap":false,"cpu_share":0.5,"lines":20,"memory":1000}})"));
    lines.append(object(R"({"done":true})"));
    return lines;
}

// The lines with the first that has key in place, in JSON.
QList<QJsonObject> edited(QList<QJsonObject> lines, const char *key, const QByteArray &json)
{
    for (QJsonObject &line : lines)
        if (line.contains(QLatin1String(key))) {
            line = QJsonDocument::fromJson(json).object();
            break;
        }
    return lines;
}

StreamSettings settings(int cap)
{
    StreamSettings stream;
    stream.rate = 1000;
    stream.batch = 10;
    stream.seconds = 0.02; // two batches measured
    stream.cap = cap;
    stream.follow = true;
    return stream;
}

} // namespace

class tst_ProbeStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsStream_data();
    void readsStream();
    void refusesFailedStreams_data();
    void refusesFailedStreams();
    void readsOpen();
    void checksStreamFigures_data();
    void checksStreamFigures();
    void checksOpenFigures_data();
    void checksOpenFigures();
};

void tst_ProbeStream::readsStream_data()
{
    QTest::addColumn<double>("paintAfterMs");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QList<double>>("latencies");
    QTest::addColumn<int>("warmup");
    QTest::addColumn<double>("harnessMax"); // ms of the probe's own code within one latency

    // Every batch painted 3 ms after its append ended: 4 ms from its arrival.
    QTest::newRow("no cap") << 3.0 << 0 << QList<double>{4, 4} << 0 << 0.25;
    // 20 lines fill the cap in two batches, which no figure counts.
    QTest::newRow("warm-up left out") << 3.0 << 20 << QList<double>{4, 4} << 2 << 0.25;
    // The first batch's paint, late, ends after the second was appended: it shows both, and
    // the first's latency holds the probe's code after both appends.
    QTest::newRow("a frame late") << 20.0 << 0 << QList<double>{21, 11} << 0 << 0.5;
}

void tst_ProbeStream::readsStream()
{
    QFETCH(double, paintAfterMs);
    QFETCH(int, cap);
    QFETCH(QList<double>, latencies);
    QFETCH(int, warmup);
    QFETCH(double, harnessMax);
    StreamResult result;
    QString error;
    // The probe produces the warm-up's batches, then those measured.
    QVERIFY2(streamOfProbeLines(streamLines(paintAfterMs, warmup + 2), settings(cap), &result,
                                &error),
             qPrintable(error));
    QCOMPARE(result.warmupBatches, warmup);
    QCOMPARE(result.batches, 2);
    QCOMPARE(result.painted, 2);
    QCOMPARE(QList<double>(result.latencyMs.begin(), result.latencyMs.end()), latencies);
    QCOMPARE(QList<double>(result.handlingMs.begin(), result.handlingMs.end()),
             (QList<double>{1, 1}));
    QCOMPARE(result.way, StreamWay::AppendBatch);
    QCOMPARE(result.linesAtEnd, qint64(20));
    QCOMPARE(result.cpuShare, 0.5);
    QCOMPARE(result.harnessMsMax, harnessMax);
}

void tst_ProbeStream::refusesFailedStreams_data()
{
    QTest::addColumn<QList<QJsonObject>>("lines");
    QTest::addColumn<QString>("named");

    QList<QJsonObject> failed = streamLines(3);
    failed.insert(2, object(R"({"error":"la vue ne s'est pas peinte"})"));
    QTest::newRow("an error told") << failed << "la vue ne s'est pas peinte";
    QList<QJsonObject> cut = streamLines(3);
    cut.removeLast();
    QTest::newRow("stopped before done") << cut << "avant d'avoir fini";
    QTest::newRow("no stamps") << QList<QJsonObject>{object(R"({"done":true})")}
                               << "n'a pas dit";
}

void tst_ProbeStream::refusesFailedStreams()
{
    QFETCH(QList<QJsonObject>, lines);
    QFETCH(QString, named);
    StreamResult result;
    QString error;
    QVERIFY(!streamOfProbeLines(lines, settings(0), &result, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
}

void tst_ProbeStream::readsOpen()
{
    OpenResult result;
    QString error;
    QVERIFY2(openOfProbeLines({object(R"({"open":{"first_paint":10,"laid_out":20,"end":3,)"
                                      R"("clear":1,"destroy":2,"memory":4096}})"),
                               object(R"({"done":true})")},
                              &result, &error),
             qPrintable(error));
    QCOMPARE(result.firstPaintMs, 10.0);
    QCOMPARE(result.laidOutMs, 20.0);
    QCOMPARE(result.endMs, 3.0);
    QCOMPARE(result.clearMs, 1.0);
    QCOMPARE(result.destroyMs, 2.0);
    QCOMPARE(result.memoryBytes, qint64(4096));
    QVERIFY(!openOfProbeLines({object(R"({"done":true})")}, &result, &error));
}

void tst_ProbeStream::checksStreamFigures_data()
{
    QTest::addColumn<QList<QJsonObject>>("lines");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QString>("named"); // empty: read

    // Two batches of 10 lines asked, due at 1010 and 1020, the stream started at 1000 and
    // stopped at 1060; the probe's time is 10 minutes.
    const QList<QJsonObject> lines = streamLines(3);
    QTest::newRow("more batches than asked")
            << streamLines(3, 3) << 0 << "plus de lots que les 2 demandés";
    QTest::newRow("a batch off its schedule")
            << edited(lines, "batch", R"({"batch":[1011,1011,1012]})") << 0
            << "« batch » = 1011, hors de";
    QTest::newRow("a batch due before its time")
            << edited(lines, "batch", R"({"batch":[1009,1010,1011]})") << 0
            << "« batch » = 1009, hors de";
    QTest::newRow("a batch taken before it came")
            << edited(lines, "batch", R"({"batch":[1010,1009,1011]})") << 0 << "« batch » = 1009";
    QTest::newRow("a batch ended before it began")
            << edited(lines, "batch", R"({"batch":[1010,1010,1009.5]})") << 0
            << "« batch » = 1009.5";
    QTest::newRow("a batch without its three times")
            << edited(lines, "batch", R"({"batch":[1010,1011]})") << 0 << "un lot sans ses trois";
    QTest::newRow("a batch taken before the one before ended")
            << edited(lines, "batch", R"({"batch":[1010,1010,1025]})") << 0 << "« batch » = 1020";
    QTest::newRow("stopped before it started")
            << edited(lines, "stream", R"({"stream":{"start":1000,"stopped":999}})") << 0
            << "« stopped » = 999";
    QTest::newRow("stopped after the probe's time")
            << edited(lines, "stream", R"({"stream":{"start":1000,"stopped":601001}})") << 0
            << "« stopped » = 601001, hors de 1000 à 601000";
    QTest::newRow("no start") << edited(lines, "stream", R"({"stream":{"stopped":1060}})") << 0
                              << "« start » manquant";
    QTest::newRow("a paint before the start")
            << edited(lines, "paints", R"({"paints":[999,1014]})") << 0 << "« paints » = 999";
    QTest::newRow("beats back in time")
            << edited(lines, "beats", R"({"beats":[1000,1005,1003]})") << 0 << "« beats » = 1003";
    QTest::newRow("a harness span ended before it began")
            << edited(lines, "harness", R"({"harness":[1011,1010.5]})") << 0
            << "« harness » = 1010.5";
    // What the widget holds at the end: lines, its CPU share and its memory.
    const auto ending = [&lines](const char *lineCount, const char *cpuShare, const char *memory) {
        return edited(lines, "end",
                      QByteArray("{\"end\":{\"own_cap\":false,\"lines\":") + lineCount
                              + ",\"cpu_share\":" + cpuShare + ",\"memory\":" + memory + "}}");
    };
    QTest::newRow("a last empty line") << ending("21", "0.5", "1") << 0 << QString();
    QTest::newRow("more lines than the batches brought")
            << ending("22", "0.5", "1") << 0 << "« lines » = 22, hors de 0 à 21";
    QTest::newRow("more lines than the cap")
            << edited(streamLines(3, 4), "end",
                      R"({"end":{"own_cap":true,"cpu_share":0.5,"lines":22,"memory":1}})")
            << 20 << "« lines » = 22, hors de 0 à 21";
    QTest::newRow("CPU share negative") << ending("20", "-0.1", "1") << 0 << "« cpu_share » = -0.1";
    QTest::newRow("CPU share of a thousand cores")
            << ending("20", "1000", "1") << 0 << "« cpu_share » = 1000";
    QTest::newRow("memory unreadable") << ending("20", "0.5", "-1") << 0 << QString();
    QTest::newRow("memory in part of a byte") << ending("20", "0.5", "1.5") << 0
                                              << "« memory » = 1.5, qui n'est pas un nombre entier";
}

// A stream's stamps are believed only where its loop could have made them: in the run, in order,
// on the schedule asked, its lines no more than were brought.
void tst_ProbeStream::checksStreamFigures()
{
    QFETCH(QList<QJsonObject>, lines);
    QFETCH(int, cap);
    QFETCH(QString, named);
    StreamResult result;
    QString error;
    QCOMPARE(streamOfProbeLines(lines, settings(cap), &result, &error), named.isEmpty());
    QVERIFY2(error.contains(named), qPrintable(error));
}

void tst_ProbeStream::checksOpenFigures_data()
{
    QTest::addColumn<QJsonObject>("open");
    QTest::addColumn<QString>("named"); // empty: read

    const QJsonObject measured = object(R"({"first_paint":10,"laid_out":20,"end":3,"clear":1,)"
                                        R"("destroy":2,"memory":4096})");
    // The opening measured, with the figures given in place.
    const auto with
            = [&measured](std::initializer_list<std::pair<const char *, QJsonValue>> figures) {
                  QJsonObject open = measured;
                  for (const auto &[key, value] : figures)
                      open.insert(QLatin1String(key), value);
                  return open;
              };
    QTest::newRow("all measured") << measured << QString();
    QTest::newRow("a paint never seen, memory given back")
            << with({{"first_paint", -1}, {"end", -1}, {"memory", -4096}}) << QString();
    QTest::newRow("a time below the unmeasured")
            << with({{"end", -2}}) << "« end » = -2 ms, une durée négative";
    QTest::newRow("1e300 ms") << with({{"laid_out", 1e300}})
                              << "« laid_out » = 1e+300 ms, plus que les 600000 ms";
    QTest::newRow("just past the probe's time")
            << with({{"destroy", 600001}}) << "« destroy » = 600001 ms, plus que les 600000 ms";
    QTest::newRow("laid out before its first paint")
            << with({{"first_paint", 30}}) << "« first_paint » = 30 dépasse « laid_out » = 20";
    QTest::newRow("memory as text") << with({{"memory", "1"}}) << "« memory » manquant";
}

// An opening's times are believed within the probe's time, its first paint before its layout ends.
void tst_ProbeStream::checksOpenFigures()
{
    QFETCH(QJsonObject, open);
    QFETCH(QString, named);
    OpenResult result;
    QString error;
    QCOMPARE(openOfProbeLines({QJsonObject{{"open", open}}, object(R"({"done":true})")}, &result,
                              &error),
             named.isEmpty());
    QVERIFY2(error.contains(named), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ProbeStream)
#include "tst_probestream.moc"
