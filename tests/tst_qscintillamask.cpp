// QScintilla's per-line append, which masks Scintilla's modification notifications for its batch:
// what the editor and its listeners must still see once the batch is in.

// QScintilla's headers spell Qt's signals and slots as keywords.
#undef QT_NO_KEYWORDS

#include "qscintillacontrol.h"

#include <Qsci/qsciscintilla.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

constexpr long defaultMask = QsciScintillaBase::SC_MODEVENTMASKALL;
// What an application that watches only its own insertions might leave in place.
constexpr long insertionsOnly
        = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_PERFORMED_USER;

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("ligne %1 : été, des mots assez longs pour passer à la ligne "
                                    "dans une vue étroite")
                             .arg(i));
    return lines;
}

} // namespace

class tst_QScintillaMask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void maskIsRestored_data();
    void maskIsRestored();
    void listenersHearOfTheBatch();
    void viewMatchesAWholeLoad_data();
    void viewMatchesAWholeLoad();
    void deadlineStopsBothPerLineWays();

private:
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<QScintillaControl> m_control;
    QsciScintilla *m_edit = nullptr;
};

void tst_QScintillaMask::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
    m_control = std::make_unique<QScintillaControl>(m_host.get());
    m_edit = qobject_cast<QsciScintilla *>(m_control->widget());
    QVERIFY(m_edit);
    m_host->show();
    m_control->placeView(QRect(0, 0, 400, 300));
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void tst_QScintillaMask::cleanup()
{
    m_control.reset();
    m_host.reset();
    m_edit = nullptr;
}

void tst_QScintillaMask::maskIsRestored_data()
{
    QTest::addColumn<long>("mask");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("stopAtOnce");

    QTest::newRow("default mask") << defaultMask << numberedLines(100) << false;
    QTest::newRow("application's own mask") << insertionsOnly << numberedLines(100) << false;
    QTest::newRow("no lines") << defaultMask << QStringList() << false;
    QTest::newRow("deadline already past") << insertionsOnly << numberedLines(100) << true;
}

// Whatever the application had set, and however the batch ends, it has it back.
void tst_QScintillaMask::maskIsRestored()
{
    QFETCH(long, mask);
    QFETCH(QStringList, lines);
    QFETCH(bool, stopAtOnce);

    m_edit->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, ulong(mask));
    if (stopAtOnce)
        m_control->refillDeadline().arm(0);
    m_control->append(lines);
    m_control->refillDeadline().disarm();
    QCOMPARE(m_edit->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK), mask);
}

// Told once for the batch rather than at every line, and as before for what follows it.
void tst_QScintillaMask::listenersHearOfTheBatch()
{
    QSignalSpy textChanged(m_edit, &QsciScintilla::textChanged);
    QSignalSpy linesChanged(m_edit, &QsciScintilla::linesChanged);
    m_control->finishLayout();
    QVERIFY(m_control->isLaidOut());

    m_control->append(numberedLines(50));
    QCOMPARE(textChanged.count(), 1);
    QCOMPARE(linesChanged.count(), 1);
    // The control learns from textChanged that wrapping is pending again.
    QVERIFY(!m_control->isLaidOut());

    // Empty lines add breaks only: the text and its lines still change.
    m_control->append({QString(), QString()});
    QCOMPARE(textChanged.count(), 2);
    QCOMPARE(linesChanged.count(), 2);

    m_control->append({});
    QCOMPARE(textChanged.count(), 2);

    m_edit->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(1), "x");
    QCOMPARE(textChanged.count(), 3);
    QCOMPARE(linesChanged.count(), 2);
}

void tst_QScintillaMask::viewMatchesAWholeLoad_data()
{
    QTest::addColumn<bool>("wrapping");
    QTest::newRow("wrapped") << true;
    QTest::newRow("unwrapped") << false;
}

// Scintilla lays out and scrolls from its own watch on its text, which the mask does not reach: the
// appended view must be the one the same text loaded in one call gives.
void tst_QScintillaMask::viewMatchesAWholeLoad()
{
    QFETCH(bool, wrapping);
    const QStringList lines = numberedLines(400);
    m_control->setWrapping(wrapping);

    m_control->load(WholeText(lines.join(u'\n') + u'\n'));
    m_control->finishLayout();
    QCoreApplication::processEvents();
    const int loadedMaximum = m_edit->verticalScrollBar()->maximum();
    const int loadedLines = m_edit->lines();
    QVERIFY(loadedMaximum > 0);

    m_control->clear();
    m_control->append(lines);
    m_control->finishLayout();
    QCoreApplication::processEvents();
    QCOMPARE(m_edit->lines(), loadedLines);
    QCOMPARE(m_edit->lines(), int(lines.size()) + 1);
    QCOMPARE(m_edit->verticalScrollBar()->maximum(), loadedMaximum);
    QCOMPARE(m_control->text(), lines.join(u'\n') + u'\n');
}

// A deadline already past lets no line in, and the seven steps say that none went in broken.
void tst_QScintillaMask::deadlineStopsBothPerLineWays()
{
    const QStringList lines = numberedLines(10);
    m_control->refillDeadline().arm(0);
    m_control->append(lines);
    QCOMPARE(m_control->refillDeadline().stoppedAt(), qsizetype(0));
    QCOMPARE(m_control->text(), QString());

    m_control->refillDeadline().arm(0);
    QVERIFY(m_control->insertBySevenSteps(lines));
    QCOMPARE(m_control->refillDeadline().stoppedAt(), qsizetype(0));
    QCOMPARE(m_control->text(), QString());

    m_control->refillDeadline().arm(60'000);
    QVERIFY(m_control->insertBySevenSteps(lines));
    QCOMPARE(m_control->refillDeadline().stoppedAt(), qsizetype(-1));
    QCOMPARE(m_control->text(), lines.join(u'\n') + u'\n');
}

QTEST_MAIN(tst_QScintillaMask)
#include "tst_qscintillamask.moc"
