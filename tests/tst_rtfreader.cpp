/*
 * Checks an RTF reader by feeding it small byte strings and comparing the paragraphs, runs, fonts
 * and colours it fills in. The table-driven tests pair a function that lists rows with one that
 * runs once per row. Most of them flatten the document to a string, so one expected text covers
 * decoding, skipped groups, tables, fields and lists together. Formats are checked apart, through
 * run boundaries, counts of formatted characters and the first character's font. The last pair
 * turns the question round: those inputs must fail and leave an error message.
 */
#include "rtfreader.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The document's text: paragraphs joined by "\n".
QString plainText(const RtfDocument &document)
{
    // With n paragraphs the result has n - 1 line feeds, so an expected text that ends in "\n"
    // means the document ends with an empty paragraph.
    QStringList paragraphs;
    for (const RtfParagraph &paragraph : document.paragraphs) {
        QString text;
        for (const RtfRun &run : paragraph.runs)
            text += run.text;
        paragraphs.append(text);
    }
    return paragraphs.join(u'\n');
}

// How many characters of the document have a format.
int charactersWith(const RtfDocument &document, bool (*has)(const RtfCharFormat &))
{
    // Lengths are in UTF-16 units, so a character beyond the BMP would count as two. The predicate
    // is a plain function pointer, which accepts only lambdas that capture nothing.
    int count = 0;
    for (const RtfParagraph &paragraph : document.paragraphs)
        for (const RtfRun &run : paragraph.runs)
            if (has(run.format))
                count += int(run.text.size());
    return count;
}

// The size is passed along with the pointer because test input may hold zero bytes, and reading up
// to the first one would cut such a row short.
bool read(const QByteArray &bytes, RtfDocument *document, QString *error)
{
    return readRtf(bytes.constData(), bytes.size(), document, error);
}

// The row's rtf reads as its text.
void compareText()
{
    // The names fetched here must match the columns made by addTextColumns(). A failed check
    // returns from this helper only, so the test functions that use it do nothing after the call.
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    RtfDocument document;
    QString error;
    QVERIFY2(read(rtf, &document, &error), qPrintable(error));
    QCOMPARE(plainText(document), text);
}

// Qt Test needs the columns before the first row, so each data function that uses compareText()
// calls this first.
void addTextColumns()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
}

} // namespace

// Qt Test runs each private slot as a test, and takes a slot with the same name plus _data as the
// source of its rows. Renaming one of a pair without the other leaves the test without data.
class tst_RtfReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
    void symbolFont_data();
    void symbolFont();
    void codePages_data();
    void codePages();
    void utf8CodePage_data();
    void utf8CodePage();
    void formats();
    void wordProcessorFiles_data();
    void wordProcessorFiles();
    void malformed_data();
    void malformed();
};

void tst_RtfReader::text_data()
{
    addTextColumns();

    QTest::newRow("plain words") << QByteArray("{\\rtf1 Bonjour}") << "Bonjour";
    // The last \par closes "deux" and opens an empty paragraph, hence the line feed at the end of
    // the expected text.
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 un\\par deux\\par}") << "un\ndeux\n";
    // A \line stays inside its paragraph as U+2028. It must not become "\n", which plainText()
    // uses between paragraphs. The space after each control word ends the word and is not text.
    QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}")
                                  << QString("a") + QChar(0x2028) + "b\tc";
    QTest::newRow("raw line breaks ignored") << QByteArray("{\\rtf1 a\r\nb}") << "ab";
    QTest::newRow("backslash newline is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
    // Exactly two hex digits belong to the escape: \'eat is byte EA, "ê", followed by the letter
    // t. Byte 80 is the euro sign in Windows-1252, where Latin-1 has a control character.
    QTest::newRow("hex in the default code page")
            << QByteArray("{\\rtf1 for\\'eat \\'80}") << "forêt €";
    QTest::newRow("hex in a declared code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'e9\\'e0}") << QStringLiteral("йа");
    QTest::newRow("unknown code page reads as 1252")
            << QByteArray("{\\rtf1\\ansicpg99999 \\'e9}") << QStringLiteral("é");
    // The first button sits in a \v group, so its caption is hidden with the rest and a and b
    // touch. The second caption is visible and must land after the tab that \cell leaves.
    QTest::newRow("hidden button caption, a caption after a cell") << QByteArray(
            "{\\rtf1 a{\\v{\\field{\\*\\fldinst MACROBUTTON x cach\\'e9}{\\fldrslt }}}b"
            "\\cell{\\field{\\*\\fldinst GOTOBUTTON y vu}}}") << "ab\tvu";
    QTest::newRow("raw 8-bit byte") << QByteArray("{\\rtf1 for\xEAt}") << "forêt";
    // The same kind of raw byte is read three ways: E9 as "é" in the document's page, E4 E0 as two
    // Cyrillic letters in f1, and 93 FA as one Japanese character in f2. The final \'e9 shows that
    // the document's page is back once the groups close.
    QTest::newRow("raw bytes in a font's code page, single and double") << QByteArray(
            "{\\rtf1{\\fonttbl{\\f1\\fcharset204 A;}{\\f2\\fcharset128 B;}}d\xE9j\xE0 "
            "{\\f1 \xE4\xE0}{\\f2 \x93\xFA}\\'e9}") << u"déjà да日é"_s;
    QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 \\u233?t\\u233\\'e9}") << "été";
    // The parameter is a signed 16-bit number, so negative values stand for the upper half: -3 +
    // 65536 = 65533, which is U+FFFD.
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3?}") << QString(QChar(0xFFFD));
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0 \\u233 x}") << "éx";
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u233 xyz}") << "éz";
    // The brace closes the group before any fallback character came. The pending skip must end
    // there, or the x outside would be swallowed.
    QTest::newRow("fallback ends with its group") << QByteArray("{\\rtf1 {\\u233}x}") << "éx";
    // 99999 does not fit in 16 bits, so no character is added, yet its "?" is still skipped as a
    // fallback.
    QTest::newRow("out-of-range unicode ignored") << QByteArray("{\\rtf1 a\\u99999?b}") << "ab";
    QTest::newRow("negative uc ignored") << QByteArray("{\\rtf1\\uc-5 \\u233?x}") << "éx";
    QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\-c\\_d}")
                             << QString("a") + QChar(0xA0) + "b" + QChar(0xAD) + "c" + QChar(0x2011)
                    + "d";
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << "{x}\\";
    // Two spaces follow \rquote: the first ends the control word, the second is text and appears
    // in the result.
    QTest::newRow("named characters")
            << QByteArray("{\\rtf1 \\lquote a\\rquote  \\emdash}")
            << QString(QChar(0x2018)) + "a" + QChar(0x2019) + " " + QChar(0x2014);
    QTest::newRow("ignorable destination") << QByteArray("{\\rtf1 a{\\*\\inconnu b}c}") << "ac";
    QTest::newRow("known destinations skipped")
            << QByteArray("{\\rtf1{\\info{\\title t}}{\\stylesheet{\\s0 Normal;}}"
                          "{\\header h}{\\footer f}{\\object o}a}")
            << "a";
    // The four bytes after "\bin4 " are }}{x and must be passed over by count, not parsed. The
    // next brace then closes the picture and b is text again. Reading those braces as syntax would
    // end the document early.
    QTest::newRow("picture with binary data")
            << QByteArray("{\\rtf1 a{\\pict\\bin4 }}{x}b}") << "ab";
    QTest::newRow("binary data outside a picture") << QByteArray("{\\rtf1 a\\bin3 xyzb}") << "ab";
    QTest::newRow("tables are not text")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}a}")
            << "a";
    QTest::newRow("unknown word ignored") << QByteArray("{\\rtf1\\pard\\sa200\\qc a}") << "a";
    QTest::newRow("huge parameter saturates") << QByteArray("{\\rtf1\\fs99999999999 a}") << "a";
    // These are 32 letters, the longest word accepted. The malformed rows hold the same word with
    // one letter more.
    QTest::newRow("longest control word")
            << QByteArray("{\\rtf1\\abcdefghijklmnopqrstuvwxyzabcdef a}") << "a";
    // The length 16 is given because the literal holds a zero byte, where the constructor without
    // a length would stop: 9 bytes of document, 2 of line break, the zero and "junk".
    QTest::newRow("content after the last group") << QByteArray("{\\rtf1 a}\r\n\0junk", 16) << "a";
    QTest::newRow("brace after the last group") << QByteArray("{\\rtf1 a}}") << "a";
    QTest::newRow("version 0") << QByteArray("{\\rtf0 a}") << "a";
    QTest::newRow("no version") << QByteArray("{\\rtf\\ansi a}") << "a";
    // The prepended header opens one group itself, so 9,999 more make 10,000, the deepest nesting
    // accepted. One group deeper is among the malformed rows.
    QTest::newRow("10,000 nested groups")
            << QByteArray(9999, '{').prepend("{\\rtf1 ") + "x" + QByteArray(10000, '}') << "x";
}

void tst_RtfReader::text()
{
    compareText();
}

// The Symbol font draws Greek letters and signs for the bytes that are Latin letters and
// punctuation in other fonts, whichever way the bytes are written.
void tst_RtfReader::symbolFont_data()
{
    addTextColumns();

    // The document's group is left open here, so each row that uses this prefix must close it with
    // its own last brace.
    const QByteArray symbol = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\froman\\fcharset2 Symbol;}}";
    // The a on either side of the group is in the ordinary font and stays Latin, while the same
    // letter inside becomes alpha. Spaces stay spaces in both fonts.
    QTest::newRow("letters, signs and bytes")
            << symbol + "a {\\f1 abgdp SW \\'b1\\'b3\\'a5\\'de\\'c6\\'e5} a}"
            << u"a \u03B1\u03B2\u03B3\u03B4\u03C0 \u03A3\u03A9 "_s
                    + u"\u00B1\u2265\u221E\u21D2\u2205\u2211 a"_s;
    // An escaped backslash is byte 5C like any other and Symbol draws it as U+2234, while the
    // escaped braces remain braces.
    QTest::newRow("escaped backslash and braces")
            << symbol + "{\\f1 \\\\\\{\\}}}" << u"\u2234{}"_s;
    // 61537 is F061 in hex: F000 plus byte 61, "a", so it reads as alpha, and -3999 + 65536 is the
    // same number. 945 is already alpha and is kept. 61440 is F000, with byte 0 behind it, and
    // stays as it is.
    QTest::newRow("private-use characters, and others kept")
            << symbol + "{\\f1 \\u61537?\\u-3999?\\u945?\\u61440?}}"
            << u"\u03B1\u03B1\u03B1\uF000"_s;
    QTest::newRow("technical family in a Macintosh character set")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1\\ftech\\fcharset77 Symbol;}}\\f1 p\\'b9}")
            << u"\u03C0\u2260"_s;
    // The instruction is itself typed in Symbol. Its keyword must still be recognised by its Latin
    // letters, while the code 112, the letter p, comes out as pi.
    QTest::newRow("SYMBOL field, its instruction in the font")
            << symbol + "{\\field{\\*\\fldinst {\\f1 SYMBOL 112 \\\\f \"Symbol\"}}{\\fldrslt }}}"
            << u"\u03C0"_s;
    // Neither \fcharset2 nor \ftech is enough to turn letters into Greek. These two fonts have one
    // or the other, but are not named Symbol.
    QTest::newRow("other fonts of the character set keep their letters")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings;}{\\f2\\ftech Marlett;}}"
                          "{\\f1 ab}{\\f2 cd}}")
            << u"abcd"_s;
}

void tst_RtfReader::symbolFont()
{
    compareText();
}

// A Macintosh's document or font reads through Qt's converters; those of East Asia take their
// characters in pairs, as Windows' pages do, and the single bytes between them.
void tst_RtfReader::codePages_data()
{
    addTextColumns();

    // 93 FA and 96 7B are pairs, B1 and FD single bytes. 7B is also the code of an opening brace,
    // but written in hex it must serve as the second half of a character and open no group.
    QTest::newRow("Japanese document: pairs and single bytes")
            << QByteArray("{\\rtf1\\mac\\ansicpg10001 \\'93\\'fa\\'96\\'7b\\'b1\\'fd}")
            << u"\u65E5\u672C\uFF71\u00A9"_s;
    // The pair is 95 5C, with its second byte written as an escaped backslash. The reader has to
    // hold 95 back until it has decoded the escape, then join the two.
    QTest::newRow("Japanese pair whose second byte is a backslash")
            << QByteArray("{\\rtf1\\ansicpg10001 \\'95\\\\}") << u"\u8868"_s;
    // f9 names its page with \cpg instead of a character set, so both ways of declaring a font's
    // encoding are covered. The document's group stays open for the row to close.
    const QByteArray fonts
            = "{\\rtf1{\\fonttbl{\\f1\\fcharset78 Osaka;}{\\f2\\fcharset79 AppleGothic;}"
              "{\\f3\\fcharset80 STSong;}{\\f4\\fcharset81 LiSong;}"
              "{\\f5\\fcharset89 Charcoal;}{\\f6\\fcharset85 Geneva;}"
              "{\\f7\\fcharset88 Geneva CE;}{\\f8\\fcharset86 Geneva;}"
              "{\\f9\\cpg10001 Osaka;}}";
    // f3 and f4 give the same character from different bytes, D6 D0 and A4 A4, so a mix-up of the
    // simplified and traditional sets would show.
    QTest::newRow("fonts in each character set")
            << fonts
                    + "{\\f1 \\'93\\'fa}{\\f2 \\'c7\\'d1}{\\f3 \\'d6\\'d0}{\\f4 \\'a4\\'a4}"
                      "{\\f5 \\'8f}{\\f6 \\'e1}{\\f7 \\'87}{\\f8 \\'da}{\\f9 \\'93\\'fa}}"
            << u"\u65E5\uD55C\u4E2D\u4E2D\u041F\u03B1\u00E1\u011E\u65E5"_s;
    // 81 cannot follow A4 in this page, so the two bytes together become one U+FFFD. Dropping only
    // A4 and starting again at 81 could shift the pairing and spoil the A4 A4 that follows.
    QTest::newRow("a broken pair leaves the next one whole")
            << QByteArray("{\\rtf1\\ansicpg950 \\'a4\\'81\\'a4\\'a4}") << u"\uFFFD\u4E2D"_s;
    // A Western font's accented letters in a Japanese or Chinese document are Windows-1252's:
    // read in the document's page, each would take the next letter for the half of a character.
    const QByteArray westernAfterEastAsian = "{\\rtf1\\ansi\\ansicpg%1{\\fonttbl{\\f0\\fcharset%2 "
                                             "Ming;}{\\f1\\fcharset0 Times;}}\\f0 %3\\f1 Mis\\'e9rables "
                                             "\\'a9 2004}";
    // The template is copied first because replace() changes the array it is called on, and the
    // next row needs the placeholders intact.
    QTest::newRow("Western font after a Japanese one")
            << QByteArray(westernAfterEastAsian).replace("%1", "932").replace("%2", "128")
                       .replace("%3", "\\'93\\'fa")
            << u"\u65E5Mis\u00E9rables \u00A9 2004"_s;
    QTest::newRow("Western font in a traditional Chinese document")
            << QByteArray(westernAfterEastAsian).replace("%1", "950").replace("%2", "136")
                       .replace("%3", "\\'a4\\'a4")
            << u"\u4E2DMis\u00E9rables \u00A9 2004"_s;
    // Where the document's page is single-byte, a font of the Western set reads in it, as the
    // writers that give every font that set mean.
    QTest::newRow("Western font in a Cyrillic document")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'e9}")
            << u"\u0439"_s;
    QTest::newRow("Western font in a Macintosh document")
            << QByteArray("{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset0 Geneva;}}\\f0 \\'a5 x}")
            << u"\u2022 x"_s;
    // B1 and DD are half-width katakana of one byte each. Byte 80 has no character in this page
    // and comes out as the euro sign, its meaning in Windows-1252.
    QTest::newRow("Windows Japanese single bytes, one it has none for")
            << QByteArray("{\\rtf1\\ansicpg932 \\'b1\\'dd\\'80}") << u"\uFF71\uFF9D\u20AC"_s;
}

void tst_RtfReader::codePages()
{
    compareText();
}

// A UTF-8 page's bytes in a row are one character; a broken sequence is one U+FFFD and loses
// nothing after it.
void tst_RtfReader::utf8CodePage_data()
{
    addTextColumns();

    // f1 is selected and the group left open, so the rows start directly with bytes in UTF-8.
    const QByteArray font = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\cpg65001 Arial Unicode;}}\\f1 ";
    QTest::newRow("a font's hex bytes")
            << font + "\\'e4\\'b8\\'ad\\'e5\\'9c\\'8b}" << u"\u4E2D\u570B"_s;
    // The raw line break falls between two characters and is ignored, as it is elsewhere in RTF,
    // so it must not show up in the text.
    QTest::newRow("the document's raw bytes")
            << QByteArray("{\\rtf1\\ansicpg65001 a\xE4\xB8\xAD\r\n\xE5\x9C\x8B b}")
            << u"a\u4E2D\u570B b"_s;
    QTest::newRow("beyond the BMP") << font + "\\'f0\\'9f\\'98\\'80}" << u"\U0001F600"_s;
    // E4 announces three bytes but x comes after two. The two make a single U+FFFD, x is kept, and
    // the next sequence decodes whole.
    QTest::newRow("broken by text") << font + "\\'e4\\'b8x\\'e5\\'9c\\'8b}" << u"\uFFFDx\u570B"_s;
    // Bytes waiting for the rest of their sequence have to be settled when the group closes,
    // before the y outside is added. Otherwise the mark would come late or be lost.
    QTest::newRow("broken by a group's end") << font + "{\\'e4\\'b8}y}" << u"\uFFFDy"_s;
    QTest::newRow("broken by a paragraph") << font + "\\'e4\\par y}" << u"\uFFFD\ny"_s;
    // 80 and BF can only continue a sequence and FF never occurs in UTF-8, so each is an error of
    // its own and gives its own U+FFFD.
    QTest::newRow("bytes that start nothing")
            << font + "\\'80\\'bf\\'ffz}" << u"\uFFFD\uFFFD\uFFFDz"_s;
    QTest::newRow("a unicode character's fallback bytes")
            << font + "\\uc3\\u20013\\'e4\\'b8\\'adx}" << u"\u4E2Dx"_s;
    // A file that simply stops is still read with success, and the unfinished sequence at its end
    // is marked like any other broken one.
    QTest::newRow("cut short with the file") << font + "a\\'e4\\'b8" << u"a\uFFFD"_s;
}

void tst_RtfReader::utf8CodePage()
{
    compareText();
}

void tst_RtfReader::formats()
{
    // The formats are packed into one line of text, with one letter or so for each. Groups end
    // most of them, which also checks that a closing brace restores the format outside it.
    const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
                         "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                         "n{\\b g}{\\i i}{\\ul s\\ulnone n}{\\strike b}"
                         "{\\f1\\fs40\\cf1\\highlight2 c}{\\b\\i\\plain p}{\\b0 z}}");
    RtfDocument document;
    QString error;
    QVERIFY2(read(rtf, &document, &error), qPrintable(error));
    QCOMPARE(document.fonts.at(0), QStringLiteral("Arial"));
    QCOMPARE(document.fonts.at(1), QStringLiteral("Courier New"));
    // The lone semicolon that opens the colour table is an entry too, the automatic colour at
    // index 0. Red is therefore 1 and blue 2, the numbers \cf and \highlight refer to below.
    QCOMPARE(document.colors.size(), size_t(3));
    QVERIFY(document.colors[0].automatic);
    QCOMPARE(document.colors[2].blue, 255);

    const std::vector<RtfRun> &runs = document.paragraphs.front().runs;
    QStringList texts;
    for (const RtfRun &run : runs)
        texts.append(run.text);
    // The p after \plain and the z after \b0 come from two groups but have equal formats, so they
    // share one run. This check also guards the indexes below: it returns unless there are exactly
    // eight runs.
    QCOMPARE(texts, (QStringList{"n", "g", "i", "s", "n", "b", "c", "pz"}));
    QVERIFY(runs[1].format.bold);
    QVERIFY(runs[2].format.italic && !runs[2].format.bold);
    QVERIFY(runs[3].format.underline);
    QVERIFY(!runs[4].format.underline);
    QVERIFY(runs[5].format.strike);
    QCOMPARE(runs[6].format.font, 1);
    // Sizes stay in half-points, as \fs gives them: 40 is 20 points.
    QCOMPARE(runs[6].format.halfPoints, 40);
    QCOMPARE(runs[6].format.color, 1);
    QCOMPARE(runs[6].format.highlight, 2);
    QCOMPARE(runs[7].format, runs[0].format); // \plain, then \b0: the document's default
    // No \fs applies to the first run, so it has the default of 24 half-points, 12 points.
    QCOMPARE(runs[0].format.halfPoints, 24);
}

// What word processors write and a rich view must read as they do: one row per kind of thing,
// each the smallest file that shows it, with the text and the formats it gives.
void tst_RtfReader::wordProcessorFiles_data()
{
    // Besides the text, the row gives how many characters are underlined and struck in the whole
    // document. A font of -1 means none applies to the first character, and an empty name that the
    // font table has no entry for it.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("underlined");
    QTest::addColumn<int>("struck");
    QTest::addColumn<int>("font"); // of the first character
    QTest::addColumn<int>("halfPoints"); // of the first character
    QTest::addColumn<QString>("fontName"); // of the first character

    // A list of two levels numbered from 3, and a second override of it that restarts at 5.
    const QByteArray lists
            = "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;"
              "}}"
              "{\\listlevel\\levelnfc4{\\leveltext\\'04\\'00.\\'01);}}\\listid-7}}"
              "{\\listoverridetable{\\listoverride\\listid-7\\ls1}{\\listoverride\\listid-7"
              "{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}}";

    // A tab stands between cells and a paragraph break at the end of a row. The last \cell of a
    // row adds no tab, so the empty second cell of the second row shows as "3", a tab and the
    // break.
    QTest::newRow("table cells and rows")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl 1\\cell 2\\cell\\row"
                          "\\trowd\\cellx1000\\cellx2000\\pard\\intbl 3\\cell\\cell\\row fin}")
            << "1\t2\n3\t\nfin" << 0 << 0 << -1 << 24 << QString();
    // The \nestrow sits in a group marked ignorable but must still end the inner row. The
    // \nonesttables group repeats the cells for readers without nesting and has to be dropped, or
    // b and c would appear twice.
    QTest::newRow("nested table cells in order") << QByteArray(
            "{\\rtf1\\pard\\intbl a\\cell\\itap2 b\\nestcell c\\nestcell"
            "{\\*\\nesttableprops\\trowd\\nestrow}{\\nonesttables b c}\\itap1 d\\cell\\row}")
                                                 << "a\tb\tc\nd\n"
                                                 << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 vu{\\v cach\\'e9} {\\v x\\v0 y}}") << "vu y"
                                 << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("default font and size")
            << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}a}") << "a" << 0 << 0
            << 1 << 24 << QStringLiteral("Times");
    QTest::newRow("plain resets to the default font") << QByteArray(
            "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}\\f0\\fs40\\ul\\plain a}")
                                                      << "a" << 0 << 0 << 1 << 24
                                                      << QStringLiteral("Times");
    QTest::newRow("underline kinds")
            << QByteArray("{\\rtf1 {\\uld a}{\\uldb b}{\\ulwave c}{\\ulw d}{\\ulth e}{\\uldash f}"
                          "{\\uld0 g}}")
            << "abcdefg" << 6 << 0 << -1 << 24 << QString();
    QTest::newRow("double strike") << QByteArray("{\\rtf1 {\\striked1 a}{\\striked0 b}}") << "ab"
                                   << 0 << 1 << -1 << 24 << QString();
    // The \chftn inside each note repeats the number of the mark before it and must not advance
    // the count, or b would get 3. The note's own text is left out of the body.
    QTest::newRow("footnote marks") << QByteArray(
            "{\\rtf1 a{\\super\\chftn}{\\footnote{\\super\\chftn} note} b{\\super\\chftn}"
            "{\\footnote\\chftn deux}}")
                                    << "a1 b2" << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("unicode alternative of upr")
            << QByteArray("{\\rtf1 {\\upr{ansi ?}{\\*\\ud{unicode \\u8364?}}}.}") << "unicode €."
            << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("header without a version")
            << QByteArray("{\\rtf\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}x}") << "x" << 0 << 0 << 0
            << 24 << QStringLiteral("Arial");
    QTest::newRow("a brace after the end")
            << QByteArray("{\\rtf1 x}}\r\n") << "x" << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("double-byte code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}") << "日本" << 0 << 0
            << -1 << 24 << QString();
    QTest::newRow("font character set")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8}")
            << "При" << 0 << 0 << 0 << 24 << "Arial";
    // The suffix that names the script is removed from the font's name, while \fcharset still
    // decides how its bytes are read.
    QTest::newRow("font named for its script")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\'cf}") << "П" << 0
            << 0 << 0 << 24 << "Arial";
    // The name is decoded in the font's own character set: 82 6C and 82 72 are full-width M and S,
    // where the document's page would give four unrelated characters.
    QTest::newRow("font name in its character set") << QByteArray(
            "{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 Mincho;}}\\f0 a}")
                                                    << "a" << 0 << 0 << 0 << 24 << "ＭＳ Mincho";
    QTest::newRow("font name in UTF-8") << QByteArray(
            "{\\rtf1{\\fonttbl{\\f1\\cpg65001 \\'e5\\'ae\\'8b\\'e4\\'bd\\'93;}}\\f1 a}")
                                        << "a" << 0 << 0 << 1 << 24 << u"\u5B8B\u4F53"_s;
    QTest::newRow("Macintosh document")
            << QByteArray("{\\rtf1\\mac \\'8e}") << "é" << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("PC document") << QByteArray("{\\rtf1\\pc \\'82}") << "é" << 0 << 0 << -1 << 24
                                 << QString();
    QTest::newRow("Symbol bullet of a list label") << QByteArray(
            "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\listtext\\f1 \\'b7\\tab}x}")
                                                   << "•\tx" << 0 << 0 << 1 << 24 << "Symbol";
    QTest::newRow("other symbol font keeps its bytes")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings;}}\\f1 \\'b7}") << "·" << 0
            << 0 << 1 << 24 << "Wingdings";
    QTest::newRow("SYMBOL field with no result")
            << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}"
                          "{\\fldrslt }}b}")
            << "a•b" << 0 << 0 << -1 << 24 << QString();
    // _Toc1 is the button's target and not part of the caption, which here is the nested field's
    // result, 3. The second button has nothing but a switch after its name and adds no text.
    QTest::newRow("button field shows its caption, a nested field's result") << QByteArray(
            "{\\rtf1 a {\\field{\\*\\fldinst GOTOBUTTON _Toc1 {\\field{\\*\\fldinst PAGEREF _Toc1}"
            "{\\fldrslt 3}}}} {\\field{\\*\\fldinst MACROBUTTON \\\\* MERGEFORMAT}{\\fldrslt }}b}")
                                                                             << "a 3 b" << 0 << 0
                                                                             << -1 << 24
                                                                             << QString();
    QTest::newRow("field shows its result") << QByteArray(
            "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt lien}}.}")
                                            << "lien." << 0 << 0 << -1 << 24 << QString();
    // \fldrslt is shown even behind \*, and its inner groups keep their formats: only the five
    // letters of "hyper" are underlined.
    QTest::newRow("field result marked ignorable, in groups") << QByteArray(
            "{\\rtf1 {\\field{\\*\\fldinst {HYPERLINK x}}{\\*\\fldrslt{\\ul hyper}{ lien}}};}")
                                                              << "hyper lien;" << 5 << 0 << -1 << 24
                                                              << QString();
    // Here \* stands after another control word and not at the start of the group, so it must not
    // throw away the text that follows.
    QTest::newRow("star in the middle of text") << QByteArray("{\\rtf1 {\\i0\\*\\cs7 Le renard}}")
                                                << "Le renard" << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("uc counts the bytes of a double-byte fallback") << QByteArray(
            "{\\rtf1{\\fonttbl{\\f4\\fcharset128 Mincho;}}\\f4\\uc2 a\\u8217\\'81\\'66x}")
                                                                   << "a’x" << 0 << 0 << 4 << 24
                                                                   << "Mincho";
    // In a level's text the first byte is a length and the bytes 00 and 01 are places for the
    // numbers of those levels. The second level thus reads "3.a)": level 0 at 3, a point, level 1
    // as a letter, a bracket. The \listtext labels, 9. and x, give way to the computed ones.
    QTest::newRow("list labels from the list table") << QByteArray(
            "{\\rtf1" + lists
            + "{\\listtext 9.\\tab}\\pard\\ls1 a\\par{\\listtext x}\\pard\\ls1\\ilvl1 b\\par"
              "\\pard\\ls1 c\\par\\pard d}") << "3.\ta\n3.a)\tb\n4.\tc\nd"
                                                     << 0 << 0 << -1 << 24 << QString();
    // Both overrides point at the same list and share its count. \ls2 sets it to 5 once, then
    // counts 6, and the return to \ls1 goes on with 7 instead of 4.
    QTest::newRow("an override restarts the list it shares")
            << QByteArray("{\\rtf1" + lists
                          + "\\pard\\ls1 a\\par\\pard\\ls2 b\\par\\pard\\ls2 c\\par\\pard\\ls1 d}")
            << "3.\ta\n5.\tb\n6.\tc\n7.\td" << 0 << 0 << -1 << 24 << QString();
    // Level 0 has no paragraph yet when the first label needs its number. Showing the start value
    // 3 uses it up, so the first paragraph of level 0 is 4.
    QTest::newRow("a level shown before its own paragraphs counts")
            << QByteArray("{\\rtf1" + lists + "\\pard\\ls1\\ilvl1 a\\par\\pard\\ls1 b}")
            << "3.a)\ta\n4.\tb" << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("East Asian list numbers") << QByteArray(
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc30{\\leveltext\\'02\\'00.;}}"
            "{\\listlevel\\levelnfc37{\\leveltext\\'02\\'01.;}}\\listid1}}"
            "{\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par\\pard\\ls1 "
            "b\\par"
            "\\pard\\ls1\\ilvl1 c}") << "甲.\ta\n乙.\tb\n一.\tc"
                                             << 0 << 0 << -1 << 24 << QString();
    // The numbering set by \pn holds until the next \pard, so "deux" gets 2 without a label of its
    // own in the file. The written label "9." is dropped. The bullet is byte B7 read in the font
    // that \pnf1 names.
    QTest::newRow("paragraph numbering of older writers")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1 "
                          "Symbol;}}\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}"
                          "{\\pntext 9.\\tab}{un\\par "
                          "deux\\par}\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb \\'b7}}{trois\\par}"
                          "\\pard fin}")
            << "1.\tun\n2.\tdeux\n•\ttrois\nfin" << 0 << 0 << -1 << 24 << QString();
    // No table defines \ls3, so no label can be computed and the one written in the file is all
    // there is.
    QTest::newRow("unknown list keeps the fallback label")
            << QByteArray("{\\rtf1{\\pntext 1.\\tab}\\pard\\ls3 a}") << "1.\ta" << 0 << 0 << -1
            << 24 << QString();
    QTest::newRow("list label in a table cell") << QByteArray(
            "{\\rtf1" + lists
            + "\\pard\\intbl x\\cell{\\listtext 1.\\tab}\\pard\\intbl\\ls1 y\\cell\\row}")
                                                << "x\t3.\ty\n"
                                                << 0 << 0 << -1 << 24 << QString();
    // -3913 + 65536 is F0B7 in hex, a private-use code for byte B7, which reads as a bullet. The
    // label keeps font 9 from its level although the font table has no such entry, so the name is
    // empty.
    QTest::newRow("bullet of a symbol font the table does not name") << QByteArray(
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 "
            "?;}\\f9}"
            "\\listid1}}{\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a}")
                                                                     << "•\ta" << 0 << 0 << 9 << 24
                                                                     << QString();
    // \ftnalt makes a note an endnote, but it comes after the mark in the text, so the mark's
    // number depends on what follows it. Endnotes run i, ii and the footnote between them has its
    // own count, 1.
    QTest::newRow("endnote marks counted apart, in their format") << QByteArray(
            "{\\rtf1\\aftnnrlc a{\\super\\chftn}{\\footnote\\ftnalt{\\super\\chftn} fin} b{\\chftn}"
            "{\\footnote{\\chftn} bas} c{\\chftn}{\\footnote\\ftnalt\\chftn x}}")
                                                                  << "ai b1 cii" << 0 << 0 << -1
                                                                  << 24 << QString();
    // -10240 is D800, a high half with no partner, and -9216 is DC00, a low half alone. Each gives
    // U+FFFD. 55357 and 56832 are D83D and DE00 and join into one character, across the "?"
    // between them.
    QTest::newRow("surrogates only in pairs")
            << QByteArray("{\\rtf1 a\\u-10240?b\\u55357?\\u56832?c\\u-9216?}")
            << u"a\uFFFDb\U0001F600c\uFFFD"_s << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("hex digits that are not") << QByteArray("{\\rtf1 x\\u345\\'3?x\\'zzy}") << "xřxy"
                                             << 0 << 0 << -1 << 24 << QString();
    // Open groups at the end of the file are no error. The inner bold group inherits the
    // underline, so all nine characters count.
    QTest::newRow("cut short in a group") << QByteArray("{\\rtf1 {\\ul gras {\\b coup")
                                          << "gras coup" << 9 << 0 << -1 << 24 << QString();
    QTest::newRow("cut short in a control word")
            << QByteArray("{\\rtf1 a\\") << "a" << 0 << 0 << -1 << 24 << QString();
    QTest::newRow("cut short in a hex character")
            << QByteArray("{\\rtf1 a\\'e") << "a" << 0 << 0 << -1 << 24 << QString();
    // A page break inside a paragraph is a line separator. After \par the paragraph is still
    // empty, and there \page and \sect leave no trace.
    QTest::newRow("page breaks") << QByteArray(
            "{\\rtf1 avant\\page apr\\'e8s\\par\\page\\sect fin}")
                                 << u"avant\u2028après\nfin"_s << 0 << 0 << -1 << 24 << QString();
    // \af8 and \afs28 give the font and size for the characters \dbch covers, so the first
    // character has 8 and 28 and not the 0 and 20 set before the group.
    QTest::newRow("East Asian text in its associated font and size")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Calibri;}{\\f8 MS "
                          "Mincho;}}\\f0\\fs20{\\dbch\\afs28\\ab\\af8 \\u26085?a}"
                          "{\\loch\\af8 b}}")
            << "日ab" << 0 << 0 << 8 << 28 << "MS Mincho";
    // The box's words appear twice in the file, in \shptxt and again in \shprslt for older
    // readers, and only the first is kept. Shape properties such as "shapeType" and 202 must not
    // leak into the text either.
    QTest::newRow("a text box's text in paragraphs of its own, without its drawing's")
            << QByteArray(
                       "{\\rtf1 avant{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 202}}"
                       "{\\abiframeprops frame-type:textbox}{\\shptxt\\pard {\\ul cadre}\\par "
                       "bis}}{\\shprslt{\\*\\do\\dptxbx{cadre}}}}apr\\'e8s}")
            << u"avant\ncadre\nbis\naprès"_s << 5 << 0 << -1 << 24 << QString();
    QTest::newRow("a text box as older writers draw it") << QByteArray(
            "{\\rtf1 a\\par{\\*\\do\\dobxpage\\dptxbx{\\dptxbxmar0 {\\pard cadre\\par}}}b}")
                                                         << "a\ncadre\nb" << 0 << 0 << -1 << 24
                                                         << QString();
    QTest::newRow("2714 nested groups")
            << QByteArray(2713, '{').prepend("{\\rtf1 ") + "x" + QByteArray(2714, '}') << "x" << 0
            << 0 << -1 << 24 << QString();
}

void tst_RtfReader::wordProcessorFiles()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, underlined);
    QFETCH(int, struck);
    QFETCH(int, font);
    QFETCH(int, halfPoints);
    QFETCH(QString, fontName);
    RtfDocument document;
    QString error;
    QVERIFY2(read(rtf, &document, &error), qPrintable(error));
    QCOMPARE(plainText(document), text);
    QCOMPARE(charactersWith(document, [](const RtfCharFormat &f) { return f.underline; }),
             underlined);
    QCOMPARE(charactersWith(document, [](const RtfCharFormat &f) { return f.strike; }), struck);
    // The text check above has already returned on a mismatch, and the expected text of each row
    // starts with a character, so there is a first run to take.
    const RtfCharFormat &first = document.paragraphs.front().runs.front().format;
    QCOMPARE(first.font, font);
    QCOMPARE(first.halfPoints, halfPoints);
    // find() is used because some rows have a font without an entry, -1 or the bullet's 9, and
    // these must compare as an empty name.
    const auto name = document.fonts.find(first.font);
    QCOMPARE(name == document.fonts.end() ? QString() : name->second, fontName);
}

void tst_RtfReader::malformed_data()
{
    // There is no column for the message: its wording is free, but it may not be empty.
    QTest::addColumn<QByteArray>("rtf");

    QTest::newRow("not rich text") << QByteArray("Bonjour {\\b x}");
    QTest::newRow("empty") << QByteArray();
    // Version 0 and no version at all are accepted in the text rows, but 2 is refused.
    QTest::newRow("other version") << QByteArray("{\\rtf2 a}");
    QTest::newRow("other word") << QByteArray("{\\rtfx a}");
    QTest::newRow("control word of 33 letters")
            << QByteArray("{\\rtf1\\abcdefghijklmnopqrstuvwxyzabcdefg a}");
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 \\bin-1 a}");
    QTest::newRow("bin beyond the end") << QByteArray("{\\rtf1 \\bin99 abc}");
    // The number is too large for an integer. Unlike \fs, where a saturated value does no harm, a
    // saturated length must still be refused as beyond the end.
    QTest::newRow("huge bin") << QByteArray("{\\rtf1 \\bin99999999999999999999 abc}");
    QTest::newRow("10,001 nested groups")
            << QByteArray(10000, '{').prepend("{\\rtf1 ") + QByteArray(10001, '}');
    // Far past the limit, the reader still has to return an error. One that went on recursing for
    // each brace could exhaust the stack first.
    QTest::newRow("100,000 nested groups")
            << QByteArray(100000, '{').prepend("{\\rtf1 ") + QByteArray(100001, '}');
}

void tst_RtfReader::malformed()
{
    QFETCH(QByteArray, rtf);
    RtfDocument document;
    QString error;
    QVERIFY(!read(rtf, &document, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_APPLESS_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
