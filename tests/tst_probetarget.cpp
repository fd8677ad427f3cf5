#include "personways.h"
#include "probetarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A probe as the benchmark meets one, a shell's loop: it tells its load's start, then its window,
// answers what it offers as a probe of a widget with no regular expressions and a fixed font
// does, and writes each command it was given to the file COMMANDS names.
constexpr char fakeProbe[] = "#!/bin/sh\n"
                             "echo '{\"loading\":1,\"still_ms\":20}'\n"
                             "echo '{\"window\":9,\"ready\":true,\"paints_told\":false}'\n"
                             "while read verb rest; do\n"
                             "    echo \"$verb $rest\" >> \"$COMMANDS\"\n"
                             "    case \"$verb\" in\n"
                             "    groove) echo '{\"groove\":[520,2,16,470]}' ;;\n"
                             "    ways) echo '{\"find_literal\":\"\",\"find_case\":\"\","
                             "\"find_regex\":\"pas d'\"'\"'expressions\",\"highlights\":false,"
                             "\"font\":\"police fixe\",\"wrap\":\"\","
                             "\"select_all\":[47,true,false],\"paste\":[118,true,false],"
                             "\"undo\":[0,false,false]}' ;;\n"
                             "    next) echo '{\"found\":true,\"at\":5.5,\"ms\":1.25}' ;;\n"
                             "    all) echo '{\"matches\":12,\"at\":7,\"ms\":3}' ;;\n"
                             "    wrap) echo '{\"wrap\":false,\"at\":9,\"ms\":0.5}' ;;\n"
                             "    end) exit 0 ;;\n"
                             "    esac\n"
                             "done\n";

} // namespace

class tst_ProbeTarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readsWhatTheProbeOffers();
    void asksItsCalls();

private:
    // The fake probe, started as the benchmark starts a probe.
    std::unique_ptr<ProbeTarget> startProbe();
    QStringList commands() const;

    QTemporaryDir m_dir;
};

void tst_ProbeTarget::init()
{
    QFile script(m_dir.filePath(QStringLiteral("probe")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(fakeProbe);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(m_dir.filePath(QStringLiteral("commands")));
    qputenv("COMMANDS", m_dir.filePath(QStringLiteral("commands")).toLocal8Bit());
}

std::unique_ptr<ProbeTarget> tst_ProbeTarget::startProbe()
{
    ProbeInfo info;
    info.key = QStringLiteral("essai");
    info.name = QStringLiteral("d'essai");
    return std::make_unique<ProbeTarget>(info, m_dir.filePath(QStringLiteral("probe")),
                                         QStringLiteral("/dev/null"));
}

QStringList tst_ProbeTarget::commands() const
{
    QFile file(m_dir.filePath(QStringLiteral("commands")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Its load's start told first, the probe is ready once it says its window; what it offers is
// read once, each lack with the probe's own reason.
void tst_ProbeTarget::readsWhatTheProbeOffers()
{
    const std::unique_ptr<ProbeTarget> probe = startProbe();
    QCOMPARE(probe->xWindow(), quint32(9));
    QCOMPARE(probe->scrollBarGroove(), QRect(520, 2, 16, 470));
    QVERIFY(probe->widgetCalls());
    PersonWays &ways = probe->ways();
    QVERIFY(ways.offersFind(PersonWays::FindMode::Literal));
    QVERIFY(ways.offersFind(PersonWays::FindMode::CaseInsensitive));
    QVERIFY(!ways.offersFind(PersonWays::FindMode::RegularExpression));
    QCOMPARE(probe->findMissing(PersonWays::FindMode::RegularExpression),
             QStringLiteral("pas d'expressions"));
    QVERIFY(!ways.highlightsMatches());
    QCOMPARE(probe->fontMissing(), QStringLiteral("police fixe"));
    QCOMPARE(probe->wrapMissing(), QString());
    QVERIFY(!probe->placedByCall());
    const PersonWays::Chord selectAll = ways.selectAllChord();
    QCOMPARE(selectAll.keysym, PersonWays::KeysymSlash);
    QVERIFY(selectAll.control && !selectAll.shift);
    QCOMPARE(ways.pasteChord().keysym, PersonWays::KeysymV);
    QCOMPARE(ways.undoChord().keysym, quint32(0));
    QCOMPARE(commands(), (QStringList{QStringLiteral("groove "), QStringLiteral("ways ")}));
}

// Each call goes to the probe as a command, and its time is the probe's stamps, taken once.
void tst_ProbeTarget::asksItsCalls()
{
    const std::unique_ptr<ProbeTarget> probe = startProbe();
    PersonWays &ways = probe->ways();
    double at = -1;
    double ms = -1;
    QVERIFY(!probe->takeCallStamp(&at, &ms));
    QVERIFY(ways.findNext(QStringLiteral("mot clé"), PersonWays::FindMode::Literal) >= 0);
    QVERIFY(probe->takeCallStamp(&at, &ms));
    QCOMPARE(at, 5.5);
    QCOMPARE(ms, 1.25);
    QVERIFY(!probe->takeCallStamp(&at, &ms));
    QCOMPARE(ways.findAll(QStringLiteral("MOT"), PersonWays::FindMode::CaseInsensitive), 12);
    probe->setWrapping(false);
    QVERIFY(probe->takeCallStamp(&at, &ms));
    QCOMPARE(at, 9.0);
    QCOMPARE(commands().mid(2), (QStringList{QStringLiteral("next literal mot clé"),
                                             QStringLiteral("all case MOT"),
                                             QStringLiteral("wrap off")}));
}

QTEST_MAIN(tst_ProbeTarget)
#include "tst_probetarget.moc"
