#include "webenginetextarea.h"

#include "pagereports.h"
#include "qtfatalerror.h"
#include "textareapage.h"
#include "xdisplay.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineFindTextResult>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWindow>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>


#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

constexpr int firstPaintMs = 30 * 1000;
// A call of the page's that runs no refill, the text's arrival the longest of them.
constexpr int answerMs = 60 * 1000;
// A load or a refill of the largest text, whose every line the seven steps count again: past the
// benchmark's own limit for a probe, which stops it first.
constexpr int paintAfterFillMs = 15 * 60 * 1000;
// How long the browser's find may take to tell its matches.
constexpr int findLimitMs = 10 * 1000;

// QApplication keeps the arguments it is given for its whole life.
int applicationArgc = 1;
char applicationName[] = "lenteur-probe-webengine";
char *applicationArgv[] = {applicationName, nullptr};


// The web channel's client, which Qt WebEngine ships among its resources; empty when missing.
QString channelClient()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString utf16(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The CPU time a thread has run, from the first field of its schedstat, in ns.
double threadCpuNs(const std::filesystem::path &task)
{
    std::ifstream schedstat(task / "schedstat");
    double ns = 0;
    schedstat >> ns;
    return schedstat ? ns : 0;
}

} // namespace

// The requests' calls over the page's, each waited for; a textarea's positions count UTF-16 code
// units, which are characters for the table's texts, all of the Basic Multilingual Plane.
class WebEngineRequests final : public ProbeRequests
{
public:
    explicit WebEngineRequests(WebEngineTextArea &page) : m_page(page) { }

    void setText(const std::string &text) override { m_page.call("setText", {utf16(text)}); }
    std::string text() override { return m_page.call("text").toString().toStdString(); }
    int lineCount() override { return m_page.call("lineCount").toInt(); }
    int lineStart(int line) override { return m_page.call("lineStart", {line}).toInt(); }
    int lineLength(int position) override { return m_page.call("lineLength", {position}).toInt(); }
    void select(int start, int end) override { m_page.call("select", {start, end}); }
    std::pair<int, int> selection() override
    {
        const QVariantList range = m_page.call("selection").toList();
        return {range.value(0).toInt(), range.value(1).toInt()};
    }
    void replaceSelection(const std::string &text) override
    {
        m_page.call("replaceSelection", {utf16(text)});
    }

private:
    WebEngineTextArea &m_page;
};

std::unique_ptr<ProbeWidget> WebEngineTextArea::open(const ProbeOptions &options,
                                                     std::string *error)
{
    // Chromium and Qt's xcb plugin end the process, in English, when they find no display.
    if (const std::string problem = xDisplayMissing("Qt WebEngine"); !problem.empty()) {
        *error = problem;
        return nullptr;
    }
    // Chromium will not run its sandbox as root, and ends the process instead: as root, in a
    // container or on a build machine, the page runs unsandboxed. It is the probe's own page.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // On the X display whatever platform lenteur-bench draws its own views on: Qt WebEngine's
    // views need a real window to composite their page into. Xvfb has no GPU, and needs no flag
    // for it: its GLX is Mesa's software rasterizer, which Chromium composites with as with any.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt WebEngine shares its OpenGL context with the views', which must be asked for first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtFatalError::install("Qt WebEngine");
    if (channelClient().isEmpty()) {
        *error = "Qt WebEngine : le client du canal web (qwebchannel.js) est introuvable";
        return nullptr;
    }
    auto widget = std::make_unique<WebEngineTextArea>(options);
    if (!widget->waitUntilReady()) {
        *error = "Qt WebEngine : la page ne s'est pas peinte en 30 s";
        return nullptr;
    }
    return widget;
}

WebEngineTextArea::WebEngineTextArea(const ProbeOptions &options)
    : m_application(std::make_unique<QApplication>(applicationArgc, applicationArgv)),
      // Off the record: nothing of the probe's is written to disk, nor read from an earlier run.
      m_profile(std::make_unique<QWebEngineProfile>()),
      m_reports(std::make_unique<PageReports>()),
      m_channel(std::make_unique<QWebChannel>()),
      m_view(std::make_unique<QWebEngineView>()),
      m_fontPixels(options.fontPixels)
{
    // A page's caret cannot be stopped by its style: CSS's caret-color hides it, blinking still.
    // Qt WebEngine gives Chromium's renderer the blink of Qt's own cursor when the page is made,
    // and a flash time of 0 is no blink: a caret that blinks nonetheless shows in the benchmark
    // as a screen that changes by itself.
    if (options.person)
        QApplication::setCursorFlashTime(0);
    m_page = new QWebEnginePage(m_profile.get(), m_view.get());
    m_view->setPage(m_page);
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_reports.get(), [this] {
        m_rendererGone = true;
        m_reports->abandon();
    });
    m_channel->registerObject(QStringLiteral("reports"), m_reports.get());
    m_page->setWebChannel(m_channel.get());
    QWebEngineScript client;
    client.setName(QStringLiteral("qwebchannel"));
    client.setSourceCode(channelClient());
    client.setInjectionPoint(QWebEngineScript::DocumentCreation);
    client.setWorldId(QWebEngineScript::MainWorld);
    m_page->scripts().insert(client);

    m_view->setWindowTitle(QStringLiteral("Lenteur, Qt WebEngine"));
    m_view->resize(options.viewWidth, options.viewHeight);
    m_view->setHtml(textAreaPage(options.fontFamily, options.fontPixels));
    m_view->show();
}

WebEngineTextArea::~WebEngineTextArea()
{
    // The requests call the page, which goes before its profile.
    m_requests.reset();
    m_view.reset();
}

bool WebEngineTextArea::waitUntilReady()
{
    const QDeadlineTimer deadline(firstPaintMs);
    if (!m_reports->wait(QStringLiteral("ready"), firstPaintMs))
        return false;
    while (!deadline.hasExpired()
           && !(m_view->windowHandle() && m_view->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The events the first paint left, so that none is handled inside a timed refill.
    QCoreApplication::processEvents();
    return !deadline.hasExpired();
}

void WebEngineTextArea::checkRenderer() const
{
    if (m_rendererGone)
        throw ProbeError("Qt WebEngine : le processus de rendu de la page s'est arrêté");
}

QJsonObject WebEngineTextArea::waitFor(const QString &kind, int timeoutMs)
{
    const std::optional<QJsonObject> report = m_reports->wait(kind, timeoutMs);
    checkRenderer();
    if (!report)
        throw ProbeError("Qt WebEngine : la page n'a pas répondu en "
                         + std::to_string(timeoutMs / 1000) + " s");
    return *report;
}

QVariant WebEngineTextArea::call(const char *function, const QJsonArray &arguments)
{
    const QByteArray json = QJsonDocument(arguments).toJson(QJsonDocument::Compact);
    return evaluate(QStringLiteral("lenteur.%1(...%2)")
                            .arg(QLatin1String(function), QString::fromUtf8(json)));
}

QVariant WebEngineTextArea::evaluate(const QString &script)
{
    checkRenderer();
    // The answer may come after this call gave up waiting: it is kept apart from the loop.
    struct Answer
    {
        QVariant value;
        bool came = false;
    };
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_reports.get(), &PageReports::reported, &loop, [this, &loop] {
        if (m_rendererGone)
            loop.quit();
    });
    m_page->runJavaScript(script, [answer, waiting = QPointer(&loop)](const QVariant &value) {
        answer->value = value;
        answer->came = true;
        if (waiting)
            waiting->quit();
    });
    timer.start(answerMs);
    if (!answer->came && !m_rendererGone)
        loop.exec();
    checkRenderer();
    if (!answer->came)
        throw ProbeError("Qt WebEngine : la page n'a pas répondu en "
                         + std::to_string(answerMs / 1000) + " s");
    return answer->value;
}

void WebEngineTextArea::send(const ProbeText &text)
{
    if (m_sent == &text)
        return;
    QJsonArray lines;
    for (const std::string &line : text.lines)
        lines.append(utf16(line));
    if (call("receive", {QJsonValue(lines)}).toLongLong() != qint64(text.lines.size()))
        throw ProbeError("Qt WebEngine : la page n'a pas reçu le texte entier");
    m_sent = &text;
}

double WebEngineTextArea::rendererCpuMs() const
{
    const qint64 pid = m_page->renderProcessPid();
    std::error_code failure;
    std::filesystem::directory_iterator tasks(
            std::filesystem::path("/proc") / std::to_string(pid) / "task", failure);
    if (pid <= 0 || failure)
        throw ProbeError("Qt WebEngine : le temps processeur du rendu de la page est illisible");
    double ns = 0;
    for (const std::filesystem::directory_entry &task : tasks)
        ns += threadCpuNs(task.path());
    return ns / 1e6;
}

std::string WebEngineTextArea::toolkitVersion() const
{
    return std::string("Qt WebEngine ") + qWebEngineVersion() + ", Chromium "
            + qWebEngineChromiumVersion();
}

std::string WebEngineTextArea::appendName() const
{
    return "HTMLTextAreaElement.setRangeText à la fin, une ligne et son saut à la fois";
}

std::int64_t WebEngineTextArea::load(const ProbeText &text)
{
    send(text);
    call("load");
    return waitFor(QStringLiteral("painted"), paintAfterFillMs)
            .value(QLatin1String("lines"))
            .toInteger();
}

void WebEngineTextArea::prepareRefill(const ProbeText &text)
{
    send(text);
    call("prepare");
    waitFor(QStringLiteral("painted"), paintAfterFillMs);
    // What the paint left, handled before the refill starts.
    QCoreApplication::processEvents();
}

void WebEngineTextArea::fill(ProbeWay, const ProbeText &, RefillDeadline &)
{
    throw ProbeError("Qt WebEngine : la page se remplit elle-même, dans son temps mesuré");
}

void WebEngineTextArea::show()
{
    call("show");
    waitFor(QStringLiteral("painted"), paintAfterFillMs);
}

bool WebEngineTextArea::timedRefill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline,
                                    ProbeRefill *refill)
{
    send(text);
    // What remains of the limit, which the page counts from its refill's start on its own clock;
    // null: no limit.
    const QString limit = deadline.isArmed() ? QString::number(deadline.remainingMs(), 'f', 3)
                                             : QStringLiteral("null");
    // The page's own clock runs from before its emptying until its next frame has painted. The
    // renderer's CPU time is read from /proc around it, by its threads' schedstat, which the
    // bridge does not delay: it counts too the little the renderer spends taking the call and
    // sending the report, and leaves out a thread that ended in between.
    const double cpuBefore = rendererCpuMs();
    // No answer is asked: the renderer would send it back from inside the timed span.
    m_page->runJavaScript(QStringLiteral("lenteur.refill('%1', %2)")
                                  .arg(QLatin1String(probeWayKey(way)), limit));
    const QJsonObject report = waitFor(QStringLiteral("refilled"), paintAfterFillMs);
    const double cpuAfter = rendererCpuMs();
    if (!report.value(QLatin1String("whole")).toBool())
        throw ProbeError::incompleteInsertion();
    if (const qint64 taken = report.value(QLatin1String("cutAtLine")).toInteger(-1); taken >= 0)
        deadline.stopped(taken);
    refill->shown = {report.value(QLatin1String("ms")).toDouble(), cpuAfter - cpuBefore};
    refill->laidOut = refill->shown;
    return true;
}

ProbeRequests *WebEngineTextArea::requests()
{
    if (!m_requests)
        m_requests = std::make_unique<WebEngineRequests>(*this);
    return m_requests.get();
}

unsigned long WebEngineTextArea::xWindow() const
{
    return m_view->winId();
}

void WebEngineTextArea::stopCaretBlink()
{
    // Set before the page was made, as Chromium takes it (see the constructor).
    QApplication::setCursorFlashTime(0);
}

void WebEngineTextArea::focusView()
{
    m_view->setFocus();
    call("focus");
}

void WebEngineTextArea::pump(double ms)
{
    // Waits for an event, an X one or the timer's at the latest, then handles what it set off.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(1, int(ms)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    checkRenderer();
}

std::string WebEngineTextArea::text()
{
    return call("text").toString().toStdString();
}

bool WebEngineTextArea::placeCaret(int position)
{
    // The textarea counts UTF-16 code units, the command characters.
    return call("placeCaret", {utf16Position(text(), position)}).toBool();
}

void WebEngineTextArea::scrollToTop()
{
    call("scrollToTop");
}

PersonGroove WebEngineTextArea::scrollBarGroove()
{
    const QVariantList groove = call("groove").toList();
    if (groove.size() != 4)
        return {};
    return {groove[0].toInt(), groove[1].toInt(), groove[2].toInt(), groove[3].toInt()};
}

bool WebEngineTextArea::showsEnd()
{
    return call("showsEnd").toBool();
}

std::string WebEngineTextArea::streamMissing() const
{
    return "la page peint dans son propre processus, que l'horloge de la sonde ne voit pas : "
           "un flux ou une ouverture y chronométrerait le pont, pas la page";
}

std::string WebEngineTextArea::findMissing(PersonFindMode mode) const
{
    return mode == PersonFindMode::RegularExpression
            ? "la recherche du navigateur dans la page (findText de Qt WebEngine) n'a pas "
              "d'expressions régulières"
            : std::string();
}

int WebEngineTextArea::find(const std::string &pattern, PersonFindMode mode)
{
    checkRenderer();
    const auto matches = std::make_shared<std::optional<int>>();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_page->findText(QString::fromStdString(pattern),
                     mode == PersonFindMode::Literal ? QWebEnginePage::FindCaseSensitively
                                                     : QWebEnginePage::FindFlags(),
                     [matches, loop = QPointer<QEventLoop>(&loop)](
                             const QWebEngineFindTextResult &result) {
                         *matches = result.numberOfMatches();
                         if (loop)
                             loop->quit();
                     });
    timer.start(findLimitMs);
    if (!matches->has_value())
        loop.exec();
    if (!matches->has_value())
        throw ProbeError("Qt WebEngine : la recherche dans la page n'a pas répondu en "
                         + std::to_string(findLimitMs / 1000) + " s");
    return **matches;
}

bool WebEngineTextArea::findNext(const std::string &pattern, PersonFindMode mode)
{
    return find(pattern, mode) > 0;
}

int WebEngineTextArea::findAll(const std::string &pattern, PersonFindMode mode)
{
    // The browser's find of a new text starts again from the page's top, highlighting every
    // match: the benchmark's find of a word no text holds, before, ends the last.
    return find(pattern, mode);
}

void WebEngineTextArea::setFontPixels(int pixels)
{
    call("setFontPixels", {pixels});
    m_fontPixels = pixels;
}

void WebEngineTextArea::setWrapping(bool wrap)
{
    call("setWrapping", {wrap});
}
