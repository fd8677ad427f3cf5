#include "jsonlines.h"
#include "matrix.h"
#include "probe.h"
#include "probeprocess.h"
#include "progress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// The key is the one header() writes by default, so a run is refused as another probe's just where
// a test passes another key.
const ProbeInfo testProbe{QStringLiteral("fltk"), QStringLiteral("Fl_Text_Display (FLTK 1.3)"),
                          QStringLiteral("FLTK 1.3"), "lenteur-probe-fltk", QString()};

// Three lines, every way asked, the program's among them, two timed refills of each.
ProbeRequest testRequest()
{
    ProbeRequest request;
    request.textPath = QStringLiteral("/tmp/texte.txt");
    request.lines = 3;
    request.textBytes = 12;
    request.textDigest = QString(64, u'a');
    request.settings.ways = allWays();
    request.settings.repeats = 2;
    request.settings.bulkRepeats = 2;
    request.settings.warmup = 1;
    request.viewSize = QSize(536, 474);
    request.fontFamily = QStringLiteral("Liberation Sans");
    request.fontPixels = 11;
    return request;
}

// The font as a probe tells it, drawn as asked.
const QByteArray askedFont
        = "{\"family\":\"Liberation Sans\",\"pixels\":11,\"drawn_family\":\"Liberation Sans\"}";

QByteArray header(const char *probe = "fltk", qint64 lines = 3, const QByteArray &font = askedFont,
                  qint64 bytes = 12)
{
    return QByteArrayLiteral("{\"probe\":\"") + probe
            + "\",\"name\":\"Fl_Text_Display (FLTK 1.3)\",\"toolkit_version\":\"1.3.8\","
              "\"append\":\"Fl_Text_Buffer::append\",\"font\":"
            + font + ",\"lines\":" + QByteArray::number(lines)
            + ",\"bytes\":" + QByteArray::number(bytes) + "}";
}

QByteArray refill(const char *way, int round, bool warmup, double shownMs,
                  const QByteArray &extra = QByteArray())
{
    return QByteArrayLiteral("{\"widget\":\"fltk\",\"way\":\"") + way + "\",\"round\":"
            + QByteArray::number(round) + ",\"warmup\":" + (warmup ? "true" : "false")
            + ",\"shown_ms\":" + QByteArray::number(shownMs)
            + ",\"shown_cpu_ms\":" + QByteArray::number(std::max(0.0, shownMs - 1))
            + ",\"laid_out_ms\":" + QByteArray::number(shownMs + 2)
            + ",\"laid_out_cpu_ms\":" + QByteArray::number(shownMs + 1) + extra + "}";
}

// A refill with its four figures as given, in that order.
QByteArray refillTimes(const char *way, int round, bool warmup, const QByteArray &shown,
                       const QByteArray &shownCpu, const QByteArray &laidOut,
                       const QByteArray &laidOutCpu, const QByteArray &extra = QByteArray())
{
    return QByteArrayLiteral("{\"widget\":\"fltk\",\"way\":\"") + way + "\",\"round\":"
            + QByteArray::number(round) + ",\"warmup\":" + (warmup ? "true" : "false")
            + ",\"shown_ms\":" + shown + ",\"shown_cpu_ms\":" + shownCpu
            + ",\"laid_out_ms\":" + laidOut + ",\"laid_out_cpu_ms\":" + laidOutCpu + extra + "}";
}

// What the probe writes when all went well: the seven steps twice as long as the appends.
QByteArrayList wholeRun(const QByteArray &readBack = "{\"read_back_lines\":3}",
                        const QByteArray &font = askedFont)
{
    return {header("fltk", 3, font),
            readBack,
            refill("direct-chargement", 0, true, 1),
            refill("direct-sept-etapes", 0, true, 20),
            refill("direct-ajout", 0, true, 10),
            refill("direct-ajout", 0, false, 10),
            refill("direct-sept-etapes", 0, false, 20),
            refill("direct-chargement", 0, false, 1),
            refill("direct-chargement", 1, false, 1),
            refill("direct-sept-etapes", 1, false, 22),
            refill("direct-ajout", 1, false, 11),
            "{\"done\":true}"};
}

// Every line of a probe's run of the request, in the rounds the probe's core runs: each way's
// warm-up, then its timed refills, one a round, as many as asked of it.
QByteArrayList runOf(const ProbeRequest &request)
{
    QByteArrayList lines{header(), "{\"read_back_lines\":3}"};
    const std::vector<Way> ways = probeWays(request.settings.ways);
    int rounds = 0;
    for (Way way : ways)
        rounds = std::max(rounds, matrixRepeats(way, request.settings));
    for (int round = 0; round < request.settings.warmup; ++round)
        for (Way way : ways)
            lines.append(refill(wayKey(way).toUtf8().constData(), round, true, 1));
    for (int round = 0; round < rounds; ++round)
        for (Way way : ways)
            if (round < matrixRepeats(way, request.settings))
                lines.append(refill(wayKey(way).toUtf8().constData(), round, false, 1));
    lines.append("{\"done\":true}");
    return lines;
}

// The whole run with one line in place of the line at index.
QByteArrayList replaced(qsizetype index, const QByteArray &line)
{
    QByteArrayList lines = wholeRun();
    lines[index] = line;
    return lines;
}

// What came of one run of lines: merged and reason are what addTo gave, matrix is what it filled
// or left empty.
struct Read
{
    bool merged = false;
    QString reason;
    MatrixReport matrix;
};

// Goes on past a line the reader refuses and ignores what readLine returns, since the tests judge
// the outcome by the reason from addTo. Each line gets back its line feed, as QFile::readLine
// would hand it over.
Read readLines(const QByteArrayList &lines, const ProbeRequest &request = testRequest())
{
    Read read;
    ProbeReader reader(testProbe, request);
    for (const QByteArray &line : lines)
        reader.readLine(line + '\n');
    read.merged = reader.addTo(&read.matrix, &read.reason);
    return read;
}

// A way without a result gives an empty WayResult instead of a null pointer, so the checks that
// follow fail with a message. It is static because the caller keeps a reference; otherwise the
// reference points into run, which must outlive it.
const WayResult &resultOf(const RunReport &run, Way way)
{
    static const WayResult none;
    const WayResult *result = run.resultOf(way);
    return result ? *result : none;
}

// A stand-in for a probe: a shell script with that body, or the body whole where it has its own
// #! line, made executable unless told otherwise.
QString writeProbe(const QTemporaryDir &dir, const QByteArray &body, bool executable = true)
{
    const QString path = dir.filePath(QStringLiteral("lenteur-probe-test"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(body.startsWith("#!") ? body : "#!/bin/sh\n" + body) < 0)
        return QString();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner
                        | (executable ? QFile::ExeOwner : QFile::Permissions()));
    return path;
}

} // namespace

class tst_Probe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheRefills();
    void readBackThatDiffers();
    void fontHonoured_data();
    void fontHonoured();
    void slowRefillEndsItsWay();
    void leavesOut_data();
    void leavesOut();
    void checksFigures_data();
    void checksFigures();
    void readsWhatTheCoreWrites();
    void runsTheProbe();
    void probeThatFails_data();
    void probeThatFails();
    void readsLinesWithinBounds_data();
    void readsLinesWithinBounds();
};

void tst_Probe::readsTheRefills()
{
    const Read read = readLines(wholeRun());
    QVERIFY2(read.merged, qPrintable(read.reason));
    QCOMPARE(read.matrix.widgets.size(), size_t(1));
    const RunReport &run = read.matrix.widgets.front();
    QCOMPARE(run.widget, QStringLiteral("fltk"));
    QCOMPARE(run.appendName, QStringLiteral("Fl_Text_Buffer::append"));
    QCOMPARE(run.lines, 3);
    QCOMPARE(run.textDigest, QString(64, u'a'));
    QVERIFY(run.textDifference.isEmpty());
    // The direct ways only: the program's own have no result, and so no ratio.
    QCOMPARE(run.ways.size(), size_t(3));
    QVERIFY(!run.resultOf(Way::Standard) && !run.resultOf(Way::HomeMade));
    const WayResult &sevenSteps = resultOf(run, Way::DirectSevenSteps);
    QCOMPARE(sevenSteps.warmup.size(), size_t(1));
    QCOMPARE(sevenSteps.refills.size(), size_t(2));
    // Index 1 is the second timed refill, round 1, as the warm-up is kept in a list apart.
    const RoundTime &second = sevenSteps.refills.at(1);
    QCOMPARE(second.round, 1);
    QCOMPARE(second.time.shown.wallMs, 22.0);
    QCOMPARE(second.time.shown.cpuMs, 21.0);
    QCOMPARE(second.time.laidOut.wallMs, 24.0);
    QCOMPARE(second.time.laidOut.cpuMs, 23.0);
    // Round by round, as addRatios pairs them: 20 / 10 and 22 / 11.
    QCOMPARE(
            run.ratio(Way::DirectSevenSteps, Way::DirectAppend, Figure::Shown, Measure::Wall).ratio,
            2.0);
    QVERIFY(!run.ratio(Way::HomeMade, Way::DirectLoad, Figure::Shown, Measure::Wall).isValid());
    // The timed rounds follow the matrix's, in the order the probe ran them.
    QCOMPARE(read.matrix.order.size(), size_t(2));
    // The first timed round ran append first, the reverse of the warm-up. Had the warm-up been
    // counted as a round, the front would start with the load.
    const std::vector<std::pair<QString, Way>> first{
            {QStringLiteral("fltk"), Way::DirectAppend},
            {QStringLiteral("fltk"), Way::DirectSevenSteps},
            {QStringLiteral("fltk"), Way::DirectLoad}};
    QVERIFY(read.matrix.order.front() == first);
    QCOMPARE(read.matrix.probed, QStringList{testProbe.name});
}

// A probe whose widget holds another text than it was given keeps its times, not its ratios.
void tst_Probe::readBackThatDiffers()
{
    const Read read = readLines(wholeRun("{\"read_back_lines\":2}"));
    QVERIFY2(read.merged, qPrintable(read.reason));
    const RunReport &run = read.matrix.widgets.front();
    QCOMPARE(run.textDifference, QStringLiteral("2 lignes relues au lieu de 3, dans la sonde"));
    // The same times give a ratio of 2 in readsTheRefills, so it is the one line missing that
    // empties the list.
    QVERIFY(run.ratios.empty());
    QCOMPARE(resultOf(run, Way::DirectAppend).refills.size(), size_t(2));
}

void tst_Probe::fontHonoured_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("reason"); // empty: merged

    QTest::newRow("drawn as asked") << askedFont << QString();
    // fontconfig gives a family as its font file spells it, whatever the case asked.
    QTest::newRow("drawn, another case")
            << QByteArray("{\"family\":\"Liberation Sans\",\"pixels\":11,"
                          "\"drawn_family\":\"LIBERATION SANS\"}")
            << QString();
    QTest::newRow("toolkit that cannot tell")
            << QByteArray("{\"family\":\"Liberation Sans\",\"pixels\":11}") << QString();
    QTest::newRow("drawn a fallback")
            << QByteArray("{\"family\":\"Liberation Sans\",\"pixels\":11,"
                          "\"drawn_family\":\"DejaVu Sans\"}")
            << QStringLiteral("la sonde dessine « DejaVu Sans » : sa boîte à outils ne trouve "
                              "pas « Liberation Sans »");
    QTest::newRow("another family asked")
            << QByteArray("{\"family\":\"DejaVu Sans\",\"pixels\":11}")
            << QStringLiteral("au lieu de « Liberation Sans » en 11 px");
    QTest::newRow("another size") << QByteArray("{\"family\":\"Liberation Sans\",\"pixels\":13}")
                                  << QStringLiteral("en 13 px au lieu de");
    QTest::newRow("no font said") << QByteArray("null") << QStringLiteral("au lieu de");
}

// Every widget of a matrix draws the family the run's context names, or is left out, not
// compared under a name that is not its own.
void tst_Probe::fontHonoured()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, reason);
    const Read read = readLines(wholeRun("{\"read_back_lines\":3}", font));
    QCOMPARE(read.merged, reason.isEmpty());
    QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));
}

void tst_Probe::slowRefillEndsItsWay()
{
    // Turns the warm-up refill of the seven steps into a slow timed one, then takes out their two
    // later refills, as a probe that gave up on the way would write it.
    QByteArrayList lines = wholeRun();
    lines[3] = refill("direct-sept-etapes", 0, false, 20000).replace("}", ",\"slow\":true}");
    // The higher index goes first, so that 6 still points at the seven steps' refill of round 0.
    lines.removeAt(9);
    lines.removeAt(6);
    const Read read = readLines(lines);
    QVERIFY2(read.merged, qPrintable(read.reason));
    const WayResult &sevenSteps = resultOf(read.matrix.widgets.front(), Way::DirectSevenSteps);
    QVERIFY(sevenSteps.stoppedAsSlow);
    QVERIFY(sevenSteps.warmup.empty());
    QCOMPARE(sevenSteps.refills.size(), size_t(1));
    QVERIFY(!resultOf(read.matrix.widgets.front(), Way::DirectAppend).stoppedAsSlow);
}

void tst_Probe::leavesOut_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QString>("reason");

    const QByteArrayList run = wholeRun();
    QTest::newRow("error line") << QByteArrayList{header(), "{\"error\":\"FLTK : aucun écran X\"}"}
                                << QStringLiteral("FLTK : aucun écran X");
    QTest::newRow("error on two lines")
            << QByteArrayList{header(), "{\"error\":\"FLTK, erreur fatale :\\nX perdu\"}"}
            << QStringLiteral("FLTK, erreur fatale : X perdu");
    QTest::newRow("error before the header")
            << QByteArrayList{"{\"error\":\"--view attend LARGEURxHAUTEUR\"}"}
            << "--view attend LARGEURxHAUTEUR";
    QTest::newRow("error after refills")
            << run.mid(0, 4) + QByteArrayList{"{\"error\":\"panne\"}"} << "panne";
    QTest::newRow("truncated stream") << run.mid(0, 5) << "sortie tronquée après 3 remplissage(s)";
    QTest::newRow("no output") << QByteArrayList{} << "sortie tronquée après 0 remplissage(s)";
    QTest::newRow("another probe's header") << QByteArrayList{header("gtk")} << "« gtk »";
    QTest::newRow("text read otherwise")
            << QByteArrayList{header("fltk", 2)} << "a lu 2 lignes au lieu de 3";
    QTest::newRow("refill before the header")
            << run.mid(2) << "n'a pas commencé par dire qui elle est";
    QTest::newRow("unreadable line") << QByteArrayList{header(), "{\"widget\":"} << "illisible";
    QTest::newRow("way not asked")
            << QByteArrayList{header(), refill("standard", 0, false, 1)} << "pas demandé";
    QTest::newRow("way unknown") << QByteArrayList{header(), refill("direct-rapide", 0, false, 1)}
                                 << "pas demandé";
    QTest::newRow("refill without its laid-out time")
            << QByteArrayList{header(),
                              refill("direct-ajout", 0, false, 1)
                                      .replace("\"laid_out_ms\"", "\"x\"")}
            << "laid_out_ms";
    QTest::newRow("refill without its round")
            << QByteArrayList{header(),
                              refill("direct-ajout", 0, false, 1)
                                      .replace("\"round\":0", "\"round\":\"0\"")}
            << "sans tour";
    QTest::newRow("way without a timed refill")
            << run.mid(0, 6) + QByteArrayList{"{\"done\":true}"}
            << "aucun remplissage chronométré de la voie direct-chargement";
}

// A probe that cannot measure leaves the matrix as it was, and says why.
void tst_Probe::leavesOut()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, reason);
    const Read read = readLines(lines);
    QVERIFY(!read.merged);
    QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));
    // The reason has to stay on one line, even where the probe's message had two.
    QVERIFY(!read.reason.contains(u'\n'));
    QVERIFY(read.matrix.widgets.empty() && read.matrix.order.empty()
            && read.matrix.probed.isEmpty());
}

void tst_Probe::checksFigures_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QString>("reason"); // empty: merged
    QTest::addColumn<QString>("difference"); // of the text read back, once merged

    // The whole run's lines: 0 the header, 1 the lines read back, 2 to 4 the warm-up, 5 to 7 the
    // first timed round (append, seven steps, load), 8 to 10 the second (load, seven steps,
    // append), 11 done. The limit is 10 s, the probe's time 10 min; the text 3 lines, 12 bytes.
    const char *load = "direct-chargement";
    const char *seven = "direct-sept-etapes";
    const char *append = "direct-ajout";
    const QByteArray slow = ",\"slow\":true";
    const auto without = [](QByteArrayList lines, std::initializer_list<qsizetype> indexes) {
        for (auto index = std::rbegin(indexes); index != std::rend(indexes); ++index)
            lines.removeAt(*index);
        return lines;
    };
    const auto inserted = [](qsizetype index, const QByteArray &line) {
        QByteArrayList lines = wholeRun();
        lines.insert(index, line);
        return lines;
    };
    // The seven steps ended by their first timed refill, stopped at that line.
    const auto cutAt = [&](const QByteArray &line, const QByteArray &extra = ",\"slow\":true") {
        return without(replaced(6, refill(seven, 0, false, 20, ",\"cut_at_line\":" + line + extra)),
                       {9});
    };

    // Times: finite, not negative, within the probe's time, laid out no sooner than shown.
    QTest::newRow("shown at once") << replaced(7, refillTimes(load, 0, false, "0", "0", "0", "0"))
                                   << QString() << QString();
    QTest::newRow("shown before it began")
            << replaced(7, refillTimes(load, 0, false, "-0.001", "0", "0", "0"))
            << "« shown_ms » = -0.001 ms, une durée négative" << QString();
    QTest::newRow("all but the whole time the probe had")
            << replaced(8, refillTimes(load, 1, false, "599000", "1", "599000", "1", slow))
            << QString() << QString();
    QTest::newRow("1e300 ms") << replaced(
            8, refillTimes(load, 1, false, "1e300", "1", "1e300", "1", slow))
                              << "« shown_ms » = 1e+300 ms, plus que les 600000 ms" << QString();
    QByteArrayList longer
            = replaced(8, refillTimes(load, 1, false, "400000", "1", "400000", "1", slow));
    longer[9] = refillTimes(seven, 1, false, "400000", "1", "400000", "1", slow);
    QTest::newRow("just past the time the probe had")
            << replaced(8, refillTimes(load, 1, false, "600001", "1", "600001", "1", slow))
            << "« shown_ms » = 600001 ms, plus que les 600000 ms" << QString();
    QTest::newRow("longer in all than the probe had")
            << longer << "ms de remplissages en tout, plus que les 600000 ms" << QString();
    QTest::newRow("laid out before shown")
            << replaced(7, refillTimes(load, 0, false, "5", "1", "4", "1"))
            << "« shown_ms » = 5 dépasse « laid_out_ms » = 4" << QString();
    QTest::newRow("laid out as shown")
            << replaced(7, refillTimes(load, 0, false, "5", "1", "5", "1")) << QString()
            << QString();
    QTest::newRow("laid out before shown, on the CPU")
            << replaced(7, refillTimes(load, 0, false, "5", "3", "6", "2"))
            << "« shown_cpu_ms » = 3 dépasse « laid_out_cpu_ms » = 2" << QString();
    QTest::newRow("a time as text")
            << replaced(7, refillTimes(load, 0, false, "5", "1", "\"6\"", "1"))
            << "« laid_out_ms » manquant" << QString();

    // The refills asked, each in its round, and the slow limit.
    QTest::newRow("a timed refill more than asked")
            << inserted(11, refill(append, 2, false, 10))
            << "un remplissage de plus que les 2 demandés" << QString();
    QTest::newRow("fewer timed refills than asked")
            << without(wholeRun(), {10})
            << "1 remplissage(s) chronométré(s) de la voie direct-ajout au lieu de 2" << QString();
    QTest::newRow("a warm-up more than asked")
            << inserted(3, refill(load, 1, true, 1)) << "un tour de chauffe de plus que les 1"
            << QString();
    QTest::newRow("timed before its warm-up")
            << without(wholeRun(), {4}) << "avant la fin de la chauffe" << QString();
    QTest::newRow("a round told twice")
            << replaced(10, refill(append, 0, false, 11))
            << "le tour 0 où la voie direct-ajout en était au tour 1" << QString();
    QTest::newRow("round 2^40") << replaced(
            10, refill(append, 1, false, 11).replace("\"round\":1", "\"round\":1099511627776"))
                                << "« round » = 1099511627776, hors de 0 à 2" << QString();
    QTest::newRow("slow ends its way")
            << without(replaced(6, refill(seven, 0, false, 20000, slow)), {9}) << QString()
            << QString();
    QTest::newRow("a refill after its way's last")
            << replaced(6, refill(seven, 0, false, 20000, slow))
            << "un remplissage de la voie direct-sept-etapes après celui qui l'a finie"
            << QString();
    QTest::newRow("slow within the limit")
            << without(replaced(6, refill(seven, 0, false, 20, slow)), {9})
            << "la sonde dit trop long un remplissage de 20 ms, la limite étant de 10000 ms"
            << QString();
    QTest::newRow("past the limit, not slow")
            << replaced(6, refill(seven, 0, false, 10000.5))
            << "la sonde ne dit pas trop long un remplissage de 10000.5 ms" << QString();
    QTest::newRow("at the limit, not slow")
            << replaced(6, refill(seven, 0, false, 10000)) << QString() << QString();
    QTest::newRow("slow in the warm-up, its way's one timed refill")
            << without(replaced(3, refill(seven, 0, false, 20000, slow)), {6, 9}) << QString()
            << QString();
    QTest::newRow("slow said of a warm-up")
            << without(replaced(3, refill(seven, 0, true, 20000, slow)), {6, 9})
            << "un remplissage de chauffe dit trop long" << QString();

    // Where the limit stopped a refill: a line of the text, on a way by lines, told as slow.
    QTest::newRow("stopped at the first line") << cutAt("0") << QString() << QString();
    QTest::newRow("stopped at the last line") << cutAt("2") << QString() << QString();
    QTest::newRow("stopped past the last line")
            << cutAt("3") << "« cut_at_line » = 3, hors de 0 à 2" << QString();
    QTest::newRow("stopped before the first line")
            << cutAt("-1") << "« cut_at_line » = -1, hors de 0 à 2" << QString();
    QTest::newRow("stopped within a line")
            << cutAt("1.5") << "« cut_at_line » = 1.5, qui n'est pas un nombre entier" << QString();
    QTest::newRow("stopped at a line as text")
            << cutAt("\"2\"") << "« cut_at_line » manquant" << QString();
    QTest::newRow("stopped, not slow")
            << cutAt("1", QByteArray()) << "arrêté en cours sans être dit trop long" << QString();
    QTest::newRow("a load stopped")
            << replaced(8, refill(load, 1, false, 1, ",\"cut_at_line\":1,\"slow\":true"))
            << "un chargement d'un appel arrêté en cours" << QString();

    // The text read and read back.
    QTest::newRow("read back, another count")
            << replaced(1, "{\"read_back_lines\":13}") << QString()
            << "13 lignes relues au lieu de 3, dans la sonde";
    QTest::newRow("read back, a line per byte and more")
            << replaced(1, "{\"read_back_lines\":14}") << "« read_back_lines » = 14, hors de 0 à 13"
            << QString();
    QTest::newRow("read back 2^40 lines")
            << replaced(1, "{\"read_back_lines\":1099511627776}")
            << "« read_back_lines » = 1099511627776, hors de 0 à 13" << QString();
    QTest::newRow("read back -1 lines")
            << replaced(1, "{\"read_back_lines\":-1}") << "« read_back_lines » = -1" << QString();
    QTest::newRow("read back twice")
            << inserted(2, "{\"read_back_lines\":3}") << "relit deux fois" << QString();
    QTest::newRow("another size of text") << replaced(0, header("fltk", 3, askedFont, 13))
                                          << "a lu 13 octets au lieu de 12" << QString();
    QTest::newRow("2^40 lines read") << replaced(0, header("fltk", 1099511627776))
                                     << "« lines » = 1099511627776, hors de" << QString();
    QTest::newRow("the header twice")
            << inserted(1, header()) << "deux fois qui elle est" << QString();
}

// Each figure a probe tells is believed only where it could be true of what it was asked: a rule
// made looser or stricter than the protocol fails a row on one side of it.
void tst_Probe::checksFigures()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, reason);
    QFETCH(QString, difference);
    const Read read = readLines(lines);
    QVERIFY2(read.merged == reason.isEmpty(), qPrintable(read.reason));
    QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));
    if (read.merged)
        QCOMPARE(read.matrix.widgets.front().textDifference, difference);
}

// The lines the probes' core writes are those this reader reads, field for field.
void tst_Probe::readsWhatTheCoreWrites()
{
    std::FILE *file = std::tmpfile();
    QVERIFY(file);
    JsonLines out(file);
    out.header("fltk", "Fl_Text_Display (FLTK 1.3)", "1.3.8", "un « ajout »\tpar ligne",
               {"Liberation Sans", 11, "Liberation Sans"}, 3, 12);
    out.readBack(3);
    // The seven steps stopped at their first refill, after 2 lines, and so ended.
    for (int round = 0; round < 2; ++round)
        for (const char *way : {"direct-chargement", "direct-sept-etapes", "direct-ajout"}) {
            const bool stopped = way == std::string("direct-sept-etapes");
            if (!stopped || round == 0)
                out.refill("fltk", way, round, false, {1.25 + round, 0.5}, {3.125, 0.75}, stopped,
                           stopped ? 2 : -1);
        }
    out.done();
    std::rewind(file);
    QFile written;
    QVERIFY(written.open(file, QIODevice::ReadOnly));
    ProbeRequest request = testRequest();
    request.settings.warmup = 0;
    request.settings.repeats = 2;
    ProbeReader reader(testProbe, request);
    while (!written.atEnd())
        QVERIFY(reader.readLine(written.readLine()));
    written.close();
    std::fclose(file);
    QVERIFY(reader.isDone());
    MatrixReport matrix;
    QString reason;
    QVERIFY2(reader.addTo(&matrix, &reason), qPrintable(reason));
    const RunReport &run = matrix.widgets.front();
    QCOMPARE(run.appendName, QStringLiteral("un « ajout »\tpar ligne"));
    const RoundTime &refill = resultOf(run, Way::DirectAppend).refills.at(1);
    QCOMPARE(refill.round, 1);
    QCOMPARE(refill.time.shown.wallMs, 2.25);
    QCOMPARE(refill.time.shown.cpuMs, 0.5);
    QCOMPARE(refill.time.laidOut.wallMs, 3.125);
    QCOMPARE(refill.time.laidOut.cpuMs, 0.75);
    QVERIFY(!refill.time.stopped());
    const WayResult &stopped = resultOf(run, Way::DirectSevenSteps);
    QVERIFY(stopped.stoppedAsSlow);
    QCOMPARE(stopped.stoppedAtLine(), qsizetype(2));
}

// A stand-in probe, started as the real one is: what it is asked, and what comes back.
void tst_Probe::runsTheProbe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProbeRequest request = testRequest();
    request.settings.repeats = 9;
    request.settings.bulkRepeats = 2;
    QByteArray body = "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n";
    for (const QByteArray &line : runOf(request))
        body += "echo '" + line + "'\n";
    const QString probe = writeProbe(dir, body);
    QVERIFY(!probe.isEmpty());
    Progress progress(true);
    MatrixReport matrix;
    QString reason;
    QVERIFY2(runProbe(testProbe, probe, request, progress, &matrix, &reason), qPrintable(reason));
    QCOMPARE(matrix.widgets.size(), size_t(1));

    QFile file(dir.filePath(QStringLiteral("arguments")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString arguments = QString::fromUtf8(file.readAll()).replace(u'\n', u' ');
    // Each direct way as often as in the matrix; the line-by-line ones fewer times.
    for (const QString &expected :
         {QStringLiteral("--text /tmp/texte.txt "), QStringLiteral("--view 536x474 "),
          QStringLiteral("--font-family Liberation Sans --font-pixels 11 "),
          QStringLiteral("--warmup 1 "), QStringLiteral("--way direct-chargement=2 "),
          QStringLiteral("--way direct-sept-etapes=%1 ")
                  .arg(matrixRepeats(Way::DirectSevenSteps, request.settings)),
          QStringLiteral("--way direct-ajout=%1 ")
                  .arg(matrixRepeats(Way::DirectAppend, request.settings))})
        QVERIFY2(arguments.contains(expected), qPrintable(arguments));
    QVERIFY2(!arguments.contains(QStringLiteral("maison")), qPrintable(arguments));
}

void tst_Probe::probeThatFails_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: no probe at all
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QStringList>("reasons");

    const QByteArray start
            = "echo '" + header() + "'\necho '" + refill("direct-ajout", 0, true, 1) + "'\n";
    // 200,000 characters, which a report's line must not hold.
    const QByteArray huge = "\"$(head -c 200000 /dev/zero | tr '\\0' x)\"";
    QTest::newRow("missing probe")
            << QByteArray() << true << probeTimeoutMs << QStringList{"sonde introuvable"};
    QTest::newRow("killed probe")
            << start + "kill -9 $$\n"
            << true << probeTimeoutMs
            << QStringList{"arrêtée sur un signal : sortie tronquée après 1 remplissage(s)"};
    QTest::newRow("probe out of time")
            << start + "exec sleep 30\n"
            << true << 300
            << QStringList{"n'a pas fini en 0,3 s et a été arrêtée : sortie tronquée"};
    QTest::newRow("probe that fails, saying why on stderr")
            << start + "echo 'segment introuvable' >&2\nexit 3\n"
            << true << probeTimeoutMs
            << QStringList{"statut 3", "tronquée", "(segment introuvable)"};
    QTest::newRow("line cut short") << start + "printf '{\"done\":tr'\n"
                                    << true << probeTimeoutMs << QStringList{"tronquée"};
    QTest::newRow("not executable") << QByteArray("exit 0\n") << false << probeTimeoutMs
                                    << QStringList{"la sonde ne démarre pas : «",
                                                   "lenteur-probe-test » n'est pas exécutable"};
    QTest::newRow("interpreter missing")
            << QByteArray("#!/nulle/part/sh -e\nexit 0\n") << true << probeTimeoutMs
            << QStringList{"ne démarre pas : l'interpréteur « /nulle/part/sh » que nomme sa ligne "
                           "#! est introuvable"};
    // Each stopped at once, not when its time runs out.
    QTest::newRow("a line that never ends")
            << start + "head -c 20000000 /dev/zero\nexec sleep 30\n"
            << true << probeTimeoutMs
            << QStringList{
                       "la sonde a été arrêtée : une ligne de sa sortie passe 16 Mo sans finir"};
    QTest::newRow("output that never ends")
            << start + "exec yes ''\n"
            << true << probeTimeoutMs
            << QStringList{"la sonde a été arrêtée : sa sortie passe 64 Mo"};
    QTest::newRow("errors that never end")
            << start + "exec yes erreur >&2\n" << true << probeTimeoutMs
            << QStringList{"la sonde a été arrêtée : ses erreurs passent 64 Mo"};
    QTest::newRow("a wrong line, then silence")
            << start + "echo '{\"widget\":'\nexec sleep 30\n"
            << true << probeTimeoutMs << QStringList{"ligne illisible de la sonde"};
    QTest::newRow("an error of 200,000 characters")
            << "printf '{\"error\":\"%s\"}\\n' " + huge + "\nexit 1\n"
            << true << probeTimeoutMs << QStringList{"xxxxxxxxxx…"};
    QTest::newRow("stderr of 200,000 characters")
            << start + "printf '%s' " + huge + " >&2\nexit 3\n"
            << true << probeTimeoutMs << QStringList{"statut 3", "xxxxxxxxxx…)"};
}

void tst_Probe::probeThatFails()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, executable);
    QFETCH(int, timeoutMs);
    QFETCH(QStringList, reasons);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString probe = body.isEmpty() ? dir.filePath(QStringLiteral("absente"))
                                         : writeProbe(dir, body, executable);
    ProbeRequest request = testRequest();
    request.timeoutMs = timeoutMs;
    Progress progress(true);
    MatrixReport matrix;
    QString reason;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!runProbe(testProbe, probe, request, progress, &matrix, &reason));
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    for (const QString &expected : reasons)
        QVERIFY2(reason.contains(expected), qPrintable(reason));
    QVERIFY(!reason.contains(u'\n'));
    QVERIFY2(reason.size() < 2 * shortMessageLength, qPrintable(reason));
    QVERIFY(matrix.widgets.empty());
}

void tst_Probe::readsLinesWithinBounds_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("failure"); // empty: read to the end

    // Lines of at most 8 bytes, 20 bytes in all.
    QTest::newRow("blank lines skipped")
            << "printf 'a\\n\\n  \\nb\\n'" << QByteArrayList{"a", "b"} << QByteArray() << QString();
    QTest::newRow("a last line cut short")
            << "printf 'a\\nb'" << QByteArrayList{"a"} << QByteArray("b") << QString();
    QTest::newRow("a line at its bound")
            << "printf '12345678\\n'" << QByteArrayList{"12345678"} << QByteArray() << QString();
    QTest::newRow("a line past its bound")
            << "printf '123456789\\n'" << QByteArrayList{} << QByteArray()
            << "une ligne de sa sortie passe 8 octets sans finir";
    QTest::newRow("a line past its bound, never ended")
            << "printf '123456789'; exec sleep 30" << QByteArrayList{} << QByteArray()
            << "une ligne de sa sortie passe 8 octets sans finir";
    QTest::newRow("output at its bound")
            << "printf '1234\\n5678\\n12345678\\n\\n'" << QByteArrayList{"1234", "5678", "12345678"}
            << QByteArray() << QString();
    QTest::newRow("output past its bound")
            << "printf '1234\\n5678\\n12345678\\n\\n'; sleep 0.1; printf 'x'; exec sleep 30"
            << QByteArrayList{"1234", "5678", "12345678"} << QByteArray()
            << "sa sortie passe 20 octets";
}

// The one reader of a process's lines: each line and the whole output within their bounds, and
// past one the process stopped at once.
void tst_Probe::readsLinesWithinBounds()
{
    QFETCH(QString, script);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, rest);
    QFETCH(QString, failure);
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    QVERIFY(process.waitForStarted());
    ProbeLineLimits limits;
    limits.lineBytes = 8;
    limits.outputBytes = 20;
    ProbeLines output(&process, limits);
    QElapsedTimer clock;
    clock.start();
    QByteArrayList read;
    QByteArray line;
    while (output.waitForLine(&line, 10000))
        read.append(line);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(output.hasFailed(), !failure.isEmpty());
    QVERIFY2(output.failure().contains(failure), qPrintable(output.failure()));
    QCOMPARE(process.state(), QProcess::NotRunning);
    if (failure.isEmpty()) {
        QCOMPARE(read, lines);
        QCOMPARE(output.rest(), rest);
    } else {
        // What came before the bound was passed, if it came on its own.
        QVERIFY2(lines.mid(0, read.size()) == read, read.join('|').constData());
    }
}

// Runs the tests without an application object. The class is declared in a source file, so the
// code moc makes for it is included after it.
QTEST_APPLESS_MAIN(tst_Probe)
#include "tst_probe.moc"
