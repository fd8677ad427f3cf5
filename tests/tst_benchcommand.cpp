#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#if __has_include(<Qsci/qsciglobal.h>)
#include <Qsci/qsciglobal.h> // only its version, which says how it reads a NUL byte
#endif

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The result of one run. The status stays at -1 unless the program ended by itself, a value that
// fails every comparison with an expected exit status.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

Outcome runBench(const QStringList &arguments,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                 const QString &workingDirectory = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.setProgram(QStringLiteral(LENTEUR_BENCH));
    process.setArguments(arguments);
    process.start();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Hours, minutes and seconds may each be absent, and none may be zero; the milliseconds are always
// there. "1m 5s 20 ms" and "0 ms" match, "0s 20 ms" does not.
const QString duration
        = QStringLiteral("([1-9][0-9]*h )?([1-9][0-9]?m )?([1-9][0-9]?s )?[0-9]{1,3} ms");
// With the multiline option ^ and $ match at the ends of every line, so the pattern finds the
// result line inside a whole report and also matches the line on its own.
const QRegularExpression standardLine(QStringLiteral("^RichEdit1\\.Assign Standard : mis ")
                                              + duration + u'$',
                                      QRegularExpression::MultilineOption);
const QRegularExpression homeMadeLine(QStringLiteral("^AssignMaison\\(SLSource,RichEdit1\\) : mis ")
                                              + duration + u'$',
                                      QRegularExpression::MultilineOption);

// A small text keeps the line-by-line way quick.
const QStringList small{QStringLiteral("--size"), QStringLiteral("20000"),
                        QStringLiteral("--repeat"), QStringLiteral("3")};

// True only when every byte was accepted. An existing file is emptied first, and the file is
// closed on return, so a child started next can read it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, just as an empty file does: the callers find
// out from the content they expected.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A run refused with that status, in one French line that says it, and no report.
void checkRefused(const QStringList &arguments, int status, const QString &said)
{
    const Outcome outcome = runBench(arguments);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err.count(u'\n'), 1);
    // French groups a number's digits with a narrow space.
    QVERIFY2(QString(outcome.err).replace(QChar(0x202F), u' ').contains(said),
             qPrintable(outcome.err));
}

} // namespace

class tst_BenchCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void badArguments_data();
    void badArguments();
    void missingFile();
    void resultFileTooLarge();
    void reportThatCannotBeWritten_data();
    void reportThatCannotBeWritten();
    void resultFileInTheWay_data();
    void resultFileInTheWay();
    void writesNoFileUnasked_data();
    void writesNoFileUnasked();
    void namesAreBytes();
    void fileThatReportsNoSize();
    void outOfMemory_data();
    void outOfMemory();
    void widgetThatCannotHoldTheText();
    void scenarioStream();
    void scenarioRefused_data();
    void scenarioRefused();
    void scenarioOpen();
    void text();
    void csv();
    void json();
    void seedReproducesTheOrder();
    void check();
    void compare();
    void compareAnotherContext();
    void compareMissingWay();
    void counts();
    void sweep();
    void matrix();
    void widgetOnOwnDisplay();
    void widgetWithoutDisplay();
    void namedProbeThatCannotRun_data();
    void namedProbeThatCannotRun();
};

void tst_BenchCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
    QTest::newRow("no repeats") << QStringList{"--repeat", "0"} << "--repeat";
    QTest::newRow("repeat not a number") << QStringList{"--repeat", "dix"} << "dix";
    QTest::newRow("repeat without value") << QStringList{"--repeat"} << "--repeat";
    QTest::newRow("negative size") << QStringList{"--size", "-1"} << "--size";
    QTest::newRow("size and file") << QStringList{"--size", "10", "texte.txt"} << "--size";
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << "xml";
    QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << "b.txt";
    QTest::newRow("empty file name") << QStringList{""} << "vide";
    QTest::newRow("empty file to compare") << QStringList{"--compare", "a.json", ""} << "vide";
    QTest::newRow("unknown way") << QStringList{"--ways", "maison,rapide"} << "rapide";
    QTest::newRow("negative warm-up") << QStringList{"--warmup", "-1"} << "--warmup";
    QTest::newRow("seed not a number") << QStringList{"--seed", "graine"} << "graine";
    QTest::newRow("compare one file") << QStringList{"--compare", "a.json"} << "--compare";
    QTest::newRow("unknown widget") << QStringList{"--widgets", "qtextedit,gtk9"} << "gtk9";
    QTest::newRow("sweep backwards")
            << QStringList{"--sweep", "--sweep-from", "8192", "--sweep-to", "4096"}
            << "--sweep-from";
    QTest::newRow("unknown scenario") << QStringList{"--scenario", "defilement"} << "defilement";
    QTest::newRow("stream option without a scenario") << QStringList{"--rate", "100"} << "--rate";
    QTest::newRow("counts in a scenario")
            << QStringList{"--scenario", "stream", "--counts"} << "--counts";
    QTest::newRow("option given twice") << QStringList{"--size", "10", "--size", "20"} << "--size";
    QTest::newRow("rate of nothing")
            << QStringList{"--scenario", "stream", "--rate", "0"} << "--rate";
    QTest::newRow("unknown producer")
            << QStringList{"--scenario", "stream", "--producer", "process"} << "process";
    QTest::newRow("unknown stream way")
            << QStringList{"--scenario", "stream", "--stream-ways", "ajout-lot,vite"} << "vite";
    QTest::newRow("parameter without values")
            << QStringList{"--scenario", "open", "--param", "wrap"} << "NOM=V1";
    QTest::newRow("unknown parameter")
            << QStringList{"--scenario", "open", "--param", "colour=red"} << "colour";
    QTest::newRow("bad parameter value")
            << QStringList{"--scenario", "open", "--param", "wrap=on,yes"} << "yes";
    // A person's parameter that means nothing for the scenario.
    QTest::newRow("a burst scrolled")
            << QStringList{"--scenario", "scroll", "--param", "burst=4"} << "burst";
}

void tst_BenchCommand::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    checkRefused(arguments, 2, named);
}

void tst_BenchCommand::reportThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments");

    // /dev/full takes no byte: the help fails at the last flush, a large report at its write.
    QTest::newRow("help") << QStringList{"--help"};
    // --quiet keeps other messages off standard error, so the one line counted below can only be
    // the failure.
    QTest::newRow("report") << (small + QStringList{"--format", "json", "--quiet"});
}

// A report lost on a full disk is a failed run, said in one line.
void tst_BenchCommand::reportThatCannotBeWritten()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.setProgram(QStringLiteral(LENTEUR_BENCH));
    process.setArguments(arguments);
    // runBench captures standard output through a pipe, which would take the report; here it has
    // to go straight to the device.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start();
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.contains(QStringLiteral("impossible d'écrire le rapport sur la sortie standard")),
             qPrintable(err));
}

void tst_BenchCommand::resultFileInTheWay_data()
{
    // link chooses what occupies the chart's name, and reported says whether the JSON must already
    // be on standard output when the run fails.
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("reported");

    // A link is refused before the first refill; a folder in the way is found when the file is
    // written, after the report.
    QTest::newRow("symbolic link") << true << false;
    QTest::newRow("folder") << false << true;
}

void tst_BenchCommand::resultFileInTheWay()
{
    QFETCH(bool, link);
    QFETCH(bool, reported);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chart = dir.filePath(QStringLiteral("lenteur-matrice.png"));
    const QString target = dir.filePath(QStringLiteral("autre.txt"));
    // The link points at a file with known content, so the comparison at the end shows whether
    // anything was written through it.
    QVERIFY(writeFile(target, "à garder"));
    QVERIFY(link ? QFile::link(target, chart)
                 : QDir(dir.path()).mkdir(QStringLiteral("lenteur-matrice.png")));
    const Outcome outcome
            = runBench({"--size", "2000", "--repeat", "1", "--widgets", "qtextedit", "--ways",
                        "maison", "--format", "json", "--quiet", "--output-dir", dir.path()});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.err.count(u'\n'), 1);
    QVERIFY2(outcome.err.contains(chart), qPrintable(outcome.err));
    // Empty output parses to a null document, for which isObject() is false, so the same check
    // covers a report that must be there and one that must not.
    QCOMPARE(QJsonDocument::fromJson(outcome.out.toUtf8()).isObject(), reported);
    QCOMPARE(readFile(target), QByteArray("à garder"));
}

// A chart the file-size limit cuts short (ulimit -f) ends the run with the system's cause, not
// SIGXFSZ's death nor "Unknown error", after the report, and leaves the file in its place whole.
void tst_BenchCommand::resultFileTooLarge()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chart = dir.filePath(QStringLiteral("lenteur-matrice.png"));
    QVERIFY(writeFile(chart, "l'ancien graphique"));
    QProcess process;
    process.setProgram(QStringLiteral(LENTEUR_BENCH));
    process.setArguments({"--size", "2000", "--repeat", "1", "--widgets", "qtextedit", "--ways",
                          "maison", "--format", "json", "--quiet", "--output-dir", dir.path()});
    process.setChildProcessModifier([] {
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start();
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(err, QStringLiteral("lenteur-bench : Impossible d'écrire \"%1\" : Fichier trop grand : "
                                 "la limite de taille des fichiers (ulimit -f) est atteinte\n")
                          .arg(chart));
    QVERIFY(QJsonDocument::fromJson(process.readAllStandardOutput()).isObject());
    QCOMPARE(readFile(chart), QByteArray("l'ancien graphique"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_BenchCommand::missingFile()
{
    const Outcome outcome = runBench({QStringLiteral("/nulle/part/Yarto1Mo.txt")});
    // The argument is well formed and only the file is absent, hence 1 and not the 2 of
    // badArguments().
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains(
                     QStringLiteral("Impossible d'ouvrir le fichier \"/nulle/part/Yarto1Mo.txt\"")),
             qPrintable(outcome.err));
}

// A folder and a file whose names are Latin-1, not UTF-8: the program finds its own test text
// in its own folder, not in the current one, and opens the file it is given.
void tst_BenchCommand::namesAreBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // $1 is the temporary folder and $2 the program. printf writes the octal byte 351, é in
    // Latin-1, which is not valid UTF-8 in these names; making them in the shell keeps Qt's own
    // encoding of arguments out of it. The Yarto1Mo.txt of the current folder is a decoy of 5
    // bytes. set -e turns any failed step into a failed script, and the trap removes the odd names
    // so that QTemporaryDir has none of them to delete.
    const QString script = QStringLiteral(
            "set -e; cd \"$1\"; latin=$(printf 'r\\351p'); cafe=$(printf 'caf\\351.txt'); "
            "trap 'rm -rf \"$latin\" \"$cafe\"' EXIT; mkdir \"$latin\"; "
            "cp \"$2\" \"$latin/\"; head -c 3000 \"$(dirname \"$2\")/Yarto1Mo.txt\" > "
            "\"$latin/Yarto1Mo.txt\"; "
            "printf 'ici\\r\\n' > Yarto1Mo.txt; printf 'un\\r\\ndeux\\r\\n' > \"$cafe\"; "
            "\"$latin/lenteur-bench\" --repeat 1 --quiet; "
            "\"$latin/lenteur-bench\" --repeat 1 --quiet \"$cafe\"");
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), script, QStringLiteral("sh"), dir.path(),
                   QStringLiteral(LENTEUR_BENCH)});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(process.exitCode(), 0);
    // 3000 octets is the copy cut by head; the decoy would have shown 5.
    QVERIFY2(out.contains(QStringLiteral("/rép/Yarto1Mo.txt (3000 octets")), qPrintable(out));
    // "un" and "deux" with their line endings are 4 + 6 = 10 bytes.
    QVERIFY2(out.contains(QStringLiteral("café.txt (10 octets, 2 lignes)")), qPrintable(out));
}

void tst_BenchCommand::fileThatReportsNoSize()
{
    // The proc file system reports a size of 0 for files that have content.
    const Outcome outcome = runBench({"--repeat", "1", "--quiet", "/proc/self/status"});
    QCOMPARE(outcome.status, 0);
    // The size printed is the one the file system reports, while the number of lines can only come
    // from reading the file; hence 0 octets beside a count that is not zero.
    const QRegularExpression line(
            QStringLiteral("^Texte : /proc/self/status \\(0 octets, ([0-9]+) lignes\\)$"),
            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(outcome.out);
    QVERIFY2(match.hasMatch(), qPrintable(outcome.out));
    // /proc/self is the child that reads it, so the exact number of lines is not fixed; more than
    // ten is enough to show that the content was read.
    QVERIFY(match.captured(1).toInt() > 10);
}

void tst_BenchCommand::outOfMemory_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("refusal"); // the line's words after « Mémoire insuffisante : »

    QTest::newRow("refill") << "--ways maison --repeat 1 --warmup 0"
                            << "charger ce texte de 191 Mo dans la vue demanderait environ ";
    QTest::newRow("open scenario")
            << "--scenario open --rounds 1"
            << "ouvrir ce texte de 191 Mo dans une vue neuve demanderait environ ";
}

// With the address space capped, a text too large to hold ends in one French line and status 1,
// not in a crash.
void tst_BenchCommand::outOfMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than the cap leaves");
#endif
    QFETCH(QString, arguments);
    QFETCH(QString, refusal);
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("ulimit -v 1500000 && exec \"$0\" --size 200000000 %1 --quiet")
                           .arg(arguments),
                   QStringLiteral(LENTEUR_BENCH)});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    // Refused before the view is given the text, with the sizes.
    QVERIFY2(err.startsWith(QStringLiteral("lenteur-bench : Mémoire insuffisante : ") + refusal),
             qPrintable(err));
    QCOMPARE(err.count(u'\n'), 1);
}

// QScintilla up to 2.13 (Debian 12's) stops reading a line at a NUL byte: it measures another text
// than the one loaded, and must be named, its ratios left out, while QTextEdit, which holds the
// text, keeps its own. QScintilla 2.14 (Debian 13's) holds the NUL as any other character: then
// both widgets keep their ratios and neither is named, which a false mismatch would break.
void tst_BenchCommand::widgetThatCannotHoldTheText()
{
#if QSCINTILLA_VERSION >= 0x020e00
    const bool qscintillaHolds = true;
#else
    const bool qscintillaHolds = false;
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("nul.txt"));
    QVERIFY(writeFile(path, QByteArray("abc\0def\r\ndeux\r\ntrois\r\n", 21)));
    const QStringList options{path, "--widgets", "qtextedit,qscintilla", "--ways",
                              "maison,direct-chargement", "--repeat", "1", "--bulk-repeat", "3",
                              "--output-dir", dir.path(), "--quiet"};
    for (const bool keep : {false, true}) {
        const Outcome outcome = runBench(options
                                         + (keep ? QStringList{"--keep-mismatched"}
                                                 : QStringList{"--format", "json"}));
        if (outcome.err.contains(QStringLiteral("qscintilla")))
            QSKIP("this build has no QScintilla");
        QCOMPARE(outcome.status, 0);
        if (keep && qscintillaHolds) {
            QVERIFY2(!outcome.out.contains(QStringLiteral("n'a pas relu")), qPrintable(outcome.out));
            continue;
        }
        if (keep) {
            QVERIFY2(outcome.out.contains(QStringLiteral("Attention : QScintilla n'a pas relu le "
                                                         "texte chargé (1 lignes au lieu de 3, "
                                                         "ligne 1 : « abc » au lieu de "
                                                         "« abc\\x00def ») ; ses rapports, gardés "
                                                         "par --keep-mismatched")),
                     qPrintable(outcome.out));
            QVERIFY(!outcome.out.contains(QStringLiteral("QTextEdit n'a pas relu")));
            continue;
        }
        const QJsonArray widgets = QJsonDocument::fromJson(outcome.out.toUtf8())
                                           .object()
                                           .value(QStringLiteral("widgets"))
                                           .toArray();
        QCOMPARE(widgets.size(), 2);
        const QJsonObject holds = widgets.at(0).toObject();
        const QJsonObject differs = widgets.at(1).toObject();
        QCOMPARE(holds.value(QStringLiteral("text_difference")), QJsonValue());
        QVERIFY(!holds.value(QStringLiteral("ratios")).toArray().isEmpty());
        if (qscintillaHolds) {
            QCOMPARE(differs.value(QStringLiteral("text_difference")), QJsonValue());
            QVERIFY(!differs.value(QStringLiteral("ratios")).toArray().isEmpty());
            continue;
        }
        QVERIFY(differs.value(QStringLiteral("text_difference"))
                        .toString()
                        .startsWith(QStringLiteral("1 lignes au lieu de 3")));
        QVERIFY(differs.value(QStringLiteral("ratios")).toArray().isEmpty());
    }
}

void tst_BenchCommand::writesNoFileUnasked_data()
{
    QTest::addColumn<QStringList>("arguments");
    // In the report for people, what says no file was written; empty for a report for scripts.
    QTest::addColumn<QString>("said");

    const QStringList matrix{"--size", "2000", "--repeat", "1", "--widgets", "qtextedit",
                             "--ways", "maison"};
    const QStringList sweep{"--size", "2000", "--repeat", "1", "--ways", "maison", "--sweep",
                            "--sweep-from", "4096", "--sweep-to", "4096"};
    const QStringList scenario{"--scenario", "open", "--size", "2000", "--rounds", "1",
                               "--param", "wrap=on,off"};
    const QString noChart = QStringLiteral("Graphique : aucun, --output-dir DOSSIER l'écrit");
    QTest::newRow("matrix, json") << matrix + QStringList{"--format", "json"} << QString();
    QTest::newRow("matrix, text") << matrix << noChart;
    QTest::newRow("sweep, csv") << sweep + QStringList{"--format", "csv"} << QString();
    QTest::newRow("sweep, text")
            << sweep << QStringLiteral("CSV et graphique : aucun, --output-dir DOSSIER les écrit");
    QTest::newRow("scenario, json") << scenario + QStringList{"--format", "json"} << QString();
    QTest::newRow("scenario, markdown") << scenario + QStringList{"--format", "markdown"}
                                        << QString();
    QTest::newRow("scenario, text") << scenario << noChart;
}

// Without --output-dir a run writes its report and nothing else: the folder it runs in stays as
// it was, whatever the report's format.
void tst_BenchCommand::writesNoFileUnasked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Outcome outcome = runBench(arguments + QStringList{"--quiet"},
                                     QProcessEnvironment::systemEnvironment(), dir.path());
    QCOMPARE(outcome.status, 0);
    QVERIFY(!outcome.out.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    if (!said.isEmpty())
        QVERIFY2(outcome.out.contains(said), qPrintable(outcome.out));
}

// Lines streamed into the window's widget in two ways, from a worker thread, capped and followed:
// every batch painted and measured, the ways compared in pairs, the recommendation computed, and
// the chart written beside the report.
void tst_BenchCommand::scenarioStream()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Outcome outcome = runBench(
            {"--scenario", "stream", "--size", "20000", "--rate", "2000", "--flush", "100",
             "--duration", "0.4", "--producer", "thread", "--cap", "100", "--follow", "--rounds", "2", "--stream-ways",
             "ajout-lot,sept-requetes", "--format", "json", "--output-dir", dir.path(), "--quiet"});
    QCOMPARE(outcome.status, 0);
    const QJsonObject scenario = QJsonDocument::fromJson(outcome.out.toUtf8())
                                         .object()
                                         .value(QStringLiteral("scenario"))
                                         .toObject();
    QCOMPARE(scenario.value(QStringLiteral("name")), QStringLiteral("stream"));
    const QJsonArray streams = scenario.value(QStringLiteral("streams")).toArray();
    QCOMPARE(streams.size(), 4); // two ways, two rounds
    for (const QJsonValue &value : streams) {
        const QJsonObject run = value.toObject();
        // 200 lines every 100 ms, the first filling the cap of 100 and left out.
        QCOMPARE(run.value(QStringLiteral("batches")).toInt(), 4);
        QCOMPARE(run.value(QStringLiteral("warmup_batches")).toInt(), 1);
        // Followed, every batch changes what the view shows: none is shown without a paint. A
        // loaded machine may take the last ones only after the stream's end, and never paints
        // them: the first batches are painted whatever the load.
        QCOMPARE(run.value(QStringLiteral("unchanged")).toInt(), 0);
        const int painted = run.value(QStringLiteral("painted")).toInt();
        QVERIFY2(painted >= 2 && painted <= 4, qPrintable(QString::number(painted)));
        // Four batches cannot tell a 95th percentile: null, the maximum beside it.
        const QJsonObject latency = run.value(QStringLiteral("latency_ms")).toObject();
        QCOMPARE(latency.value(QStringLiteral("count")).toInt(), painted);
        QVERIFY(latency.value(QStringLiteral("p95")).isNull());
        QVERIFY(latency.value(QStringLiteral("max")).toDouble() > 0);
        // The widget's own cap, or trimming after each batch, keeps the view at its cap.
        QVERIFY(run.value(QStringLiteral("lines_at_end")).toInt() <= 100);
    }
    const QJsonArray ratios = scenario.value(QStringLiteral("ratios")).toArray();
    QCOMPARE(ratios.size(), 1);
    QCOMPARE(ratios.at(0).toObject().value(QStringLiteral("pairs")).toInt(), 2);
    QVERIFY(!scenario.value(QStringLiteral("recommendation")).toArray().isEmpty());
    const QImage chart(dir.filePath(QStringLiteral("lenteur-scenario-stream.png")));
    QCOMPARE(chart.size(), QSize(1100, 640));
}

void tst_BenchCommand::scenarioRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");

    const QStringList stream{"--scenario", "stream", "--quiet"};
    QTest::newRow("a batch every eleven days")
            << stream + QStringList{"--rate", "1", "--batch", "1000000"}
            << QStringLiteral("arrive toutes les 11,6 j");
    QTest::newRow("a warm-up of hours")
            << stream + QStringList{"--rate", "1"} << QStringLiteral("prendrait 2,8 h");
    QTest::newRow("an empty text") << stream + QStringList{"--size", "0"}
                                   << QStringLiteral("le texte est vide");
    QTest::newRow("lines of ten million characters")
            << stream + QStringList{"--param", "line-length=10000000"}
            << QStringLiteral("Mémoire insuffisante : --param line-length=10000000 : ce flux");
}

// Settings whose products cannot run are refused before any batch is built: one French line,
// status 1 as a load that would not fit, no report.
void tst_BenchCommand::scenarioRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    checkRefused(arguments, 1, said);
}

// A file opened with a parameter scanned: each value timed on each widget, in text, the costliest
// value named, and a chart of the cost against the values.
void tst_BenchCommand::scenarioOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With a single round and one scanned parameter of two values, each widget gets one row per
    // value.
    const Outcome outcome = runBench({"--scenario", "open", "--size", "20000", "--rounds", "1",
                                      "--param", "wrap=on,off", "--output-dir", dir.path(),
                                      "--quiet"});
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.out.contains(QStringLiteral("Scénario open : 20000 octets ouverts dans une "
                                                 "vue neuve")),
             qPrintable(outcome.out));
    QVERIFY(outcome.out.contains(QStringLiteral("wrap balayé : on, off ; 1 tour(s)")));
    // The pattern wants the widget, the value, then two figures, so a summary line that merely
    // names QTextEdit is not counted as a row.
    const QRegularExpression row(QStringLiteral("^QTextEdit +(on|off) +[0-9.]+ +[0-9.]+ "),
                                 QRegularExpression::MultilineOption);
    QCOMPARE(outcome.out.count(row), 2);
    QVERIFY(outcome.out.contains(QStringLiteral("QTextEdit            chargement")));
    QVERIFY(outcome.out.contains(QStringLiteral("le plus coûteux : wrap=")));
    // Two charts are expected: one for the scenario and one more for the parameter scanned, its
    // name added to the file name.
    for (const char *name : {"lenteur-scenario-open.png", "lenteur-scenario-open-wrap.png"})
        QVERIFY2(!QImage(dir.filePath(QLatin1StringView(name))).isNull(), name);
}

void tst_BenchCommand::text()
{
    // 20000 / 1024 is 19.53125. Both decimal signs are accepted just below, because the separator
    // follows the locale.
    const Outcome outcome = runBench(small);
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.out.contains(QStringLiteral("\n19,531 Ko\n"))
                     || outcome.out.contains(QStringLiteral("\n19.531 Ko\n")),
             qPrintable(outcome.out));
    QVERIFY2(standardLine.match(outcome.out).hasMatch(), qPrintable(outcome.out));
    QVERIFY(homeMadeLine.match(outcome.out).hasMatch());
    QVERIFY(outcome.out.contains(QStringLiteral("Assign Standard / Assign Maison")));
    QVERIFY(outcome.out.contains(QStringLiteral("Contexte : ")));
    QVERIFY(outcome.out.contains(QStringLiteral("\nChargement : ")));
    // Figures, not the project's targets, unless asked.
    QVERIFY(!outcome.out.contains(QStringLiteral("Cibles")));
    // The scale and the font the views painted with.
    static const QRegularExpression scaleAndFont(
            QStringLiteral("^Contexte : .*, écran ×[0-9.]+ à [0-9.]+ ppp, police [^,]+ 11 px, "),
            QRegularExpression::MultilineOption);
    QVERIFY2(scaleAndFont.match(outcome.out).hasMatch(), qPrintable(outcome.out));
    // stderr is a pipe here, as in a CI log: no progress line at all, not one per refill.
    QCOMPARE(outcome.err, QString());
}

void tst_BenchCommand::csv()
{
    const Outcome outcome = runBench(
            small + QStringList{"--format", "csv", "--ways", "maison,direct-chargement"});
    QCOMPARE(outcome.status, 0);
    const QStringList rows = outcome.out.trimmed().split(u'\n');
    // The fourteen names fix the position of each column; the field numbers and the count of
    // commas used below depend on this order.
    QCOMPARE(rows.first(),
             QStringLiteral("widget,record,way,round,phase,figure,statistic,wall_ms,cpu_ms,"
                            "ratio,ci95_low,ci95_high,pairs,result_line"));
    // Counts the rows that start with a prefix. The comma at the end of each prefix closes the
    // field, so a way whose name merely begins the same is not counted.
    auto count = [&rows](const QString &prefix) {
        return std::count_if(rows.begin(), rows.end(),
                             [&prefix](const QString &row) { return row.startsWith(prefix); });
    };
    // Three button refills of the home-made way; one warm-up and three timed rounds of each way,
    // each with its shown and laid-out figure.
    QCOMPARE(count(QStringLiteral("qtextedit,refill,maison,")), 3 + 2 * (1 + 3));
    // A direct way has no button refills, only its warm-up and timed rounds, so it gives 2 * 4 = 8
    // rows where the home-made way gives 3 + 8 = 11.
    QCOMPARE(count(QStringLiteral("qtextedit,refill,direct-chargement,")), 2 * (1 + 3));
    QCOMPARE(count(QStringLiteral("qtextedit,refill,maison,0,button,shown,value,")), 1);
    QCOMPARE(count(QStringLiteral("qtextedit,refill,maison,2,timed,laid_out,value,")), 1);
    // --ways leaves the standard way out, so it must not run and be reported anyway.
    QCOMPARE(count(QStringLiteral("qtextedit,refill,standard,")), 0);
    QCOMPARE(count(QStringLiteral("qtextedit,summary,maison,,timed,shown,median,")), 1);
    const QStringList total
            = rows.filter(QStringLiteral("qtextedit,summary,maison,,button,shown,total,"));
    QCOMPARE(total.size(), 1);
    // The result line holds a comma inside "AssignMaison(SLSource,RichEdit1)", so the CSV quotes
    // it; section 1 between the quotation marks is the line itself.
    QVERIFY(homeMadeLine.match(total.first().section(u'"', 1, 1)).hasMatch());
    // Shown and laid out, each on both clocks.
    QCOMPARE(count(QStringLiteral("qtextedit,ratio,maison/direct-chargement,,timed,")), 4);
    // Fourteen columns need thirteen commas in every row. Those inside a quoted field do not
    // separate columns and are taken off first; this reckoning allows for one quoted field in a
    // row.
    for (const QString &row : rows)
        QCOMPARE(row.count(u',') - (row.contains(u'"') ? row.section(u'"', 1, 1).count(u',') : 0),
                 13);
    // Three pairs are too few for an interval: its cells stay empty, the pairs are counted.
    const QStringList ratio
            = rows.filter(QStringLiteral("qtextedit,ratio,maison/direct-chargement,,timed,shown,"
                                         "wall,"));
    QCOMPARE(ratio.size(), 1);
    // Fields 10 to 12 are ci95_low, ci95_high and pairs: two empty cells and a 3 read as ",,3".
    QCOMPARE(ratio.first().section(u',', 10, 12), QStringLiteral(",,3"));
}

void tst_BenchCommand::json()
{
    // Five rounds: the fewest pairs with an interval.
    const Outcome outcome
            = runBench({"--size", "20000", "--repeat", "5", "--format", "json", "--seed", "99"});
    QCOMPARE(outcome.status, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(outcome.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value(QStringLiteral("schema")).toString(), QStringLiteral("lenteur-bench/4"));

    // Every key the README documents.
    const QJsonObject context = root.value(QStringLiteral("context")).toObject();
    for (const char *key : {"date", "host", "cpu", "memory_bytes", "os", "kernel", "qt", "screen",
                            "font", "build", "project", "command_line", "text", "seed", "repeats",
                            "bulk_repeats", "line_by_line_repeats", "warmup"})
        QVERIFY2(context.contains(QLatin1String(key)), key);
    QVERIFY(QDateTime::fromString(context.value(QStringLiteral("date")).toString(), Qt::ISODate)
                    .isValid());
    QCOMPARE(context.value(QStringLiteral("seed")).toString(), QStringLiteral("99"));
    const QJsonObject qt = context.value(QStringLiteral("qt")).toObject();
    QCOMPARE(qt.value(QStringLiteral("platform")).toString(), QStringLiteral("offscreen"));
    // A run of Qt widgets alone draws offscreen, whatever display the session has.
    QCOMPARE(context.value(QStringLiteral("display")).toObject(),
             (QJsonObject{{QStringLiteral("platform"), QStringLiteral("offscreen")},
                          {QStringLiteral("server"), QJsonValue()},
                          {QStringLiteral("own_server"), false}}));
    QCOMPARE(root.value(QStringLiteral("widgets"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QStringLiteral("platform"))
                     .toString(),
             QStringLiteral("offscreen"));
    QVERIFY(!qt.value(QStringLiteral("runtime")).toString().isEmpty());
    // The window's font at its designed size, by the family the views found for it.
    const QJsonObject font = context.value(QStringLiteral("font")).toObject();
    QVERIFY(!font.value(QStringLiteral("family")).toString().isEmpty());
    QCOMPARE(font.value(QStringLiteral("pixel_size")).toInt(), 11);
    const QJsonObject text = context.value(QStringLiteral("text")).toObject();
    QCOMPARE(text.value(QStringLiteral("source_bytes")).toInteger(), 20000);
    QCOMPARE(text.value(QStringLiteral("sha256")).toString().size(), 64);
    // One widget, whose load of the text is timed as the load command's.
    const QJsonArray widgets = root.value(QStringLiteral("widgets")).toArray();
    QCOMPARE(widgets.size(), 1);
    const QJsonObject widget = widgets.at(0).toObject();
    QCOMPARE(widget.value(QStringLiteral("widget")).toString(), QStringLiteral("qtextedit"));
    QVERIFY(widget.value(QStringLiteral("load"))
                    .toObject()
                    .value(QStringLiteral("wall_ms"))
                    .toDouble()
            > 0);
    for (const char *key : {"time", "size", "rate"})
        QVERIFY2(root.value(QStringLiteral("units")).toObject().contains(QLatin1String(key)), key);
    for (const char *key : {"widgets", "order", "left_out", "sweeps"})
        QVERIFY2(root.contains(QLatin1String(key)), key);
    for (const char *key : {"ways", "ratios", "memory", "serialisation_bytes_per_s",
                            "harness_percent", "sha256", "append"})
        QVERIFY2(widget.contains(QLatin1String(key)), key);

    const QJsonArray ways = widget.value(QStringLiteral("ways")).toArray();
    QCOMPARE(ways.size(), 2);
    QCOMPARE(ways.at(0).toObject().value(QStringLiteral("way")).toString(),
             QStringLiteral("standard"));
    for (const QJsonValue &value : ways) {
        const QJsonObject way = value.toObject();
        const QJsonObject button = way.value(QStringLiteral("button")).toObject();
        QCOMPARE(button.value(QStringLiteral("refills")).toArray().size(), 5);
        QVERIFY((way.value(QStringLiteral("way")) == QStringLiteral("standard") ? standardLine
                                                                                : homeMadeLine)
                        .match(button.value(QStringLiteral("result_line")).toString())
                        .hasMatch());
        QCOMPARE(way.value(QStringLiteral("warmup")).toArray().size(), 1);
        const QJsonArray refills = way.value(QStringLiteral("refills")).toArray();
        QCOMPARE(refills.size(), 5);
        std::vector<double> shown;
        for (const QJsonValue &refill : refills) {
            const QJsonObject times = refill.toObject();
            for (const char *figure : {"shown", "laid_out"})
                for (const char *clock : {"wall_ms", "cpu_ms"})
                    QVERIFY(times.value(QLatin1String(figure))
                                    .toObject()
                                    .value(QLatin1String(clock))
                                    .toDouble()
                            >= 0);
            shown.push_back(times.value(QStringLiteral("shown"))
                                    .toObject()
                                    .value(QStringLiteral("wall_ms"))
                                    .toDouble());
        }
        std::sort(shown.begin(), shown.end());
        const QJsonObject summary = way.value(QStringLiteral("summary")).toObject();
        for (const char *key : {"count", "median_ms", "mean_ms", "sd_ms", "min_ms", "max_ms",
                                "q1_ms", "q3_ms", "iqr_ms", "cv", "outliers"})
            QVERIFY2(summary.value(QStringLiteral("laid_out"))
                             .toObject()
                             .value(QStringLiteral("cpu"))
                             .toObject()
                             .contains(QLatin1String(key)),
                     key);
        QCOMPARE(summary.value(QStringLiteral("shown"))
                         .toObject()
                         .value(QStringLiteral("wall"))
                         .toObject()
                         .value(QStringLiteral("median_ms"))
                         .toDouble(),
                 shown[2]);
    }
    // Each round holds each way once, the two ways of the ratio one way round, then the other.
    const QJsonArray order = root.value(QStringLiteral("order")).toArray();
    QCOMPARE(order.size(), 1 + 5);
    auto first = [&order](qsizetype round) {
        return order.at(round).toArray().at(0).toObject().value(QStringLiteral("way")).toString();
    };
    for (qsizetype round = 0; round < order.size(); ++round) {
        QCOMPARE(order.at(round).toArray().size(), 2);
        if (round > 0)
            QVERIFY(first(round) != first(round - 1));
    }
    const QJsonArray ratios = widget.value(QStringLiteral("ratios")).toArray();
    QCOMPARE(ratios.size(), 4); // standard / maison, shown and laid out, wall and CPU
    for (const QJsonValue &value : ratios) {
        const QJsonObject ratio = value.toObject();
        QCOMPARE(ratio.value(QStringLiteral("pairs")).toInt(), 5);
        QCOMPARE(ratio.value(QStringLiteral("method")).toString(), QStringLiteral("sign-test"));
        QCOMPARE(ratio.value(QStringLiteral("confidence")).toDouble(), 0.9375);
        QVERIFY(ratio.value(QStringLiteral("ci95_low")).toDouble()
                <= ratio.value(QStringLiteral("ratio")).toDouble());
        QVERIFY(ratio.value(QStringLiteral("ratio")).toDouble()
                <= ratio.value(QStringLiteral("ci95_high")).toDouble());
    }
}

void tst_BenchCommand::seedReproducesTheOrder()
{
    // Two blocks: the seven steps beside the fastest append, and the home-made way alone.
    const QStringList arguments = QStringList{
            "--size",   "2000", "--repeat", "4", "--ways", "maison,direct-sept-etapes,direct-ajout",
            "--format", "json", "--seed",   "5", "--quiet"};
    // Takes out only the order of the rounds; the times around it differ from run to run and could
    // not be compared.
    auto order = [](const Outcome &outcome) {
        return QJsonDocument::fromJson(outcome.out.toUtf8())
                .object()
                .value(QStringLiteral("order"));
    };
    const QJsonValue first = order(runBench(arguments));
    // One warm-up round and four timed ones. The size is checked first, because two absent orders
    // would also compare as equal.
    QCOMPARE(first.toArray().size(), 5);
    QCOMPARE(order(runBench(arguments)), first);
    QStringList reseeded = arguments;
    // indexOf finds the first argument that is exactly "5", which is the seed's value. Any other
    // argument of "5" placed before it would be replaced instead.
    reseeded.replace(reseeded.indexOf("5"), "6");
    // Holds because seeds 5 and 6 happen to give two different orders of these few ways; a change
    // in how the order is drawn may call for another pair of seeds.
    QVERIFY(order(runBench(reseeded)) != first);
}

void tst_BenchCommand::check()
{
    // An empty text measures nothing a target is about: no target applies, none is missed.
    const Outcome empty = runBench({"--size", "0", "--repeat", "2", "--check", "--quiet"});
    QCOMPARE(empty.status, 0);
    QVERIFY2(empty.out.contains(QStringLiteral("aucune ne s'applique")), qPrintable(empty.out));
    QVERIFY(!empty.out.contains(QStringLiteral("MANQUÉE")));

    // --ways all brings in the direct ways, without which the two targets looked for at the end
    // would have nothing to be compared with.
    const Outcome run = runBench(small + QStringList{"--check", "--quiet", "--ways", "all"});
    // Whether the targets are met depends on the machine, so both statuses pass. What must hold is
    // the link between them and the report: 3 exactly when a target is marked MANQUÉE.
    QVERIFY2(run.status == 0 || run.status == 3, qPrintable(run.err));
    QCOMPARE(run.status == 3, run.out.contains(QStringLiteral("MANQUÉE")));
    QVERIFY(run.out.contains(QStringLiteral("Maison / chargement direct")));
    QVERIFY(run.out.contains(QStringLiteral("Standard / 7 étapes")));
}

void tst_BenchCommand::compare()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList arguments = QStringList{"--size", "20000",    "--repeat", "5",      "--ways",
                                              "maison", "--format", "json",     "--quiet"};
    const QString before = dir.filePath(QStringLiteral("avant.json"));
    QVERIFY(writeFile(before, runBench(arguments).out.toUtf8()));
    QJsonObject root = QJsonDocument::fromJson(readFile(before)).object();

    // The same run twice compares as no significant change. A real run's file with its refills
    // replaced by known times, within a tenth of a per cent, compares as slower or faster when
    // they are scaled, and a slowdown past the threshold fails the comparison.
    const double times[] = {10, 10.01, 9.99, 10.005, 9.995};
    auto scaled = [&](double factor, const QString &name) {
        QJsonObject copy = root;
        QJsonArray widgets = copy.value(QStringLiteral("widgets")).toArray();
        QJsonObject widget = widgets.at(0).toObject();
        QJsonArray ways = widget.value(QStringLiteral("ways")).toArray();
        QJsonObject way = ways.at(0).toObject();
        QJsonArray refills = way.value(QStringLiteral("refills")).toArray();
        for (qsizetype i = 0; i < refills.size(); ++i) {
            QJsonObject refill = refills.at(i).toObject();
            for (const char *figure : {"shown", "laid_out"}) {
                QJsonObject clocks = refill.value(QLatin1String(figure)).toObject();
                clocks.insert(QStringLiteral("wall_ms"), factor * times[i % 5]);
                refill.insert(QLatin1String(figure), clocks);
            }
            refills.replace(i, refill);
        }
        way.insert(QStringLiteral("refills"), refills);
        ways.replace(0, way);
        widget.insert(QStringLiteral("ways"), ways);
        widgets.replace(0, widget);
        copy.insert(QStringLiteral("widgets"), widgets);
        const QString path = dir.filePath(name);
        return writeFile(path, QJsonDocument(copy).toJson()) ? path : QString();
    };
    const QString same = scaled(1, QStringLiteral("avant-connu.json"));
    const QString slower = scaled(2, QStringLiteral("apres.json"));
    const QString slightly = scaled(1.02, QStringLiteral("un-peu.json"));
    QVERIFY(!same.isEmpty() && !slower.isEmpty() && !slightly.isEmpty());

    const Outcome unchanged = runBench({"--compare", before, before});
    QCOMPARE(unchanged.status, 0);
    QCOMPARE(unchanged.out.count(QStringLiteral("pas de changement significatif")), 2);
    const Outcome changed = runBench({"--compare", same, slower});
    QCOMPARE(changed.status, 4);
    QCOMPARE(changed.out.count(QStringLiteral("+100.0% [")), 2);
    QCOMPARE(changed.out.count(QStringLiteral("plus lent, au-delà du seuil")), 2);
    QVERIFY2(changed.out.contains(QStringLiteral("Ralentissements au-delà du seuil : QTextEdit, "
                                                 "Assign Maison, affiché ; QTextEdit, Assign "
                                                 "Maison, mis en page")),
             qPrintable(changed.out));
    // Two per cent is slower for sure, within the default threshold, past a threshold of 1 %.
    const Outcome within = runBench({"--compare", same, slightly});
    QCOMPARE(within.status, 0);
    QCOMPARE(within.out.count(QStringLiteral("plus lent\n")), 2);
    QCOMPARE(runBench({"--compare", same, slightly, "--threshold", "0.01"}).status, 4);
    const Outcome faster = runBench({"--compare", slower, same});
    QCOMPARE(faster.status, 0);
    QCOMPARE(faster.out.count(QStringLiteral("plus rapide")), 2);
    // Ready to paste into a review.
    const Outcome markdown = runBench({"--compare", same, slower, "--format", "markdown"});
    QCOMPARE(markdown.status, 4);
    QVERIFY2(markdown.out.contains(QStringLiteral("| QTextEdit | Assign Maison | affiché | ")),
             qPrintable(markdown.out));
    QVERIFY(markdown.out.contains(QStringLiteral("|---|---|---|---:|---:|---:|---|")));
    // For a script: each format its own, the status still the comparison's.
    const Outcome json = runBench({"--compare", same, slower, "--format", "json"});
    QCOMPARE(json.status, 4);
    const QJsonObject compared = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(compared.value(QStringLiteral("schema")).toString(),
             QStringLiteral("lenteur-bench-comparison/1"));
    QCOMPARE(compared.value(QStringLiteral("regressed")).toBool(), true);
    QCOMPARE(compared.value(QStringLiteral("figures")).toArray().size(), 2);
    const Outcome csv = runBench({"--compare", same, slower, "--format", "csv"});
    QCOMPARE(csv.status, 4);
    QVERIFY2(csv.out.startsWith(QStringLiteral("widget,way,figure,")), qPrintable(csv.out));
    QCOMPARE(csv.out.count(QStringLiteral(",regression\n")), 2);

    // Two texts, or two schemas, are refused.
    QJsonObject other = root;
    QJsonObject context = other.value(QStringLiteral("context")).toObject();
    QJsonObject text = context.value(QStringLiteral("text")).toObject();
    text.insert(QStringLiteral("sha256"), QString(64, u'0'));
    context.insert(QStringLiteral("text"), text);
    other.insert(QStringLiteral("context"), context);
    const QString otherText = dir.filePath(QStringLiteral("autre-texte.json"));
    QVERIFY(writeFile(otherText, QJsonDocument(other).toJson()));
    QJsonObject oldSchema = root;
    oldSchema.insert(QStringLiteral("schema"), QStringLiteral("lenteur-bench/1"));
    const QString otherSchema = dir.filePath(QStringLiteral("autre-schema.json"));
    QVERIFY(writeFile(otherSchema, QJsonDocument(oldSchema).toJson()));
    const QString notJson = dir.filePath(QStringLiteral("texte.txt"));
    QVERIFY(writeFile(notJson, "pas du JSON"));

    const struct
    {
        QString file;
        QString named;
    } refusals[] = {{otherText, QStringLiteral("pas mesuré le même texte")},
                    {otherSchema, QStringLiteral("lenteur-bench/1")},
                    {notJson, QStringLiteral("n'est pas un rapport JSON")},
                    {dir.filePath(QStringLiteral("absent.json")), QStringLiteral("absent.json")}};
    for (const auto &refusal : refusals) {
        const Outcome outcome = runBench({"--compare", before, refusal.file});
        QCOMPARE(outcome.status, 1);
        QCOMPARE(outcome.out, QString());
        QCOMPARE(outcome.err.count(u'\n'), 1);
        QVERIFY2(outcome.err.contains(refusal.named), qPrintable(outcome.err));
    }
}

// A run at another scale painted other pixels: its context says so, and comparing it with an
// unscaled one is refused unless asked; a run saved before the context held the scale and the
// font is compared with a warning.
void tst_BenchCommand::compareAnotherContext()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList arguments = QStringList{"--size", "2000",     "--repeat", "5",      "--ways",
                                              "maison", "--format", "json",     "--quiet"};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Variables set on the tester's machine would change the first run, whose context is expected
    // below as ×1 at 96 ppp. Both runs share this environment, so QT_SCALE_FACTOR is the one
    // variable that differs.
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_FONT_DPI"));
    const QString plain = dir.filePath(QStringLiteral("normal.json"));
    QVERIFY(writeFile(plain, runBench(arguments, environment).out.toUtf8()));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    const QString scaled = dir.filePath(QStringLiteral("double.json"));
    QVERIFY(writeFile(scaled, runBench(arguments, environment).out.toUtf8()));
    const QJsonObject screen = QJsonDocument::fromJson(readFile(scaled))
                                       .object()
                                       .value(QStringLiteral("context"))
                                       .toObject()
                                       .value(QStringLiteral("screen"))
                                       .toObject();
    QCOMPARE(screen.value(QStringLiteral("device_pixel_ratio")).toDouble(), 2.0);
    QCOMPARE(screen.value(QStringLiteral("qt_scale_factor")).toString(), QStringLiteral("2"));
    // An unset variable is stored as a null. isNull() is false for an absent key, so the key
    // itself has to be there.
    QVERIFY(screen.value(QStringLiteral("qt_screen_scale_factors")).isNull());

    // A report without its screen and its font stands for one saved by a program that did not
    // record them yet.
    QJsonObject root = QJsonDocument::fromJson(readFile(plain)).object();
    QJsonObject context = root.value(QStringLiteral("context")).toObject();
    context.remove(QStringLiteral("screen"));
    context.remove(QStringLiteral("font"));
    root.insert(QStringLiteral("context"), context);
    const QString older = dir.filePath(QStringLiteral("ancien.json"));
    QVERIFY(writeFile(older, QJsonDocument(root).toJson()));

    // A threshold no scale reaches: the status says whether the runs were compared.
    const QStringList compare{"--threshold", "10", "--compare"};
    const QString change = QStringLiteral("échelle de l'écran ×1 à 96 ppp → ×2 à 96 ppp "
                                          "(QT_SCALE_FACTOR=2)");
    const struct
    {
        // The options to run, the status they must end in, and what the message must say, whether
        // it is the refusal or only a warning.
        QStringList arguments;
        int status;
        QString named; // in the one line on stderr
    } cases[] = {
            {compare + QStringList{plain, scaled}, 1, change},
            {compare + QStringList{plain, scaled, "--allow-different-context"}, 0,
             QStringLiteral("comparés quand même : ") + change},
            {compare + QStringList{older, plain}, 0,
             QStringLiteral("« %1 » n'enregistre pas : échelle de l'écran, police des vues")
                     .arg(older)},
    };
    for (const auto &test : cases) {
        const Outcome outcome = runBench(test.arguments);
        QCOMPARE(outcome.status, test.status);
        // The table is printed exactly when the comparison took place, whatever warning goes with
        // it on standard error.
        QCOMPARE(outcome.out.isEmpty(), test.status != 0);
        QCOMPARE(outcome.err.count(u'\n'), 1);
        QVERIFY2(outcome.err.contains(test.named), qPrintable(outcome.err));
    }
}

// A way the new run lost fails the comparison, said on stderr and in the report, unless
// --allow-missing-ways; the status stays a slowdown's.
void tst_BenchCommand::compareMissingWay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString before = dir.filePath(QStringLiteral("avant.json"));
    QVERIFY(writeFile(before, runBench({"--size", "2000", "--repeat", "5", "--ways",
                                        "maison,direct-chargement", "--format", "json", "--quiet"})
                                      .out.toUtf8()));
    QJsonObject root = QJsonDocument::fromJson(readFile(before)).object();
    QJsonArray widgets = root.value(QStringLiteral("widgets")).toArray();
    QJsonObject widget = widgets.at(0).toObject();
    QJsonArray ways = widget.value(QStringLiteral("ways")).toArray();
    QCOMPARE(ways.size(), 2);
    ways.removeAt(1);
    widget.insert(QStringLiteral("ways"), ways);
    widgets.replace(0, widget);
    root.insert(QStringLiteral("widgets"), widgets);
    const QString after = dir.filePath(QStringLiteral("apres.json"));
    QVERIFY(writeFile(after, QJsonDocument(root).toJson()));

    const QString missing = QStringLiteral("QTextEdit, Chargement en un appel, direct");
    const Outcome lost = runBench({"--compare", before, after});
    QCOMPARE(lost.status, 4);
    QCOMPARE(lost.err.count(u'\n'), 1);
    QVERIFY2(lost.err.contains(missing), qPrintable(lost.err));
    QVERIFY2(lost.out.contains(QStringLiteral("absentes du nouveau : %1 ; la comparaison échoue")
                                       .arg(missing)),
             qPrintable(lost.out));
    const Outcome allowed = runBench({"--compare", before, after, "--allow-missing-ways"});
    QCOMPARE(allowed.status, 0);
    QVERIFY2(allowed.out.contains(missing), qPrintable(allowed.out));
    // A way the new run adds is no loss.
    QCOMPARE(runBench({"--compare", after, before}).status, 0);
}

// Instruction counts come from callgrind around each refill: without valgrind the option says
// so in one line; with it every way has its counts and every ratio its instructions clock.
void tst_BenchCommand::counts()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("valgrind ne peut pas exécuter un programme construit avec AddressSanitizer");
#endif
    QTemporaryDir emptyPath;
    QProcessEnvironment noValgrind = QProcessEnvironment::systemEnvironment();
    // An empty folder as the whole PATH hides valgrind even where it is installed, so the refusal
    // is tested on every machine.
    noValgrind.insert(QStringLiteral("PATH"), emptyPath.path());
    const Outcome missing = runBench({"--counts", "--size", "2000"}, noValgrind);
    QCOMPARE(missing.status, 1);
    QCOMPARE(missing.out, QString());
    QCOMPARE(missing.err.count(u'\n'), 1);
    QVERIFY2(missing.err.contains(QStringLiteral("valgrind est introuvable")),
             qPrintable(missing.err));

    if (QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty())
        QSKIP("valgrind n'est pas installé");
    // Callgrind runs a program many times slower, so the text is small; the five repeats are the
    // five pairs checked below.
    const Outcome outcome = runBench({"--counts", "--size", "4000", "--repeat", "5", "--ways",
                                      "maison,direct-chargement", "--format", "json"});
    QCOMPARE(outcome.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(outcome.out.toUtf8()).object();
    QCOMPARE(root.value(QStringLiteral("counts")).toObject().value(QStringLiteral("tool")),
             QStringLiteral("callgrind"));
    const QJsonObject widget = root.value(QStringLiteral("widgets")).toArray().at(0).toObject();
    for (const QJsonValue &way : widget.value(QStringLiteral("ways")).toArray()) {
        const QJsonObject perRefill
                = way.toObject().value(QStringLiteral("instructions_per_refill")).toObject();
        // The laid-out figure holds the shown one, and neither is Qt's start-up.
        QVERIFY(perRefill.value(QStringLiteral("shown")).toDouble() > 1e5);
        // Laying out starts from the same refill and goes further, so its count can equal the
        // shown one but not be below it.
        QVERIFY(perRefill.value(QStringLiteral("laid_out")).toDouble()
                >= perRefill.value(QStringLiteral("shown")).toDouble());
    }
    // The loop skips the ratios on other clocks, so it would pass in silence if no ratio had the
    // instructions clock; this flag makes that a failure.
    bool countedRatio = false;
    for (const QJsonValue &value : widget.value(QStringLiteral("ratios")).toArray()) {
        const QJsonObject ratio = value.toObject();
        if (ratio.value(QStringLiteral("clock")) != QStringLiteral("instructions"))
            continue;
        countedRatio = true;
        QCOMPARE(ratio.value(QStringLiteral("pairs")).toInt(), 5);
        QVERIFY(ratio.value(QStringLiteral("ratio")).toDouble() > 0.5);
    }
    QVERIFY(countedRatio);
}

void tst_BenchCommand::sweep()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The sweep doubles the size from 4096, so it measures two sizes, 4096 and 8192.
    const Outcome outcome = runBench(small
                                     + QStringList{"--sweep", "--sweep-from", "4096", "--sweep-to",
                                                   "8192", "--output-dir", dir.path()});
    QCOMPARE(outcome.status, 0);
    QFile csv(dir.filePath(QStringLiteral("lenteur-sweep.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).trimmed().split(u'\n');
    // A list equals its own first five elements only if it has exactly five: the header, then two
    // sizes of two ways each.
    QCOMPARE(rows, (QStringList{rows.at(0), rows.at(1), rows.at(2), rows.at(3), rows.at(4)}));
    QVERIFY(rows.at(1).startsWith(QStringLiteral("qtextedit,4096,")));
    // The 3 comes from --repeat 3 in small; with the columns around it, it ties the row to its
    // way.
    QVERIFY(rows.at(1).contains(QStringLiteral(",standard,3,")));
    // The rows go by size, then by way, so the last one is the home-made way at the largest size.
    QVERIFY(rows.at(4).startsWith(QStringLiteral("qtextedit,8192,")));
    QVERIFY(rows.at(4).contains(QStringLiteral(",maison,3,")));
    const QImage chart(dir.filePath(QStringLiteral("lenteur-sweep.png")));
    QCOMPARE(chart.size(), QSize(1000, 640));
    QVERIFY(outcome.out.contains(QStringLiteral("Exposant k")));

    // An output folder that cannot be written is found before the first refill.
    const Outcome nowhere = runBench(small + QStringList{"--sweep", "--output-dir", "/nulle/part"});
    QCOMPARE(nowhere.status, 1);
    QCOMPARE(nowhere.err.count(u'\n'), 1);
    QVERIFY2(nowhere.err.contains(QStringLiteral("« /nulle/part » n'est pas un dossier")),
             qPrintable(nowhere.err));
}

void tst_BenchCommand::matrix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList widgets = small + QStringList{"--widgets", "all", "--output-dir", dir.path()};
    const Outcome json = runBench(widgets
                                  + QStringList{"--format", "json", "--seed", "5", "--sweep",
                                                "--sweep-from", "4096", "--sweep-to", "8192"});
    QCOMPARE(json.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray matrix = root.value(QStringLiteral("widgets")).toArray();
    // The widgets of this process, then those a probe measures, all on the run's one display:
    // the direct ways alone, and their one ratio.
    QStringList keys;
    QStringList probed;
    int waysOfThisProcess = 0;
    for (const QJsonValue &value : matrix) {
        const QJsonObject widget = value.toObject();
        const QString key = widget.value(QStringLiteral("widget")).toString();
        const int ways = int(widget.value(QStringLiteral("ways")).toArray().size());
        const int ratios = int(widget.value(QStringLiteral("ratios")).toArray().size());
        const int waysLeftOut = int(widget.value(QStringLiteral("ways_left_out")).toArray().size());
        if (ways == 3 && ratios == 4 && waysLeftOut == 0) {
            probed.append(key);
        } else {
            // All five ways by default, and every ratio, but those a widget cannot run.
            QCOMPARE(ways + waysLeftOut, 5);
            if (waysLeftOut == 0)
                QCOMPARE(ratios, 4 * 4);
            QVERIFY2(probed.isEmpty(), qPrintable(key));
            keys.append(key);
            waysOfThisProcess += ways;
        }
        // The same text on every widget.
        QCOMPARE(widget.value(QStringLiteral("sha256")),
                 matrix.at(0).toObject().value(QStringLiteral("sha256")));
    }
    QVERIFY2(keys.contains(QStringLiteral("qtextedit"))
                     && keys.contains(QStringLiteral("qplaintextedit")),
             qPrintable(keys.join(u',')));
    // Each timed round of this process runs every widget's every way once, line-by-line ways
    // included; a probe's rounds follow.
    const QJsonArray order = root.value(QStringLiteral("order")).toArray();
    QCOMPARE(order.size(), 3 + 3 * int(probed.size()));
    // A probe whose refills take minutes is left out of all with why, whatever the display.
    for (const QJsonValue &value : root.value(QStringLiteral("left_out")).toArray()) {
        const QJsonObject leftOut = value.toObject();
        if (leftOut.value(QStringLiteral("name")).toString().startsWith(u"wxRichTextCtrl"))
            QVERIFY2(leftOut.value(QStringLiteral("reason"))
                             .toString()
                             .endsWith(QStringLiteral("--widgets wxrichtextctrl le mesure")),
                     qPrintable(leftOut.value(QStringLiteral("reason")).toString()));
    }
    QCOMPARE(order.at(0).toArray().size(), waysOfThisProcess);
    QCOMPARE(QImage(dir.filePath(QStringLiteral("lenteur-matrice.png"))).size(), QSize(1100, 640));
    // One sweep per widget, in the JSON and in files of its own.
    const QJsonArray sweeps = root.value(QStringLiteral("sweeps")).toArray();
    QCOMPARE(sweeps.size(), keys.size());
    for (const QString &key : keys) {
        const QString csv = QString::fromUtf8(
                readFile(dir.filePath(QStringLiteral("lenteur-sweep-%1.csv").arg(key))));
        QVERIFY2(csv.section(u'\n', 1, 1).startsWith(key + QStringLiteral(",4096,")),
                 qPrintable(csv));
        QVERIFY(!QImage(dir.filePath(QStringLiteral("lenteur-sweep-%1.png").arg(key))).isNull());
    }

    const Outcome csv = runBench(widgets + QStringList{"--format", "csv", "--ways", "maison"});
    QCOMPARE(csv.status, 0);
    const QStringList rows = csv.out.trimmed().split(u'\n');
    QCOMPARE(rows.at(0).section(u',', 0, 2), QStringLiteral("widget,record,way"));
    for (const QString &row : rows.mid(1))
        QVERIFY2(keys.contains(row.section(u',', 0, 0))
                         && row.section(u',', 2, 2) == QStringLiteral("maison"),
                 qPrintable(row));
}

// A run that draws a widget needing a display, without --display, draws every widget of it on an
// X server of its own, which ends with the run; the session's display is left alone.
void tst_BenchCommand::widgetOnOwnDisplay()
{
#if !defined(LENTEUR_DISPLAY_WIDGET)
    QSKIP("this build has no widget that needs a display");
#else
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sessionDisplay = QStringLiteral(":4099");
    environment.insert(QStringLiteral("DISPLAY"), sessionDisplay);
    const QString key = QStringLiteral(LENTEUR_DISPLAY_WIDGET);
    const Outcome run = runBench(small
                                         + QStringList{"--widgets", "qtextedit," + key, "--ways",
                                                       "maison", "--format", "json", "--quiet"},
                                 environment);
    QCOMPARE(run.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonObject context = root.value(QStringLiteral("context")).toObject();
    const QJsonObject display = context.value(QStringLiteral("display")).toObject();
    QCOMPARE(display.value(QStringLiteral("platform")).toString(), QStringLiteral("xcb"));
    QCOMPARE(display.value(QStringLiteral("own_server")).toBool(), true);
    const QString server = display.value(QStringLiteral("server")).toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^:[0-9]+$")).match(server).hasMatch(),
             qPrintable(server));
    QVERIFY(server != sessionDisplay);
    QCOMPARE(context.value(QStringLiteral("qt")).toObject().value(QStringLiteral("platform")),
             QJsonValue(QStringLiteral("xcb")));
    QStringList platforms;
    for (const QJsonValue &widget : root.value(QStringLiteral("widgets")).toArray())
        platforms.append(widget.toObject().value(QStringLiteral("widget")).toString() + u'='
                         + widget.toObject().value(QStringLiteral("platform")).toString());
    QCOMPARE(platforms, (QStringList{QStringLiteral("qtextedit=xcb"), key + QStringLiteral("=x11")}));
    // Gone with the run: Xvfb removes its lock and its socket only when it ends.
    const QString number = server.mid(1);
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)));

    // The text report says it too.
    const Outcome text = runBench(small + QStringList{"--widgets", key, "--ways", "maison",
                                                      "--quiet"},
                                  environment);
    QCOMPARE(text.status, 0);
    QVERIFY2(text.out.contains(QStringLiteral(", affichage xcb sur Xvfb :")), qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral(" (lancé par lenteur-bench), ")),
             qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral("Plateformes : %1 x11\n")
                                       .arg(QString::fromUtf8(LENTEUR_DISPLAY_WIDGET_NAME))),
             qPrintable(text.out));
#endif
}

// Without Xvfb, a run that names a widget needing a display is refused in one line saying what to
// install; "all" leaves such widgets out, with the reason, and draws the others offscreen.
void tst_BenchCommand::widgetWithoutDisplay()
{
#if !defined(LENTEUR_DISPLAY_WIDGET)
    QSKIP("this build has no widget that needs a display");
#else
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList options = small + QStringList{"--output-dir", dir.path()};
    const Outcome named = runBench(
            options + QStringList{"--widgets", QStringLiteral(LENTEUR_DISPLAY_WIDGET)}, environment);
    QCOMPARE(named.status, 1);
    QCOMPARE(named.err.count(u'\n'), 1);
    for (const char *part : {"« Xvfb » est introuvable", "paquet xvfb", "--display"})
        QVERIFY2(named.err.contains(QString::fromUtf8(part)), qPrintable(named.err));

    const Outcome all
            = runBench(options + QStringList{"--widgets", "all", "--ways", "maison"}, environment);
    QCOMPARE(all.status, 0);
    const QString leftOut = QStringLiteral("Laissé de côté : %1 ; ")
                                    .arg(QString::fromUtf8(LENTEUR_DISPLAY_WIDGET_NAME));
    QVERIFY2(all.out.contains(leftOut), qPrintable(all.out));
    QVERIFY2(all.out.contains(QStringLiteral("aucun écran accessible")), qPrintable(all.out));
    QVERIFY2(all.out.contains(QStringLiteral(", affichage offscreen, ")), qPrintable(all.out));
    QVERIFY2(all.err.contains(QStringLiteral("--widgets all : le serveur X virtuel « Xvfb » est "
                                             "introuvable")),
             qPrintable(all.err));
#endif
}

void tst_BenchCommand::namedProbeThatCannotRun_data()
{
    QTest::addColumn<QByteArray>("probe"); // the stand-in's script; empty: none
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("run"); // a matrix's refills unless given

    QTest::newRow("missing") << QByteArray() << true
                             << "--widgets : sonde introuvable à côté de lenteur-bench"
                             << QStringList();
    QTest::newRow("not executable")
            << QByteArray("#!/bin/sh\nexit 0\n") << false << "la sonde ne démarre pas : «"
            << QStringList();
    QTest::newRow("its interpreter missing")
            << QByteArray("#!/nulle/part/sh\n") << true
            << "la sonde ne démarre pas : l'interpréteur « /nulle/part/sh »" << QStringList();
    const QByteArray failing = "#!/bin/sh\necho '{\"error\":\"panne simulée\"}'\nexit 1\n";
    QTest::newRow("failing") << failing << true << "panne simulée" << QStringList();
    // In a scenario too, where the probe that fails is told among those that sit out a way.
    QTest::newRow("failing in a stream")
            << failing << true << "panne simulée"
            << QStringList{"--scenario", "stream", "--stream-ways", "ajout-lot", "--rounds", "1",
                           "--duration", "0.2", "--cap", "0"};
}

// A probe named on the command line that cannot measure fails the run, as a widget of this
// process named there does, once the others' figures are printed; its reason in French. A probe
// of Qt 5, which needs no display, stands in, beside a lenteur-bench of its own.
void tst_BenchCommand::namedProbeThatCannotRun()
{
    QFETCH(QByteArray, probe);
    QFETCH(bool, executable);
    QFETCH(QString, reason);
    QFETCH(QStringList, run);
    const QDir bin = QFileInfo(QStringLiteral(LENTEUR_BENCH)).absoluteDir();
    const QStringList qt5 = bin.entryList({QStringLiteral("lenteur-probe-qt5*")}, QDir::Files);
    if (qt5.isEmpty())
        QSKIP("this build has no probe of Qt 5");
    // Beside the build's own, on its file system: a hard link runs as a lenteur-bench of its own.
    QTemporaryDir dir(bin.filePath(QStringLiteral("probe-test-XXXXXX")));
    QVERIFY(dir.isValid());
    const QString bench = dir.filePath(QStringLiteral("lenteur-bench"));
    QVERIFY(::link(LENTEUR_BENCH, QFile::encodeName(bench).constData()) == 0
            || QFile::copy(QStringLiteral(LENTEUR_BENCH), bench));
    const QString key = qt5.front().mid(QStringLiteral("lenteur-probe-").size());
    if (!probe.isEmpty()) {
        const QString path = dir.filePath(qt5.front());
        QVERIFY(writeFile(path, probe));
        QFile::setPermissions(path,
                              QFile::ReadOwner | QFile::WriteOwner
                                      | (executable ? QFile::ExeOwner : QFile::Permissions()));
    }
    QProcess process;
    if (run.isEmpty())
        run = QStringList{"--repeat", "1", "--ways", "direct-chargement"};
    process.start(bench,
                  run + QStringList{"--widgets", "qtextedit," + key, "--size", "2000", "--quiet",
                                    "--format", "json"});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    if (probe.isEmpty()) {
        // Refused before any refill, as a widget of this process that is not there.
        QVERIFY2(err.contains(reason), qPrintable(err));
        QVERIFY(out.isEmpty());
        return;
    }
    const QJsonObject report = QJsonDocument::fromJson(out.toUtf8()).object();
    QStringList told;
    for (const QJsonValue &out : report.value("left_out").toArray())
        told.append(out.toObject().value("reason").toString());
    QVERIFY2(told.filter(reason).size() == 1, qPrintable(told.join(u'\n')));
    if (report.contains("scenario")) {
        QVERIFY(!report.value("scenario").toObject().value("streams").toArray().isEmpty());
    } else {
        QCOMPARE(report.value("widgets").toArray().size(), 1);
        QCOMPARE(told.size(), 1);
    }
}

// No application object is needed here: the widgets live in the child processes, and
// waitForFinished works without an event loop.
QTEST_APPLESS_MAIN(tst_BenchCommand)
#include "tst_benchcommand.moc"
