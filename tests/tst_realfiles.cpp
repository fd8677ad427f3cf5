// The rich-text reader on real files, against LibreOffice's reading of the same files: the
// figures of the whole set must reach their targets, whatever a single file gives.

#include "agreement.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_RealFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void acceptedAndSameText();
    void formats_data();
    void formats();
    void similarity_data();
    void similarity();

private:
    CorpusAgreement m_corpus;
};

void tst_RealFiles::initTestCase()
{
    m_corpus = measureFolder(QStringLiteral(LENTEUR_REALFILES_DIR));
    const QStringList files = QDir(QStringLiteral(LENTEUR_REALFILES_DIR))
                                      .entryList({QStringLiteral("*.rtf")}, QDir::Files);
    // Every file has its reference: none is left out of the figures.
    QCOMPARE(qsizetype(m_corpus.files.size()), files.size());
    for (const QString &line : agreementReport(m_corpus))
        qInfo("%s", qPrintable(line));
}

void tst_RealFiles::acceptedAndSameText()
{
    const int files = int(m_corpus.files.size()) - m_corpus.refusedByBoth();
    const int accepted = m_corpus.accepted();
    QVERIFY2(accepted >= 0.99 * files, qPrintable(QString::number(accepted)));
    QVERIFY2(m_corpus.exactTextsButBullets() >= 0.90 * accepted,
             qPrintable(QString::number(m_corpus.exactTextsButBullets())));
    QVERIFY2(m_corpus.tenthPercentileSimilarity() >= 0.95,
             qPrintable(QString::number(m_corpus.tenthPercentileSimilarity())));
}

void tst_RealFiles::formats_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("bold") << int(FormatKind::Bold);
    QTest::newRow("italic") << int(FormatKind::Italic);
    QTest::newRow("underline") << int(FormatKind::Underline);
}

// Within 2 % of the reference's count of characters, in 95 % of the files that use the format.
void tst_RealFiles::formats()
{
    QFETCH(int, kind);
    const int users = m_corpus.filesUsing(FormatKind(kind));
    const int agreeing = m_corpus.filesAgreeing(FormatKind(kind), 0.02);
    QVERIFY2(agreeing >= 0.95 * users,
             qPrintable(QStringLiteral("%1 / %2").arg(agreeing).arg(users)));
}

// The measure itself, on texts small enough to count by hand.
void tst_RealFiles::similarity_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<double>("strict");
    QTest::addColumn<double>("anyBullet");

    QTest::newRow("same words, other spaces")
            << u"un\tdeux \n trois"_s << u" un deux trois"_s << 1.0 << 1.0;
    QTest::newRow("one word of four replaced") << u"a b c d"_s << u"a b x d"_s << 0.75 << 0.75;
    QTest::newRow("one word missing") << u"a b c"_s << u"a b"_s << 0.8 << 0.8;
    QTest::newRow("a dash where the reference has its bullet")
            << u"– un – deux"_s << u"• un • deux"_s << 0.5 << 1.0;
    QTest::newRow("a word where the reference has its bullet")
            << u"xy un"_s << u"• un"_s << 0.5 << 0.5;
    QTest::newRow("both empty") << QString() << QString() << 1.0 << 1.0;
    QTest::newRow("nothing in common") << u"a b"_s << u"c d"_s << 0.0 << 0.0;
}

void tst_RealFiles::similarity()
{
    QFETCH(QString, ours);
    QFETCH(QString, reference);
    QFETCH(double, strict);
    QFETCH(double, anyBullet);
    bool belowBound = false;
    const QString a = normalisedText(ours), b = normalisedText(reference);
    QCOMPARE(wordSimilarity(a, b, Bullets::Strict, &belowBound, 1.0), strict);
    QCOMPARE(wordSimilarity(a, b, Bullets::AnyBullet, &belowBound, 1.0), anyBullet);
    QVERIFY(!belowBound);
}

QTEST_GUILESS_MAIN(tst_RealFiles)
#include "tst_realfiles.moc"
