#pragma once

#include "refill.h"
#include "tedit.h"
#include "tform.h"
#include "trichedit.h"
#include "tspeedbutton.h"
#include "tstrings.h"

#include <memory>
#include <string>

// The snapshot of RichEdit1's lines taken by the last load; none before the first, nor after a load
// that failed.
extern std::unique_ptr<TStringList> SLSource;

// The benchmark window: a load command and two timed ways of refilling the large view.
class TForm1 : public TForm
{
    Q_OBJECT
public:
    // The test text is looked for in testTextDirectory, the executable's directory by default.
    explicit TForm1(const std::string &testTextDirectory = std::string(),
                    QWidget *parent = nullptr);

    TSpeedButton *bChargerYarto;
    TSpeedButton *bDixFoisAssignStandard;
    TSpeedButton *bDixFoisAssignMaison;
    TRichEdit *RichEdit1;
    TEdit *Edit1;
    TRichEdit *RichEdit2;

    void bChargerYartoClick(QObject *Sender);
    void bDixFoisAssignStandardClick(QObject *Sender);
    void bDixFoisAssignMaisonClick(QObject *Sender);

    std::string testTextPath() const;

private:
    // After a load that failed: no text, no size, no snapshot, as before the first load.
    void forgetText();
    // Times ten refills of RichEdit1 from SLSource and appends the result line to RichEdit2.
    void timedRun(Way way);

    std::unique_ptr<TRichEdit> m_richEdit1;
    std::unique_ptr<TRichEdit> m_richEdit2;
    std::string m_testTextDirectory;
};

// The one window of the program.
extern TForm1 *Form1;
