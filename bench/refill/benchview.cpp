#include "benchview.h"

#include "directways.h"
#include "exception.h"
#include "instructions.h"
#include "readback.h"
#include "refill.h"
#include "stopwatch.h"
#include "textcodec.h"
#include "tmemorystream.h"
#include "windowdesign.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Until the window system has exposed the window: before that, a repaint paints nothing.
void waitUntilExposed(QWidget *widget)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()
           && !(widget->windowHandle() && widget->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The first paints of the fresh window, so that none is left to fall into a timed refill.
    QCoreApplication::processEvents();
}

} // namespace

// Blocks the size of a loaded text from the heap, and the heap kept, so that each refill finds the
// memory the last one left. Left to glibc's own thresholds, which a freed mapped block raises only
// for blocks up to its size, this process took a loaded text's largest blocks as fresh pages at
// every refill, mapped or grown anew and cleared by the system before use: 355 pages a refill of
// the test text into QTextEdit, about 1 ms of a 17 ms load, where a program of its own making the
// same calls took none (lenteur-bare-refill). Both ways of a comparison paid it alike.
void keepTextBlocksOnTheHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

BenchView::BenchView(const ControlBackend &backend)
    : m_backend(backend), m_host(std::make_unique<QWidget>())
{
    m_host->setFont(WindowDesign::font());
    m_host->resize(WindowDesign::clientSize());
    m_edit = std::make_unique<TRichEdit>(backend.create(m_host.get()));
    m_view = m_edit.get();
    m_view->control().placeView(WindowDesign::largeViewGeometry());
    m_host->show();
    waitUntilExposed(m_host.get());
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
    const Instant start = Instant::now();
    {
        UpdateBracket bracket(m_view->Lines());
        m_view->Clear();
        m_view->Lines().LoadFromStream(stream);
    }
    m_loadTime = start.elapsed();
    takeSnapshot();
    const LoadedText loaded
            = loadedText(stream.Memory(), stream.Size(), TRichEditStrings::LoadedTextLimit);
    m_readBackDifference = ::readBackDifference(loaded, m_lines);
}

void BenchView::takeSnapshot()
{
    m_snapshot.Assign(m_view->Lines());
    m_snapshotText = m_snapshot.Text();
    const std::string &text = m_snapshotText;
    m_textBytes = qint64(text.size());
    m_textDigest = QString::fromLatin1(
            QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                     QCryptographicHash::Sha256)
                    .toHex());
    m_lines.clear();
    m_lines.reserve(m_snapshot.Count());
    for (int i = 0; i < m_snapshot.Count(); ++i)
        m_lines.append(decodeAnsiText(m_snapshot.Get(i)));
    QString whole = m_lines.join(u'\n');
    if (!m_lines.isEmpty())
        whole += u'\n';
    m_wholeText = WholeText(whole);
}

void BenchView::prepareRefill()
{
    // Through the control's own plain load, which lays out a paragraph too long to wrap unwrapped:
    // the widget's call could spend minutes on one, untimed, before every refill.
    direct().setPainting(false);
    m_view->control().streamIn(m_snapshotText.data(), qint64(m_snapshotText.size()),
                               RichEditControl::StreamFormat::PlainText);
    direct().clear();
    direct().setPainting(true);
}

RefillTime BenchView::refill(Way way, double stopAfterMs)
{
    RefillTime time;
    RefillDeadline &deadline = m_view->control().refillDeadline();
    // Whatever ends the refill, no later one inherits its limit.
    const std::unique_ptr<RefillDeadline, void (*)(RefillDeadline *)> disarmed(
            &deadline, [](RefillDeadline *armed) { armed->disarm(); });
    InstructionCount::start();
    const Instant start = Instant::now();
    if (stopAfterMs > 0)
        deadline.arm(stopAfterMs);
    try {
        refillCycle(way);
    } catch (const ERefillStopped &) {
        // The update brackets it left on its way out have painted what went in, as at the end.
    }
    time.shown = start.elapsed();
    if (stopAfterMs > 0)
        time.stoppedAtLine = deadline.stoppedAt();
    time.shownInstructions = InstructionCount::take();
    InstructionCount::start();
    layOut();
    time.laidOut = start.elapsed();
    const qint64 layout = InstructionCount::take();
    if (time.shownInstructions >= 0 && layout >= 0)
        time.laidOutInstructions = time.shownInstructions + layout;
    return time;
}

void BenchView::refillCycle(Way way)
{
    if (isProgramWay(way))
        ::refillCycle(way, m_snapshot, m_view);
    else
        refillDirectly(way);
}

void BenchView::layOut()
{
    direct().finishLayout();
}

bool BenchView::isLaidOut() const
{
    return m_view->control().directWays().isLaidOut();
}

std::string BenchView::timedRun(Way way, int repeats, std::vector<Elapsed> *refillTimes,
                                const Progress &progress)
{
    refillTimes->clear();
    refillTimes->reserve(size_t(repeats));
    StartTiming();
    for (int i = 0; i < repeats; ++i) {
        const Instant start = Instant::now();
        refillCycle(way);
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

// The baselines work on the widget itself, as its developer would, within the same cycle:
// painting off, text cleared, refilled, painting on and an immediate repaint.
void BenchView::refillDirectly(Way way)
{
    direct().setPainting(false);
    direct().clear();
    if (way == Way::DirectLoad)
        direct().load(m_wholeText);
    else if (way == Way::DirectSevenSteps) {
        if (!direct().insertBySevenSteps(m_lines))
            throw EOutOfResources(QStringLiteral("Insertion incomplète dans le widget, en direct"));
    } else
        direct().append(m_lines);
    direct().setPainting(true);
    direct().paintNow();
}
