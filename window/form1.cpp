/*
 * Drives the benchmark window. Loading reads the text file into the large view, then copies that
 * view's lines into SLSource; each timed run refills the view from this snapshot ten times and
 * appends the elapsed time to the small view. SLSource doubles as the state flag: while it is
 * null, timedRun() refuses to start. A failed load empties it again, so a load must succeed before
 * either timing button works.
 */
#include "form1.h"

#include "controlcatalogue.h"
#include "exception.h"
#include "filesize.h"
#include "hourglass.h"
#include "refill.h"
#include "stopwatch.h"
#include "sysutils.h"
#include "windowdesign.h"

#include <QScreen>
#include <QTextEdit>

std::unique_ptr<TStringList> SLSource;
TForm1 *Form1 = nullptr;

namespace {

constexpr int refillsPerRun = 10;

TSpeedButton *makeButton(const char *caption, QWidget *parent)
{
    return new TSpeedButton(QString::fromUtf8(caption), parent);
}

} // namespace

TForm1::TForm1(const std::string &testTextDirectory, QWidget *parent)
    : TForm(WindowDesign::clientSize(), parent),
      bChargerYarto(makeButton("Charger Yarto", this)),
      bDixFoisAssignStandard(makeButton("10 fois Assign Standard", this)),
      bDixFoisAssignMaison(makeButton("10 fois Assign Maison", this)),
      m_richEdit1(std::make_unique<TRichEdit>(windowControlBackend().create(this))),
      m_richEdit2(std::make_unique<TRichEdit>(windowControlBackend().create(this))),
      m_testTextDirectory(testTextDirectory.empty() ? ExtractFilePath(ExeName())
                                                    : testTextDirectory)
{
    // Adds the closing slash when it is absent; an empty directory stays empty instead of becoming
    // the root "/".
    if (!m_testTextDirectory.empty() && m_testTextDirectory.back() != '/')
        m_testTextDirectory += '/';
    // Plain aliases: the unique_ptr members own both views, so these must not be deleted.
    RichEdit1 = m_richEdit1.get();
    RichEdit2 = m_richEdit2.get();
    Edit1 = new TEdit(this);

    setWindowTitle(QStringLiteral("RichEdit.Lines.Assign : Lenteur"));
    setFont(WindowDesign::font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WindowDesign::backgroundColour());
    setPalette(palette);
    setAutoFillBackground(true);
    move(WindowDesign::placeOnScreen(screen()->availableGeometry()));

    place(bChargerYarto, QRect(12, 16, 117, 21));
    place(bDixFoisAssignStandard, QRect(12, 48, 273, 21));
    place(bDixFoisAssignMaison, QRect(12, 72, 273, 21));
    place(RichEdit1->widget(), WindowDesign::largeViewGeometry(), TAlign::alRight);
    place(Edit1, QRect(136, 16, 149, 21));
    place(RichEdit2->widget(), QRect(12, 116, 273, 109), TAlign::alNone,
          TAnchors(TAnchor::akLeft) | TAnchor::akTop | TAnchor::akRight | TAnchor::akBottom);

    setTabOrder(RichEdit1->widget(), Edit1);
    setTabOrder(Edit1, RichEdit2->widget());

    RichEdit1->Lines().Add("RichEdit1");
    Edit1->SetText("Taille Fichier :");
    RichEdit2->Lines().Add("RichEdit2");

    bChargerYarto->OnClick = [this](QObject *sender) { bChargerYartoClick(sender); };
    bDixFoisAssignStandard->OnClick
            = [this](QObject *sender) { bDixFoisAssignStandardClick(sender); };
    bDixFoisAssignMaison->OnClick = [this](QObject *sender) { bDixFoisAssignMaisonClick(sender); };
}

std::string TForm1::testTextPath() const
{
    return FileInFolder(m_testTextDirectory, "Yarto1Mo.txt");
}

void TForm1::bChargerYartoClick(QObject *Sender)
{
    (void)Sender;
    const std::string path = testTextPath();
    try {
        // Closed on every way out, so that a failed load leaves the view redrawing.
        UpdateBracket bracket(RichEdit1->Lines());
        RichEdit1->Clear();
        RichEdit1->Lines().LoadFromFile(path);
    } catch (...) {
        // Unwinding has already destroyed the bracket here, so the clearing happens with it
        // closed; the rethrow then lets the failure reach the caller.
        forgetText();
        throw;
    }
    Edit1->SetText(FormatByteSize(FileSizeByName(path)));
    SLSource = std::make_unique<TStringList>();
    // Copied from the view, not from the file, so runs refill with the lines as the view gives
    // them back.
    SLSource->Assign(RichEdit1->Lines());
    // Earlier result lines were timed on the previous text.
    RichEdit2->Clear();
}

void TForm1::forgetText()
{
    // The view was cleared before the file was read: the snapshot and the size go with its
    // text, so that a run cannot refill the view with a text it no longer shows.
    RichEdit1->Clear();
    SLSource.reset();
    Edit1->SetText(std::string());
}

void TForm1::bDixFoisAssignStandardClick(QObject *Sender)
{
    (void)Sender;
    timedRun(Way::Standard);
}

void TForm1::bDixFoisAssignMaisonClick(QObject *Sender)
{
    (void)Sender;
    timedRun(Way::HomeMade);
}

void TForm1::timedRun(Way way)
{
    // Tested before the clock and the hourglass start, so a refused run touches neither.
    if (!SLSource)
        throw Exception(
                QStringLiteral("Aucun texte chargé : cliquez d'abord sur « Charger Yarto »"));
    StartTiming();
    // The cursor comes back and every bracket closes on every way out, before any error box.
    HourglassScope hourglass;
    // The bracket closes inside each pass, so the time covers ten redraws as well as ten refills.
    for (int i = 0; i < refillsPerRun; ++i)
        refillCycle(way, *SLSource, RichEdit1);
    // Read before the result line is added, so that the append is not timed.
    const std::string text = ElapsedText();
    RichEdit2->Lines().Add(resultPrefix(way) + text);
}
