/*
 * Shows a rich view in a real window, loads a text into it, and times how long each strategy takes
 * to refill it. Both loads end in takeSnapshot, which derives from the loaded lines what the
 * refills insert: the raw lines, the decoded lines and the joined text. A load must therefore come
 * before a refill, which otherwise has nothing to insert. refillCycle sends the two ported ways to
 * the shared refill code and the others to refillDirectly, which drives the QTextEdit itself.
 */
#include "benchview.h"

#include "exception.h"
#include "refill.h"
#include "stopwatch.h"
#include "textcodec.h"
#include "tmemorystream.h"
#include "windowdesign.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>
#include <QWindow>

namespace {

// Until the window system has exposed the window: before that, a repaint paints nothing.
void waitUntilExposed(QWidget *widget)
{
    // The wait gives up after five seconds without an error, and the caller goes on.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()
           && !(widget->windowHandle() && widget->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The first paints of the fresh window, so that none is left to fall into a timed refill.
    QCoreApplication::processEvents();
}

} // namespace

BenchView::BenchView() : m_host(std::make_unique<QWidget>())
{
    m_host->setFont(WindowDesign::font());
    m_host->resize(WindowDesign::clientSize());
    m_edit = std::make_unique<TRichEdit>(m_host.get());
    m_view = m_edit.get();
    m_view->widget()->setGeometry(WindowDesign::largeViewGeometry());
    // Shown only once the view has its geometry, so that the first paints already use the final
    // width, on which word wrap depends.
    m_host->show();
    waitUntilExposed(m_host.get());
}

// Defaulted here because QWidget is only declared in the header, and deleting it needs the full
// type. m_edit is declared after m_host, so it goes first, while its parent still exists.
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
    // Writing leaves the position behind the last byte, and the load reads from the current
    // position.
    stream.SetPosition(0);
    load(stream);
}

void BenchView::load(TMemoryStream &stream)
{
    {
        // The inner block closes the bracket before the snapshot is taken. If the load throws, the
        // bracket is closed all the same and the earlier snapshot stays.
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
    m_textDigest = QString::fromLatin1(
            QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                     QCryptographicHash::Sha256)
                    .toHex());
    m_lines.clear();
    m_lines.reserve(m_snapshot.Count());
    for (int i = 0; i < m_snapshot.Count(); ++i)
        m_lines.append(decodeAnsiText(m_snapshot.Get(i)));
    // Lines a and b give "a\nb\n". The test is on the list, not on the joined text, so that a
    // single empty line still gives its one newline.
    m_wholeText = m_lines.join(u'\n');
    if (!m_lines.isEmpty())
        m_wholeText += u'\n';
}

void BenchView::prepareRefill()
{
    QTextEdit *edit = m_view->widget();
    edit->setUpdatesEnabled(false);
    edit->setPlainText(m_wholeText);
    edit->setPlainText(QString());
    edit->setUpdatesEnabled(true);
}

// Both times run from the same start, so the second includes the first: 40 ms to show and 60 ms
// more to lay out give 40 and 100.
RefillTime BenchView::refill(Strategy strategy)
{
    const Instant start = Instant::now();
    refillCycle(strategy);
    RefillTime time;
    time.shown = start.elapsed();
    layOut();
    time.laidOut = start.elapsed();
    return time;
}

void BenchView::refillCycle(Strategy strategy)
{
    // The leading :: below is needed: without it the name would find this method, not the free
    // function.
    switch (strategy) {
    case Strategy::Standard:
        ::refillCycle(RefillWay::Standard, m_snapshot, m_view);
        break;
    case Strategy::HomeMade:
        ::refillCycle(RefillWay::HomeMade, m_snapshot, m_view);
        break;
    default:
        refillDirectly(strategy);
        break;
    }
}

void BenchView::layOut()
{
    // The document's size is known only once its layout has reached the end: asking for it
    // finishes the layout that the view would otherwise do bit by bit from the event loop.
    m_view->widget()->document()->documentLayout()->documentSize();
}

bool BenchView::isLaidOut() const
{
    // Layout runs from the top down, so lines in the last block mean that it has reached the end.
    const QTextBlock last = m_view->widget()->document()->lastBlock();
    return last.isValid() && last.layout() && last.layout()->lineCount() > 0;
}

std::string BenchView::timedRun(RefillWay way, int repeats, std::vector<Elapsed> *refillTimes,
                                const Progress &progress)
{
    const Strategy strategy = way == RefillWay::Standard ? Strategy::Standard : Strategy::HomeMade;
    refillTimes->clear();
    refillTimes->reserve(size_t(repeats));
    // The stopwatch covers the whole loop, progress calls included, while each entry of
    // refillTimes covers its refill alone.
    StartTiming();
    for (int i = 0; i < repeats; ++i) {
        const Instant start = Instant::now();
        refillCycle(strategy);
        refillTimes->push_back(start.elapsed());
        if (progress)
            progress();
    }
    return resultPrefix(way) + ElapsedText();
}

double BenchView::harnessCostPerRefill()
{
    // A refill reads both clocks three times and keeps one RefillTime.
    constexpr int rounds = 100000;
    std::vector<RefillTime> times;
    // Reserved before the clock starts, so that no reallocation is counted.
    times.reserve(rounds);
    const Instant start = Instant::now();
    for (int i = 0; i < rounds; ++i) {
        const Instant refillStart = Instant::now();
        RefillTime time;
        time.shown = refillStart.elapsed();
        time.laidOut = refillStart.elapsed();
        times.push_back(time);
    }
    return start.elapsed().wallMs / rounds;
}

// The baselines work on the QTextEdit itself, as a Qt developer would, within the same cycle:
// painting off, text cleared, refilled, painting on and an immediate repaint.
void BenchView::refillDirectly(Strategy strategy)
{
    QTextEdit *edit = m_view->widget();
    edit->setUpdatesEnabled(false);
    edit->setPlainText(QString());
    edit->document()->setModified(false);
    // The last branch takes whatever is not named above, so a new strategy needs its own branch
    // here.
    if (strategy == Strategy::QtSetPlainText)
        setPlainTextDirectly();
    else if (strategy == Strategy::QtSevenSteps)
        sevenStepsDirectly();
    else
        editBlockDirectly();
    edit->setUpdatesEnabled(true);
    // Paints at once instead of leaving it to the event loop, so that painting falls within the
    // measured time.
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
        // A block's length counts its separator, so an empty block has length 1. An empty last
        // block is not counted as a line, and the new line goes into it.
        if (document->findBlock(last.position()).length() - 1 == 0)
            --count;
        const QTextBlock at = document->findBlockByNumber(count);
        // In an emptied document the count falls to 0 and "ab\n" goes in at 0; then two blocks
        // count as 1 and the next line starts at 3. Only a last block with text takes the other
        // way, a newline first, at its end.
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
    // Grouped into one edit, so that the layout hears of the change once, at the end, not after
    // each line.
    cursor.beginEditBlock();
    for (const QString &line : m_lines) {
        cursor.insertText(line);
        cursor.insertBlock();
    }
    cursor.endEditBlock();
}
