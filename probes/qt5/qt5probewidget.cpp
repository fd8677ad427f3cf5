#include "qt5probewidget.h"

#include "paintwatch.h"
#include "personways.h"
#include "qt5proberequests.h"
#include "qtfatalerror.h"
#include "richeditcontrol.h"
#include "scenarioways.h"
#include "xdisplay.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QDeadlineTimer>
#include <QFont>
#include <QFontInfo>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

constexpr int firstPaintMs = 5000;

// QApplication keeps the arguments it is given for its whole life.
int applicationArgc = 1;
char applicationName[] = "lenteur-probe-qt5";
char *applicationArgv[] = {applicationName, nullptr};

// The platform plugin Qt 5 will load: QT_QPA_PLATFORM's key, else its default, xcb.
std::string platformKey()
{
    const char *names = std::getenv("QT_QPA_PLATFORM");
    std::string key = names && *names ? names : "xcb";
    return key.substr(0, key.find_first_of(":;"));
}

// Why the platform cannot start, in French, or empty: Qt 5 ends the process, in English, when
// its plugin finds no display.
std::string platformProblem()
{
    const std::string key = platformKey();
    if (key == "offscreen" || key == "minimal")
        return {};
    if (key != "xcb")
        return "Qt 5 : la plateforme « " + key + " » n'est pas prise en charge par la sonde";
    return xDisplayMissing("Qt 5");
}

} // namespace

std::unique_ptr<ProbeWidget> Qt5ProbeWidget::open(const ProbeOptions &options, std::string *error,
                                                  ControlMaker make, const std::string &library)
{
    if (const std::string problem = platformProblem(); !problem.empty()) {
        *error = problem;
        return nullptr;
    }
    QtFatalError::install("Qt 5");
    auto widget = std::make_unique<Qt5ProbeWidget>(options, make, library);
    if (!widget->waitUntilPainted()) {
        *error = "Qt 5 : la fenêtre ne s'est pas peinte en 5 s";
        return nullptr;
    }
    return widget;
}

namespace {

// The view given its window's whole size each time the window is resized, as a layout does: the
// control's widget has a geometry of its own in the window, which a person's resize of the
// window would not change otherwise.
class WindowFollower final : public QObject
{
public:
    WindowFollower(QWidget &window, RichEditControl &control) : m_control(control)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_control.placeView(QRect(QPoint(0, 0), static_cast<QWidget *>(watched)->size()));
        return false;
    }

private:
    RichEditControl &m_control;
};

PersonWays::FindMode waysMode(PersonFindMode mode)
{
    switch (mode) {
    case PersonFindMode::Literal:
        return PersonWays::FindMode::Literal;
    case PersonFindMode::CaseInsensitive:
        return PersonWays::FindMode::CaseInsensitive;
    case PersonFindMode::RegularExpression:
        return PersonWays::FindMode::RegularExpression;
    }
    return PersonWays::FindMode::Literal;
}

PersonChord probeChord(const PersonWays::Chord &chord)
{
    return {chord.keysym, chord.control, chord.shift};
}

} // namespace

Qt5ProbeWidget::Qt5ProbeWidget(const ProbeOptions &options, ControlMaker make,
                               const std::string &library)
    : m_application(std::make_unique<QApplication>(applicationArgc, applicationArgv)),
      m_window(std::make_unique<QWidget>()),
      m_library(library)
{
    m_window->setWindowTitle(QStringLiteral("Lenteur, Qt 5"));
    // The platform's own font in the run's family, at the window's size in pixels, which the
    // control takes from its window as it does on Qt 6.
    QFont font = QApplication::font();
    font.setFamily(QString::fromStdString(options.fontFamily));
    font.setPixelSize(options.fontPixels);
    m_window->setFont(font);
    m_window->resize(options.viewWidth, options.viewHeight);
    m_control = make(m_window.get());
    m_control->placeView(QRect(0, 0, options.viewWidth, options.viewHeight));
    // The refills hold a whole text, beyond the control's default limit.
    m_control->setTextLimit(std::numeric_limits<int>::max());
    m_paints = m_control->watchPaints();
    if (options.person)
        m_follower = std::make_unique<WindowFollower>(*m_window, *m_control);
    m_window->show();
}

Qt5ProbeWidget::~Qt5ProbeWidget()
{
    // The watch and the requests refer to the control, and the control to its widget.
    m_requests.reset();
    m_paints.reset();
    m_follower.reset();
    m_control.reset();
    m_window.reset();
}

DirectWays &Qt5ProbeWidget::direct() const
{
    return m_control->directWays();
}

bool Qt5ProbeWidget::waitUntilPainted()
{
    const QDeadlineTimer deadline(firstPaintMs);
    while (!deadline.hasExpired()
           && !(m_window->windowHandle() && m_window->windowHandle()->isExposed()
                && m_paints->paints() > 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The events the first paint left, so that none is handled inside a timed refill.
    QCoreApplication::processEvents();
    return m_paints->paints() > 0;
}

bool Qt5ProbeWidget::laysOutWhenShown() const
{
    return direct().isLaidOut();
}

void Qt5ProbeWidget::layOut()
{
    direct().finishLayout();
}

std::string Qt5ProbeWidget::drawnFamily() const
{
    return QFontInfo(m_window->font()).family().toStdString();
}

std::string Qt5ProbeWidget::toolkitVersion() const
{
    const std::string qt = std::string("Qt ") + qVersion();
    return m_library.empty() ? qt : qt + ", " + m_library;
}

std::string Qt5ProbeWidget::appendName() const
{
    return direct().appendName().toStdString();
}

ProbeRequests *Qt5ProbeWidget::requests()
{
    if (!m_requests)
        m_requests = std::make_unique<Qt5ProbeRequests>(*m_control);
    return m_requests.get();
}

void Qt5ProbeWidget::convert(const ProbeText &text)
{
    if (m_converted == &text)
        return;
    m_whole = WholeText(QString::fromStdString(text.whole));
    m_lines.clear();
    m_lines.reserve(int(text.lines.size()));
    for (const std::string &line : text.lines)
        m_lines.append(QString::fromStdString(line));
    m_converted = &text;
}

std::int64_t Qt5ProbeWidget::load(const ProbeText &text)
{
    convert(text);
    direct().setPainting(false);
    direct().clear();
    direct().load(m_whole);
    show();
    // The control counts the empty line after a final break, which the text's lines do not.
    const int lines = m_control->lineCount();
    const bool openLast = m_control->lineLength(m_control->lineIndex(lines - 1)) > 0;
    return openLast ? lines : lines - 1;
}

void Qt5ProbeWidget::prepareRefill(const ProbeText &text)
{
    convert(text);
    // As lenteur-bench does on Qt 6, through the control's own plain load, which lays out a
    // paragraph too long to wrap unwrapped.
    direct().setPainting(false);
    m_control->streamIn(text.whole.data(), qint64(text.whole.size()),
                        RichEditControl::StreamFormat::PlainText);
    direct().clear();
    direct().setPainting(true);
    // The emptied view painted, and every pending event handled, outside the clocks.
    QCoreApplication::processEvents();
    syncWithDisplay();
}

void Qt5ProbeWidget::empty(const ProbeText &text)
{
    convert(text);
    direct().setPainting(false);
    direct().clear();
}

void Qt5ProbeWidget::loadWhole(const ProbeText &)
{
    direct().load(m_whole);
}

template<class Way> auto Qt5ProbeWidget::onControlDeadline(RefillDeadline &deadline, Way way)
{
    // Where the control's deadline stopped an earlier refill means nothing to one it is not
    // armed for.
    RefillDeadline &lines = m_control->refillDeadline();
    const bool armed = deadline.isArmed();
    if (armed)
        lines.arm(deadline.remainingMs());
    else
        lines.disarm();
    const auto result = way();
    lines.disarm();
    if (armed && lines.stoppedAt() >= 0)
        deadline.stopped(lines.stoppedAt());
    return result;
}

bool Qt5ProbeWidget::insertBySevenSteps(const ProbeText &, RefillDeadline &deadline)
{
    return onControlDeadline(deadline, [this] { return direct().insertBySevenSteps(m_lines); });
}

void Qt5ProbeWidget::appendLines(const ProbeText &, RefillDeadline &deadline)
{
    onControlDeadline(deadline, [this] {
        direct().append(m_lines);
        return true;
    });
}

void Qt5ProbeWidget::show()
{
    const int before = m_paints->paints();
    direct().setPainting(true);
    direct().paintNow();
    syncWithDisplay();
    if (m_paints->paints() == before)
        throw ProbeError("Qt 5 : la vue ne s'est pas peinte");
}

void Qt5ProbeWidget::syncWithDisplay() const
{
    // The repaint has flushed the backing store, and Qt's X connection has sent it. Qt 5 offers
    // no public sync of that connection but QGuiApplication::sync, which handles events first and
    // would run pending layout inside the time: asking where the pointer is waits for the
    // server's answer on that same connection, which comes once the server has handled every
    // request sent before, the paint's among them. Offscreen, it asks nothing and there is
    // nothing to wait for.
    (void)QCursor::pos();
}

PersonWays &Qt5ProbeWidget::ways() const
{
    return m_control->personWays();
}

PersonWidget *Qt5ProbeWidget::person()
{
    return m_control->personWaysMissing().isEmpty() ? this : nullptr;
}

std::string Qt5ProbeWidget::personMissing() const
{
    return "Qt 5 : " + m_control->personWaysMissing().toStdString();
}

unsigned long Qt5ProbeWidget::xWindow() const
{
    return ways().xWindow();
}

void Qt5ProbeWidget::stopCaretBlink()
{
    QApplication::setCursorFlashTime(0);
    ways().stopCaretBlink();
}

void Qt5ProbeWidget::focusView()
{
    ways().focusView();
}

void Qt5ProbeWidget::setPaintEnded(std::function<void()> ended)
{
    m_paintEnded = std::move(ended);
    // The watch tells a paint as it begins; it has ended where the loop turns next, once the
    // frame has gone to the X server: the zero timer posted then runs there.
    m_paints->setOnPaint([this] {
        if (std::exchange(m_paintQueued, true))
            return;
        QTimer::singleShot(0, m_window.get(), [this] {
            m_paintQueued = false;
            if (m_paintEnded)
                m_paintEnded();
        });
    });
}

void Qt5ProbeWidget::pump(double ms)
{
    // Waits for an event, an X one or the timer's at the latest, then handles what it set off.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(1, int(ms)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

std::string Qt5ProbeWidget::text()
{
    return ways().plainText().toStdString();
}

bool Qt5ProbeWidget::placeCaret(int position)
{
    // The person ways count UTF-16 units, the command characters.
    return ways().placeCaret(utf16Position(text(), position));
}

void Qt5ProbeWidget::scrollToTop()
{
    ways().scrollToTop();
}

PersonGroove Qt5ProbeWidget::scrollBarGroove()
{
    const QRect groove = ways().scrollBarGroove();
    if (groove.isEmpty())
        return {};
    return {groove.x(), groove.y(), groove.width(), groove.height()};
}

bool Qt5ProbeWidget::showsEnd()
{
    return ways().showsEnd();
}

StreamWidget *Qt5ProbeWidget::stream()
{
    return m_control->scenariosMissing().isEmpty() ? this : nullptr;
}

std::string Qt5ProbeWidget::streamMissing() const
{
    return "Qt 5 : " + m_control->scenariosMissing().toStdString();
}

void Qt5ProbeWidget::appendAtEnd(const std::string &text)
{
    // The backend's append breaks the line before the batch itself.
    const bool broken = !text.empty() && text.front() == '\n';
    m_control->scenarioWays().appendText(
            QString::fromUtf8(text.data() + (broken ? 1 : 0), int(text.size()) - (broken ? 1 : 0)));
}

bool Qt5ProbeWidget::setOwnLineCap(std::int64_t lines)
{
    return m_control->scenarioWays().setOwnLineCap(int(lines));
}

void Qt5ProbeWidget::trimToLines(std::int64_t lines)
{
    m_control->scenarioWays().trimToLines(int(lines));
}

std::int64_t Qt5ProbeWidget::lineTotal()
{
    return m_control->scenarioWays().lineTotal();
}

void Qt5ProbeWidget::scrollToEnd()
{
    m_control->scenarioWays().scrollToEnd();
}

void Qt5ProbeWidget::clearText()
{
    direct().clear();
}

std::string Qt5ProbeWidget::findMissing(PersonFindMode mode) const
{
    return ways().offersFind(waysMode(mode)) ? std::string()
                                             : "la recherche du widget n'offre pas ce mode";
}

bool Qt5ProbeWidget::findNext(const std::string &pattern, PersonFindMode mode)
{
    return ways().findNext(QString::fromStdString(pattern), waysMode(mode)) >= 0;
}

int Qt5ProbeWidget::findAll(const std::string &pattern, PersonFindMode mode)
{
    return ways().findAll(QString::fromStdString(pattern), waysMode(mode));
}

bool Qt5ProbeWidget::highlightsMatches() const
{
    return ways().highlightsMatches();
}

int Qt5ProbeWidget::fontPixels() const
{
    // QScintilla keeps a font given in pixels, the window's, as a size of no points, which its
    // ways cannot read back: it draws the window's until a size is set.
    const int pixels = ways().fontPixels();
    return pixels > 0 ? pixels : QFontInfo(m_window->font()).pixelSize();
}

void Qt5ProbeWidget::setFontPixels(int pixels)
{
    ways().setFontPixels(pixels);
}

std::string Qt5ProbeWidget::wrapMissing() const
{
    return m_control->scenariosMissing().toStdString();
}

void Qt5ProbeWidget::setWrapping(bool wrap)
{
    m_control->scenarioWays().setWrapping(wrap);
}

PersonChord Qt5ProbeWidget::selectAllChord() const
{
    return probeChord(ways().selectAllChord());
}

PersonChord Qt5ProbeWidget::pasteChord() const
{
    return probeChord(ways().pasteChord());
}

PersonChord Qt5ProbeWidget::undoChord() const
{
    return probeChord(ways().undoChord());
}
