// What a view should read back after a load, and how a widget that could not hold its text is
// told from one that did.
#include "readback.h"
#include "trichedit.h"

#include <QTest>

// Checks two free functions on tables of rows: one turns raw bytes and a character limit into the
// lines a view should show and whether they are rich text, the other words the first difference
// between those lines and the ones read back. Each _data slot fills the table that Qt Test feeds,
// row by row, to the slot of the same name. The French messages are compared whole, so any change
// to their wording must be made here too.
class tst_ReadBack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadedText_data();
    void loadedText();
    void readBackDifference_data();
    void readBackDifference();
};

void tst_ReadBack::loadedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("rich");
    const int whole = TRichEditStrings::LoadedTextLimit;
    QTest::newRow("empty") << QByteArray() << whole << QStringList() << false;
    // CR LF, a lone CR and a lone LF each end a line, and the final CR LF opens no fifth, empty
    // line.
    QTest::newRow("breaks of every kind, final one dropped")
            << QByteArray("a\r\nb\rc\nd\r\n") << whole << QStringList{"a", "b", "c", "d"} << false;
    QTest::newRow("empty lines kept")
            << QByteArray("\r\n\r\nx") << whole << QStringList{"", "", "x"} << false;
    // The length is given because a QByteArray built from the bare literal would end at the NUL.
    QTest::newRow("NUL bytes kept") << QByteArray("ab\0c\r\n", 6) << whole
                                    << QStringList{QString::fromUtf8("ab\0c", 4)} << false;
    // Three letters, one for the CR LF, then "d" make 5, so "ef" is cut.
    QTest::newRow("cut at the limit, a CR LF one character")
            << QByteArray("abc\r\ndef") << 5 << QStringList{"abc", "d"} << false;
    QTest::newRow("rich text as its plain text")
            << QByteArray("{\\rtf1 {\\b un}\\par deux\\line trois}") << whole
            << QStringList{"un", "deux", "trois"} << true;
}

void tst_ReadBack::loadedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(QStringList, lines);
    QFETCH(bool, rich);
    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no arguments.
    const LoadedText loaded = ::loadedText(bytes.constData(), bytes.size(), limit);
    QCOMPARE(loaded.lines, lines);
    QCOMPARE(loaded.rich, rich);
}

void tst_ReadBack::readBackDifference_data()
{
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QStringList>("readBack");
    QTest::addColumn<QString>("difference");
    const QString nul = QString::fromUtf8("abc\0def", 7);
    QTest::newRow("the same") << QStringList{"a", "b"} << false << QStringList{"a", "b"}
                              << QString();
    QTest::newRow("plain: a tab is no break")
            << QStringList{"a\tb"} << false << QStringList{"a", "b"}
            << QStringLiteral("2 lignes au lieu de 1, ligne 1 : "
                              "« a » au lieu de « a\\x09b »");
    QTest::newRow("plain: an empty line lost")
            << QStringList{"a", "", "b"} << false << QStringList{"a", "b"}
            << QStringLiteral("2 lignes au lieu de 3, ligne 2 : "
                              "« b » au lieu de « »");
    // For rich text, tabs, line separators and line ends count alike and the empty first line is
    // ignored, so 3 lines match 4.
    QTest::newRow("rich: table cells and line separators as lines")
            << QStringList{"a\tb", "c", "d"} << true
            << QStringList{"", "a", "b", QStringLiteral("c\u2028d")} << QString();
    // Rich text is compared as one string with a break counted as a character: "un", break, "deux"
    // make 7, and the 5th is "e" against "u".
    QTest::newRow("rich: a character lost")
            << QStringList{"un", "deux"} << true << QStringList{"un", "dux"}
            << QStringLiteral("6 caractères au lieu de 7, au 5e : "
                              "« un\\x0adux » au lieu de "
                              "« un\\x0adeux »");
    QTest::newRow("nothing read back")
            << QStringList{nul, "deux", "trois"} << false << QStringList()
            << QStringLiteral(
                       "0 lignes au lieu de 3, manque à partir de la ligne 1 : « abc\\x00def »");
    QTest::newRow("stopped at a NUL byte")
            << QStringList{nul, "deux"} << false << QStringList{"abc"}
            << QStringLiteral(
                       "1 lignes au lieu de 2, ligne 1 : « abc » au lieu de « abc\\x00def »");
    // With equal line counts the message leaves the counts out and starts at the line.
    QTest::newRow("one character changed")
            << QStringList{"un", "deux"} << false << QStringList{"un", "dEux"}
            << QStringLiteral("ligne 2 : « dEux » au lieu de « deux »");
    // Of the 100 equal characters only the 20 before the difference are shown, after an ellipsis.
    QTest::newRow("a long line shown around its difference")
            << QStringList{QString(100, u'x') + u'a'} << false
            << QStringList{QString(100, u'x') + u'b'}
            << QStringLiteral("ligne 1 : « …") + QString(20, u'x')
                    + QStringLiteral("b » au lieu "
                                     "de « …")
                    + QString(20, u'x') + QStringLiteral("a »");
}

void tst_ReadBack::readBackDifference()
{
    QFETCH(QStringList, loaded);
    QFETCH(bool, rich);
    QFETCH(QStringList, readBack);
    QFETCH(QString, difference);
    QCOMPARE(::readBackDifference({loaded, rich}, readBack), difference);
}

QTEST_APPLESS_MAIN(tst_ReadBack)
#include "tst_readback.moc"
