#include "openscenario.h"

#include "benchview.h"
#include "controlcatalogue.h"
#include "directways.h"
#include "memory.h"
#include "memorycost.h"
#include "memoryroom.h"
#include "paintwatch.h"
#include "richeditcontrol.h"
#include "scenarioways.h"
#include "textcodec.h"
#include "trichedit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <malloc.h>
#include <memory>

namespace {

// A view that has not painted by then is taken not to paint at all.
constexpr int paintDeadlineMs = 60000;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the event loop until the watch counts a paint beyond those it had; false at the deadline.
bool waitForPaint(const PaintWatch &watch)
{
    const int before = watch.paints();
    QDeadlineTimer deadline(paintDeadlineMs);
    while (watch.paints() == before && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return watch.paints() > before;
}

} // namespace

OpenResult runOpen(const ControlBackend &backend, const QByteArray &bytes,
                   const StreamSettings &settings)
{
    OpenResult result;
    result.widget = backend.key;
    result.bytes = bytes.size();
    auto view = std::make_unique<BenchView>(backend);
    RichEditControl &control = view->view()->control();
    ScenarioWays &ways = control.scenarioWays();
    result.highlighted = applyViewSettings(ways, settings);
    QCoreApplication::processEvents();
    // What earlier views freed goes back to the system first, or it would hide this one's cost.
    ::malloc_trim(0);
    const qint64 emptyMemory = residentMemory();
    const std::unique_ptr<PaintWatch> watch = control.watchPaints();

    // Refused before the widget is given the text, with the sizes, as a refill's load is: some
    // toolkits do not survive a failed allocation. The decoded copy below counts too.
    requireMemory(
            estimatedMemory(control.memoryCost(), plainTextShape(bytes.constData(), bytes.size()))
                    + 2 * bytes.size(),
            QStringLiteral("ouvrir ce texte de %1 dans une vue neuve")
                    .arg(memorySizeText(bytes.size())));

    // The text read and converted to the form the widget stores before the clock starts, so that
    // a widget that stores UTF-8 pays no conversion to UTF-16 it would not make.
    QString decoded;
    decodePlainText(bytes.constData(), bytes.size(), &decoded);
    const WholeText text(decoded);
    const Clock::time_point start = Clock::now();
    control.directWays().load(text);
    if (waitForPaint(*watch))
        result.firstPaintMs = msSince(start);
    control.directWays().finishLayout();
    result.laidOutMs = msSince(start);

    const Clock::time_point jump = Clock::now();
    ways.scrollToEnd();
    if (waitForPaint(*watch))
        result.endMs = msSince(jump);
    result.memoryBytes = residentMemory() - emptyMemory;

    const Clock::time_point clear = Clock::now();
    control.directWays().clear();
    QCoreApplication::processEvents();
    result.clearMs = msSince(clear);

    // Closed as an application closes a file it shows: the view destroyed with its text in it.
    control.directWays().load(text);
    control.directWays().finishLayout();
    QCoreApplication::processEvents();
    const Clock::time_point destroy = Clock::now();
    view.reset();
    QCoreApplication::processEvents();
    result.destroyMs = msSince(destroy);
    return result;
}
