#pragma once

#include "proberun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>

class PageReports;
class QApplication;
class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class WebEngineRequests;

// Chromium's <textarea>, through Qt WebEngine 6, alone in a page that fills a QWebEngineView the
// size of the window's large view, wrapping at its width as the Qt views do. The page lives in a
// renderer process of its own, which Qt WebEngine reaches asynchronously: every refill runs whole
// in the page's script, which times it until painted, and the probe reads the renderer's CPU time
// around it. Every other call waits for the page's answer in a local loop, untimed.
// A person meets it in the view's window; the page's paints end in its renderer, where no hook of
// the probe's sees them.
class WebEngineTextArea final : public ProbeWidget, public PersonWidget
{
public:
    // Null with a French line in error when no display answers or the page does not paint in
    // 30 s: Chromium would end the process, or print only English.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error);

    explicit WebEngineTextArea(const ProbeOptions &options);
    ~WebEngineTextArea() override;
    WebEngineTextArea(const WebEngineTextArea &) = delete;
    WebEngineTextArea &operator=(const WebEngineTextArea &) = delete;

    std::string toolkitVersion() const override;
    std::string appendName() const override;
    std::int64_t load(const ProbeText &text) override;
    void prepareRefill(const ProbeText &text) override;
    // The probe's clock cannot see the page's refills: timedRefill times them, and these throw.
    void fill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline) override;
    void show() override;
    // A textarea lays out its whole text in the frame that paints it, before painting: the time
    // until painted is the time until laid out.
    bool laysOutWhenShown() const override { return true; }
    // The page's per-line ways stop on its own clock, from its refill's start, once what remained
    // of the deadline has passed.
    bool timedRefill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline,
                     ProbeRefill *refill) override;
    ProbeRequests *requests() override;

    PersonWidget *person() override { return this; }
    // A log's batches would cross to the renderer one asynchronous call each, and its paints end
    // there, unseen: the probe's stamps would time the bridge, not the page.
    std::string streamMissing() const override;
    unsigned long xWindow() const override;
    bool tellsPaints() const override { return false; }
    void stopCaretBlink() override;
    void focusView() override;
    void setPaintEnded(std::function<void()>) override { }
    void pump(double ms) override;
    std::string text() override;
    bool placeCaret(int position) override;
    void scrollToTop() override;
    PersonGroove scrollBarGroove() override;
    bool showsEnd() override;
    // The browser's own find in the page, as its find bar calls it (QWebEnginePage::findText):
    // case counting or not, every match highlighted, waited for until it tells its matches. It
    // has no regular expressions.
    std::string findMissing(PersonFindMode mode) const override;
    bool findNext(const std::string &pattern, PersonFindMode mode) override;
    int findAll(const std::string &pattern, PersonFindMode mode) override;
    bool highlightsMatches() const override { return true; }
    // The textarea's style and wrap attribute, set by the page's script, waited for as every call.
    std::string fontMissing() const override { return std::string(); }
    int fontPixels() const override { return m_fontPixels; }
    void setFontPixels(int pixels) override;
    std::string wrapMissing() const override { return std::string(); }
    void setWrapping(bool wrap) override;

    // Calls the page's lenteur.FUNCTION with those arguments, and waits in a local loop for what
    // it returns: for the untimed calls only, the requests' among them.
    QVariant call(const char *function, const QJsonArray &arguments = {});

private:
    // Until the page's channel is up and its first frame painted, so that none falls into a
    // timed refill.
    bool waitUntilReady();
    QVariant evaluate(const QString &script);
    // A ProbeError once the renderer is gone: nothing the page was asked will come.
    void checkRenderer() const;
    // What the page told of that kind, or a ProbeError saying what did not come.
    QJsonObject waitFor(const QString &kind, int timeoutMs);
    // The text to the page, once, untimed.
    void send(const ProbeText &text);
    // The CPU time the renderer's threads have run, in ms.
    double rendererCpuMs() const;
    // The browser's find of pattern, the next match from the last, once it told its matches: how
    // many the page holds.
    int find(const std::string &pattern, PersonFindMode mode);

    std::unique_ptr<QApplication> m_application; // made first, gone last
    std::unique_ptr<QWebEngineProfile> m_profile; // outlives its page
    std::unique_ptr<PageReports> m_reports;
    std::unique_ptr<QWebChannel> m_channel;
    std::unique_ptr<QWebEngineView> m_view;
    QWebEnginePage *m_page = nullptr; // the view's
    std::unique_ptr<WebEngineRequests> m_requests;
    const ProbeText *m_sent = nullptr;
    bool m_rendererGone = false;
    int m_fontPixels = 0;
};
