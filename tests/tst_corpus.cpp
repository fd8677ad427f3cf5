#include "assignmaison.h"
#include "fixture.h"
#include "rtfreader.h"
#include "tmemorystream.h"
#include "windowview.h"

#include <QDirIterator>
#include <QHash>
#include <QTest>

#include <memory>

namespace {

// What each seed of the corpus must show once loaded, line by line. Inputs that a fuzzer found
// (regressions/) need only load without a fault and keep their lines through the refills.
const QHash<QString, QStringList> &expectedLines()
{
    static const QHash<QString, QStringList> expected = {
            {QStringLiteral("plain.txt"),
             {QStringLiteral("Le père"), QString(), QStringLiteral("la forêt { \\ } \\par \\"),
              QStringLiteral("CR seul"), QStringLiteral("LF seul"),
              QStringLiteral("fin sans saut")}},
            {QStringLiteral("bom-and-1252.txt"),
             {QStringLiteral("\uFEFFBOM puis texte"), QStringLiteral("forêt en 1252")}},
            {QStringLiteral("utf16.txt"), {QStringLiteral("\uFEFFLe père")}},
            {QStringLiteral("formatting.rtf"),
             {QStringLiteral("Le père et la forêt, souligné puis non."),
              QStringLiteral("rouge surligné\u2028nouvelle ligne\ttab"),
              QStringLiteral("barré\u00a0\u00ad\u2011{}\\")}},
            {QStringLiteral("destinations.rtf"),
             {QStringLiteral("Texte visible"), QStringLiteral("€ euro… fin")}},
            {QStringLiteral("nested.rtf"), {QStringLiteral("x")}},
            // Cut short: read as far as it goes.
            {QStringLiteral("truncated.rtf"), {QStringLiteral("gras coup")}},
    };
    return expected;
}

} // namespace

// Replays the fuzzers' seed corpus and every input a fuzzer ever found: each reads without a
// fault, loads into a real view with the lines it must give, and keeps its lines through both
// refills.
class tst_Corpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replay_data();
    void replay();
};

void tst_Corpus::replay_data()
{
    QTest::addColumn<QString>("path");
    QDirIterator it(QStringLiteral(LENTEUR_CORPUS_DIR), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QTest::newRow(qPrintable(QDir(QStringLiteral(LENTEUR_CORPUS_DIR)).relativeFilePath(path)))
                << path;
        ++count;
    }
    QVERIFY2(count > expectedLines().size(), "seeds are missing from the corpus");
}

void tst_Corpus::replay()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    RtfDocument document;
    QString error;
    readRtf(bytes.constData(), bytes.size(), &document, &error);

    QWidget host;
    const std::unique_ptr<TRichEdit> view = windowView(&host);
    TMemoryStream stream;
    stream.Write(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    view->Lines().LoadFromStream(stream);
    TStringList snapshot;
    snapshot.Assign(view->Lines());
    const QString relative = QDir(QStringLiteral(LENTEUR_CORPUS_DIR)).relativeFilePath(path);
    if (relative.startsWith(QLatin1String("regressions/")))
        QVERIFY(!expectedLines().contains(relative));
    else
        QVERIFY2(expectedLines().contains(relative), "a seed needs its expected lines here");
    if (expectedLines().contains(relative))
        QCOMPARE(linesOf(snapshot), expectedLines().value(relative));

    view->Clear();
    view->Lines().Assign(snapshot);
    QCOMPARE(linesOf(view->Lines()), linesOf(snapshot));

    view->Clear();
    TRichEdit *target = view.get();
    AssignMaison(snapshot, target);
    QCOMPARE(linesOf(view->Lines()), linesOf(snapshot));
}

QTEST_MAIN(tst_Corpus)
#include "tst_corpus.moc"
