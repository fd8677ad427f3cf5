/*
 * Checks the generated text at several sizes: it has exactly the number of bytes asked for, comes
 * out the same on each call and decodes as UTF-8. At the full test size it must also hold the
 * shapes that readers find hard, such as empty and very long lines.
 */
#include "yartotext.h"

#include <QStringDecoder>
#include <QTest>

class tst_YartoText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exactSize_data();
    void exactSize();
    void testTextShape();
};

void tst_YartoText::exactSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("nothing") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("two bytes") << qint64(2);
    QTest::newRow("a few lines") << qint64(300);
    QTest::newRow("test text") << qint64(1100000);
}

void tst_YartoText::exactSize()
{
    QFETCH(qint64, size);
    const std::string text = generateYartoText(size);
    QCOMPARE(qint64(text.size()), size);
    QCOMPARE(generateYartoText(size), text);
    // The decoder converts only when its result is turned into a QString, so that conversion has
    // to happen before the error flag means anything.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(QByteArray::fromStdString(text)));
    QVERIFY(!utf8.hasError());
}

void tst_YartoText::testTextShape()
{
    const QByteArray text = QByteArray::fromStdString(generateYartoText(1100000));
    QVERIFY(text.endsWith("\r\n"));
    // Equal counts here and below mean that no CR or LF stands alone.
    QCOMPARE(text.count('\r'), text.count("\r\n"));
    QCOMPARE(text.count('\n'), text.count("\r\n"));
    const QList<QByteArray> lines = text.split('\n');
    qsizetype empty = 0, longLines = 0;
    for (const QByteArray &line : lines) {
        // Splitting at LF leaves the CR on each line, so an empty line is "\r". The piece after
        // the last break is wholly empty and is not counted.
        empty += line == "\r";
        longLines += line.size() > 2000;
    }
    QVERIFY(empty > 10);
    QVERIFY(longLines >= 3);
    QVERIFY(text.contains("\xC3\xA9")); // é
}

QTEST_APPLESS_MAIN(tst_YartoText)
#include "tst_yartotext.moc"
