#include "benchview.h"

#include "exception.h"
#include "stopwatch.h"
#include "textcodec.h"
#include "tmemorystream.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window's large view: 536 × 474 in a client area of 836 × 474.
const QRect viewGeometry(300, 0, 536, 474);

} // namespace

BenchView::BenchView() : m_host(std::make_unique<QWidget>())
{
    m_host->resize(836, 474);
    m_edit = std::make_unique<TRichEdit>(m_host.get());
    m_view = m_edit.get();
    m_view->widget()->setGeometry(viewGeometry);
    // Shown, on the offscreen platform or a real display, so that layout and painting take the
    // paths they take in the window.
    m_host->show();
}

BenchView::~BenchView() = default;

void BenchView::loadFile(const std::string &path)
{
    // What the lines' LoadFromFile does: the whole file into a stream, then one stream load.
    TMemoryStream stream;
    stream.LoadFromFile(path);
    load(stream);
}

void BenchView::loadBytes(const std::string &bytes)
{
    TMemoryStream stream;
    stream.Write(bytes.data(), qint64(bytes.size()));
    stream.SetPosition(0);
    load(stream);
}

void BenchView::load(TMemoryStream &stream)
{
    {
        UpdateBracket bracket(m_view->Lines());
        m_view->Clear();
        m_view->Lines().LoadFromStream(stream);
    }
    takeSnapshot();
}

void BenchView::takeSnapshot()
{
    m_snapshot.Assign(m_view->Lines());
    const std::string text = m_snapshot.Text();
    m_textBytes = qint64(text.size());
    m_lines.clear();
    m_lines.reserve(m_snapshot.Count());
    for (int i = 0; i < m_snapshot.Count(); ++i)
        m_lines.append(decodeAnsiText(m_snapshot.Get(i)));
    m_wholeText = m_lines.join(u'\n');
    if (!m_lines.isEmpty())
        m_wholeText += u'\n';
}

void BenchView::clear()
{
    UpdateBracket bracket(m_view->Lines());
    m_view->Clear();
}

double BenchView::refill(Strategy strategy)
{
    const Clock::time_point start = Clock::now();
    switch (strategy) {
    case Strategy::Standard:
        refillCycle(RefillWay::Standard, m_snapshot, m_view);
        break;
    case Strategy::HomeMade:
        refillCycle(RefillWay::HomeMade, m_snapshot, m_view);
        break;
    default:
        refillDirectly(strategy);
        break;
    }
    return millisecondsSince(start);
}

std::string BenchView::timedRun(RefillWay way, int repeats, std::vector<double> *refillTimes,
                                const Progress &progress)
{
    const Strategy strategy = way == RefillWay::Standard ? Strategy::Standard : Strategy::HomeMade;
    refillTimes->clear();
    refillTimes->reserve(size_t(repeats));
    StartTiming();
    for (int i = 0; i < repeats; ++i) {
        refillTimes->push_back(refill(strategy));
        if (progress)
            progress(i + 1, repeats);
    }
    return resultPrefix(way) + ElapsedText();
}

double BenchView::harnessCostPerRefill()
{
    constexpr int rounds = 100000;
    std::vector<double> times;
    times.reserve(rounds);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point refillStart = Clock::now();
        times.push_back(millisecondsSince(refillStart));
    }
    return millisecondsSince(start) / rounds;
}

// The baselines work on the QTextEdit itself, as a Qt developer would, within the same cycle:
// painting off, text cleared, refilled, painting on and an immediate repaint.
void BenchView::refillDirectly(Strategy strategy)
{
    QTextEdit *edit = m_view->widget();
    edit->setUpdatesEnabled(false);
    edit->setPlainText(QString());
    edit->document()->setModified(false);
    if (strategy == Strategy::QtSetPlainText)
        setPlainTextDirectly();
    else if (strategy == Strategy::QtSevenSteps)
        sevenStepsDirectly();
    else
        editBlockDirectly();
    edit->setUpdatesEnabled(true);
    edit->viewport()->repaint();
}

void BenchView::setPlainTextDirectly()
{
    m_view->widget()->setPlainText(m_wholeText);
}

void BenchView::sevenStepsDirectly()
{
    QTextEdit *edit = m_view->widget();
    QTextDocument *document = edit->document();
    for (const QString &line : m_lines) {
        int count = document->blockCount();
        const QTextBlock last = document->findBlockByNumber(count - 1);
        if (document->findBlock(last.position()).length() - 1 == 0)
            --count;
        const QTextBlock at = document->findBlockByNumber(count);
        const int start = at.isValid() ? at.position() : last.position() + last.length() - 1;
        const QString text = at.isValid() ? line + u'\n' : u'\n' + line;
        QTextCursor cursor(document);
        cursor.setPosition(start);
        edit->setTextCursor(cursor);
        edit->insertPlainText(text);
        if (edit->textCursor().selectionStart() != start + text.size())
            throw EOutOfResources(QStringLiteral("Insertion incomplète en Qt direct"));
    }
}

void BenchView::editBlockDirectly()
{
    QTextCursor cursor(m_view->widget()->document());
    cursor.beginEditBlock();
    for (const QString &line : m_lines) {
        cursor.insertText(line);
        cursor.insertBlock();
    }
    cursor.endEditBlock();
}
