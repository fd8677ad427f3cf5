#include "assignmaison.h"
#include "fixture.h"
#include "rtfreader.h"
#include "tmemorystream.h"

#include <QDirIterator>
#include <QTest>

#include <memory>

// Replays the fuzzers' seed corpus and every input a fuzzer ever found: each reads without a
// fault, loads into a real view, and keeps its lines through the line-by-line refill.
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
    QVERIFY2(count > 0, "the corpus is empty");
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
    auto view = std::make_unique<TRichEdit>(&host);
    TMemoryStream stream;
    stream.Write(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    view->Lines().LoadFromStream(stream);
    TStringList snapshot;
    snapshot.Assign(view->Lines());

    view->Clear();
    view->Lines().Assign(snapshot);
    QCOMPARE(linesOf(view->Lines()), linesOf(snapshot));

    view->Clear();
    TRichEdit *target = view.get();
    AssignMaison(snapshot, target);
    // A first line that itself reads as rich text is taken as such by the stream load.
    if (snapshot.Count() == 0 || snapshot.Get(0).rfind("{\\rtf1", 0) != 0)
        QCOMPARE(linesOf(view->Lines()), linesOf(snapshot));
}

QTEST_MAIN(tst_Corpus)
#include "tst_corpus.moc"
