/*
 * Puts one prepared input at the path the form loads, clicks its load button and compares the
 * view, the SLSource snapshot and the error messages with the data row. After a good load the view
 * is refilled from the snapshot in both ways and compared again, so a loss in the load, the
 * snapshot or a refill shows at its own step. A second test follows the paragraph formats through
 * the same path. SLSource is global, so it is reset around every test, and the input has to be in
 * place before the click.
 */
#include "assignmaison.h"
#include "fixture.h"
#include "form1.h"

#include <QTest>
#include <QTextLayout>

#include <memory>

#include <unistd.h>

namespace {

// What the test puts at the loaded path: a file with the row's bytes, a folder, or a file whose
// permissions are cut down to writing by its owner.
enum class Place { File, Directory, Unreadable };

// Gives a balanced document: nested(2) is "{\rtf1 {{x}}}", the extra closing brace matching the
// one before \rtf1.
QByteArray nested(int depth)
{
    return "{\\rtf1 " + QByteArray(depth, '{') + "x" + QByteArray(depth + 1, '}');
}

} // namespace

// Lets addColumn and QFETCH carry a Place. The macro has to stand outside any namespace, hence
// after the anonymous one is closed.
Q_DECLARE_METATYPE(Place)

// Files of every kind in place of the test text, through the real load command and both ways of
// refilling: each loads faithfully, and keeps its lines through both refills, or fails clearly.
class tst_BadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadAndRefill_data();
    void loadAndRefill();
    void longRunsAreNotWrapped_data();
    void longRunsAreNotWrapped();

private:
    QStringList viewLines() const { return linesOf(m_form->RichEdit1->Lines()); }

    std::unique_ptr<TestTextFolder> m_folder;
    std::unique_ptr<ErrorBoxSpy> m_errors;
    std::unique_ptr<TForm1> m_form;
};

void tst_BadInput::init()
{
    // The snapshot outlives a form, so one left from an earlier test would make the check for a
    // null SLSource after a failed load meaningless.
    SLSource.reset();
    m_folder = std::make_unique<TestTextFolder>();
    QVERIFY(m_folder->isValid());
    // The spy is in place before the form exists, so it covers the form's whole life; cleanup()
    // takes them down in the reverse order.
    m_errors = std::make_unique<ErrorBoxSpy>();
    m_form = std::make_unique<TForm1>(m_folder->path());
}

void tst_BadInput::cleanup()
{
    m_form.reset();
    m_errors.reset();
    m_folder.reset();
    SLSource.reset();
}

void tst_BadInput::loadAndRefill_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // An empty error means that the load must succeed; otherwise it is a fragment the one error
    // message must contain.
    QTest::addColumn<QString>("error");

    const Place file = Place::File;
    const QString bom(QChar(0xFEFF)); // a byte-order mark, kept as the character it is
    QTest::newRow("empty") << file << QByteArray() << QStringList() << QString();
    QTest::newRow("braces and backslashes, not rich text")
            << file << QByteArray("Pas du RTF : {\\b x} \\par }{\r\n\\")
            << QStringList{"Pas du RTF : {\\b x} \\par }{", "\\"} << QString();
    // The literal is cut after \xBF because a hexadecimal escape takes in every hexadecimal digit
    // that follows, and 'a' is one. The rows below are cut for the same reason.
    QTest::newRow("utf-8 byte-order mark") << file
                                           << QByteArray("\xEF\xBB\xBF"
                                                         "a\r\nb")
                                           << QStringList{bom + u'a', "b"} << QString();
    // The mark stays, invisible: a stream written from the lines is read as the file was, so the
    // rich text after it stays text in both refills too.
    QTest::newRow("rich text after a byte-order mark")
            << file << QByteArray("\xEF\xBB\xBF{\\rtf1 {\\b gras}\\par}")
            << QStringList{bom + QStringLiteral("{\\rtf1 {\\b gras}\\par}")} << QString();
    // The length is given because the bytes hold NULs, at which a plain C string would end: 2
    // bytes of mark and 7 characters of 2 bytes make 16.
    QTest::newRow("utf-16 byte-order mark")
            << file
            << QByteArray("\xFF\xFE"
                          "p\0\xE8\0r\0e\0\r\0\n\0x\0",
                          16)
            << QStringList{bom + QStringLiteral("père"), "x"} << QString();
    for (const LineEndingCase &ending : lineEndingCases())
        QTest::newRow(ending.name) << file << ending.bytes << ending.lines << QString();
    QTest::newRow("nul bytes") << file << QByteArray("a\0b\r\n\0", 6)
                               << QStringList{QString("a") + QChar(0) + "b", QString(QChar(0))}
                               << QString();
    // Bytes that are not valid UTF-8 are expected as Windows-1252, where 0x80 is the euro sign; in
    // Latin-1 it would be a control character.
    QTest::newRow("not utf-8") << file << QByteArray("for\xEAt \xC3\x28 \x80")
                               << QStringList{"forêt Ã( €"} << QString();
    const QByteArray longLine(100000, 'L');
    QTest::newRow("line of 100,000 characters")
            << file << longLine << QStringList{QString::fromLatin1(longLine)} << QString();
    // 833 times 12 characters plus 4 make a line of 10,000; with its line ending, 5000 of them
    // come to 50,010,000 bytes.
    const QByteArray bigLine = QByteArray("Grand texte ").repeated(833) + "fin.";
    QTest::newRow("50 MB") << file << (bigLine + "\r\n").repeated(5000)
                           << QStringList(5000, QString::fromLatin1(bigLine)) << QString();
    QTest::newRow("rich text with formatting")
            << file
            << QByteArray(
                       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                       "Le {\\b p\\'e8re}\\par {\\i\\fs40\\cf1 la for\\u234?t}\\par}")
            << QStringList{"Le père", "la forêt"} << QString();
    // Groups still open at the end of the bytes do not spoil the document: the text read so far is
    // kept.
    QTest::newRow("rich text cut in the middle")
            << file << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\b gras {\\i coup")
            << QStringList{"gras coup"} << QString();
    QTest::newRow("brace after the document")
            << file << QByteArray("{\\rtf1 a}}\r\n") << QStringList{"a"} << QString();
    // The expected line is the source itself: nested this deep, the document is shown as plain
    // text. The next row expects the same for a \bin that announces far more bytes than follow.
    QTest::newRow("100,000 nested groups")
            << file << nested(100000) << QStringList{QString::fromLatin1(nested(100000))}
            << QString();
    QTest::newRow("huge bin") << file << QByteArray("{\\rtf1 a\\bin2147483647 b}")
                              << QStringList{"{\\rtf1 a\\bin2147483647 b}"} << QString();
    QTest::newRow("unicode out of range")
            << file << QByteArray("{\\rtf1 a\\u99999?b\\u-99999?c\\uc-5\\u233?}")
            << QStringList{"abcé"} << QString();
    // What a text document would take for paragraph breaks, and what it cannot hold, shows as
    // U+FFFD: a line stays one line, in the view, the snapshot and both refills.
    const QString replaced(QChar::ReplacementCharacter);
    // The bytes encode U+2029, U+FDD0 and U+FDD1, and each of the three gives one replacement
    // character.
    QTest::newRow("paragraph separator and frame markers")
            << file
            << QByteArray("a\xE2\x80\xA9"
                          "b\xEF\xB7\x90"
                          "c\xEF\xB7\x91"
                          "d\r\n")
            << QStringList{u'a' + replaced + u'b' + replaced + u'c' + replaced + u'd'} << QString();
    // After the mark come a high surrogate alone (0xD800), a low one alone (0xDC00) and a true
    // pair, 0xD83D 0xDE00, which is U+1F600. Only the two lone ones are replaced.
    QTest::newRow("utf-16 lone surrogates") << file
                                            << QByteArray("\xFF\xFE"
                                                          "a\0\x00\xD8"
                                                          "b\0\x00\xDC"
                                                          "\x3D\xD8\x00\xDE",
                                                          14)
                                            << QStringList{bom + u'a' + replaced + u'b' + replaced
                                                           + QString::fromUcs4(U"\U0001F600", 1)}
                                            << QString();
    // Five bytes are a mark, one whole character and half of another; the half gives one
    // replacement character instead of vanishing.
    QTest::newRow("utf-16 odd last byte") << file
                                          << QByteArray("\xFF\xFE"
                                                        "a\0"
                                                        "b",
                                                        5)
                                          << QStringList{bom + u'a' + replaced} << QString();
    QTest::newRow("utf-16 mark and one byte") << file
                                              << QByteArray("\xFF\xFE"
                                                            "x",
                                                            3)
                                              << QStringList{bom + replaced} << QString();
    QTest::newRow("directory in the file's place")
            << Place::Directory << QByteArray() << QStringList()
            << QStringLiteral("C'est un répertoire");
    QTest::newRow("file without read permission")
            << Place::Unreadable << QByteArray("secret") << QStringList()
            << QStringLiteral("Accès refusé");
}

void tst_BadInput::loadAndRefill()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);

    if (place == Place::Directory) {
        // The folder takes the very name of the file, so the path exists but cannot be read as a
        // file.
        QVERIFY(QDir().mkdir(m_folder->filePath()));
    } else {
        QVERIFY(m_folder->write(bytes));
        if (place == Place::Unreadable) {
            if (geteuid() == 0)
                QSKIP("root reads every file; run the tests as another user to cover this case");
            QVERIFY(QFile::setPermissions(m_folder->filePath(), QFileDevice::WriteOwner));
        }
    }

    QTest::mouseClick(m_form->bChargerYarto, Qt::LeftButton);
    if (!error.isEmpty()) {
        QCOMPARE(m_errors->texts.size(), 1);
        QVERIFY2(m_errors->texts.first().contains(m_folder->filePath()),
                 qPrintable(m_errors->texts.first()));
        QVERIFY2(m_errors->texts.first().contains(error), qPrintable(m_errors->texts.first()));
        QCOMPARE(viewLines(), lines); // cleared before the file was read, as a load does
        QVERIFY(!SLSource);
        // The load has to turn redrawing back on when it fails too, or the view would stay frozen.
        QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
        return;
    }
    QCOMPARE(m_errors->texts, QStringList());
    QCOMPARE(viewLines(), lines);
    QCOMPARE(linesOf(*SLSource), lines);

    {
        UpdateBracket bracket(m_form->RichEdit1->Lines());
        // The view is emptied before each refill, so lines left by the step before cannot pass for
        // the result of this one.
        m_form->RichEdit1->Clear();
        m_form->RichEdit1->Lines().Assign(*SLSource);
    }
    QCOMPARE(viewLines(), lines);

    {
        UpdateBracket bracket(m_form->RichEdit1->Lines());
        m_form->RichEdit1->Clear();
        AssignMaison(*SLSource, m_form->RichEdit1);
    }
    QCOMPARE(viewLines(), lines);
}

void tst_BadInput::longRunsAreNotWrapped_data()
{
    // The two lengths stand on either side of the point where wrapping is given up: the paragraph
    // of 20,000 is expected unwrapped, the one of 3000 is not.
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray run(20000, 'x');
    const QByteArray shortRun(3000, 'y');
    QTest::newRow("plain text") << "des mots\r\n" + run + "\r\n" + shortRun + "\r\nfin\r\n";
    // The run's formats change at every character: one run of text, twenty thousand of format.
    QByteArray toggled;
    // Even characters get "\b x" and odd ones "\b0 x"; the space only ends the control word and is
    // no part of the text.
    for (int i = 0; i < run.size(); ++i)
        toggled += i % 2 ? "\\b0 x" : "\\b x";
    QTest::newRow("rich text") << "{\\rtf1 des mots\\par " + toggled + "\\b0\\par " + shortRun
                    + "\\par fin\\par}";
}

// A paragraph holding thousands of characters with no space would cost the square of its length
// to wrap: it is laid out unwrapped, after the load and after both refills, its glyphs kept for
// the paint that draws its one line whole, and the other paragraphs still wrap at their words.
void tst_BadInput::longRunsAreNotWrapped()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(m_folder->write(bytes));
    const QStringList lines{"des mots", QString(20000, u'x'), QString(3000, u'y'), "fin"};
    // Gives one flag per paragraph, true only when the paragraph is both unbreakable and keeps its
    // glyphs. A block's length counts its separator, so the walk stops at the first empty block,
    // such as one after the last line ending; none of the expected lines is empty.
    auto unwrapped = [this] {
        QList<bool> flags;
        for (QTextBlock block = textEditOf(m_form->RichEdit1)->document()->begin();
             block.isValid() && block.length() > 1; block = block.next())
            flags.append(block.blockFormat().nonBreakableLines() && block.layout()->cacheEnabled());
        return flags;
    };
    const QList<bool> expected{false, true, false, false};

    QTest::mouseClick(m_form->bChargerYarto, Qt::LeftButton);
    QCOMPARE(m_errors->texts, QStringList());
    QCOMPARE(viewLines(), lines);
    QCOMPARE(unwrapped(), expected);
    // The refill now goes through the form's own button, so the formats are checked on the path a
    // user takes.
    QTest::mouseClick(m_form->bDixFoisAssignStandard, Qt::LeftButton);
    QCOMPARE(viewLines(), lines);
    QCOMPARE(unwrapped(), expected);
    QTest::mouseClick(m_form->bDixFoisAssignMaison, Qt::LeftButton);
    QCOMPARE(viewLines(), lines);
    QCOMPARE(unwrapped(), expected);
    QCOMPARE(m_errors->texts, QStringList());
}

QTEST_MAIN(tst_BadInput)
#include "tst_badinput.moc"
