#include "textcodec.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

class tst_TextCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void roads_data();
    void roads();
    void roadsAgree();
    void plainTextAsUtf8_data();
    void plainTextAsUtf8();
    void plainTextAsUtf8AgreesWithDecoding();
    void utf8Stream_data();
    void utf8Stream();
};

void tst_TextCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("Yarto 1 Mo") << QStringLiteral("Yarto 1 Mo");
    QTest::newRow("utf-8 accents")
            << QByteArray("for\xC3\xAAt \xC5\x93uvre") << QStringLiteral("forêt œuvre");
    QTest::newRow("utf-8 outside the BMP")
            << QByteArray("\xF0\x9F\x98\x80") << QString::fromUcs4(U"\U0001F600", 1);
    // 0xEA would open a three-byte sequence, but 't' does not continue it, so it is read alone as
    // 'ê'; 0x9C is a continuation with no lead and gives 'œ'.
    QTest::newRow("windows-1252 letters") << QByteArray("for\xEAt \x9C"
                                                        "uvre")
                                          << QStringLiteral("forêt œuvre");
    QTest::newRow("windows-1252 euro and quotes")
            << QByteArray("\x80 \x93x\x94") << QStringLiteral("€ “x”");
    QTest::newRow("unassigned byte keeps its code point")
            << QByteArray("\x81") << QString(QChar(0x81));
    // As UTF-8 this would be U+0000 in two bytes, a form the standard forbids, so each byte stands
    // for itself: 0xC0 is 'À' and 0x80 is '€'.
    QTest::newRow("overlong form") << QByteArray("\xC0\x80") << QStringLiteral("À€");
    // The three bytes would encode U+D800, which UTF-8 does not allow; they come out as 'í', a
    // no-break space and '€'.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80")
                               << QString(QStringLiteral("í") + QChar(0xA0) + u'€');
    QTest::newRow("truncated at the end") << QByteArray("a\xC3") << QStringLiteral("aÃ");
    // The literal is split because a hex escape takes in every hex digit after it, and 'a' is one.
    QTest::newRow("lead without continuation") << QByteArray("\xC3"
                                                             "a")
                                               << QStringLiteral("Ãa");
    // Long ASCII stretches are widened in blocks of sixteen bytes: a byte that is not ASCII just
    // before, at and after a block's edge, and an ASCII tail shorter than a block.
    const QByteArray block(16, 'x');
    // With 15, 'é' takes bytes 15 and 16, on both sides of the first edge, and the lone 0x80 is
    // byte 17. With 31 the same happens at the second edge.
    for (int at : {15, 16, 17, 31}) {
        QByteArray bytes = block + block + "abc";
        bytes.insert(at, "\xC3\xA9\x80");
        QString text = QString(32, u'x') + QStringLiteral("abc");
        // The byte offset also serves as the character index, since what precedes it is ASCII.
        text.insert(at, QStringLiteral("é€"));
        QTest::addRow("not ascii at byte %d of a long line", at) << bytes << text;
    }
    // The length is given because the constructor would otherwise stop at the nul.
    QTest::newRow("nul byte") << QByteArray("a\0b", 3)
                              << QString(QStringLiteral("a") + QChar(0) + u'b');
}

void tst_TextCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeAnsiText(bytes.constData(), bytes.size()), text);
}

namespace {

// The decoder's rule, a character at a time and nothing else: a well-formed UTF-8 sequence is its
// character (U+FFFD for a structure character), any other byte its Windows-1252 character.
QString decodedByteWise(const QByteArray &bytes)
{
    QString text;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = data[i];
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead < 0x80)
            length = 1, value = lead;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, value = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, value = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, value = lead & 0x07, minimum = 0x10000;
        bool whole = length > 0 && i + length <= size;
        for (int k = 1; whole && k < length; ++k) {
            whole = (data[i + k] & 0xC0) == 0x80;
            value = value << 6 | (data[i + k] & 0x3F);
        }
        whole = whole && value >= minimum && value <= 0x10FFFF
                && (value < 0xD800 || value > 0xDFFF);
        if (!whole) {
            text += QChar(windows1252Character(lead));
            ++i;
            continue;
        }
        if (isDocumentStructure(value))
            text += QChar(QChar::ReplacementCharacter);
        else
            text += QString::fromUcs4(&value, 1);
        i += length;
    }
    return text;
}

void compareRoads(const QByteArray &bytes)
{
    const QString expected = decodedByteWise(bytes);
    // Memory left by a longer text, as a view reloaded again and again has it.
    QString fastest(bytes.size() + 40, u'#');
    decodeAnsiText(bytes.constData(), bytes.size(), &fastest, DecoderRoad::Fastest);
    QString portable;
    decodeAnsiText(bytes.constData(), bytes.size(), &portable, DecoderRoad::Portable);
    QCOMPARE(fastest, expected);
    QCOMPARE(portable, expected);
}

} // namespace

// Both roads against the byte-wise rule where the vector road's blocks of 32 bytes, and their two
// lanes of sixteen, can go wrong: a character across a block's or a lane's edge, a lead that ends
// a block and the byte after it, the first byte the blocks cannot take, the last 33 bytes.
void tst_TextCodec::roads_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray line(80, 'a');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << line + "\r\n" + line;
    QTest::newRow("two-byte sequences only") << QByteArray("\xC3\xA9").repeated(60);
    QTest::newRow("one byte then two-byte sequences")
            << "a" + QByteArray("\xC5\x93").repeated(60);
    QTest::newRow("lowest and highest two-byte") << ("\xC2\x80\xDF\xBF" + line).repeated(3);
    const QByteArray elsewhere[][2] = {
            {"two-byte", "\xC3\xA9"},
            {"lead then ascii", "\xC3"
                                "a"},
            {"lead then lead", "\xC3\xC3\xA9"},
            {"lone continuation", "\xA9"},
            {"two continuations", "\xC3\xA9\xA9"},
            {"overlong", "\xC1\xBF"},
            {"three-byte", "\xE2\x82\xAC"},
            {"three-byte cut", "\xE2\x82"
                               "a"},
            {"four-byte", "\xF0\x9F\x98\x80"},
            {"structure", "\xE2\x80\xA9"},
            {"surrogate", "\xED\xA0\x80"},
            {"windows-1252", "\x80\x9C\xFF"},
            {"cr lf", "\r\n"},
            {"nul", QByteArray("\0", 1)},
    };
    for (const auto &piece : elsewhere) {
        for (int at : {0, 1, 14, 15, 16, 17, 30, 31, 32, 33, 47, 63, 64}) {
            QByteArray bytes = line;
            bytes.insert(at, piece[1]);
            QTest::addRow("%s at byte %d", piece[0].constData(), at) << bytes;
            // Among two-byte sequences, as in a European text.
            bytes = QByteArray("\xC3\xA8x").repeated(30);
            bytes.insert(at, piece[1]);
            QTest::addRow("%s at byte %d among accents", piece[0].constData(), at) << bytes;
        }
        QTest::addRow("%s at the end", piece[0].constData()) << line + piece[1];
    }
    QTest::newRow("lead ends the text") << line + "\xC3";
}

void tst_TextCodec::roads()
{
    QFETCH(QByteArray, bytes);
    compareRoads(bytes);
    if (QTest::currentTestFailed())
        qInfo("bytes: %s", bytes.toHex().constData());
}

// Seeded random texts of the bytes that matter, long enough for several blocks.
void tst_TextCodec::roadsAgree()
{
    const QByteArray pieces[] = {
            "a", " ", "\r\n", QByteArray("\0", 1), "\xC3\xA9", "\xC3", "\xA9", "\xC2\x80",
            "\xDF\xBF", "\xC0\x80", "\xE2\x82\xAC", "\xE2\x80\xA9", "\xF0\x9F\x98\x80",
            "\xED\xA0\x80", "\x9C", "\xFF", QByteArray(7, 'x'), QByteArray(16, 'y'),
            QByteArray(31, 'z'),
            QByteArray("\xC3\xA9").repeated(9), QByteArray("\xC3\xA8" "e").repeated(5),
    };
    QRandomGenerator random(2027);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes;
        const int count = random.bounded(40);
        for (int p = 0; p < count; ++p)
            bytes += pieces[random.bounded(int(std::size(pieces)))];
        compareRoads(bytes);
        if (QTest::currentTestFailed()) {
            qInfo("bytes: %s", bytes.toHex().constData());
            return;
        }
    }
}

void tst_TextCodec::plainTextAsUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Whether the shortcut accepts the bytes; when it does not, its outputs are not looked at.
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("astral");

    QTest::newRow("empty") << QByteArray() << true << false;
    QTest::newRow("crlf breaks") << QByteArray("un\r\ndeux\r\n") << true << false;
    QTest::newRow("lone cr and lf") << QByteArray("un\rdeux\ntrois\r") << true << false;
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << true << false;
    QTest::newRow("accents") << QByteArray("for\xC3\xAAt \xC5\x93uvre\r\n") << true << false;
    // The mark is plain valid UTF-8 for U+FEFF, so it is taken and stays in the text.
    QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBFun\r\n") << true << false;
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80\r\n") << true << true;
    // Bytes the decoder reads otherwise than as UTF-8, or a view takes for structure.
    QTest::newRow("windows-1252 byte") << QByteArray("for\xEAt") << false << false;
    // 0xFF and 0xFE occur nowhere in UTF-8, which is enough for a refusal even before the nuls.
    QTest::newRow("utf-16 byte-order mark") << QByteArray("\xFF\xFEu\0n\0", 6) << false << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << false;
    QTest::newRow("truncated at the end") << QByteArray("a\xC3") << false << false;
    // Valid UTF-8 for U+2029, yet refused, because a text document takes that character for the
    // end of a paragraph.
    QTest::newRow("paragraph separator") << QByteArray("a\xE2\x80\xA9" "b") << false << false;
    QTest::newRow("nul byte") << QByteArray("a\0b", 3) << false << false;
    // Blocks of sixteen bytes are copied at once: a CR LF pair across a block's edge, and a
    // byte not taken just past one.
    const QByteArray block(16, 'x');
    // With 15 the CR is byte 15 and the LF byte 16, so the pair must still become one break
    // although a block ends between them. With 14 the pair ends exactly at the edge and 'é' opens
    // the next block.
    for (int at : {14, 15, 16, 31}) {
        QByteArray bytes = block + block + "abc";
        bytes.insert(at, "\r\n\xC3\xA9\r");
        QTest::addRow("breaks at byte %d of a long line", at) << bytes << true << false;
    }
    QTest::newRow("not taken after a block") << block + "\x80" << false << false;
}

// Taken, the bytes are what the decoding road gives with single breaks, in UTF-8.
void tst_TextCodec::plainTextAsUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    QFETCH(bool, astral);
    // Starts with old content, so that anything left over from it would show in the comparison.
    QByteArray utf8 = QByteArrayLiteral("memory of an earlier, longer text, to be reused");
    // Starts as the opposite of the expected value: the function has to write it both ways, not
    // just set it to true.
    bool beyondBmp = !astral;
    // The leading :: picks the function under test; without it the name would mean this method.
    QCOMPARE(::plainTextAsUtf8(bytes.constData(), bytes.size(), &utf8, &beyondBmp), taken);
    if (!taken)
        return;
    QString decoded;
    decodePlainText(bytes.constData(), bytes.size(), &decoded);
    // The pairs go first, or each CR LF would end up as two breaks. "a\r\r\nb" becomes "a\r\nb" in
    // the first pass and "a\n\nb" in the second, which is two breaks.
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QCOMPARE(utf8, decoded.toUtf8());
    QCOMPARE(beyondBmp, astral);
}

// Seeded random texts of the bytes that matter, in short and long runs across the sixteen-byte
// blocks: the bytes are taken exactly when the decoding road would read them as they are, and
// then give what it gives.
void tst_TextCodec::plainTextAsUtf8AgreesWithDecoding()
{
    // Some pieces are broken alone but valid side by side: "\xC3" followed by "\xA9" makes 'é', so
    // validity depends on the order drawn.
    const QByteArray pieces[] = {
            "a", " ", "\r", "\n", "\r\n", QByteArray("\0", 1), "\xC3\xA9", "\xC3", "\xA9",
            "\xDF\xBF", "\xE2\x82\xAC", "\xE2\x80\xA9", "\xF0\x9F\x98\x80", "\xFF\xFE",
            "\xC0\x80", "\xED\xA0\x80", QByteArray(15, 'x'), QByteArray(16, 'y'),
            QByteArray(17, 'z'), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
    };
    QRandomGenerator random(2026);
    // Kept across the rounds, so a short text often follows a longer one in the same array.
    QByteArray utf8;
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes;
        // From 0 to 11 pieces, so the empty text comes up too.
        const int count = random.bounded(12);
        for (int p = 0; p < count; ++p)
            bytes += pieces[random.bounded(int(std::size(pieces)))];
        QString decoded;
        decodePlainText(bytes.constData(), bytes.size(), &decoded);
        // Bytes read as windows-1252 do not survive the way back: a lone 0xC3 becomes 'Ã', which
        // is C3 83 in UTF-8. A nul does survive it, hence the separate test.
        const bool readAsItIs = !bytes.contains('\0') && decoded.toUtf8() == bytes;
        bool astral = false;
        const bool taken = ::plainTextAsUtf8(bytes.constData(), bytes.size(), &utf8, &astral);
        QVERIFY2(taken == readAsItIs, bytes.toHex().constData());
        if (!taken)
            continue;
        decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QVERIFY2(utf8 == decoded.toUtf8(), bytes.toHex().constData());
        // Encoded surrogates are not decoded as such, so a surrogate in the text can only be half
        // of a character beyond the BMP.
        QCOMPARE(astral, std::any_of(decoded.begin(), decoded.end(),
                                     [](QChar c) { return c.isSurrogate(); }));
    }
}

void tst_TextCodec::utf8Stream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // the stream closed after the last byte

    QTest::newRow("ascii") << QByteArray("abc") << u"abc"_s;
    QTest::newRow("two, three and four bytes")
            << QByteArray("\xC3\xA9\xE4\xB8\xAD\xE5\x9C\x8B\xF0\x9F\x98\x80")
            << u"\u00E9\u4E2D\u570B\U0001F600"_s;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << u"\U0010FFFF"_s;
    // One replacement for the longest start of a sequence, then the byte that broke it afresh.
    QTest::newRow("broken by ascii") << QByteArray("\xE4\xB8x") << u"\uFFFDx"_s;
    QTest::newRow("broken by a new sequence")
            << QByteArray("\xE4\xB8\xE4\xB8\xAD") << u"\uFFFD\u4E2D"_s;
    QTest::newRow("cut short at the end") << QByteArray("a\xF0\x9F\x98") << u"a\uFFFD"_s;
    QTest::newRow("lone continuations") << QByteArray("\x80\xBF") << u"\uFFFD\uFFFD"_s;
    QTest::newRow("bytes that start nothing")
            << QByteArray("\xC0\xC1\xF5\xFF") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\x80") << u"\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("overlong four bytes")
            << QByteArray("\xF0\x8F\xBF\xBF") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << u"\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("past U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("last before the surrogates") << QByteArray("\xED\x9F\xBF") << u"\uD7FF"_s;
}

void tst_TextCodec::utf8Stream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Utf8Stream stream;
    QString read;
    for (char byte : bytes) {
        // One byte can yield two characters: in E4 B8 'x' the last put gives U+FFFD for the broken
        // start and then 'x'. In the middle of a sequence the count is 0.
        char32_t characters[2];
        // char may be signed, and 0xC3 would then arrive as a negative number.
        const int count = stream.put(static_cast<unsigned char>(byte), characters);
        read += QString::fromUcs4(characters, count);
    }
    // close() tells whether a sequence was still unfinished, and leaves the stream closed either
    // way.
    if (stream.close())
        read += QChar::ReplacementCharacter;
    QVERIFY(!stream.isOpen());
    QCOMPARE(read, text);
}

QTEST_APPLESS_MAIN(tst_TextCodec)
#include "tst_textcodec.moc"
