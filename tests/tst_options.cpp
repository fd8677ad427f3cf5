/*
 * Feeds command lines to the bench's argument parser and compares the outcome with the help text,
 * the roff man page and the expected settings or French refusals. Most tests go through parse(),
 * which hands back verdict, options and error together. heading() builds the text by which
 * helpEntry() and manEntry() find an option's entry, and plainRoff() undoes the roff escapes so
 * that one heading serves both. Several _data slots build their rows from the option table, the
 * ways and the widgets of the build, so they grow with them. The tests share no state, and the one
 * process started here is groff.
 */
#include "command.h"
#include "controlcatalogue.h"
#include "manpage.h"
#include "options.h"
#include "probetable.h"
#include "rundisplay.h"
#include "scenario.h"
#include "scenariooptions.h"
#include "way.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

// What one call of the parser gave. Each call fills a new BenchOptions, so no row sees the
// settings of another.
struct Parsed
{
    // Starts as a refusal and is set from the parser's return value alone.
    bool ok = false;
    BenchOptions options;
    QString error;
};

Parsed parse(const QStringList &arguments)
{
    // The first word takes the place of the program's name, as argv[0] does, and the arguments
    // follow it.
    std::vector<std::string> command{"lenteur-bench"};
    for (const QString &argument : arguments)
        command.push_back(argument.toStdString());
    Parsed parsed;
    // The options and the error are returned even when the line is refused, as the tests on
    // refusals read the error.
    parsed.ok = parseBenchOptions(command, &parsed.options, &parsed.error);
    return parsed;
}

// The names and value of an option as the help and the man page head its entry.
QString heading(const BenchOptionInfo &option)
{
    QString heading;
    // A zero shortName means that the option has only its long name. With the short name h, the
    // name help and no value, the result is "-h, --help".
    if (option.shortName)
        heading = QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName));
    heading += QStringLiteral("--%1").arg(QString::fromUtf8(option.name));
    // A null value marks a flag, whose heading ends with its name.
    if (option.value)
        heading += u' ' + QString::fromUtf8(option.value);
    return heading;
}

// The help's line for the entry with this heading; empty when there is none.
QString helpEntry(const QString &heading)
{
    // An entry is one line indented by two spaces. The space required after the heading keeps a
    // name from matching a longer one: "--sweep" must not find the line of "--sweep-from".
    for (const QString &line : benchHelpText().split(u'\n'))
        if (line.startsWith(QStringLiteral("  ") + heading + u' '))
            return line;
    return QString();
}

// Roff as a reader sees it: its font changes gone, its escapes the characters they stand for.
QString plainRoff(QString roff)
{
    // Once the C++ escapes are undone the pattern is \\f[BIRP]: a backslash, an f and one font
    // letter.
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    // Four or five upper-case hexadecimal digits in brackets, as in \[u00E9] or \[u1F40C]; the
    // group captures the digits alone.
    static const QRegularExpression character(QStringLiteral("\\\\\\[u([0-9A-F]{4,5})\\]"));
    roff.remove(font).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    roff.remove(QStringLiteral("\\&"));
    // Each replacement changes the length of the text, which makes earlier offsets stale, so the
    // search starts again from the beginning. It ends because each turn removes one escape.
    for (QRegularExpressionMatch match = character.match(roff); match.hasMatch();
         match = character.match(roff)) {
        // A char32_t holds a code above FFFF whole. fromUcs4 then writes 1F40C as the two UTF-16
        // units that a QString needs.
        const char32_t code = match.captured(1).toUInt(nullptr, 16);
        roff.replace(match.capturedStart(), match.capturedLength(), QString::fromUcs4(&code, 1));
    }
    // This comes last because the backslash it yields is text. The roff \efB stands for the text
    // \fB; with \e undone first, the font pattern would delete it.
    return roff.replace(QStringLiteral("\\e"), QStringLiteral("\\"));
}

// The man page's entry under OPTIONS with this heading, as text; empty when there is none.
QString manEntry(const QString &heading)
{
    const QStringList lines = benchManPage(QStringLiteral("1.0")).split(u'\n');
    const qsizetype options = lines.indexOf(QStringLiteral(".SH OPTIONS"));
    // indexOf gives -1 when the page has no such section, and the test on options then stops the
    // loop at once. The bound is on i + 1 because the line after .TP is read.
    for (qsizetype i = options + 1; options >= 0 && i + 1 < lines.size(); ++i) {
        // The next section ends the search, so an entry of the same heading further down the page
        // is not taken for an option.
        if (lines[i].startsWith(QStringLiteral(".SH")))
            break;
        // The line after .TP is the entry's tag. It is compared whole and as plain text, so
        // neither its fonts nor its escaped dashes matter.
        if (lines[i] != QStringLiteral(".TP") || plainRoff(lines[i + 1]) != heading)
            continue;
        QString entry = heading;
        // The body runs to the next line that starts with a dot, which is a request. A text line
        // with a leading dot is written with \& before it and so doesn't end the entry. Lines are
        // joined by one space, so a summary wrapped between words reads as one sentence again.
        for (qsizetype j = i + 2; j < lines.size() && !lines[j].startsWith(u'.'); ++j)
            entry += u' ' + plainRoff(lines[j]);
        return entry;
    }
    return QString();
}

// Looks for the bare name, without its dashes. The result points into the table and is null for an
// unknown name. The tests dereference it directly, so they must pass names that the table holds.
const BenchOptionInfo *findOption(const QString &name)
{
    for (const BenchOptionInfo &option : benchOptionTable())
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// Whether a text names the key as a word of its own, not as part of another key.
bool namesKey(const QString &text, const QString &key)
{
    // The look-arounds also refuse a hyphen next to the key, which \b would accept: "direct" is
    // not found in "direct-ajout". The key is escaped so that its characters are matched
    // literally.
    return text.contains(QRegularExpression(
            QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(key))));
}

} // namespace

// The option table's readers agree: what the parser takes, --help and the man page show.
class tst_Options : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyOptionIsDocumented_data();
    void everyOptionIsDocumented();
    void valueIsRequiredOrRefused_data();
    void valueIsRequiredOrRefused();
    void listsTheKeysTheParserTakes_data();
    void listsTheKeysTheParserTakes();
    void roffText_data();
    void roffText();
    void manPageRenders();
    void largeMatrixDefaults_data();
    void largeMatrixDefaults();
    void streamWayKeys_data();
    void streamWayKeys();
    void runNeedsDisplay_data();
    void runNeedsDisplay();
    void refusedWhereItDoesNothing_data();
    void refusedWhereItDoesNothing();
    void everyScenarioHasItsMode();
    void numbersReadAsParameterValues_data();
    void numbersReadAsParameterValues();
    void personParameter_data();
    void personParameter();
    void rendererRunArguments_data();
    void rendererRunArguments();
};

void tst_Options::everyOptionIsDocumented_data()
{
    QTest::addColumn<QString>("name");
    // One row per entry of the table: a new option is tested without a change here.
    for (const BenchOptionInfo &option : benchOptionTable())
        QTest::newRow(option.name) << QString::fromLatin1(option.name);
}

void tst_Options::everyOptionIsDocumented()
{
    QFETCH(QString, name);
    const BenchOptionInfo &option = *findOption(name);
    QStringList spellings{QStringLiteral("--") + name};
    if (option.shortName)
        spellings.append(QStringLiteral("-%1").arg(QLatin1Char(option.shortName)));
    for (const QString &spelling : spellings) {
        // Given alone, an option that wants a value is refused, and that is fine here. Only an
        // "option inconnue" error shows that the parser doesn't know the spelling.
        const Parsed parsed = parse({spelling});
        QVERIFY2(parsed.ok || !parsed.error.startsWith(QStringLiteral("option inconnue")),
                 qPrintable(parsed.error));
    }

    const QString help = helpEntry(heading(option));
    QVERIFY2(!help.isEmpty(), qPrintable(benchHelpText()));
    // The summary closes the help's line, so nothing may be printed after it. The man page's entry
    // may go on, hence contains() below.
    QVERIFY(help.endsWith(option.summary()));
    const QString man = manEntry(heading(option));
    QVERIFY2(!man.isEmpty(), qPrintable(heading(option)));
    QVERIFY(man.contains(option.summary()));
}

void tst_Options::valueIsRequiredOrRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("takesValue");
    for (const BenchOptionInfo &option : benchOptionTable())
        QTest::newRow(option.name) << QString::fromLatin1(option.name) << (option.value != nullptr);
}

// An option with a value in the table takes the next argument, and says so when there is none;
// a flag refuses one.
void tst_Options::valueIsRequiredOrRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, takesValue);
    const QString option = QStringLiteral("--") + name;
    // Each row is a wrong line on purpose: an option that takes a value is given none, and a flag
    // is given "=oui".
    const Parsed parsed = parse({takesValue ? option : option + QStringLiteral("=oui")});
    QVERIFY(!parsed.ok);
    QVERIFY2(parsed.error.contains(option), qPrintable(parsed.error));
}

void tst_Options::listsTheKeysTheParserTakes_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("taken");

    // The widgets a build may hold: those it left out must be neither listed nor taken.
    QStringList widgets{"qtextedit", "qplaintextedit", "qscintilla", "quick", "gtk"};
    // Adds the backends of this build to the fixed names, without repeating one already there.
    for (const ControlBackend &backend : controlBackends())
        if (!widgets.contains(backend.key))
            widgets.append(backend.key);
    // A fixed name that this build lacks gets the expectation false, so the same row checks
    // presence in one build and absence in another.
    for (const QString &key : widgets)
        QTest::addRow("widget %s", qPrintable(key))
                << "widgets" << key << (findControlBackend(key) != nullptr);
    // The ways come from the program's own list, so each of them has to be taken.
    for (Way way : allWays())
        QTest::addRow("way %s", qPrintable(wayKey(way))) << "ways" << wayKey(way) << true;
    for (const char *format : {"text", "csv", "json", "markdown"})
        QTest::addRow("format %s", format) << "format" << QString::fromLatin1(format) << true;
}

void tst_Options::listsTheKeysTheParserTakes()
{
    QFETCH(QString, option);
    QFETCH(QString, key);
    QFETCH(bool, taken);
    const Parsed parsed = parse({QStringLiteral("--") + option, key});
    // The parser's verdict and the two texts are held to the same value. A key that the build left
    // out must be refused and must also be missing from the help and the man page.
    QVERIFY2(parsed.ok == taken, qPrintable(parsed.error));
    const QString entryHeading = heading(*findOption(option));
    QCOMPARE(namesKey(helpEntry(entryHeading), key), taken);
    QCOMPARE(namesKey(manEntry(entryHeading), key), taken);
}

void tst_Options::roffText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("roff");

    // A plain "-" in roff may be set as a typographic hyphen, which a shell doesn't take for a
    // dash when it is copied from the page; \- is the minus.
    QTest::newRow("dash of an option") << "--ways all"
                                       << "\\-\\-ways all";
    // \e prints a backslash. A bare one would start an escape, here \t.
    QTest::newRow("backslash") << "C:\\textes"
                               << "C:\\etextes";
    // The code is written with at least four digits, in upper case, which keeps the page within
    // ASCII as manPageRenders() requires.
    QTest::newRow("accent") << "écran"
                            << "\\[u00E9]cran";
    // One escape for the whole code point, not one for each of its two UTF-16 units.
    QTest::newRow("beyond 16 bits") << "\U0001F40C"
                                    << "\\[u1F40C]";
    // A dot that starts a line makes it a request, and roff would drop the text. The zero-width \&
    // takes the first place instead.
    QTest::newRow("leading dot") << ".csv et .png"
                                 << "\\&.csv et .png";
    QTest::newRow("leading quote") << "'quoi'"
                                   << "\\&'quoi'";
    // Within a line the quote has no special meaning, so it stays as it is.
    QTest::newRow("inner quote") << "l'aide"
                                 << "l'aide";
}

void tst_Options::roffText()
{
    QFETCH(QString, text);
    QFETCH(QString, roff);
    QCOMPARE(::roffText(text), roff);
    // The way back is checked too, since manEntry() relies on plainRoff() to recognise headings
    // and summaries.
    QCOMPARE(plainRoff(roff), text);
}

// Plain ASCII, which groff then reads without one warning.
void tst_Options::manPageRenders()
{
    const QByteArray page = benchManPage(QStringLiteral("1.0")).toUtf8();
    // The cast matters where char is signed: bytes from 0x80 up are negative there and would pass
    // for small values.
    const auto nonAscii = std::find_if(
            page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // The iterator is at the end when no such byte exists. Otherwise the failure shows the offset
    // of the first one.
    QCOMPARE(nonAscii - page.begin(), page.size());

    // This comes after the ASCII check, which therefore runs on machines without groff as well.
    if (QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty())
        QSKIP("groff is not installed");
    QProcess groff;
    // -ww turns on every warning and -z drops the formatted page, so what groff has to say is on
    // standard error.
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z")});
    QVERIFY(groff.waitForStarted());
    groff.write(page);
    // groff reads its input to the end. With the channel left open it would wait for more, and
    // waitForFinished() would time out.
    groff.closeWriteChannel();
    QVERIFY(groff.waitForFinished());
    // groff can warn and still exit with 0, so both are checked. Comparing the text puts the
    // warnings in the failure's message.
    QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
    QCOMPARE(groff.exitCode(), 0);
}

void tst_Options::largeMatrixDefaults_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("bulkRepeat");
    QTest::addColumn<double>("slowLimit");

    QTest::newRow("window's widget") << QStringList() << 20 << 10.0;
    // The list counts two widgets, far from a large matrix, and needs only one widget in the
    // build.
    QTest::newRow("two widgets") << QStringList{"--widgets", "qtextedit,qtextedit"} << 20 << 10.0;
    // Every widget of a build with more than ten, as this project's CI builds.
    const bool large = parse({"--widgets", "all"}).options.widgets.size() > 10;
    QTest::newRow("all") << QStringList{"--widgets", "all"} << (large ? 10 : 20)
                         << (large ? 4.0 : 10.0);
    QTest::newRow("all, repeats given")
            << QStringList{"--widgets", "all", "--bulk-repeat", "30"} << 30 << (large ? 4.0 : 10.0);
    QTest::newRow("all, limit given")
            << QStringList{"--widgets", "all", "--slow-limit", "2.5"} << (large ? 10 : 20) << 2.5;
    // --repeat also sets the bulk repeats, to 3 here, yet leaves the limit at its large-matrix
    // default: the two defaults give way separately.
    QTest::newRow("all, --repeat alone") << QStringList{"--widgets", "all", "--repeat", "3"} << 3
                                         << (large ? 4.0 : 10.0);
}

// A matrix of more than ten widgets repeats its bulk ways 10 times and stops a way after a refill
// of 4 s, unless told otherwise, so that the matrix of every widget stays within 10 minutes.
void tst_Options::largeMatrixDefaults()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, bulkRepeat);
    QFETCH(double, slowLimit);
    const Parsed parsed = parse(arguments);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QCOMPARE(parsed.options.bulkRepeat, bulkRepeat);
    QCOMPARE(parsed.options.slowLimit, slowLimit);
    // The flag is expected as soon as one of the two defaults applies. It is worked out from the
    // expected values, so a row must not give 10 or 4.0 by hand on a small matrix, where it would
    // pass for the default.
    QCOMPARE(parsed.options.largeMatrixDefaults, bulkRepeat == 10 || slowLimit == 4.0);
}

void tst_Options::streamWayKeys_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("ways"); // by their keys now
    QTest::addColumn<QString>("note"); // empty: none

    QTest::newRow("the refill's key") << "direct-ajout" << QStringList{"direct-ajout"} << QString();
    // The order of the list is kept, and the old key comes out as the new one.
    QTest::newRow("old key") << "ajout-lot,idiomatique" << QStringList{"ajout-lot", "direct-ajout"}
                             << "« idiomatique » est l'ancien nom de « direct-ajout »";
    // Two keys of one way yield it once, and the note on the old key is still given.
    QTest::newRow("both keys, one way")
            << "idiomatique,direct-ajout" << QStringList{"direct-ajout"}
            << "« idiomatique » est l'ancien nom de « direct-ajout »";
}

// The stream's fastest append is the refill's direct append, under its key; a command line of
// before, with the old key, runs the same way and says the key to use now.
void tst_Options::streamWayKeys()
{
    QFETCH(QString, list);
    QFETCH(QStringList, ways);
    QFETCH(QString, note);
    const Parsed parsed = parse({"--scenario", "stream", "--stream-ways", list});
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QStringList keys;
    // The ways are turned back into keys, which a failure can then print.
    for (StreamWay way : parsed.options.scenario.ways)
        keys.append(streamWayKey(way));
    QCOMPARE(keys, ways);
    // One note at most, whatever the number of keys in the list.
    QCOMPARE(parsed.options.notes.size(), note.isEmpty() ? 0 : 1);
    if (!note.isEmpty())
        QVERIFY2(parsed.options.notes.first().contains(note), qPrintable(parsed.options.notes.first()));
}

void tst_Options::runNeedsDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("built"); // the widgets the row needs this build to have
    QTest::addColumn<bool>("needed");

    // No arguments: the run is that of the window's own widget, which needs no X server.
    QTest::newRow("the window's widget") << QStringList() << QStringList() << false;
    QTest::newRow("Qt widgets") << QStringList{"--widgets", "qtextedit,qplaintextedit"}
                                << QStringList() << false;
    // One widget that needs X is enough for the whole run to need it.
    QTest::newRow("GTK") << QStringList{"--widgets", "qtextedit,gtk"} << QStringList{"gtk"}
                         << true;
    QTest::newRow("VTE") << QStringList{"--widgets", "vte"} << QStringList{"vte"} << true;
    // Qt 5 draws on the platform the run gives it, offscreen as this process's views.
    QTest::newRow("Qt 5 probe") << QStringList{"--widgets", "qt5textedit"}
                                << QStringList{"qt5textedit"} << false;
    QTest::newRow("probe on X") << QStringList{"--widgets", "fltk"} << QStringList{"fltk"} << true;
    // The row asks for gtk in the build, because "all" needs a display only when some widget in it
    // does.
    QTest::newRow("all") << QStringList{"--widgets", "all"} << QStringList{"gtk"} << true;
    // A probe plays no scenario: it draws nothing in one.
    QTest::newRow("probe in a scenario")
            << QStringList{"--scenario", "stream", "--widgets", "qtextedit,fltk"}
            << QStringList{"fltk"} << false;
    // A person's scenario needs the display even with no widget named, unlike the first row.
    QTest::newRow("a person typing") << QStringList{"--scenario", "type"} << QStringList()
                                     << true;
    // Left out of all, it draws there only when named.
    QTest::newRow("the slow probe named")
            << QStringList{"--widgets", "wxrichtextctrl"} << QStringList{"wxrichtextctrl"} << true;
}

// Which runs draw on an X server: those that draw a widget that needs one.
void tst_Options::runNeedsDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, built);
    QFETCH(bool, needed);
    // A key may name a backend or a probe, so it is looked up in both before the row is skipped.
    for (const QString &key : built)
        if (!findControlBackend(key) && !findProbe(key))
            QSKIP(qPrintable(key + QStringLiteral(" is not in this build")));
    const Parsed parsed = parse(arguments);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QCOMPARE(::runNeedsDisplay(parsed.options), needed);
}

void tst_Options::refusedWhereItDoesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal"); // what the error says; empty: the line is taken

    // How a refusal names the run of a line that asks for no other mode; the rows below share it.
    const QString refills
            = QStringLiteral("un passage de remplissages sur le widget de la fenêtre");
    // What a program does to a view.
    QTest::newRow("counts in a scenario")
            << QStringList{"--scenario", "stream", "--counts"}
            << "--counts ne fait rien dans le scénario stream : elle ne vaut que pour " + refills
                    + " et une matrice (--widgets)";
    QTest::newRow("check in a scenario") << QStringList{"--scenario", "open", "--check"}
                                         << "--check ne fait rien dans le scénario open";
    QTest::newRow("seed in a scenario") << QStringList{"--scenario", "stream", "--seed", "3"}
                                        << "--seed ne fait rien dans le scénario stream";
    const QString streamOnly = QStringLiteral(
            " ne fait rien dans le scénario open : elle ne vaut que pour le scénario stream");
    // Each option is tried where it has no effect, some with a value after "=" and some as flags.
    for (const QString option :
         {"--rate=100", "--follow", "--cap=10", "--find-rate", "--batch=5"}) {
        // Keeps what precedes the first "=": "--rate=100" gives "--rate", and "--follow" stays
        // whole.
        const QString name = option.section(u'=', 0, 0);
        QTest::addRow("%s in open", qPrintable(name))
                << QStringList{"--scenario", "open", option} << name + streamOnly;
    }
    QTest::newRow("stream setting without a scenario")
            << QStringList{"--rate", "100"} << "--rate ne fait rien dans " + refills;
    QTest::newRow("stream setting in a person's scenario")
            << QStringList{"--scenario", "type", "--flush", "5"}
            << "--flush ne fait rien dans le scénario type";
    // A scanned setting is refused by the same rule as the option, but under the name the user
    // typed, "--param rate".
    QTest::newRow("rate scanned on an opening")
            << QStringList{"--scenario", "open", "--param", "rate=10,100"}
            << "--param rate ne fait rien dans le scénario open";
    QTest::newRow("following scanned on an opening")
            << QStringList{"--scenario", "open", "--param", "follow=on,off"}
            << "--param follow ne fait rien dans le scénario open";
    // The options of the other commands.
    QTest::newRow("threshold without a comparison")
            << QStringList{"--threshold", "0.1"}
            << "--threshold ne fait rien dans " + refills
                    + " : elle ne vaut que pour une comparaison (--compare)";
    // --compare takes the two files after it, so --quiet is read as an option of its own.
    QTest::newRow("a run's option in a comparison")
            << QStringList{"--compare", "a.json", "b.json", "--quiet"}
            << "--quiet ne fait rien dans une comparaison (--compare)";
    QTest::newRow("scenario in a comparison")
            << QStringList{"--compare", "a.json", "b.json", "--scenario", "stream"}
            << "--scenario ne fait rien dans une comparaison (--compare)";
    QTest::newRow("widgets in the answer")
            << QStringList{"--answer", "a.json", "--widgets", "qtextedit"}
            << "--widgets ne fait rien dans la réponse (--answer)";
    // What another option decides.
    QTest::newRow("sweep's sizes without a sweep")
            << QStringList{"--sweep-from", "4096"}
            << "--sweep-from ne fait rien dans " + refills
                    + " : elle ne vaut que pour un balayage (--sweep)";
    // The refusal lists the modes where the option works, and the row fixes their order as well.
    QTest::newRow("output folder where nothing is written")
            << QStringList{"--output-dir", "/tmp"}
            << "--output-dir ne fait rien dans " + refills
                    + " : elle ne vaut que pour une matrice (--widgets), un balayage (--sweep) et "
                      "les scénarios stream, open, type, scroll, search, edit, resize, start";
    // What is lacking here is another option and not a mode, so the refusal says "sans".
    QTest::newRow("time limit without a precision")
            << QStringList{"--max-time", "30"} << "--max-time ne fait rien sans --precision";
    QTest::newRow("timer beside a batch size")
            << QStringList{"--scenario", "stream", "--batch", "10", "--flush", "5"}
            << "--flush ne fait rien avec --batch";
    // The batch size may come from the option or from its scan; either one leaves the timer
    // without effect.
    QTest::newRow("timer beside a batch scan")
            << QStringList{"--scenario", "stream", "--flush", "5", "--param", "batch=10,20"}
            << "--flush ne fait rien avec --param batch";
    QTest::newRow("rate beside its scan")
            << QStringList{"--scenario", "stream", "--rate", "100", "--param", "rate=10,100"}
            << "--rate ne fait rien avec --param rate";
    QTest::newRow("every way beside some") << QStringList{"--strategies", "--ways", "maison"}
                                           << "--strategies ne fait rien avec --ways";
    // Given twice.
    QTest::newRow("value given twice") << QStringList{"--repeat", "2", "--repeat", "3"}
                                       << "--repeat est donnée plus d'une fois";
    // -h and --help are one option, and the refusal uses the long name.
    QTest::newRow("flag by both its names")
            << QStringList{"-h", "--help"} << "--help est donnée plus d'une fois";
    QTest::newRow("two scans") << QStringList{"--scenario", "stream",  "--param",
                                              "rate=10,20", "--param", "batch=5,10"}
                               << "--param est donnée plus d'une fois";
    // Values are compared as numbers: 1e2 is 100. The message quotes both as they were typed.
    QTest::newRow("one value twice in a scan")
            << QStringList{"--scenario", "stream", "--param", "rate=100,1e2"}
            << "--param rate : « 100 » et « 1e2 » sont une même valeur";
    // The repeated value need not be next to the first: "off" stands between the two.
    QTest::newRow("one switch twice in a scan")
            << QStringList{"--scenario", "open", "--param", "wrap=on,off,on"}
            << "--param wrap : « on » et « on » sont une même valeur";
    // What a table's words say, in the French they were written in.
    QTest::newRow("a scanned value's bounds")
            << QStringList{"--scenario", "open", "--param", "line-length=0"}
            << "--param line-length attend une longueur de ligne en caractères, de 1 à 10000000 "
               "(reçu : 0)";
    QTest::newRow("an option's bounds") << QStringList{"--scenario", "stream", "--rate", "0"}
                                        << "--rate attend un débit en lignes par seconde";

    // Each option where it has its effect.
    QTest::newRow("a sweep's settings")
            << QStringList{"--sweep", "--sweep-from", "4096", "--sweep-to",
                           "8192",    "--output-dir", "/tmp"}
            << QString();
    QTest::newRow("a matrix's settings")
            << QStringList{"--widgets", "qtextedit",         "--output-dir", "/tmp", "--counts",
                           "--check",   "--keep-mismatched", "--seed",       "3"}
            << QString();
    QTest::newRow("a precision's time limit")
            << QStringList{"--precision", "0.01", "--max-time", "30"} << QString();
    // --rate stays valid beside --param because the scan is over wrap and not over rate.
    QTest::newRow("a stream's settings")
            << QStringList{"--scenario", "stream", "--rate",  "100",         "--batch",
                           "10",         "--cap",  "5",       "--follow",    "--find-rate",
                           "--rounds",   "3",      "--param", "wrap=on,off", "--output-dir",
                           "/tmp",       "--size", "2000",    "--quiet"}
            << QString();
    QTest::newRow("an opening's scan")
            << QStringList{"--scenario", "open", "--param", "line-length=80,200"} << QString();
    QTest::newRow("a comparison's settings") << QStringList{
            "--compare", "a.json", "b.json", "--threshold", "0.1", "--allow-different-context",
            "--format",  "json"} << QString();
    // --help is taken in a comparison, where --quiet was refused above.
    QTest::newRow("help in any mode")
            << QStringList{"--compare", "a.json", "b.json", "--help"} << QString();
}

// An option that would change nothing in the run the line asks for is refused, naming it and the
// run, rather than taken and ignored by a run that says nothing of it.
void tst_Options::refusedWhereItDoesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);
    const Parsed parsed = parse(arguments);
    // A line has to be taken exactly when the row gives no refusal. An empty prefix matches any
    // error, so the check after this one bears on the refused rows.
    QVERIFY2(parsed.ok == refusal.isEmpty(), qPrintable(parsed.error));
    QVERIFY2(parsed.error.startsWith(refusal), qPrintable(parsed.error));
}

// A scenario without a mode of its own could take none of the options its runs read.
void tst_Options::everyScenarioHasItsMode()
{
    QList<BenchMode> modes;
    // Each scenario must have a mode, share it with no other, be called by its key in the
    // refusals, and be accepted by the parser.
    for (const QString &key : scenarioKeys() + personScenarioKeys()) {
        const std::optional<BenchMode> mode = scenarioMode(key);
        // Tested before the dereferences below, since an empty optional has no value to read.
        QVERIFY2(mode, qPrintable(key));
        QVERIFY2(!modes.contains(*mode), qPrintable(key));
        modes.append(*mode);
        QCOMPARE(benchModesText(*mode), QStringLiteral("le scénario ") + key);
        const Parsed parsed = parse({"--scenario", key});
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
    }
    // A key that is no scenario gives no mode, even when it is the name of another kind of run.
    QVERIFY(!scenarioMode(QStringLiteral("matrix")));
}

void tst_Options::numbersReadAsParameterValues_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("read"); // -1: refused

    auto row = [](const char *name, const char *setting, const char *value, double read) {
        QTest::newRow(name) << QString::fromUtf8(setting) << QString::fromUtf8(value) << read;
    };
    row("rate in digits", "rate", "2000", 2000.0);
    row("rate with an exponent", "rate", "1e2", 100.0);
    row("rate as a decimal", "rate", "2.5", 2.5);
    // Spaces around the number are accepted.
    row("rate with spaces", "rate", " 300 ", 300.0);
    row("rate beyond its bound", "rate", "2e7", -1.0);
    row("rate of nothing", "rate", "0", -1.0);
    // Qt's number reader accepts "nan", and NaN compares false with any bound, so a check such as
    // "above the maximum" alone would let it through.
    row("rate not a number", "rate", "nan", -1.0);
    row("rate infinite", "rate", "inf", -1.0);
    row("batch with an exponent", "batch", "1e3", 1000.0);
    // 20.0 is a whole number and is taken; 2.5 in the next row is not. It is the value that
    // counts, not the decimal point.
    row("batch as a whole decimal", "batch", "20.0", 20.0);
    row("batch of part of a line", "batch", "2.5", -1.0);
    row("batch in words", "batch", "dix", -1.0);
    // Zero is a valid cap, while a rate of zero is refused above.
    row("cap of every line", "cap", "0", 0.0);
    row("cap negative", "cap", "-1", -1.0);
    // 1e10 is whole and positive but above 2147483647, the largest 32-bit int.
    row("cap beyond an int", "cap", "1e10", -1.0);
}

// A stream's setting given as an option and as a value of its scan is read by one reader, with one
// bound and one message: what one takes, the other takes too.
void tst_Options::numbersReadAsParameterValues()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(double, read);
    const Parsed option = parse({"--scenario", "stream", "--" + setting, value});
    const Parsed scan = parse({"--scenario", "stream", "--param", setting + "=" + value});
    // Only -1 stands for a refusal: the cap of 0 is an expected value and must be accepted.
    QCOMPARE(option.ok, read >= 0);
    QCOMPARE(scan.ok, read >= 0);
    if (read < 0) {
        QVERIFY2(option.error.startsWith("--" + setting + " attend "), qPrintable(option.error));
        // mid(2) drops the two dashes, so "--rate attend ..." has to come back as "--param rate
        // attend ...", with the same words after it.
        QCOMPARE(scan.error, "--param " + option.error.mid(2));
        return;
    }
    const StreamSettings &stream = option.options.scenario.stream;
    QCOMPARE(setting == u"rate"            ? stream.rate
                     : setting == u"batch" ? stream.batch
                                           : stream.cap,
             read);
    // The scan keeps its values as text. applyAxisValue() turns the first into a setting on
    // default settings, and the same number must come out as from the option.
    StreamSettings scanned;
    int lineLength = 0;
    QString error;
    QVERIFY(applyAxisValue(setting, scan.options.scenario.axis.values.value(0), &scanned,
                           &lineLength, &error));
    QCOMPARE(setting == u"rate"            ? scanned.rate
                     : setting == u"batch" ? scanned.batch
                                           : scanned.cap,
             read);
}

void tst_Options::personParameter_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Where taken, the parameter's name and values; where refused, what the error names.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("refused");

    // The reference has to be returned as such for the calls to go on chaining: each row adds its
    // name, values and refusal after the arguments.
    const auto row = [](const char *name, const QStringList &arguments) -> QTestData & {
        return QTest::newRow(name) << arguments;
    };
    row("sizes", {"--scenario", "type", "--param", "size=1M,5M,20M"})
            << "size" << QStringList{"1M", "5M", "20M"} << QString();
    // Only the first "=" separates the option from its value; the second belongs to "burst=1,4".
    row("bursts", {"--scenario", "type", "--param=burst=1,4"})
            << "burst" << QStringList{"1", "4"} << QString();
    row("renderers with rounds", {"--scenario", "scroll", "--param", "renderer=cairo,gl", "--rounds", "3"})
            << "renderer" << QStringList{"cairo", "gl"} << QString();
    row("wrap", {"--scenario", "search", "--param", "wrap=on,off"})
            << "wrap" << QStringList{"on", "off"} << QString();
    row("font at a start", {"--scenario", "start", "--param", "font=mono,prop"})
            << QString() << QStringList() << "--param font ne va pas avec --scenario start";
    // burst fits a single scenario, so the message names that one instead of the one given.
    row("a burst scrolled", {"--scenario", "scroll", "--param", "burst=4"})
            << QString() << QStringList() << "--param burst ne va qu'avec --scenario type";
    row("a stream's parameter", {"--scenario", "edit", "--param", "batch=10,20"})
            << QString() << QStringList() << "--param batch ne va pas avec --scenario edit";
    row("a size that is none", {"--scenario", "type", "--param", "size=1M,grand"})
            << QString() << QStringList() << "--param size attend une taille";
    // The scan, --size and a file each decide the text, so any two of them contradict each other.
    row("a size and --size", {"--scenario", "type", "--size", "2000", "--param", "size=1M"})
            << QString() << QStringList() << "--param size, --size et un fichier s'excluent";
    row("a size and a file", {"--scenario", "type", "--param", "size=1M", "texte.txt"})
            << QString() << QStringList() << "--param size, --size et un fichier s'excluent";
    row("a value twice", {"--scenario", "type", "--param", "wrap=on,on"})
            << QString() << QStringList() << "« on » et « on » sont une même valeur";
    // Without "=" there is nothing to scan, and the message shows the form expected.
    row("no values", {"--scenario", "type", "--param", "wrap"})
            << QString() << QStringList() << "--param attend NOM=V1,V2";
    // The stream's options still mean nothing to a person.
    row("a stream's rate", {"--scenario", "type", "--rate", "100"})
            << QString() << QStringList() << "--rate ne fait rien dans le scénario type";
}

// A person's scenario takes a parameter its views or its text can change, and refuses, in
// French, one that would change nothing; a refusal is a bad argument (status 2).
void tst_Options::personParameter()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(QStringList, values);
    QFETCH(QString, refused);

    const Parsed parsed = parse(arguments);
    QCOMPARE(parsed.ok, refused.isEmpty());
    // A refused line has no axis to compare, so the row ends with its message.
    if (!parsed.ok) {
        QVERIFY2(parsed.error.contains(refused), qPrintable(parsed.error));
        return;
    }
    QCOMPARE(parsed.options.person.axis.name, name);
    QCOMPARE(parsed.options.person.axis.values, values);
}

void tst_Options::rendererRunArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("run");

    // What a renderer's run gets whatever the parent's line says: a single round, JSON without a
    // progress bar, and the display already chosen.
    const QStringList tail{"--rounds", "1", "--format", "json", "--quiet", "--display"};
    // The program's name goes, and so do --param, --rounds and --format, each with the word after
    // it. The scenario and the widgets stay in their order, before the tail.
    QTest::newRow("separate values")
            << QStringList{"lenteur-bench", "--scenario", "type", "--param", "renderer=cairo,gl",
                           "--rounds", "3", "--widgets", "gtk", "--format", "markdown"}
            << QStringList{"--scenario", "type", "--widgets", "gtk"} + tail;
    // A value after "=" is part of the word, so only one word is dropped. --quiet and --display
    // are removed and come back once, with the tail, while --scenario=scroll keeps its spelling.
    QTest::newRow("values after =")
            << QStringList{"lenteur-bench", "--param=renderer=cairo", "--scenario=scroll",
                           "--output-dir=out", "--quiet", "--display", "--size", "2000"}
            << QStringList{"--scenario=scroll", "--size", "2000"} + tail;
    // A file named after "--" is a file, whatever its name.
    QTest::newRow("a file after --")
            << QStringList{"lenteur-bench", "--scenario", "type", "--", "--rounds"}
            << QStringList{"--scenario", "type"} + tail + QStringList{"--", "--rounds"};
}

// A renderer's run is the parent's without what the parent does itself: the parameter, the
// rounds, the format, the chart, the bar and the choice of display.
void tst_Options::rendererRunArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, run);
    // The tail has to be placed before a "--", because the words after it are file names. The
    // "--rounds" found there is thus kept, while one before it would be dropped.
    QCOMPARE(::rendererRunArguments(arguments), run);
}

// This main creates no application object, so what the tests call must do without one.
QTEST_APPLESS_MAIN(tst_Options)

#include "tst_options.moc"
