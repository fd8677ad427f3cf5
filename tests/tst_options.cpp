#include "controlcatalogue.h"
#include "manpage.h"
#include "options.h"
#include "probetable.h"
#include "rundisplay.h"
#include "way.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

struct Parsed
{
    bool ok = false;
    BenchOptions options;
    QString error;
};

Parsed parse(const QStringList &arguments)
{
    std::vector<std::string> command{"lenteur-bench"};
    for (const QString &argument : arguments)
        command.push_back(argument.toStdString());
    Parsed parsed;
    parsed.ok = parseBenchOptions(command, &parsed.options, &parsed.error);
    return parsed;
}

// The names and value of an option as the help and the man page head its entry.
QString heading(const BenchOptionInfo &option)
{
    QString heading;
    if (option.shortName)
        heading = QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName));
    heading += QStringLiteral("--%1").arg(QLatin1String(option.name));
    if (option.value)
        heading += u' ' + QLatin1String(option.value);
    return heading;
}

// The help's line for the entry with this heading; empty when there is none.
QString helpEntry(const QString &heading)
{
    for (const QString &line : benchHelpText().split(u'\n'))
        if (line.startsWith(QStringLiteral("  ") + heading + u' '))
            return line;
    return QString();
}

// Roff as a reader sees it: its font changes gone, its escapes the characters they stand for.
QString plainRoff(QString roff)
{
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    static const QRegularExpression character(QStringLiteral("\\\\\\[u([0-9A-F]{4,5})\\]"));
    roff.remove(font).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    roff.remove(QStringLiteral("\\&"));
    for (QRegularExpressionMatch match = character.match(roff); match.hasMatch();
         match = character.match(roff)) {
        const char32_t code = match.captured(1).toUInt(nullptr, 16);
        roff.replace(match.capturedStart(), match.capturedLength(), QString::fromUcs4(&code, 1));
    }
    return roff.replace(QStringLiteral("\\e"), QStringLiteral("\\"));
}

// The man page's entry under OPTIONS with this heading, as text; empty when there is none.
QString manEntry(const QString &heading)
{
    const QStringList lines = benchManPage(QStringLiteral("1.0")).split(u'\n');
    const qsizetype options = lines.indexOf(QStringLiteral(".SH OPTIONS"));
    for (qsizetype i = options + 1; options >= 0 && i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral(".SH")))
            break;
        if (lines[i] != QStringLiteral(".TP") || plainRoff(lines[i + 1]) != heading)
            continue;
        QString entry = heading;
        for (qsizetype j = i + 2; j < lines.size() && !lines[j].startsWith(u'.'); ++j)
            entry += u' ' + plainRoff(lines[j]);
        return entry;
    }
    return QString();
}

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
};

void tst_Options::everyOptionIsDocumented_data()
{
    QTest::addColumn<QString>("name");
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
        const Parsed parsed = parse({spelling});
        QVERIFY2(parsed.ok || !parsed.error.startsWith(QStringLiteral("option inconnue")),
                 qPrintable(parsed.error));
    }

    const QString help = helpEntry(heading(option));
    QVERIFY2(!help.isEmpty(), qPrintable(benchHelpText()));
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
    for (const ControlBackend &backend : controlBackends())
        if (!widgets.contains(backend.key))
            widgets.append(backend.key);
    for (const QString &key : widgets)
        QTest::addRow("widget %s", qPrintable(key))
                << "widgets" << key << (findControlBackend(key) != nullptr);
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
    QVERIFY2(parsed.ok == taken, qPrintable(parsed.error));
    const QString entryHeading = heading(*findOption(option));
    QCOMPARE(namesKey(helpEntry(entryHeading), key), taken);
    QCOMPARE(namesKey(manEntry(entryHeading), key), taken);
}

void tst_Options::roffText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("roff");

    QTest::newRow("dash of an option") << "--ways all"
                                       << "\\-\\-ways all";
    QTest::newRow("backslash") << "C:\\textes"
                               << "C:\\etextes";
    QTest::newRow("accent") << "écran"
                            << "\\[u00E9]cran";
    QTest::newRow("beyond 16 bits") << "\U0001F40C"
                                    << "\\[u1F40C]";
    QTest::newRow("leading dot") << ".csv et .png"
                                 << "\\&.csv et .png";
    QTest::newRow("leading quote") << "'quoi'"
                                   << "\\&'quoi'";
    QTest::newRow("inner quote") << "l'aide"
                                 << "l'aide";
}

void tst_Options::roffText()
{
    QFETCH(QString, text);
    QFETCH(QString, roff);
    QCOMPARE(::roffText(text), roff);
    QCOMPARE(plainRoff(roff), text);
}

// Plain ASCII, which groff then reads without one warning.
void tst_Options::manPageRenders()
{
    const QByteArray page = benchManPage(QStringLiteral("1.0")).toUtf8();
    const auto nonAscii = std::find_if(
            page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    QCOMPARE(nonAscii - page.begin(), page.size());

    if (QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty())
        QSKIP("groff is not installed");
    QProcess groff;
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z")});
    QVERIFY(groff.waitForStarted());
    groff.write(page);
    groff.closeWriteChannel();
    QVERIFY(groff.waitForFinished());
    QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
    QCOMPARE(groff.exitCode(), 0);
}

void tst_Options::largeMatrixDefaults_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("bulkRepeat");
    QTest::addColumn<double>("slowLimit");

    QTest::newRow("window's widget") << QStringList() << 20 << 10.0;
    QTest::newRow("two widgets") << QStringList{"--widgets", "qtextedit,qtextedit"} << 20 << 10.0;
    // Every widget of a build with more than ten, as this project's CI builds.
    const bool large = parse({"--widgets", "all"}).options.widgets.size() > 10;
    QTest::newRow("all") << QStringList{"--widgets", "all"} << (large ? 10 : 20)
                         << (large ? 4.0 : 10.0);
    QTest::newRow("all, repeats given")
            << QStringList{"--widgets", "all", "--bulk-repeat", "30"} << 30 << (large ? 4.0 : 10.0);
    QTest::newRow("all, limit given")
            << QStringList{"--widgets", "all", "--slow-limit", "2.5"} << (large ? 10 : 20) << 2.5;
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
    QCOMPARE(parsed.options.largeMatrixDefaults, bulkRepeat == 10 || slowLimit == 4.0);
}

void tst_Options::streamWayKeys_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("ways"); // by their keys now
    QTest::addColumn<QString>("note"); // empty: none

    QTest::newRow("the refill's key") << "direct-ajout" << QStringList{"direct-ajout"} << QString();
    QTest::newRow("old key") << "ajout-lot,idiomatique" << QStringList{"ajout-lot", "direct-ajout"}
                             << "« idiomatique » est l'ancien nom de « direct-ajout »";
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
    for (StreamWay way : parsed.options.scenario.ways)
        keys.append(streamWayKey(way));
    QCOMPARE(keys, ways);
    QCOMPARE(parsed.options.notes.size(), note.isEmpty() ? 0 : 1);
    if (!note.isEmpty())
        QVERIFY2(parsed.options.notes.first().contains(note), qPrintable(parsed.options.notes.first()));
}

void tst_Options::runNeedsDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("built"); // the widgets the row needs this build to have
    QTest::addColumn<bool>("needed");

    QTest::newRow("the window's widget") << QStringList() << QStringList() << false;
    QTest::newRow("Qt widgets") << QStringList{"--widgets", "qtextedit,qplaintextedit"}
                                << QStringList() << false;
    QTest::newRow("GTK") << QStringList{"--widgets", "qtextedit,gtk"} << QStringList{"gtk"}
                         << true;
    QTest::newRow("VTE") << QStringList{"--widgets", "vte"} << QStringList{"vte"} << true;
    // Qt 5 draws on the platform the run gives it, offscreen as this process's views.
    QTest::newRow("Qt 5 probe") << QStringList{"--widgets", "qt5textedit"}
                                << QStringList{"qt5textedit"} << false;
    QTest::newRow("probe on X") << QStringList{"--widgets", "fltk"} << QStringList{"fltk"} << true;
    QTest::newRow("all") << QStringList{"--widgets", "all"} << QStringList{"gtk"} << true;
    // A probe plays no scenario: it draws nothing in one.
    QTest::newRow("probe in a scenario")
            << QStringList{"--scenario", "stream", "--widgets", "qtextedit,fltk"}
            << QStringList{"fltk"} << false;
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
    for (const QString &key : built)
        if (!findControlBackend(key) && !findProbe(key))
            QSKIP(qPrintable(key + QStringLiteral(" is not in this build")));
    const Parsed parsed = parse(arguments);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QCOMPARE(::runNeedsDisplay(parsed.options), needed);
}

QTEST_APPLESS_MAIN(tst_Options)

#include "tst_options.moc"
