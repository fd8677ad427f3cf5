#include "conformance.h"
#include "fontfamily.h"
#include "jsonlines.h"
#include "proberun.h"
#include "probetext.h"
#include "refillmemory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The refills runRounds made, in order, as "way@round", "w" after a warm-up one, "s" after a slow.
// The seven steps take the time given, and stop after the lines given unless -1.
QString roundsOf(const ProbeOptions &options, double sevenStepsMs, std::int64_t sevenStepsCut)
{
    // Filled by the second callback while runRounds is at work; the first callback makes up the
    // refill that the core then judges.
    QStringList refills;
    runRounds(
            options,
            [sevenStepsMs, sevenStepsCut](ProbeWay way) {
                // Other ways take 1 ms and are never cut, so in these plans the seven steps alone
                // can be slow.
                const bool sevenSteps = way == ProbeWay::DirectSevenSteps;
                const double ms = sevenSteps ? sevenStepsMs : 1;
                return ProbeRefill{{ms, ms}, {ms, ms}, sevenSteps ? sevenStepsCut : -1};
            },
            [&refills](ProbeWay way, int round, bool warmup, const ProbeRefill &, bool slow) {
                // The second part of the key is enough to tell the ways apart:
                // "direct-sept-etapes" gives "sept", so its slow refill of round 0 reads
                // "sept@0s".
                refills.append(
                        QStringLiteral("%1@%2%3%4")
                                .arg(QString::fromLatin1(probeWayKey(way)).section(u'-', 1, 1))
                                .arg(round)
                                .arg(warmup ? QStringLiteral("w") : QString())
                                .arg(slow ? QStringLiteral("s") : QString()));
            });
    return refills.join(u' ');
}

ProbeOptions plan(int warmup, std::uint64_t seed, std::vector<std::pair<ProbeWay, int>> ways)
{
    // What is not set here keeps its default; runsRounds sets the slow limit afterwards.
    ProbeOptions options;
    options.warmup = warmup;
    options.seed = seed;
    options.ways = std::move(ways);
    return options;
}

// The requests' calls over a plain string, right but for the fault asked: the table must pass
// the right model and catch each fault a widget's own positions or counts make likely.
class ModelRequests final : public ProbeRequests
{
public:
    // Each fault spoils a single method: BytesForCharacters lineStart, NoLineAfterFinalBreak
    // lineCount, SelectionNotClamped select, CaretBeforeInsertion replaceSelection. Since
    // lineStart checks its argument with lineCount, a wrong count shows there as well.
    enum class Fault { None, BytesForCharacters, NoLineAfterFinalBreak, SelectionNotClamped,
                       CaretBeforeInsertion };
    explicit ModelRequests(Fault fault) : m_fault(fault) { }

    // A new text puts the caret back at its start, so no selection survives from the text before.
    void setText(const std::string &text) override
    {
        m_text = QString::fromStdString(text);
        m_start = m_end = 0;
    }
    std::string text() override { return m_text.toStdString(); }
    // A line is what lies between breaks, so an empty text has one line and "a\n" has two, the
    // second empty. The fault counts just one in "a\n".
    int lineCount() override
    {
        const int breaks = int(m_text.count(u'\n'));
        return m_fault == Fault::NoLineAfterFinalBreak && m_text.endsWith(u'\n') ? breaks
                                                                                  : breaks + 1;
    }
    // Gives the position of the line's first character, or -1 for a line that does not exist.
    int lineStart(int line) override
    {
        if (line < 0 || line >= lineCount())
            return -1;
        int at = 0;
        for (int i = 0; i < line; ++i)
            at = int(m_text.indexOf(u'\n', at)) + 1;
        return m_fault == Fault::BytesForCharacters ? int(m_text.left(at).toUtf8().size()) : at;
    }
    // The length of the line that holds this position, its break left out. In "ab\ncde", position
    // 4 finds the break at 2 and none after, so the line runs from 3 to 6 and the answer is 3.
    int lineLength(int position) override
    {
        // The position just past the last character is still within the last line; only beyond it
        // is there no line to measure.
        if (position > m_text.size())
            return 0;
        // lastIndexOf from -1 would search from the end.
        const int start = position == 0 ? 0 : int(m_text.lastIndexOf(u'\n', position - 1)) + 1;
        // -1 here means the last line, which ends with the text.
        const int end = int(m_text.indexOf(u'\n', position));
        return (end < 0 ? int(m_text.size()) : end) - start;
    }
    // Brings each bound into the text on its own and does not swap them: start must not be above
    // end, as replaceSelection takes their difference for a length.
    void select(int start, int end) override
    {
        const bool clamp = m_fault != Fault::SelectionNotClamped;
        m_start = clamp ? std::clamp(start, 0, int(m_text.size())) : start;
        m_end = clamp ? std::clamp(end, 0, int(m_text.size())) : end;
    }
    std::pair<int, int> selection() override { return {m_start, m_end}; }
    // With an empty selection this inserts at the caret. The caret then goes after the inserted
    // text, so that repeated calls add one piece behind the other.
    void replaceSelection(const std::string &text) override
    {
        const QString inserted = QString::fromStdString(text);
        m_text.replace(m_start, m_end - m_start, inserted);
        m_start = m_end = m_fault == Fault::CaretBeforeInsertion ? m_start
                                                                 : m_start + int(inserted.size());
    }

private:
    Fault m_fault;
    QString m_text;
    // The selection, counted in QString's UTF-16 units; both ends are equal when there is just a
    // caret.
    int m_start = 0;
    int m_end = 0;
};

// Spends the time given on the wall clock, whatever else the machine runs.
void burn(std::chrono::microseconds time)
{
    // Keeps looking at the clock instead of sleeping, as a sleep this short can last many times
    // longer. The steady clock is not moved when the system's time is set.
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// What each refill of the stand-in widget took, in order: its way and its lines.
std::vector<std::pair<ProbeWay, std::int64_t>> standInFills;
// Whether the stand-in keeps every text it loads, as an editor that keeps its undo history
// across loads does, and the copies it kept.
bool standInLeaks = false;
std::vector<std::string> standInKept;

// A widget whose every line costs the same time, by every way, each looking at the deadline as
// the probes' per-line loops do: only the core decides which way may stop.
class StandInWidget final : public ProbeWidget
{
public:
    // At this rate the 64 lines between two looks at the deadline take at least 6.4 ms.
    static constexpr std::chrono::microseconds lineTime{100};

    // Has the form of the function runProbe is given to open a widget. This one cannot fail, so
    // the error string is left alone.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &, std::string *)
    {
        return std::make_unique<StandInWidget>();
    }

    std::string toolkitVersion() const override { return "1.0"; }
    std::string appendName() const override { return "ajout"; }
    std::int64_t load(const ProbeText &text) override
    {
        if (standInLeaks)
            standInKept.push_back(text.whole);
        return std::int64_t(text.lines.size());
    }
    void prepareRefill(const ProbeText &) override { }
    void fill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline) override
    {
        std::int64_t taken = 0;
        for (size_t i = 0; i < text.lines.size() && !deadline.stopsBefore(i); ++i, ++taken)
            burn(lineTime);
        standInFills.emplace_back(way, taken);
    }
    void show() override { }
    bool laysOutWhenShown() const override { return true; }
    ProbeRequests *requests() override { return &m_requests; }

private:
    ModelRequests m_requests{ModelRequests::Fault::None};
};

// What a whole run of the stand-in probe writes on its stdout, with those arguments, and its exit
// status.
QByteArray runStandInOutput(const QStringList &arguments, int *status = nullptr)
{
    QTemporaryFile out;
    if (!out.open())
        return {};
    std::vector<std::string> words{"lenteur-probe-doublure"};
    for (const QString &argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(out.handle(), STDOUT_FILENO);
    const int exitStatus = runProbe(int(argv.size()), argv.data(), {"doublure", "Doublure"},
                                    StandInWidget::open);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (status)
        *status = exitStatus;
    out.seek(0);
    return out.readAll();
}

// The JSON lines of such a run.
QList<QJsonObject> runStandIn(const QStringList &arguments, int *status = nullptr)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : runStandInOutput(arguments, status).split('\n'))
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    return lines;
}

// The resident memory read after each refill past the settling ones: 1 GB, then each reading the
// rise given above the last.
std::vector<std::int64_t> residentSeries(std::initializer_list<std::int64_t> rises)
{
    std::vector<std::int64_t> series{std::int64_t(1) << 30};
    for (const std::int64_t rise : rises)
        series.push_back(series.back() + rise);
    return series;
}

} // namespace

Q_DECLARE_METATYPE(ModelRequests::Fault)
Q_DECLARE_METATYPE(std::vector<std::int64_t>)

class tst_ProbeCore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitsLines_data();
    void splitsLines();
    void quotesStrings_data();
    void quotesStrings();
    void quotesFamiliesForCss_data();
    void quotesFamiliesForCss();
    void numbersReadBackTheSame();
    void runsRounds_data();
    void runsRounds();
    void deadlineStops_data();
    void deadlineStops();
    void deadlineStartsOverWhenArmed();
    void cutsLineByLineRefills_data();
    void cutsLineByLineRefills();
    void probeWaysAreTheDirectOnes();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void readsArguments();
    void readsStreamArguments();
    void schedulesBatches_data();
    void schedulesBatches();
    void readsConformanceArguments_data();
    void readsConformanceArguments();
    void printsUsage_data();
    void printsUsage();
    void conformanceCatchesFaults_data();
    void conformanceCatchesFaults();
    void refillMemoryVerdict_data();
    void refillMemoryVerdict();
    void conformanceCatchesALeak_data();
    void conformanceCatchesALeak();
};

void tst_ProbeCore::splitsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // A final break ends the last line and does not open an empty one, unlike the line count of a
    // widget, where "a\n" has two lines.
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    QTest::newRow("empty text") << QByteArray() << QStringList{};
    // Only a CR right before a LF belongs to the break.
    QTest::newRow("lone cr stays in its line") << QByteArray("a\rb\n") << QStringList{"a\rb"};
    QTest::newRow("utf-8 bytes as they are")
            << QByteArray("d\xc3\xa9j\xc3\xa0\r\n") << QStringList{QStringLiteral("déjà")};
}

void tst_ProbeCore::splitsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const ProbeText text = probeText(bytes.toStdString());
    QStringList read;
    for (const std::string &line : text.lines)
        read.append(QString::fromStdString(line));
    QCOMPARE(read, lines);
    // Counts the bytes as given, CRs included: "a\r\nb\r\n" is 6 bytes, though the text put
    // together again with LFs has 4.
    QCOMPARE(text.bytes, std::int64_t(bytes.size()));
    // The forms the ways hand over hold the same lines, each with one LF.
    QCOMPARE(QString::fromStdString(text.whole),
             lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
    // The sizes must agree before the loop below indexes both lists.
    QCOMPARE(text.linesWithBreak.size(), text.lines.size());
    for (size_t i = 0; i < text.lines.size(); ++i)
        QCOMPARE(text.linesWithBreak[i], text.lines[i] + '\n');
}

void tst_ProbeCore::quotesStrings_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringLiteral("direct-ajout");
    QTest::newRow("quote and backslash") << QStringLiteral("« \"C:\\texte\" »");
    // Includes control characters without a short escape of their own in JSON, 0x01 and 0x1f.
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01\x1f");
    QTest::newRow("accents and beyond") << QStringLiteral("Mémoire insuffisante \U0001F600");
    QTest::newRow("empty") << QString();
}

// What a probe writes, Qt's reader reads back as it was.
void tst_ProbeCore::quotesStrings()
{
    QFETCH(QString, text);
    const std::string quoted = JsonLines::quoted(text.toStdString());
    // A probe writes one JSON object a line, so a raw line break within a string would cut the
    // object in two.
    QVERIFY2(quoted.find('\n') == std::string::npos, quoted.c_str());
    QJsonParseError error;
    // The string is wrapped in an array because a document is read as an array or an object, not
    // as a bare value.
    const QJsonDocument parsed
            = QJsonDocument::fromJson(QByteArray::fromStdString("[" + quoted + "]"), &error);
    QVERIFY2(parsed.isArray(), qPrintable(error.errorString()));
    QCOMPARE(parsed.array().at(0).toString(), text);
}

void tst_ProbeCore::quotesFamiliesForCss_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("css");

    QTest::newRow("plain") << "Liberation Sans" << "\"Liberation Sans\"";
    QTest::newRow("quote") << "a\"; color: red" << "\"a\\22 \\3b  color\\3a  red\"";
    QTest::newRow("backslash") << "a\\\"" << "\"a\\5c \\22 \"";
    // In a page, the style sheet would end at its closing tag, whatever the quotes.
    QTest::newRow("closing tag") << "</style><script>"
                                 << "\"\\3c \\2f style\\3e \\3c script\\3e \"";
    QTest::newRow("beyond ASCII") << "Bitstream Véra" << "\"Bitstream Véra\"";
    // An escape's hexadecimal digits end at its space, not at a digit that follows.
    QTest::newRow("digit after an escape") << "a.1" << "\"a\\2e 1\"";
}

// A family name cannot end its CSS string early nor close the page's style sheet.
void tst_ProbeCore::quotesFamiliesForCss()
{
    QFETCH(QString, family);
    QFETCH(QString, css);
    QCOMPARE(QString::fromStdString(FontFamily::cssString(family.toStdString())), css);
}

void tst_ProbeCore::numbersReadBackTheSame()
{
    for (const double value : {0.0, 0.1, 1e-7, 12.345678901234, 600000.5, 1e300}) {
        // Wrapped by QByteArray: GCC 12 at -O3 warns of an overlap, falsely, in a concatenation
        // of a literal and a temporary std::string.
        const QByteArray array
                = '[' + QByteArray::fromStdString(JsonLines::number(value)) + ']';
        const QJsonDocument parsed = QJsonDocument::fromJson(array);
        QCOMPARE(parsed.array().at(0).toDouble(), value);
    }
}

void tst_ProbeCore::runsRounds_data()
{
    QTest::addColumn<int>("warmup");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("loads");
    QTest::addColumn<int>("sevenSteps");
    QTest::addColumn<double>("slowMs");
    QTest::addColumn<double>("sevenStepsMs");
    QTest::addColumn<int>("sevenStepsCut");
    QTest::addColumn<QString>("refills");

    // Neighbours run in both orders, the warm-up's round first.
    QTest::newRow("warm-up then timed, order reversed each round")
            << 1 << quint64(0) << 2 << 2 << 0.0 << 1.0 << -1
            << "chargement@0w sept@0w sept@0 chargement@0 chargement@1 sept@1";
    // The seed draws the first round's order, as it draws a chain's in the benchmark's rounds.
    QTest::newRow("another seed may start the other way")
            << 1 << quint64(7) << 1 << 1 << 0.0 << 1.0 << -1
            << "sept@0w chargement@0w chargement@0 sept@0";
    QTest::newRow("fewer refills sit out the last rounds")
            << 0 << quint64(0) << 3 << 1 << 0.0 << 1.0 << -1
            << "chargement@0 sept@0 chargement@1 chargement@2";
    QTest::newRow("no warm-up")
            << 0 << quint64(0) << 1 << 1 << 0.0 << 1.0 << -1 << "chargement@0 sept@0";
    // Even in the warm-up, a slow refill is its way's one timed refill, and its last.
    QTest::newRow("a slow refill ends its way")
            << 1 << quint64(0) << 2 << 2 << 5.0 << 10.0 << -1
            << "chargement@0w sept@0s chargement@0 chargement@1";
    // A cut refill ran past the limit, whatever its time until shown rounds to.
    QTest::newRow("a cut refill ends its way")
            << 1 << quint64(0) << 2 << 2 << 5.0 << 5.0 << 64
            << "chargement@0w sept@0s chargement@0 chargement@1";
}

void tst_ProbeCore::runsRounds()
{
    QFETCH(int, warmup);
    QFETCH(quint64, seed);
    QFETCH(int, loads);
    QFETCH(int, sevenSteps);
    QFETCH(double, slowMs);
    QFETCH(double, sevenStepsMs);
    QFETCH(int, sevenStepsCut);
    QFETCH(QString, refills);
    // The load is listed first, which makes it the first to run with an even seed.
    ProbeOptions options
            = plan(warmup, seed,
                   {{ProbeWay::DirectLoad, loads}, {ProbeWay::DirectSevenSteps, sevenSteps}});
    // 0 stands for no limit: the rows that have it take 1 ms a refill and none is marked slow.
    options.slowMs = slowMs;
    QCOMPARE(roundsOf(options, sevenStepsMs, sevenStepsCut), refills);
}

void tst_ProbeCore::deadlineStops_data()
{
    QTest::addColumn<double>("limitMs"); // negative: never armed
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("stoppedAt");

    QTest::newRow("unarmed never stops") << -1.0 << 0 << -1;
    // A limit of 0 has already passed at the first look.
    QTest::newRow("armed with 0, at the first line") << 0.0 << 0 << 0;
    // The clock is looked at every 64th line only, whatever the line the loop starts at.
    QTest::newRow("armed with 0, at the next 64th line") << 0.0 << 1 << 64;
    // The next multiple of 64 from 65 on is 128, so 63 more lines go by unchecked.
    QTest::newRow("armed with 0, after 64 lines") << 0.0 << 65 << 128;
    QTest::newRow("a limit not reached") << 3600e3 << 0 << -1;
}

void tst_ProbeCore::deadlineStops()
{
    QFETCH(double, limitMs);
    QFETCH(int, firstLine);
    QFETCH(int, stoppedAt);
    RefillDeadline deadline;
    if (limitMs >= 0)
        deadline.arm(limitMs);
    int stopped = -1;
    for (int line = firstLine; line < 300; ++line) {
        if (deadline.stopsBefore(size_t(line))) {
            stopped = line;
            break;
        }
    }
    QCOMPARE(stopped, stoppedAt);
    QCOMPARE(deadline.stoppedAt(), std::int64_t(stoppedAt));
    // Once stopped, the refill is over: no later line stops again.
    if (stopped >= 0)
        QVERIFY(!deadline.stopsBefore(size_t(stopped) + 64));
}

void tst_ProbeCore::deadlineStartsOverWhenArmed()
{
    RefillDeadline deadline;
    deadline.arm(0);
    QVERIFY(deadline.stopsBefore(0));
    // Arming again forgets the earlier stop, so one deadline can serve refill after refill.
    deadline.arm(3600e3);
    QCOMPARE(deadline.stoppedAt(), std::int64_t(-1));
    QVERIFY(deadline.isArmed());
    // Out of an hour, 100 seconds are left as a margin for a slow machine.
    QVERIFY(deadline.remainingMs() > 3500e3);
    // A loop on a clock of its own tells where it stopped; the deadline then looks no more.
    deadline.stopped(640);
    QCOMPARE(deadline.stoppedAt(), std::int64_t(640));
    QVERIFY(!deadline.isArmed());
    // Disarmed, a passed deadline stops nothing.
    deadline.arm(0);
    deadline.disarm();
    QVERIFY(!deadline.stopsBefore(0));
}

void tst_ProbeCore::cutsLineByLineRefills_data()
{
    QTest::addColumn<QString>("slowMs");
    QTest::addColumn<bool>("cut");

    // 2000 lines of 0.1 ms: a refill of 200 ms at least, which 50 ms cuts whatever the machine.
    QTest::newRow("a limit cuts the per-line ways") << QStringLiteral("50") << true;
    QTest::newRow("no limit cuts nothing") << QStringLiteral("0") << false;
}

// Each per-line way stops partway and says where, its one refill; the load never stops.
void tst_ProbeCore::cutsLineByLineRefills()
{
    QFETCH(QString, slowMs);
    QFETCH(bool, cut);
    constexpr int lines = 2000;
    QTemporaryFile text;
    QVERIFY(text.open());
    for (int i = 0; i < lines; ++i)
        text.write(QByteArray("ligne ") + QByteArray::number(i) + '\n');
    // The core opens the text by its name, so the lines must have left this object's buffer by
    // then.
    text.flush();
    // Both rows share this list; leftovers of the first would no longer pair up with the second's
    // JSON lines.
    standInFills.clear();
    const QList<QJsonObject> written = runStandIn(
            {"--text", text.fileName(), "--view", "600x400", "--font-pixels", "13", "--warmup",
             "0", "--seed", "0", "--slow-ms", slowMs, "--way", "direct-ajout=2", "--way",
             "direct-sept-etapes=2", "--way", "direct-chargement=1"});
    // Must hold before last() is called, which needs a list that is not empty.
    QVERIFY(!written.isEmpty());
    QCOMPARE(written.last().value(u"done").toBool(), true);

    QList<QJsonObject> refills;
    // Refill lines are those that name a way; the others, such as the closing one, are passed
    // over.
    for (const QJsonObject &object : written)
        if (object.contains(u"way"))
            refills.append(object);
    // The n-th refill written is taken to be the n-th fill of the widget, so both lists must have
    // the same length.
    QCOMPARE(refills.size(), qsizetype(standInFills.size()));
    QStringList cutWays;
    for (qsizetype i = 0; i < refills.size(); ++i) {
        const QJsonObject &refill = refills.at(i);
        const auto [way, taken] = standInFills.at(size_t(i));
        // A refill without that field went to its end and must have taken the 2000 lines.
        if (!refill.contains(u"cut_at_line")) {
            QCOMPARE(taken, std::int64_t(lines));
            continue;
        }
        cutWays.append(refill.value(u"way").toString());
        QVERIFY(way != ProbeWay::DirectLoad);
        QCOMPARE(refill.value(u"cut_at_line").toInteger(-1), qint64(taken));
        QVERIFY2(taken > 0 && taken < lines && taken % 64 == 0, qPrintable(QString::number(taken)));
        QCOMPARE(refill.value(u"slow").toBool(), true);
        QCOMPARE(refill.value(u"warmup").toBool(), false);
        // The rest of the line as a whole refill's.
        for (const char *key : {"widget", "round", "shown_ms", "shown_cpu_ms", "laid_out_ms",
                                "laid_out_cpu_ms"})
            QVERIFY2(refill.contains(QLatin1String(key)), key);
        // The six fields just checked, with way, warmup, slow and cut_at_line, and nothing else.
        QCOMPARE(refill.size(), 10);
    }
    // A cut refill is its way's last.
    const QStringList expected = cut
            ? QStringList{"direct-ajout", "direct-sept-etapes"}
            : QStringList{};
    // Sorted because the order depends on the seed and the round, which runsRounds covers.
    cutWays.sort();
    QCOMPARE(cutWays, expected);
    // When cut, each per-line way has one refill and the load its own, so 3; otherwise 2 + 2 + 1 =
    // 5.
    QCOMPARE(refills.size(), cut ? 3 : 5);
}

// A probe takes every way of the core's table that is not the program's, under the same key, and
// refuses the program's: a way added to the table reaches the probes or is refused by them.
void tst_ProbeCore::probeWaysAreTheDirectOnes()
{
    for (const WayTraits &traits : wayTable()) {
        ProbeWay way = ProbeWay::DirectLoad;
        QCOMPARE(probeWayFromKey(traits.key, &way), !traits.program);
        if (traits.program)
            continue;
        QCOMPARE(coreWay(way), traits.way);
        QCOMPARE(std::string(probeWayKey(way)), std::string(traits.key));
    }
    ProbeWay way = ProbeWay::DirectLoad;
    QVERIFY(!probeWayFromKey("direct", &way));
}

void tst_ProbeCore::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    const QStringList needed{"--text", "t.txt", "--view", "536x474", "--font-pixels", "11"};
    QTest::newRow("no way") << needed << "--way";
    QTest::newRow("no text") << QStringList{"--view", "536x474", "--font-pixels",
                                            "11",     "--way",   "direct-ajout=1"}
                             << "--text";
    QTest::newRow("unknown way") << needed + QStringList{"--way", "standard=2"} << "standard=2";
    QTest::newRow("no refill") << needed + QStringList{"--way", "direct-ajout=0"}
                               << "direct-ajout=0";
    QTest::newRow("way twice") << needed
                    + QStringList{"--way", "direct-ajout=1", "--way", "direct-ajout=2"}
                               << "deux fois";
    QTest::newRow("view without height") << QStringList{"--view", "536"} << "--view";
    QTest::newRow("negative warm-up") << QStringList{"--warmup", "-1"} << "--warmup";
    QTest::newRow("seed not a number") << QStringList{"--seed", "graine"} << "--seed";
    QTest::newRow("unknown option") << QStringList{"--bogus", "1"} << "--bogus";
    QTest::newRow("option without value") << QStringList{"--warmup"} << "--warmup";
    // A family reaches a style sheet or a JSON line: a line break could end either early.
    QTest::newRow("family empty") << QStringList{"--font-family", ""} << "--font-family attend";
    QTest::newRow("family of spaces") << QStringList{"--font-family", "  "} << "--font-family";
    QTest::newRow("family with a line break")
            << QStringList{"--font-family", "DejaVu\nSans"} << "caractère de contrôle";
    QTest::newRow("family with a tab")
            << QStringList{"--font-family", "DejaVu\tSans"} << "caractère de contrôle";
    // A person types into the text: there is no refill to ask for, and a text to load.
    QTest::newRow("person without text") << QStringList{"--person"} << "--person attend --text";
    QTest::newRow("person with a way")
            << QStringList{"--person", "--text", "t.txt", "--way", "direct-ajout=1"} << "--way";
    QTest::newRow("person and conformance")
            << QStringList{"--person", "--conformance", "--text", "t.txt"} << "--conformance";
    // A stream or an opening plays on the text, in place of the refills.
    QTest::newRow("stream without text") << QStringList{"--stream"} << "--stream ou --open";
    QTest::newRow("stream and open")
            << QStringList{"--stream", "--open", "--text", "t.txt"} << "--stream ou --open";
    QTest::newRow("stream with a way")
            << QStringList{"--stream", "--text", "t.txt", "--way", "direct-ajout=1"} << "--way";
    QTest::newRow("stream without rate")
            << QStringList{"--stream", "--text", "t.txt", "--rate", "0"} << "--rate";
    QTest::newRow("stream without lines a batch")
            << QStringList{"--stream", "--text", "t.txt", "--batch", "0"} << "--batch";
}

void tst_ProbeCore::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    // The first word is the program's name, as in argv, and is not read as an option.
    std::vector<std::string> line{"lenteur-probe-test"};
    for (const QString &argument : arguments)
        line.push_back(argument.toStdString());
    ProbeOptions options;
    std::string error;
    QVERIFY(!parseProbeOptions(line, &options, &error));
    QVERIFY2(QString::fromStdString(error).contains(named), error.c_str());
}

void tst_ProbeCore::readsArguments()
{
    const std::vector<std::string> line{"lenteur-probe-test",
                                        "--text",
                                        "t.txt",
                                        "--view",
                                        "536x474",
                                        "--font-family",
                                        "DejaVu Serif",
                                        "--font-pixels",
                                        "11",
                                        "--warmup",
                                        "0",
                                        "--seed",
                                        "18446744073709551615",
                                        "--slow-ms",
                                        "10000",
                                        "--way",
                                        "direct-ajout=6",
                                        "--way",
                                        "direct-chargement=20"};
    ProbeOptions options;
    std::string error;
    QVERIFY2(parseProbeOptions(line, &options, &error), error.c_str());
    QCOMPARE(options.textPath, std::string("t.txt"));
    QCOMPARE(options.viewWidth, 536);
    QCOMPARE(options.viewHeight, 474);
    QCOMPARE(options.fontFamily, std::string("DejaVu Serif"));
    QCOMPARE(options.fontPixels, 11);
    QCOMPARE(options.warmup, 0);
    QCOMPARE(options.seed, std::uint64_t(18446744073709551615ULL));
    QCOMPARE(options.slowMs, 10000.0);
    // In the order given, which is the order each round runs them in.
    const std::vector<std::pair<ProbeWay, int>> ways{{ProbeWay::DirectAppend, 6},
                                                     {ProbeWay::DirectLoad, 20}};
    QVERIFY(options.ways == ways);
}

void tst_ProbeCore::readsStreamArguments()
{
    const std::vector<std::string> line{"lenteur-probe-test", "--stream", "--text", "t.txt",
                                        "--rate", "2500.5", "--batch", "50", "--duration", "0.5",
                                        "--cap", "120", "--follow"};
    ProbeOptions options;
    std::string error;
    QVERIFY2(parseProbeOptions(line, &options, &error), error.c_str());
    QVERIFY(options.stream && !options.open);
    const ProbeStreamSettings &stream = options.streamSettings;
    QCOMPARE(stream.rate, 2500.5);
    QCOMPARE(stream.batch, 50);
    QCOMPARE(stream.seconds, 0.5);
    QCOMPARE(stream.cap, 120);
    QVERIFY(stream.follow);
    // The batch that finds 120 lines held is the first measured: 150 lines, three batches, before.
    QCOMPARE(stream.warmupBatches(), 3);
}

void tst_ProbeCore::schedulesBatches_data()
{
    QTest::addColumn<double>("intervalMs");
    QTest::addColumn<int>("batches");
    QTest::addColumn<QList<double>>("clockMs"); // read in turn, from a start at 100 ms
    QTest::addColumn<QList<int>>("due"); // taken at each reading

    // The first is due an interval after the start, as the application's timer first finds it.
    QTest::newRow("on time") << 10.0 << 4 << QList<double>{105, 110, 120, 130, 140}
                             << QList<int>{0, 1, 1, 1, 1};
    // A loop held up finds every batch that arrived meanwhile, in one go.
    QTest::newRow("held up") << 10.0 << 5 << QList<double>{135, 136, 160}
                             << QList<int>{3, 0, 2};
    // Past the last batch, none is due any more, however long the clock runs.
    QTest::newRow("past the end") << 20.0 << 2 << QList<double>{200, 1000} << QList<int>{2, 0};
    QTest::newRow("an interval not whole")
            << 2.5 << 8 << QList<double>{102.4, 102.5, 107.6, 120} << QList<int>{0, 1, 2, 5};
}

void tst_ProbeCore::schedulesBatches()
{
    QFETCH(double, intervalMs);
    QFETCH(int, batches);
    QFETCH(QList<double>, clockMs);
    QFETCH(QList<int>, due);
    StreamSchedule schedule(100, intervalMs, batches);
    int taken = 0;
    for (qsizetype i = 0; i < clockMs.size(); ++i) {
        QCOMPARE(schedule.takeDue(clockMs[i]), due[i]);
        taken += due[i];
        QCOMPARE(schedule.taken(), taken);
        // What the loop waits for next: the batch not yet taken, or the last once all are.
        QCOMPARE(schedule.nextDueMs(), 100 + std::min(taken + 1, batches) * intervalMs);
    }
    QCOMPARE(schedule.finished(), taken == batches);
    QCOMPARE(schedule.arrivalMs(0), 100 + intervalMs);
}

void tst_ProbeCore::readsConformanceArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refused"); // what the error names, empty when read
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<QString>("fontFamily");

    // Alone, as a developer checks a new probe: the window's large view and its font, in the
    // family that stands in for it on a machine the setup script set up.
    QTest::newRow("alone") << QStringList{"--conformance"} << QString() << 536 << 474 << 11
                           << "Liberation Sans";
    QTest::newRow("with a view and a font")
            << QStringList{"--conformance", "--view", "600x400", "--font-family", "Noto Sans",
                           "--font-pixels", "13"}
            << QString() << 600 << 400 << 13 << "Noto Sans";
    // A table of semantics times nothing: a way or a text asked with it is a mistake of the
    // caller's.
    QTest::newRow("with a way") << QStringList{"--conformance", "--way", "direct-ajout=1"}
                                << "--conformance" << 0 << 0 << 0 << QString();
    QTest::newRow("with a text") << QStringList{"--text", "t.txt", "--conformance"}
                                 << "--conformance" << 0 << 0 << 0 << QString();
}

void tst_ProbeCore::readsConformanceArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refused);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fontPixels);
    QFETCH(QString, fontFamily);
    std::vector<std::string> line{"lenteur-probe-test"};
    for (const QString &argument : arguments)
        line.push_back(argument.toStdString());
    ProbeOptions options;
    std::string error;
    const bool read = parseProbeOptions(line, &options, &error);
    if (!refused.isEmpty()) {
        QVERIFY(!read);
        QVERIFY2(QString::fromStdString(error).contains(refused), error.c_str());
        return;
    }
    QVERIFY2(read, error.c_str());
    QVERIFY(options.conformance);
    QCOMPARE(options.viewWidth, width);
    QCOMPARE(options.viewHeight, height);
    QCOMPARE(options.fontPixels, fontPixels);
    QCOMPARE(QString::fromStdString(options.fontFamily), fontFamily);
}

void tst_ProbeCore::printsUsage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("alone") << QStringList{"--help"};
    QTest::newRow("short") << QStringList{"-h"};
    // Whatever else the line asks, even a mistake, the usage is all a reader wants then.
    QTest::newRow("after other options") << QStringList{"--warmup", "2", "--help"};
    QTest::newRow("before a bad option") << QStringList{"--help", "--bogus"};
}

// The usage on stdout, in French, and no JSON line, no widget opened: status 0.
void tst_ProbeCore::printsUsage()
{
    QFETCH(QStringList, arguments);
    standInFills.clear();
    int status = -1;
    const QString usage = QString::fromUtf8(runStandInOutput(arguments, &status));
    QCOMPARE(status, 0);
    QVERIFY2(usage.startsWith(u"Usage : lenteur-probe-doublure "), qPrintable(usage));
    for (const char *option : {"--text", "--way", "--view", "--font-family", "Liberation Sans",
                               "--font-pixels", "--warmup", "--seed",
                               "--slow-ms", "--conformance", "--help", "direct-sept-etapes"})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    QVERIFY(!usage.contains(u'{'));
    QVERIFY(standInFills.empty());
}

void tst_ProbeCore::conformanceCatchesFaults_data()
{
    QTest::addColumn<ModelRequests::Fault>("fault");
    QTest::addColumn<QStringList>("failing");

    using Fault = ModelRequests::Fault;
    QTest::newRow("right") << Fault::None << QStringList();
    QTest::newRow("bytes for characters")
            << Fault::BytesForCharacters
            << QStringList{"débuts et longueurs des lignes", "caractères de plusieurs octets"};
    QTest::newRow("no line after a final break")
            << Fault::NoLineAfterFinalBreak
            << QStringList{"saut final", "insertion d'une ligne à la fin",
                           "les sept étapes, ligne après ligne"};
    QTest::newRow("selection not clamped")
            << Fault::SelectionNotClamped << QStringList{"sélection gardée dans le texte"};
    QTest::newRow("caret before the insertion")
            << Fault::CaretBeforeInsertion
            << QStringList{"remplacement de la sélection", "insertion d'une ligne à la fin",
                           "les sept étapes, ligne après ligne"};
}

void tst_ProbeCore::conformanceCatchesFaults()
{
    QFETCH(ModelRequests::Fault, fault);
    QFETCH(QStringList, failing);
    ModelRequests model(fault);
    char *buffer = nullptr;
    size_t size = 0;
    // Collects the output in memory. The stream allocates the buffer itself and leaves it to the
    // caller to free.
    std::FILE *out = open_memstream(&buffer, &size);
    JsonLines lines(out);
    const int failed = runConformance(model, lines);
    // The buffer and its size are sure to be up to date only once the stream is flushed or closed,
    // so this comes before they are read.
    std::fclose(out);
    QStringList failedCases;
    for (const QByteArray &line : QByteArray(buffer, qsizetype(size)).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // A case whose line has no "passed" counts as failed, because a missing value reads as
        // false.
        if (object.contains(u"conformance") && !object.value(u"passed").toBool())
            failedCases.append(object.value(u"conformance").toString());
    }
    // Freed before the comparisons, which leave the function when they fail.
    std::free(buffer);
    QCOMPARE(failedCases, failing);
    // The count returned must agree with the lines written, so neither can report a failure the
    // other misses.
    QCOMPARE(failed, int(failing.size()));
}

void tst_ProbeCore::refillMemoryVerdict_data()
{
    QTest::addColumn<std::vector<std::int64_t>>("resident");
    QTest::addColumn<bool>("flat");

    constexpr std::int64_t text = 128 * 1024;
    constexpr std::int64_t kilobyte = 1024;
    QTest::newRow("flat") << residentSeries({0, 0, 0, 0, 0, 0}) << true;
    QTest::newRow("a few pages each refill")
            << residentSeries({8 * kilobyte, 4 * kilobyte, 12 * kilobyte, 0, 8 * kilobyte, 4})
            << true;
    // A cache filled once, as Chromium's arena some refills in.
    QTest::newRow("one rise of megabytes") << residentSeries({0, 0, 5 << 20, 0, 0, 0}) << true;
    QTest::newRow("memory given back") << residentSeries({-text, 0, -text, 0, 0, 0}) << true;
    QTest::newRow("the text kept each refill")
            << residentSeries({text, text, text, text, text, text}) << false;
    QTest::newRow("its UTF-16 kept each refill")
            << residentSeries({2 * text, 2 * text, 2 * text, 2 * text, 2 * text, 2 * text})
            << false;
    // The allocator hands out a leak's memory in steps of its own; the trend is what counts.
    QTest::newRow("the text kept, shown in uneven steps")
            << residentSeries({text, 2 * text, text / 2, text, 3 * text / 2, text}) << false;
}

void tst_ProbeCore::refillMemoryVerdict()
{
    QFETCH(std::vector<std::int64_t>, resident);
    QFETCH(bool, flat);
    const RefillMemory memory(128 * 1024, resident);
    QCOMPARE(memory.isFlat(), flat);
    const QString detail = QString::fromStdString(memory.detail());
    QCOMPARE(detail.isEmpty(), flat);
    if (!flat)
        QVERIFY2(detail.contains(u"128 Ko"), qPrintable(detail));
}

void tst_ProbeCore::conformanceCatchesALeak_data()
{
    QTest::addColumn<bool>("leaks");

    QTest::newRow("frees what it loaded") << false;
    QTest::newRow("keeps every text it loaded") << true;
}

// Through a whole conformance run of a probe, on the process's own resident memory: a widget
// that keeps every text it loads fails the memory case, and so the run, and its detail says so.
void tst_ProbeCore::conformanceCatchesALeak()
{
    QFETCH(bool, leaks);
    if (const std::string reason = RefillMemory::unmeasurable(); !reason.empty())
        QSKIP(reason.c_str());
    standInLeaks = leaks;
    standInKept.clear();
    int status = -1;
    const QList<QJsonObject> written = runStandIn({"--conformance"}, &status);
    standInLeaks = false;
    standInKept.clear();
    QVERIFY(!written.isEmpty());
    QCOMPARE(written.last().value(u"done").toBool(), true);
    QJsonObject memoryCase;
    int cases = 0;
    for (const QJsonObject &object : written) {
        if (!object.contains(u"conformance"))
            continue;
        ++cases;
        if (object.value(u"conformance").toString().startsWith(u"mémoire"))
            memoryCase = object;
        else
            QVERIFY2(object.value(u"passed").toBool(),
                     qPrintable(object.value(u"detail").toString()));
    }
    QVERIFY(cases > 1);
    QVERIFY(!memoryCase.isEmpty());
    QCOMPARE(memoryCase.value(u"passed").toBool(), !leaks);
    if (leaks)
        QVERIFY(memoryCase.value(u"detail").toString().contains(u"garde ce qu'il a chargé"));
    QCOMPARE(status, leaks ? 1 : 0);
}

// No application object is made: the tests above need neither a screen nor an event loop.
QTEST_APPLESS_MAIN(tst_ProbeCore)
#include "tst_probecore.moc"
