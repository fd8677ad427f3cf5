#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

Outcome runBench(const QStringList &arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral(LENTEUR_BENCH));
    process.setArguments(arguments);
    process.start();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

const QString duration
        = QStringLiteral("([1-9][0-9]*h )?([1-9][0-9]?m )?([1-9][0-9]?s )?[0-9]{1,3} ms");
const QRegularExpression standardLine(QStringLiteral("^RichEdit1\\.Assign Standard : mis ")
                                              + duration + u'$',
                                      QRegularExpression::MultilineOption);
const QRegularExpression homeMadeLine(QStringLiteral("^AssignMaison\\(SLSource,RichEdit1\\) : mis ")
                                              + duration + u'$',
                                      QRegularExpression::MultilineOption);

// A small text keeps the line-by-line way quick.
const QStringList small{QStringLiteral("--size"), QStringLiteral("20000"),
                        QStringLiteral("--repeat"), QStringLiteral("3")};

} // namespace

class tst_BenchCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void badArguments_data();
    void badArguments();
    void missingFile();
    void text();
    void csv();
    void json();
    void sweep();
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
    QTest::newRow("sweep backwards")
            << QStringList{"--sweep-from", "8192", "--sweep-to", "4096"} << "--sweep-from";
}

void tst_BenchCommand::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const Outcome outcome = runBench(arguments);
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err.count(u'\n'), 1);
    QVERIFY2(outcome.err.contains(named), qPrintable(outcome.err));
}

void tst_BenchCommand::missingFile()
{
    const Outcome outcome = runBench({QStringLiteral("/nulle/part/Yarto1Mo.txt")});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains(
                     QStringLiteral("Impossible d'ouvrir le fichier \"/nulle/part/Yarto1Mo.txt\"")),
             qPrintable(outcome.err));
}

void tst_BenchCommand::text()
{
    const Outcome outcome = runBench(small);
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.out.contains(QStringLiteral("\n19,531 Ko\n"))
                     || outcome.out.contains(QStringLiteral("\n19.531 Ko\n")),
             qPrintable(outcome.out));
    QVERIFY2(standardLine.match(outcome.out).hasMatch(), qPrintable(outcome.out));
    QVERIFY(homeMadeLine.match(outcome.out).hasMatch());
    QVERIFY(outcome.out.contains(QStringLiteral("Rapport standard / maison")));
    QVERIFY(outcome.err.contains(QStringLiteral("Assign Maison : 3/3")));
}

void tst_BenchCommand::csv()
{
    const Outcome outcome = runBench(small + QStringList{"--format", "csv", "--strategies"});
    QCOMPARE(outcome.status, 0);
    const QStringList rows = outcome.out.trimmed().split(u'\n');
    QCOMPARE(rows.size(), 8); // the header, the two ways as run by their buttons, all five compared
    QVERIFY(rows.first().startsWith(QStringLiteral("phase,strategy,name,repeats,")));
    QVERIFY(rows.at(1).startsWith(QStringLiteral("run,standard,")));
    QVERIFY(standardLine.match(rows.at(1).section(u'"', 3, 3)).hasMatch());
    QVERIFY(homeMadeLine.match(rows.at(2).section(u'"', 3, 3)).hasMatch());
    const QStringList compared{"standard", "maison", "qt-setplaintext", "qt-sept-etapes",
                               "qt-bloc-edition"};
    for (int i = 0; i < compared.size(); ++i)
        QVERIFY2(rows.at(3 + i).startsWith(QStringLiteral("comparison,") + compared.at(i) + u','),
                 qPrintable(rows.at(3 + i)));
}

void tst_BenchCommand::json()
{
    const Outcome outcome = runBench(small + QStringList{"--format", "json"});
    QCOMPARE(outcome.status, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(outcome.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value(QStringLiteral("source_bytes")).toInteger(), 20000);
    const QJsonArray strategies = root.value(QStringLiteral("strategies")).toArray();
    QCOMPARE(strategies.size(), 2);
    QJsonObject standard = strategies.at(0).toObject();
    QJsonObject homeMade = strategies.at(1).toObject();
    QVERIFY(standardLine.match(standard.value(QStringLiteral("result_line")).toString())
                    .hasMatch());
    QVERIFY(homeMadeLine.match(homeMade.value(QStringLiteral("result_line")).toString())
                    .hasMatch());
    for (const QJsonObject &way : {standard, homeMade}) {
        const QJsonArray refills = way.value(QStringLiteral("refills_ms")).toArray();
        QCOMPARE(refills.size(), 3);
        double sum = 0;
        for (const QJsonValue &value : refills)
            sum += value.toDouble();
        QVERIFY(qAbs(sum - way.value(QStringLiteral("total_ms")).toDouble()) < 1e-6);
    }
    const double ratio = standard.value(QStringLiteral("median_ms")).toDouble()
            / homeMade.value(QStringLiteral("median_ms")).toDouble();
    QVERIFY(qAbs(root.value(QStringLiteral("standard_to_home_made")).toDouble() - ratio) < 1e-9);
}

void tst_BenchCommand::sweep()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Outcome outcome = runBench(small
                                     + QStringList{"--sweep", "--sweep-from", "4096", "--sweep-to",
                                                   "8192", "--output-dir", dir.path()});
    QCOMPARE(outcome.status, 0);
    QFile csv(dir.filePath(QStringLiteral("lenteur-sweep.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).trimmed().split(u'\n');
    QCOMPARE(rows, (QStringList{rows.at(0), rows.at(1), rows.at(2), rows.at(3), rows.at(4)}));
    QVERIFY(rows.at(1).startsWith(QStringLiteral("4096,")));
    QVERIFY(rows.at(1).contains(QStringLiteral(",standard,3,")));
    QVERIFY(rows.at(4).startsWith(QStringLiteral("8192,")));
    QVERIFY(rows.at(4).contains(QStringLiteral(",maison,3,")));
    const QImage chart(dir.filePath(QStringLiteral("lenteur-sweep.png")));
    QCOMPARE(chart.size(), QSize(1000, 640));
    QVERIFY(outcome.out.contains(QStringLiteral("Exposant k")));
}

QTEST_APPLESS_MAIN(tst_BenchCommand)
#include "tst_benchcommand.moc"
