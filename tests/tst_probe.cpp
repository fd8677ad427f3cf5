#include "jsonlines.h"
#include "matrix.h"
#include "probe.h"
#include "progress.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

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

QByteArray header(const char *probe = "fltk", int lines = 3, const QByteArray &font = askedFont)
{
    return QByteArrayLiteral("{\"probe\":\"") + probe
            + "\",\"name\":\"Fl_Text_Display (FLTK 1.3)\",\"toolkit_version\":\"1.3.8\","
              "\"append\":\"Fl_Text_Buffer::append\",\"font\":"
            + font + ",\"lines\":" + QByteArray::number(lines) + ",\"bytes\":12}";
}

QByteArray refill(const char *way, int round, bool warmup, double shownMs)
{
    return QByteArrayLiteral("{\"widget\":\"fltk\",\"way\":\"") + way + "\",\"round\":"
            + QByteArray::number(round) + ",\"warmup\":" + (warmup ? "true" : "false")
            + ",\"shown_ms\":" + QByteArray::number(shownMs)
            + ",\"shown_cpu_ms\":" + QByteArray::number(shownMs - 1)
            + ",\"laid_out_ms\":" + QByteArray::number(shownMs + 2)
            + ",\"laid_out_cpu_ms\":" + QByteArray::number(shownMs + 1) + "}";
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

struct Read
{
    bool merged = false;
    QString reason;
    MatrixReport matrix;
};

Read readLines(const QByteArrayList &lines, const ProbeRequest &request = testRequest())
{
    Read read;
    ProbeReader reader(testProbe, request);
    for (const QByteArray &line : lines)
        reader.readLine(line + '\n');
    read.merged = reader.addTo(&read.matrix, &read.reason);
    return read;
}

const WayResult &resultOf(const RunReport &run, Way way)
{
    static const WayResult none;
    const WayResult *result = run.resultOf(way);
    return result ? *result : none;
}

// A stand-in for a probe: a shell script with that body, made executable.
QString writeProbe(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath(QStringLiteral("lenteur-probe-test"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
        return QString();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    void readsWhatTheCoreWrites();
    void runsTheProbe();
    void probeThatFails_data();
    void probeThatFails();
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
    QByteArrayList lines = wholeRun();
    lines[3] = refill("direct-sept-etapes", 0, false, 20000).replace("}", ",\"slow\":true}");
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
    for (const char *line : {"4", "-1", "1.5", "\"2\""})
        QTest::addRow("refill stopped at line %s", line)
                << QByteArrayList{header(),
                                  refill("direct-ajout", 0, false, 1)
                                          .replace("}", QByteArray(",\"cut_at_line\":") + line
                                                           + ",\"slow\":true}")}
                << "arrêté à une ligne qui n'est pas du texte";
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
    QVERIFY(!read.reason.contains(u'\n'));
    QVERIFY(read.matrix.widgets.empty() && read.matrix.order.empty()
            && read.matrix.probed.isEmpty());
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
                out.refill("fltk", way, round, false, {1.25 + round, 0.5}, {2.125, 0.75}, stopped,
                           stopped ? 2 : -1);
        }
    out.done();
    std::rewind(file);
    QFile written;
    QVERIFY(written.open(file, QIODevice::ReadOnly));
    const ProbeRequest request = testRequest();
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
    QCOMPARE(refill.time.laidOut.wallMs, 2.125);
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
    QByteArray body = "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n";
    for (const QByteArray &line : wholeRun())
        body += "echo '" + line + "'\n";
    const QString probe = writeProbe(dir, body);
    QVERIFY(!probe.isEmpty());
    ProbeRequest request = testRequest();
    request.settings.repeats = 9;
    request.settings.bulkRepeats = 2;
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
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QStringList>("reasons");

    const QByteArray start
            = "echo '" + header() + "'\necho '" + refill("direct-ajout", 0, true, 1) + "'\n";
    QTest::newRow("missing probe")
            << QByteArray() << probeTimeoutMs << QStringList{"sonde introuvable"};
    QTest::newRow("killed probe")
            << start + "kill -9 $$\n"
            << probeTimeoutMs
            << QStringList{"arrêtée sur un signal : sortie tronquée après 1 remplissage(s)"};
    QTest::newRow("probe out of time")
            << start + "exec sleep 30\n"
            << 300 << QStringList{"n'a pas fini en 0,3 s et a été arrêtée : sortie tronquée"};
    QTest::newRow("probe that fails, saying why on stderr")
            << start + "echo 'segment introuvable' >&2\nexit 3\n"
            << probeTimeoutMs << QStringList{"statut 3", "tronquée", "(segment introuvable)"};
    QTest::newRow("line cut short") << start + "printf '{\"done\":tr'\n"
                                    << probeTimeoutMs << QStringList{"tronquée"};
}

void tst_Probe::probeThatFails()
{
    QFETCH(QByteArray, body);
    QFETCH(int, timeoutMs);
    QFETCH(QStringList, reasons);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString probe
            = body.isEmpty() ? dir.filePath(QStringLiteral("absente")) : writeProbe(dir, body);
    ProbeRequest request = testRequest();
    request.timeoutMs = timeoutMs;
    Progress progress(true);
    MatrixReport matrix;
    QString reason;
    QVERIFY(!runProbe(testProbe, probe, request, progress, &matrix, &reason));
    for (const QString &expected : reasons)
        QVERIFY2(reason.contains(expected), qPrintable(reason));
    QVERIFY(!reason.contains(u'\n'));
    QVERIFY(matrix.widgets.empty());
}

QTEST_APPLESS_MAIN(tst_Probe)
#include "tst_probe.moc"
