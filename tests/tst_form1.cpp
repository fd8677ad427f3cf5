/*
 * Drives the real window with simulated mouse clicks and checks what a user would see: the views,
 * the size field, the result log, the cursor and the error messages. Each test writes bytes to a
 * text file in a temporary folder, clicks load, then clicks one of the two run buttons, which
 * refill the large view ten times from SLSource and add a timed line to the log. SLSource is
 * shared between the form and the tests and outlives the form, so it is cleared around each test.
 * Where the measured time matters, the stopwatch gets a clock that advances with the large view's
 * redraws.
 */
#include "fixture.h"
#include "form1.h"

#include "filesize.h"
#include "fontfallback.h"
#include "stopwatch.h"
#include "tscreen.h"
#include "windowdesign.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>

#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Walks Qt's circular focus chain past widgets that Tab cannot reach. With no other tab stop the
// walk comes back to its start and returns the widget itself. Only the focus policy is looked at,
// so a hidden or disabled widget with a tab policy still counts.
QWidget *nextTabStop(QWidget *widget)
{
    QWidget *next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

// Besides being the expected start of a log line, the two prefixes are the data rows' values from
// which runButton() picks the button. The trailing space belongs to them, because the time text is
// appended directly.
const QString standardPrefix = QStringLiteral("RichEdit1.Assign Standard : mis ");
const QString homeMadePrefix = QStringLiteral("AssignMaison(SLSource,RichEdit1) : mis ");
// Has an accented letter, an empty line and no line ending after "fin", so it makes four lines,
// the last one unterminated.
const QByteArray smallText("Le père\r\n\r\nla forêt\r\nfin");

// A result line: its prefix, then a valid elapsed-time text.
QRegularExpression resultLine(const QString &prefix)
{
    // The prefix is escaped because its dots and parentheses are regular expression syntax. Hours,
    // minutes and seconds are each optional and cannot start with 0, while milliseconds are
    // required: "1s 0 ms" matches, "0s 5 ms" does not.
    return QRegularExpression(u'^' + QRegularExpression::escape(prefix)
                              + QStringLiteral("([1-9][0-9]*h )?([1-9][0-9]?m )?([1-9][0-9]?s )?"
                                               "[0-9]{1,3} ms$"));
}

// Both levels are checked: the cursor as Screen reports it, and Qt's own override, which would
// keep the hourglass on show if it were left set.
bool cursorIsDefault()
{
    return Screen().Cursor() == crDefault && !QGuiApplication::overrideCursor();
}

class tst_Form1 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void initialState();
    void geometry_data();
    void geometry();
    void placeOnScreen_data();
    void placeOnScreen();
    void tabMovesTheFocus();
    void wideningMovesTheLargeViewAndWidensTheLog();
    void load_data();
    void load();
    void loadTwice();
    void failedLoadForgetsTheText_data();
    void failedLoadForgetsTheText();
    void run_data();
    void run();
    void runsAccumulateUntilTheNextLoad();
    void runsOnAnEmptyText();
    void resultLineFitsOnOneLine_data();
    void resultLineFitsOnOneLine();
    void runBeforeTheFirstLoad_data();
    void runBeforeTheFirstLoad();
    void hourglassShowsDuringARun_data();
    void hourglassShowsDuringARun();
    void failedRefillRestoresTheViewAndCursor();

private:
    // The click is delivered before mouseClick() returns, so the tests read the outcome on the
    // next line without waiting.
    void clickLoad() { QTest::mouseClick(m_form->bChargerYarto, Qt::LeftButton); }
    void clickStandard() { QTest::mouseClick(m_form->bDixFoisAssignStandard, Qt::LeftButton); }
    void clickHomeMade() { QTest::mouseClick(m_form->bDixFoisAssignMaison, Qt::LeftButton); }
    QPushButton *runButton(const QString &way) const;

    // Declared in the order init() builds them, so that implicit destruction, which runs in
    // reverse, takes the form first and the folder last, just as cleanup() does.
    std::unique_ptr<TestTextFolder> m_folder;
    std::unique_ptr<ErrorBoxSpy> m_errors;
    std::unique_ptr<TForm1> m_form;
};

// Qt Test calls this before each test function and again for each data row, so no row sees the
// text, errors or log of the one before.
void tst_Form1::init()
{
    SLSource.reset();
    m_folder = std::make_unique<TestTextFolder>();
    QVERIFY(m_folder->isValid());
    // The spy is in place before the form exists, so that it covers the form's whole life.
    m_errors = std::make_unique<ErrorBoxSpy>();
    m_form = std::make_unique<TForm1>(m_folder->path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_Form1::cleanup()
{
    // The form goes before the spy and the folder whose path it was given.
    m_form.reset();
    m_errors.reset();
    m_folder.reset();
    SLSource.reset();
}

void tst_Form1::initialState()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("RichEdit.Lines.Assign : Lenteur"));
    QCOMPARE(m_form->bChargerYarto->text(), QStringLiteral("Charger Yarto"));
    QCOMPARE(m_form->bDixFoisAssignStandard->text(), QStringLiteral("10 fois Assign Standard"));
    QCOMPARE(m_form->bDixFoisAssignMaison->text(), QStringLiteral("10 fois Assign Maison"));
    QCOMPARE(linesOf(m_form->RichEdit1->Lines()), QStringList{"RichEdit1"});
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("Taille Fichier :"));
    QCOMPARE(linesOf(m_form->RichEdit2->Lines()), QStringList{"RichEdit2"});
    QVERIFY(!SLSource);

    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(213, 204, 187));
    QCOMPARE(m_form->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(m_form->font().pixelSize(), 11);
    QCOMPARE(m_form->RichEdit1->widget()->font(), m_form->font());
    // The expected position comes from the same function that is under test elsewhere; its actual
    // numbers are pinned by the placeOnScreen() rows.
    QCOMPARE(m_form->pos(), WindowDesign::placeOnScreen(m_form->screen()->availableGeometry()));
    for (QPushButton *button : {static_cast<QPushButton *>(m_form->bChargerYarto),
                                static_cast<QPushButton *>(m_form->bDixFoisAssignStandard),
                                static_cast<QPushButton *>(m_form->bDixFoisAssignMaison)}) {
        // Buttons that take no focus leave the tab cycle to the three text fields, which the next
        // checks follow all the way round.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!button->isFlat());
    }
    QCOMPARE(nextTabStop(m_form->RichEdit1->widget()), m_form->Edit1);
    QCOMPARE(nextTabStop(m_form->Edit1), m_form->RichEdit2->widget());
    QCOMPARE(nextTabStop(m_form->RichEdit2->widget()), m_form->RichEdit1->widget());
    QCOMPARE(textEditOf(m_form->RichEdit1)->lineWrapMode(), QTextEdit::WidgetWidth);
    QVERIFY(!textEditOf(m_form->RichEdit2)->isReadOnly());
}

void tst_Form1::geometry_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("window client area") << QStringLiteral("Form1") << QRect(0, 0, 836, 474);
    QTest::newRow("bChargerYarto") << QStringLiteral("bChargerYarto") << QRect(12, 16, 117, 21);
    QTest::newRow("bDixFoisAssignStandard")
            << QStringLiteral("bDixFoisAssignStandard") << QRect(12, 48, 273, 21);
    QTest::newRow("bDixFoisAssignMaison")
            << QStringLiteral("bDixFoisAssignMaison") << QRect(12, 72, 273, 21);
    QTest::newRow("RichEdit1") << QStringLiteral("RichEdit1") << QRect(300, 0, 536, 474);
    QTest::newRow("Edit1") << QStringLiteral("Edit1") << QRect(136, 16, 149, 21);
    QTest::newRow("RichEdit2") << QStringLiteral("RichEdit2") << QRect(12, 116, 273, 109);
}

void tst_Form1::geometry()
{
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    const QHash<QString, QWidget *> controls{
            {QStringLiteral("Form1"), m_form.get()},
            {QStringLiteral("bChargerYarto"), m_form->bChargerYarto},
            {QStringLiteral("bDixFoisAssignStandard"), m_form->bDixFoisAssignStandard},
            {QStringLiteral("bDixFoisAssignMaison"), m_form->bDixFoisAssignMaison},
            {QStringLiteral("RichEdit1"), m_form->RichEdit1->widget()},
            {QStringLiteral("Edit1"), m_form->Edit1},
            {QStringLiteral("RichEdit2"), m_form->RichEdit2->widget()},
    };
    QWidget *widget = controls.value(control);
    // A top-level widget's geometry() includes its place on the screen, so for the window only the
    // size is compared, set at the origin. A row's control name has to be a key of the hash above:
    // value() returns a null pointer for any other, and it is dereferenced here.
    QCOMPARE(widget == m_form.get() ? QRect(QPoint(), widget->size()) : widget->geometry(), rect);
}

void tst_Form1::placeOnScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");

    // The rows work with an outer window of 852 x 512 that prefers the point (553, 159). It moves
    // left or up just enough to fit: on a 1280 wide screen x becomes 1280 - 852 = 428, and on a
    // 600 high one y becomes 600 - 512 = 88. The available area's top left corner wins in the end:
    // in the last row 10 + 800 - 852 is -42, so x stays at 10.
    QTest::newRow("fits") << QRect(0, 0, 1920, 1080) << QPoint(553, 159);
    QTest::newRow("exactly fits") << QRect(0, 0, 553 + 852, 159 + 512) << QPoint(553, 159);
    QTest::newRow("1280 x 800: moved left only") << QRect(0, 0, 1280, 800) << QPoint(428, 159);
    QTest::newRow("panel on the left") << QRect(48, 0, 1232, 800) << QPoint(428, 159);
    QTest::newRow("short screen: moved up") << QRect(0, 0, 1920, 600) << QPoint(553, 88);
    QTest::newRow("smaller than the window") << QRect(10, 20, 800, 480) << QPoint(10, 20);
}

void tst_Form1::placeOnScreen()
{
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    QCOMPARE(WindowDesign::placeOnScreen(available), position);
}

void tst_Form1::tabMovesTheFocus()
{
    m_form->activateWindow();
    // Widgets only get keyboard focus in an active window, and activation is granted
    // asynchronously by the window system.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->RichEdit1->widget()->setFocus();
    QTRY_VERIFY(m_form->RichEdit1->widget()->hasFocus());
    for (QWidget *next : std::initializer_list<QWidget *>{
                 m_form->Edit1, m_form->RichEdit2->widget(), m_form->RichEdit1->widget()}) {
        // The key goes to whichever widget has the focus now, so each step depends on the one
        // before having moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // No tab was typed on the way.
    QCOMPARE(linesOf(m_form->RichEdit1->Lines()), QStringList{"RichEdit1"});
    // A rich text editor can also take Tab as a character, which would change its text instead of
    // moving the focus.
    QCOMPARE(linesOf(m_form->RichEdit2->Lines()), QStringList{"RichEdit2"});
}

void tst_Form1::wideningMovesTheLargeViewAndWidensTheLog()
{
    m_form->resize(936, 574);
    // The window grows by 100 each way. The large view keeps its width of 536, moves from x 300 to
    // 400 and grows in height; the log goes from 273 x 109 to 373 x 209. This first check retries
    // because a resize may reach the layout later; once it holds, the others can be read directly.
    QTRY_COMPARE(m_form->RichEdit1->widget()->geometry(), QRect(400, 0, 536, 574));
    QCOMPARE(m_form->RichEdit2->widget()->geometry(), QRect(12, 116, 373, 209));
    QCOMPARE(m_form->bChargerYarto->geometry(), QRect(12, 16, 117, 21));
    QCOMPARE(m_form->Edit1->geometry(), QRect(136, 16, 149, 21));
}

void tst_Form1::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    // The final line ending closes the third line and does not open a fourth, while the view's
    // text keeps a newline after it.
    QTest::newRow("crlf") << QByteArray("Le père\r\n\r\nla forêt\r\n")
                          << QStringList{"Le père", "", "la forêt"}
                          << QStringLiteral("Le père\n\nla forêt\n");
    // An empty file is a good load: load() still requires SLSource to exist, with no lines in it.
    QTest::newRow("empty file") << QByteArray() << QStringList() << QString();
    for (const LineEndingCase &ending : lineEndingCases())
        QTest::newRow(ending.name) << ending.bytes << ending.lines << viewTextOf(ending);
    const QByteArray longLine(10000, 'y');
    QTest::newRow("line of 10,000 characters")
            << longLine + "\r\nz\r\n"
            << QStringList{QString::fromLatin1(longLine), "z"}
            << QString::fromLatin1(longLine) + QStringLiteral("\nz\n");
    // The byte EA followed by "t" is not valid UTF-8, so the expected text comes from a one-byte
    // reading in which EA is ê and 80 is €, as in Windows-1252; Latin-1 would make 80 a control
    // character. In the literal, a hex escape runs on over any hex digit, so a letter from a to f
    // straight after EA would change the byte.
    QTest::newRow("not utf-8") << QByteArray("for\xEAt \x80\r\n") << QStringList{"forêt €"}
                               << QStringLiteral("forêt €\n");
}

void tst_Form1::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, text);

    QVERIFY(m_folder->write(bytes));
    clickLoad();
    QCOMPARE(m_errors->texts, QStringList());
    QCOMPARE(viewText(*m_form->RichEdit1), text);
    // The size shown is that of the file in bytes, not of the decoded text: accents and two-byte
    // line endings count in full.
    QCOMPARE(m_form->Edit1->Text(), FormatByteSize(bytes.size()));
    QVERIFY(SLSource);
    QCOMPARE(linesOf(*SLSource), lines);
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 0);
    QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
}

void tst_Form1::loadTwice()
{
    QVERIFY(m_folder->write("premier\r\n"));
    clickLoad();
    // Stands in for a result from an earlier run, so that the check for an empty log below proves
    // that the second load cleared it.
    m_form->RichEdit2->Lines().Add("résultat");
    QVERIFY(m_folder->write("second\r\ntexte\r\n"));
    clickLoad();
    QCOMPARE(linesOf(*SLSource), (QStringList{"second", "texte"}));
    QCOMPARE(viewText(*m_form->RichEdit1), QStringLiteral("second\ntexte\n"));
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 0);
    // 6 + 2 + 5 + 2 = 15 bytes: the two words and their line endings, with nothing left of the
    // first file.
    QCOMPARE(m_form->Edit1->Text(), FormatByteSize(15));
}

// How the test text is put out of reach after a good load; false where this file system cannot.
using Spoiler = bool (*)(const QString &path);

void tst_Form1::failedLoadForgetsTheText_data()
{
    QTest::addColumn<Spoiler>("spoil");
    QTest::addColumn<QString>("reason");
    // The explicit Spoiler(...) turns the lambda into the plain function pointer that the column
    // was declared with; Qt Test requires the types to match exactly. It also means that a spoiler
    // cannot capture anything.
    QTest::newRow("missing") << Spoiler([](const QString &path) { return QFile::remove(path); })
                             << QStringLiteral("Le fichier n'existe pas");
    QTest::newRow("fifo") << Spoiler([](const QString &path) {
        // The good file has to go first, as mkfifo() fails on a path that exists.
        return QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }) << QStringLiteral("Ce n'est pas un fichier ordinaire");
    // Sparse, so that it costs no disk: more than any machine's memory, refused before it is read.
    QTest::newRow("larger than memory") << Spoiler([](const QString &path) {
        QFile file(path);
        // 8 shifted by 40 bits is 8 TiB, which needs the 64-bit type: the shift would overflow an
        // int.
        return file.resize(qint64(8) << 40);
    }) << QStringLiteral("Mémoire insuffisante : lire le fichier");
}

void tst_Form1::failedLoadForgetsTheText()
{
    QFETCH(Spoiler, spoil);
    QFETCH(QString, reason);
    QVERIFY(m_folder->write("a\r\n"));
    clickLoad();
    // Unlike a good load, a failed one leaves the log alone, and so does the refused run after it:
    // this line is still the only one at the end.
    m_form->RichEdit2->Lines().Add("résultat");
    if (!spoil(m_folder->filePath()))
        QSKIP("this file system cannot make the file");

    clickLoad();
    QCOMPARE(m_errors->texts.size(), 1);
    QVERIFY2(m_errors->texts.first().contains(reason), qPrintable(m_errors->texts.first()));
    QCOMPARE(m_errors->captions.first(), QCoreApplication::applicationName());
    QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
    // A count of 0 shows that each begin of an update was matched by an end, even on the way out
    // through the error.
    QCOMPARE(m_form->RichEdit1->Lines().UpdateCount(), 0);
    // What the window shows and what a run would refill agree: nothing.
    QCOMPARE(viewText(*m_form->RichEdit1), QString());
    QCOMPARE(m_form->Edit1->Text(), std::string());
    QVERIFY(!SLSource);
    // With SLSource gone, a run is refused with a second message instead of refilling the view
    // from the earlier text.
    clickHomeMade();
    QCOMPARE(m_errors->texts.size(), 2);
    QVERIFY(m_errors->texts.last().contains(QStringLiteral("Aucun texte chargé")));
    QCOMPARE(linesOf(m_form->RichEdit2->Lines()), QStringList{"résultat"});

    // A later good load works as the first one did.
    QFile::remove(m_folder->filePath());
    QVERIFY(m_folder->write("b\r\n"));
    clickLoad();
    QCOMPARE(linesOf(*SLSource), QStringList{"b"});
    QCOMPARE(m_form->Edit1->Text(), FormatByteSize(3));
    QCOMPARE(m_errors->texts.size(), 2);
}

// Any text other than standardPrefix selects the home-made button, so a new kind of row needs a
// case of its own here.
QPushButton *tst_Form1::runButton(const QString &way) const
{
    return way == standardPrefix ? m_form->bDixFoisAssignStandard : m_form->bDixFoisAssignMaison;
}

// Also called by the data functions of runBeforeTheFirstLoad() and hourglassShowsDuringARun(), so
// a row added here runs in all three tests.
void tst_Form1::run_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("standard") << standardPrefix;
    QTest::newRow("home-made") << homeMadePrefix;
}

void tst_Form1::run()
{
    QFETCH(QString, prefix);
    QVERIFY(m_folder->write(smallText));
    clickLoad();
    // The address is kept as well as the lines: a run must read the loaded list, not replace it
    // with an equal copy.
    const TStringList *snapshot = SLSource.get();
    const QStringList snapshotLines = linesOf(*SLSource);
    const std::string size = m_form->Edit1->Text();

    // A stopwatch whose time is a tenth of a second per redraw of the large view: ten refills
    // timed from their start read exactly one second, whatever the machine's speed.
    RichEditControl &control = m_form->RichEdit1->control();
    const quint64 redrawsBefore = control.requestCount(RichEditControl::Request::Redraw);
    // With n redraws so far the clock reads n x 100 ms. Ten more make a difference of 1000 ms
    // whatever n was, hence the expected "1s 0 ms".
    SetStopwatchClock([&control] {
        return StopwatchClock::time_point(std::chrono::milliseconds(100)
                                          * control.requestCount(RichEditControl::Request::Redraw));
    });
    QTest::mouseClick(runButton(prefix), Qt::LeftButton);
    // The clock refers to this form's control, so it is withdrawn before the checks: a failing
    // QCOMPARE returns from the function at once and would leave it installed for later tests.
    SetStopwatchClock({});
    QCOMPARE(m_errors->texts, QStringList());
    QCOMPARE(control.requestCount(RichEditControl::Request::Redraw) - redrawsBefore, quint64(10));
    const QStringList log = linesOf(m_form->RichEdit2->Lines());
    QCOMPARE(log, QStringList{prefix + QStringLiteral("1s 0 ms")});
    QCOMPARE(linesOf(m_form->RichEdit1->Lines()), snapshotLines);
    // The view ends with a newline although the file does not: each line is put in with its own
    // ending.
    QCOMPARE(viewText(*m_form->RichEdit1), QStringLiteral("Le père\n\nla forêt\nfin\n"));
    QCOMPARE(SLSource.get(), snapshot);
    QCOMPARE(linesOf(*SLSource), snapshotLines);
    QCOMPARE(m_form->Edit1->Text(), size);
    QVERIFY(cursorIsDefault());
    QCOMPARE(m_form->RichEdit1->Lines().UpdateCount(), 0);
    QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
}

void tst_Form1::runsAccumulateUntilTheNextLoad()
{
    QVERIFY(m_folder->write(smallText));
    clickLoad();
    clickStandard();
    clickHomeMade();
    clickStandard();
    QStringList log = linesOf(m_form->RichEdit2->Lines());
    // Checked before at() is used, which requires an index inside the list.
    QCOMPARE(log.size(), 3);
    // These runs are timed on the ordinary clock, so only the form of the time can be checked, not
    // its value.
    QVERIFY(resultLine(standardPrefix).match(log.at(0)).hasMatch());
    QVERIFY(resultLine(homeMadePrefix).match(log.at(1)).hasMatch());
    QVERIFY(resultLine(standardPrefix).match(log.at(2)).hasMatch());

    clickLoad();
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 0);
    clickHomeMade();
    log = linesOf(m_form->RichEdit2->Lines());
    QCOMPARE(log.size(), 1);
    QVERIFY(resultLine(homeMadePrefix).match(log.first()).hasMatch());
    QCOMPARE(m_errors->texts, QStringList());
}

// An empty text that was loaded differs from no text at all: both runs are accepted and each logs
// its line.
void tst_Form1::runsOnAnEmptyText()
{
    QVERIFY(m_folder->write(QByteArray()));
    clickLoad();
    clickStandard();
    clickHomeMade();
    QCOMPARE(m_errors->texts, QStringList());
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 2);
    QCOMPARE(viewText(*m_form->RichEdit1), QString());
}

void tst_Form1::resultLineFitsOnOneLine_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("time");

    // The widest time of each length: every digit that can be a 9 is one. Ten refills of the
    // megabyte in the window's widget take a third of a second the home-made way and nine
    // seconds the standard way here: a slower machine takes the one to seconds, the other to
    // minutes.
    QTest::newRow("standard, below a second")
            << standardPrefix << qint64(999) << QStringLiteral("999 ms");
    QTest::newRow("standard, below a minute")
            << standardPrefix << qint64(59'999) << QStringLiteral("59s 999 ms");
    // 59 x 60,000 + 59 x 1,000 + 999 = 3,599,999 ms, the last value before an hour part would
    // appear.
    QTest::newRow("standard, below an hour")
            << standardPrefix << qint64(3'599'999) << QStringLiteral("59m 59s 999 ms");
    QTest::newRow("home-made, below a second")
            << homeMadePrefix << qint64(999) << QStringLiteral("999 ms");
    QTest::newRow("home-made, below a minute")
            << homeMadePrefix << qint64(59'999) << QStringLiteral("59s 999 ms");
}

// A result line is one line of the results view at its designed width, in the font the window
// draws: a line broken before "ms" misreads as two results.
void tst_Form1::resultLineFitsOnOneLine()
{
    QFETCH(QString, prefix);
    QFETCH(qint64, milliseconds);
    QFETCH(QString, time);
    QVERIFY(m_folder->write(smallText));
    clickLoad();
    // The run's ten refills take the row's time, read from the redraws of the large view.
    RichEditControl &control = m_form->RichEdit1->control();
    const quint64 redrawsBefore = control.requestCount(RichEditControl::Request::Redraw);
    // The clock stays at 0 until the tenth redraw since the click and then jumps to the row's
    // time. A share per redraw, as in run(), would not do, because 999 or 59,999 ms cannot be
    // split into ten whole milliseconds.
    SetStopwatchClock([&control, redrawsBefore, milliseconds] {
        const bool ended
                = control.requestCount(RichEditControl::Request::Redraw) - redrawsBefore >= 10;
        return StopwatchClock::time_point(std::chrono::milliseconds(ended ? milliseconds : 0));
    });
    QTest::mouseClick(runButton(prefix), Qt::LeftButton);
    SetStopwatchClock({});
    QCOMPARE(m_errors->texts, QStringList());
    QCOMPARE(linesOf(m_form->RichEdit2->Lines()), QStringList{prefix + time});

    // Wrapping depends on the width, so the line count below means something only while the view
    // has its designed size.
    QCOMPARE(m_form->RichEdit2->widget()->geometry(), QRect(12, 116, 273, 109));
    QTextEdit *results = textEditOf(m_form->RichEdit2);
    // QFontInfo tells which font was really matched, whereas font() only repeats what was asked
    // for.
    const QFontInfo drawn(results->font());
    const QTextBlock line = results->document()->firstBlock();
    QCOMPARE(line.text(), prefix + time);
    results->document()->documentLayout()->blockBoundingRect(line); // lays it out
    // On failure the message sets the text's width against the room for it, which is the
    // document's width less its margin on both sides.
    QVERIFY2(line.layout()->lineCount() == 1,
             qPrintable(QStringLiteral("%1 px of %2 in %3 does not fit the view's %4 px")
                                .arg(QFontMetricsF(results->font()).horizontalAdvance(line.text()))
                                .arg(line.text(), drawn.family())
                                .arg(results->document()->textWidth()
                                     - 2 * results->document()->documentMargin())));
    // In the family chosen for it, at the designed size.
    QCOMPARE(drawn.pixelSize(), 11);
    // With an empty family name there is nothing to compare with, and the size alone is checked.
    if (!windowFontFamily().isEmpty())
        QCOMPARE(drawn.family(), windowFontFamily());
}

void tst_Form1::runBeforeTheFirstLoad_data()
{
    run_data();
}

void tst_Form1::runBeforeTheFirstLoad()
{
    QFETCH(QString, prefix);
    // No load comes first and init() cleared SLSource, so the click must end in the message and
    // leave both views with their initial text.
    QTest::mouseClick(runButton(prefix), Qt::LeftButton);
    QCOMPARE(m_errors->texts,
             QStringList{"Aucun texte chargé : cliquez d'abord sur « Charger Yarto »."});
    QCOMPARE(linesOf(m_form->RichEdit1->Lines()), QStringList{"RichEdit1"});
    QCOMPARE(linesOf(m_form->RichEdit2->Lines()), QStringList{"RichEdit2"});
    QVERIFY(cursorIsDefault());
    QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
}

void tst_Form1::hourglassShowsDuringARun_data()
{
    run_data();
}

void tst_Form1::hourglassShowsDuringARun()
{
    QFETCH(QString, prefix);
    QVERIFY(m_folder->write(smallText));
    clickLoad();
    // The shape the application really shows, each time the large view's text changes.
    QList<Qt::CursorShape> seen;
    // Connected after the load, so that only changes made by the run are recorded.
    connect(textEditOf(m_form->RichEdit1)->document(), &QTextDocument::contentsChanged, this,
            [&seen] {
                const QCursor *cursor = QGuiApplication::overrideCursor();
                // The arrow stands for "no override", so a change made without the hourglass shows
                // up as a mismatch in the count.
                seen.append(cursor ? cursor->shape() : Qt::ArrowCursor);
            });
    QTest::mouseClick(runButton(prefix), Qt::LeftButton);
    // Without this check the next one would pass on an empty list, as 0 equals 0.
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.count(Qt::WaitCursor), seen.size());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_Form1::failedRefillRestoresTheViewAndCursor()
{
    QVERIFY(m_folder->write(smallText));
    clickLoad();
    // The text has 7 + 8 + 3 = 18 characters without its line endings, so a limit of 10 makes the
    // refill fail. The load has to come first, under the normal limit.
    m_form->RichEdit1->control().setTextLimit(10);
    clickStandard();
    QCOMPARE(m_errors->texts, QStringList{"Erreur d'insertion de ligne dans le RichEdit."});
    QCOMPARE(m_form->RichEdit1->Lines().UpdateCount(), 0);
    QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
    QVERIFY(cursorIsDefault());
    // A run that fails logs no time; the load had already emptied the log.
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 0);

    // The next run starts from a sound state and shows the hourglass again, not the default.
    m_form->RichEdit1->control().setTextLimit(TRichEditStrings::LoadedTextLimit);
    clickStandard();
    // Still the one message from the failed run, so the second run succeeded and logged its single
    // line.
    QCOMPARE(m_errors->texts.size(), 1);
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 1);
    QVERIFY(cursorIsDefault());
}

// Supplies a main() with the QApplication that widgets need.
QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
