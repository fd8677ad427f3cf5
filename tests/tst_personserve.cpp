/*
 * Drives a PersonServer with text commands and checks the JSON it answers and what it did to its
 * widget. FakeWidget stands in for a real widget: a test sets its fields before a command to
 * choose what the server sees, and reads them afterwards to learn what was asked. Most tests call
 * answer() directly, with no input or output stream; servesUntilTheEnd goes through servePerson
 * instead, feeding it a pipe and reading back a temporary file. Commands that stamp their answer
 * are bracketed by two readings of personClockMs, so the stamps are checked without knowing their
 * values.
 */
#include "personserve.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

// A widget that records what the commands asked of it.
class FakeWidget : public PersonWidget
{
public:
    unsigned long xWindow() const override { return 4194311; }
    bool tellsPaints() const override { return paintsTold; }
    void stopCaretBlink() override { }
    void focusView() override { }
    // Kept so that a test can play the end of a paint itself, by calling paintEnded.
    void setPaintEnded(std::function<void()> ended) override { paintEnded = std::move(ended); }
    void pump(double) override { ++pumps; }
    std::string text() override { return content; }
    // The position is recorded even when hasCaret is false; only the returned value tells the
    // server that nothing was placed.
    bool placeCaret(int position) override
    {
        caret = position;
        return hasCaret;
    }
    void scrollToTop() override { atTop = true; }
    PersonGroove scrollBarGroove() override { return groove; }
    bool showsEnd() override { return endShows; }

    // An empty string means the mode is offered, and any other text is the reason it is not. With
    // the default fields only regular expressions are refused, and the server quotes this reason
    // in its error.
    std::string findMissing(PersonFindMode mode) const override
    {
        return mode == PersonFindMode::RegularExpression && !offersRegex ? "pas d'expressions"
                                                                         : std::string();
    }
    bool findNext(const std::string &pattern, PersonFindMode mode) override
    {
        found.push_back(pattern);
        lastMode = mode;
        return true;
    }
    // A fixed count, which the answer to "all" must carry as "matches".
    int findAll(const std::string &pattern, PersonFindMode mode) override
    {
        found.push_back(pattern);
        lastMode = mode;
        return 7;
    }
    bool highlightsMatches() const override { return true; }
    std::string fontMissing() const override { return fontSettable ? "" : "police fixe"; }
    int fontPixels() const override { return pixels; }
    void setFontPixels(int size) override { pixels = size; }
    std::string wrapMissing() const override { return std::string(); }
    void setWrapping(bool on) override { wraps = on; }
    void finishLayout() override { ++layouts; }
    // Read back by saysItsWays as [47,true,false], the keysym first and then the two flags in this
    // order.
    PersonChord selectAllChord() const override { return {PersonKeysym::Slash, true, false}; }
    // A chord left at its defaults is answered as [0,false,false].
    PersonChord pasteChord() const override { return {}; }

    // Holds a line break, double quotes and a letter outside ASCII, so that the "text" row covers
    // both what must be escaped and what goes through as it is.
    std::string content = "ab\n\"é\"";
    bool paintsTold = true;
    bool hasCaret = true;
    bool endShows = false;
    bool atTop = false;
    // No command can ask for this value, since "caret -1" is refused, so it stands for a caret not
    // yet placed.
    int caret = -1;
    int pumps = 0;
    bool offersRegex = false;
    bool fontSettable = true;
    // Tests depend on this start value: "font" alone must answer 13, and a refused call must leave
    // it at 13.
    int pixels = 13;
    bool wraps = true;
    int layouts = 0;
    std::vector<std::string> found;
    PersonFindMode lastMode = PersonFindMode::Literal;
    PersonGroove groove{520, 2, 16, 470};
    std::function<void()> paintEnded;
};

// What the probe wrote, its lines.
QStringList linesOf(std::FILE *file)
{
    // The file was just written through this same stream, so its position is at the end; going
    // back to the start is also what allows a switch from writing to reading.
    std::rewind(file);
    QByteArray written;
    char buffer[4096];
    for (size_t size; (size = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        written.append(buffer, qsizetype(size));
    // Decoded only once all the bytes are there, as a buffer's edge could fall inside a UTF-8
    // character. Skipping empty parts drops the piece after the last line break, which would
    // otherwise count as one more line.
    return QString::fromUtf8(written).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with its table by name alone: stampsCalls
// reads its rows from stampsCalls_data, so the two must be renamed together.
class tst_PersonServe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersCommands_data();
    void answersCommands();
    void tellsWhatItDid();
    void stampsCalls_data();
    void stampsCalls();
    void saysItsWays();
    void refusesCalls_data();
    void refusesCalls();
    void takesPaintsOnce();
    void saysReady_data();
    void saysReady();
    void servesUntilTheEnd_data();
    void servesUntilTheEnd();
    void countsUtf16Units_data();
    void countsUtf16Units();
};

void tst_PersonServe::answersCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hasCaret");
    QTest::addColumn<bool>("hasGroove");
    QTest::addColumn<QString>("answer"); // the line, or the start of an error
    QTest::addColumn<bool>("ends");

    QTest::newRow("text, quoted whole") << "text" << true << true
                                        << R"({"text":"ab\u000a\"é\""})" << false;
    QTest::newRow("caret placed") << "caret 12" << true << true << R"({"placed":true})" << false;
    QTest::newRow("caret at the start") << "caret 0" << true << true << R"({"placed":true})"
                                        << false;
    QTest::newRow("no caret to place") << "caret 3" << false << true << R"({"placed":false})"
                                       << false;
    QTest::newRow("top") << "top" << true << true << R"({"top":true})" << false;
    QTest::newRow("groove") << "groove" << true << true << R"({"groove":[520,2,16,470]})"
                            << false;
    // An empty groove is answered as an empty array, not as four zeros.
    QTest::newRow("no scroll bar") << "groove" << true << false << R"({"groove":[]})" << false;
    QTest::newRow("end shown") << "ends" << true << true << R"({"shows_end":false})" << false;
    // The one command here that ends the session without an error; it has no answer line at all.
    QTest::newRow("end") << "end" << true << true << QString() << true;
    // A driver that says what the probe cannot read is stopped on the spot, saying why.
    QTest::newRow("caret negative") << "caret -1" << true << true << R"({"error":"« caret »)"
                                    << true;
    QTest::newRow("caret not a number") << "caret dix" << true << true
                                        << R"({"error":"« caret »)" << true;
    QTest::newRow("caret without position") << "caret " << true << true
                                            << R"({"error":"« caret »)" << true;
    QTest::newRow("caret with trailing words") << "caret 1 2" << true << true
                                               << R"({"error":"« caret »)" << true;
    QTest::newRow("unknown") << "scroll" << true << true
                             << R"({"error":"commande inconnue « scroll »)" << true;
}

void tst_PersonServe::answersCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, hasCaret);
    QFETCH(bool, hasGroove);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    FakeWidget widget;
    widget.hasCaret = hasCaret;
    if (!hasGroove)
        widget.groove = {};
    PersonServer server(widget);
    const PersonServer::Answer given = server.answer(command.toStdString());
    const QString line = QString::fromStdString(given.line);
    // Error rows give only the beginning of the message, so its ending can be reworded without
    // touching the table; other answers must match to the character.
    if (answer.startsWith(u"{\"error\""))
        QVERIFY2(line.startsWith(answer), qPrintable(line));
    else
        QCOMPARE(line, answer);
    QCOMPARE(given.ends, ends);
    // Every answer is one JSON object, on one line.
    if (!line.isEmpty()) {
        QVERIFY(QJsonDocument::fromJson(line.toUtf8()).isObject());
        QVERIFY(!line.contains(u'\n'));
    }
}

// Looks at the effects on the widget rather than at the answers alone, with one server kept over
// several commands.
void tst_PersonServe::tellsWhatItDid()
{
    FakeWidget widget;
    widget.endShows = true;
    PersonServer server(widget);
    server.answer("caret 7");
    QCOMPARE(widget.caret, 7);
    // Placing the caret must not scroll by itself, so this has to be checked before "top" is sent.
    QVERIFY(!widget.atTop);
    server.answer("top");
    QVERIFY(widget.atTop);
    QCOMPARE(QString::fromStdString(server.answer("ends").line), R"({"shows_end":true})");
}

void tst_PersonServe::stampsCalls_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field"); // of the answer, beside its stamps
    // One numeric column serves sizes, counts and booleans alike: true is compared as 1 and false
    // as 0.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern"); // what the widget was asked to find
    QTest::addColumn<int>("mode");

    const int literal = int(PersonFindMode::Literal);
    QTest::newRow("find next") << "next literal fenetre" << "found" << 1.0 << "fenetre"
                               << literal;
    QTest::newRow("find next ignoring case") << "next case FENETRE" << "found" << 1.0
                                             << "FENETRE" << int(PersonFindMode::CaseInsensitive);
    // The pattern is the rest of the line: a space is part of it.
    QTest::newRow("find all, a pattern with spaces")
            << "all literal la fenêtre" << "matches" << 7.0 << "la fenêtre" << literal;
    QTest::newRow("font set") << "font 15" << "pixels" << 15.0 << QString() << literal;
    QTest::newRow("wrap off") << "wrap off" << "wrap" << 0.0 << QString() << literal;
    QTest::newRow("wrap on") << "wrap on" << "wrap" << 1.0 << QString() << literal;
    // The null field name marks an answer that holds its two stamps and nothing else.
    QTest::newRow("layout") << "layout" << QString() << 0.0 << QString() << literal;
}

// A call the widget runs is stamped in the probe, on the benchmark's clock: its start, then its
// own time, so that the trip between the processes is in neither.
void tst_PersonServe::stampsCalls()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(int, mode);
    FakeWidget widget;
    // Wrapping starts opposite to what a wrap command asks: off for "wrap on", on for "wrap off".
    // A command that did nothing would then fail the check at the end.
    widget.wraps = command != u"wrap on";
    PersonServer server(widget);
    const double before = personClockMs();
    const PersonServer::Answer given = server.answer(command.toStdString());
    const double after = personClockMs();
    QVERIFY(!given.ends);
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(given.line))
                                       .object();
    QVERIFY2(answer.value(u"at").isDouble(), given.line.c_str());
    // With the check on the sum below, this holds the whole call between the two readings: before
    // <= at, and at + ms <= after.
    QVERIFY(before <= answer.value(u"at").toDouble());
    QVERIFY(answer.value(u"ms").toDouble() >= 0);
    QVERIFY(answer.value(u"at").toDouble() + answer.value(u"ms").toDouble() <= after);
    // Counting the fields catches an unexpected one: "at" and "ms" make two, and the row's own
    // field makes three.
    QCOMPARE(answer.size(), field.isEmpty() ? 2 : 3);
    if (!field.isEmpty())
        QCOMPARE(answer.value(field).toVariant().toDouble(), value);
    if (!pattern.isEmpty()) {
        QCOMPARE(widget.found.size(), size_t(1));
        QCOMPARE(QString::fromStdString(widget.found.front()), pattern);
        QCOMPARE(int(widget.lastMode), mode);
    }
    if (command.startsWith(u"font"))
        QCOMPARE(widget.pixels, 15);
    if (command.startsWith(u"wrap"))
        QCOMPARE(widget.wraps, command == u"wrap on");
    // Exactly one layout for "layout", and none as a side effect of the other commands.
    QCOMPARE(widget.layouts, command == u"layout" ? 1 : 0);
}

void tst_PersonServe::saysItsWays()
{
    FakeWidget widget;
    PersonServer server(widget);
    // Compared as text, so the order of the fields is fixed too. The find and font entries are
    // empty where the widget gives no reason against them.
    const QString expected = QStringLiteral(
            "{\"find_literal\":\"\",\"find_case\":\"\",\"find_regex\":\"pas d'expressions\","
            "\"highlights\":true,\"font\":\"\",\"wrap\":\"\",\"select_all\":[47,true,false],"
            "\"paste\":[0,false,false],\"undo\":[122,true,false]}");
    QCOMPARE(QString::fromStdString(server.answer("ways").line), expected);
    // Without an argument "font" reads the size; with one, as in "font 15", it sets it.
    QCOMPARE(QString::fromStdString(server.answer("font").line), R"({"pixels":13})");
    // A probe that calls none of its widget's ways says so of each.
    struct Plain final : FakeWidget
    {
        // Calls the base class by name to get past FakeWidget's override and reach the default
        // reasons, while the rest of the fake stays usable.
        std::string findMissing(PersonFindMode mode) const override
        {
            return PersonWidget::findMissing(mode);
        }
        std::string fontMissing() const override { return PersonWidget::fontMissing(); }
        std::string wrapMissing() const override { return PersonWidget::wrapMissing(); }
    } plain;
    const QJsonObject ways = QJsonDocument::fromJson(
                                     QByteArray::fromStdString(PersonServer(plain).answer("ways")
                                                                       .line))
                                     .object();
    for (const char *field : {"find_literal", "find_case", "find_regex", "font", "wrap"})
        QVERIFY2(!ways.value(QLatin1String(field)).toString().isEmpty(), field);
}

void tst_PersonServe::refusesCalls_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("error"); // the start of the message
    QTest::addColumn<bool>("fontSettable");

    QTest::newRow("mode unknown") << "next fuzzy mot" << "« next » attend un mode" << true;
    QTest::newRow("no pattern") << "all literal" << "« all » attend un mode" << true;
    // Differs from the row above by its trailing space: the separator is there but nothing follows
    // it, and the error is the same.
    QTest::newRow("empty pattern") << "all literal " << "« all » attend un mode" << true;
    QTest::newRow("mode not offered")
            << "next regex te[x]te" << "recherche en mode regex impossible : pas d'expressions"
            << true;
    QTest::newRow("font not a size") << "font grand" << "« font » attend une taille" << true;
    QTest::newRow("font of no pixels") << "font 0" << "« font » attend une taille" << true;
    // The size is valid here, so the refusal can come only from the reason the widget gives for
    // its font.
    QTest::newRow("font fixed") << "font 14" << "police impossible à changer : police fixe"
                                << false;
    QTest::newRow("wrap neither") << "wrap maybe" << "« wrap » attend on ou off" << true;
}

// A call the widget cannot make, or a command it cannot read, stops the probe saying why, as
// every error of the protocol does: the benchmark asks only what the ways said was there.
void tst_PersonServe::refusesCalls()
{
    QFETCH(QString, command);
    QFETCH(QString, error);
    QFETCH(bool, fontSettable);
    FakeWidget widget;
    widget.fontSettable = fontSettable;
    PersonServer server(widget);
    const PersonServer::Answer given = server.answer(command.toStdString());
    QVERIFY(given.ends);
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(given.line))
                                       .object();
    QVERIFY2(answer.value(u"error").toString().startsWith(error), given.line.c_str());
    // A refusal must come before the widget is touched: no search was recorded, and the font size
    // is still the fake's initial one.
    QVERIFY(widget.found.empty());
    QCOMPARE(widget.pixels, 13);
}

void tst_PersonServe::takesPaintsOnce()
{
    FakeWidget widget;
    PersonServer server(widget);
    // Creating the server is what sets the callback. Checked first because calling an empty
    // std::function throws.
    QVERIFY(widget.paintEnded);
    const double before = personClockMs();
    widget.paintEnded();
    widget.paintEnded();
    const double after = personClockMs();
    const QJsonArray paints = QJsonDocument::fromJson(
                                      QByteArray::fromStdString(server.answer("paints").line))
                                      .object()
                                      .value(u"paints")
                                      .toArray();
    QCOMPARE(paints.size(), 2);
    // On the clock the benchmark reads, in order.
    QVERIFY(before <= paints[0].toDouble());
    // Equality is allowed, as two calls this close may read the same clock value.
    QVERIFY(paints[0].toDouble() <= paints[1].toDouble());
    QVERIFY(paints[1].toDouble() <= after);
    // Asking for the paints takes them, so a second request with no paint in between gets an empty
    // list.
    QCOMPARE(QString::fromStdString(server.answer("paints").line), R"({"paints":[]})");
}

void tst_PersonServe::saysReady_data()
{
    QTest::addColumn<bool>("paintsTold");
    QTest::addColumn<QString>("line");

    QTest::newRow("paints told") << true << R"({"window":4194311,"ready":true,"paints_told":true})";
    QTest::newRow("no paint hook")
            << false << R"({"window":4194311,"ready":true,"paints_told":false})";
}

void tst_PersonServe::saysReady()
{
    QFETCH(bool, paintsTold);
    QFETCH(QString, line);
    FakeWidget widget;
    widget.paintsTold = paintsTold;
    QCOMPARE(QString::fromStdString(PersonServer(widget).readyLine()), line);
}

void tst_PersonServe::servesUntilTheEnd_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("answers"); // after the ready line; an error by its start
    QTest::addColumn<int>("status");

    QTest::newRow("end of input") << QByteArray("top\nends\n")
                                  << QStringList{R"({"top":true})", R"({"shows_end":false})"} << 0;
    // The "top" after "end" must get no answer, though it is already waiting in the pipe.
    QTest::newRow("end, then nothing read") << QByteArray("top\nend\ntop\n")
                                            << QStringList{R"({"top":true})"} << 0;
    // Two blank lines, one of them a lone CR LF, give no answer, and the CR after "top" is not
    // taken as part of the command.
    QTest::newRow("blank lines and CR LF") << QByteArray("\r\n\ntop\r\n")
                                           << QStringList{R"({"top":true})"} << 0;
    QTest::newRow("last command without its break")
            << QByteArray("caret 2") << QStringList{R"({"placed":true})"} << 0;
    // An error ends the loop as "end" does, but with status 1; the last "top" stays unanswered.
    QTest::newRow("unknown command") << QByteArray("top\nbogus\ntop\n")
                                     << QStringList{R"({"top":true})", R"({"error")"} << 1;
    QTest::newRow("no input") << QByteArray() << QStringList{} << 0;
}

void tst_PersonServe::servesUntilTheEnd()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, answers);
    QFETCH(int, status);
    // The array hides the function of the same name, hence the :: in the call below.
    int pipe[2];
    QCOMPARE(::pipe(pipe), 0);
    // All the input is written before anything reads it, in a single thread, so a row must fit in
    // the pipe's buffer or this call would block. The write end is closed next, so that the reader
    // meets the end of input instead of waiting for more.
    QCOMPARE(::write(pipe[1], input.constData(), size_t(input.size())), ssize_t(input.size()));
    ::close(pipe[1]);
    std::FILE *out = std::tmpfile();
    QVERIFY(out);
    FakeWidget widget;
    QCOMPARE(servePerson(widget, pipe[0], out), status);
    ::close(pipe[0]);
    const QStringList lines = linesOf(out);
    std::fclose(out);
    // Holds for the row with no input as well: the widget's events are pumped even when no command
    // comes.
    QVERIFY(widget.pumps > 0);
    // The extra line is the ready line, written before any answer. A mismatch leaves the test
    // here, which keeps the indexes in the loop below in range.
    QCOMPARE(lines.size(), answers.size() + 1);
    QCOMPARE(lines.front(), R"({"window":4194311,"ready":true,"paints_told":true})");
    for (qsizetype i = 0; i < answers.size(); ++i)
        QVERIFY2(lines[i + 1].startsWith(answers[i]), qPrintable(lines[i + 1]));
}

void tst_PersonServe::countsUtf16Units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");

    QTest::newRow("ascii") << "abc\ndef" << 5;
    // Four characters are four UTF-16 units here, but six bytes of UTF-8, so counting bytes would
    // show.
    QTest::newRow("accents") << "déjà vu" << 4;
    // Each emoji takes two UTF-16 units: the first four characters are a, emoji, b, emoji, so the
    // position is 1 + 2 + 1 + 2 = 6.
    QTest::newRow("beyond the plane") << QStringLiteral("a\U0001F600b\U0001F600c") << 4;
    // A count beyond the text stops at its end: 7 characters asked of "ab" give 2.
    QTest::newRow("past the end") << "ab" << 7;
    QTest::newRow("start") << "\U0001F600" << 0;
}

void tst_PersonServe::countsUtf16Units()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    // As QString counts the characters before the position.
    const QList<uint> codePoints = text.toUcs4();
    // Rebuilds the text before the position from whole code points, so that its size() is the
    // expected number of UTF-16 units. The minimum keeps the row that asks past the end from
    // reading beyond the list.
    const QString before
            = QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()),
                                std::min<qsizetype>(characters, codePoints.size()));
    QCOMPARE(utf16Position(text.toStdString(), characters), int(before.size()));
}

// Runs under a QCoreApplication, with no display needed, since the widget is a fake. The .moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_PersonServe)
#include "tst_personserve.moc"
