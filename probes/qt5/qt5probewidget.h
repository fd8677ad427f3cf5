#pragma once

#include "directways.h"
#include "proberun.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class PaintWatch;
class PersonWays;
class QApplication;
class QObject;
class QWidget;
class Qt5ProbeRequests;
class RichEditControl;

// One of the program's backends, built against Qt 5, alone in a window the size of the window's
// large view and refilled through its own DirectWays as lenteur-bench refills it on Qt 6: painting
// off, emptied, filled, painting on and one immediate repaint, which the backend's paint watch
// sees. The application runs on the platform Qt 5 picks, as lenteur-bench's views do on Qt 6:
// offscreen when lenteur-bench draws offscreen, else the X display. A person meets it through
// the backend's own person ways, as on Qt 6, its paint ending where the loop turns after it.
class Qt5ProbeWidget final : public DirectProbeWidget, public PersonWidget, public StreamWidget
{
public:
    // Makes the backend's control in the window given.
    using ControlMaker = std::unique_ptr<RichEditControl> (*)(QWidget *window);

    // Null with a French line in error when the platform cannot start, before Qt 5 would end the
    // process with its own English message. library names the widget's library and version beside
    // Qt's, when it has one of its own.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error,
                                             ControlMaker make, const std::string &library = {});

    Qt5ProbeWidget(const ProbeOptions &options, ControlMaker make, const std::string &library);
    ~Qt5ProbeWidget() override;
    Qt5ProbeWidget(const Qt5ProbeWidget &) = delete;
    Qt5ProbeWidget &operator=(const Qt5ProbeWidget &) = delete;

    std::string toolkitVersion() const override;
    // The family Qt 5's font database matched for the window's font, which the control takes.
    std::string drawnFamily() const override;
    std::string appendName() const override;
    std::int64_t load(const ProbeText &text) override;
    void prepareRefill(const ProbeText &text) override;
    void show() override;
    // What the backend tells once shown: QPlainTextEdit lays out as it paints, QTextEdit and
    // QScintilla leave the lines out of sight for later.
    bool laysOutWhenShown() const override;
    void layOut() override;
    ProbeRequests *requests() override;
    // Null where the backend offers no person ways, as its person ways say.
    PersonWidget *person() override;
    std::string personMissing() const override;

    unsigned long xWindow() const override;
    void stopCaretBlink() override;
    void focusView() override;
    void setPaintEnded(std::function<void()> ended) override;
    void pump(double ms) override;
    std::string text() override;
    bool placeCaret(int position) override;
    void scrollToTop() override;
    PersonGroove scrollBarGroove() override;
    bool showsEnd() override;
    // The backend's own person and scenario ways, as on Qt 6: its find in the modes it offers,
    // its font, its wrap, its layout finished, its chords.
    std::string findMissing(PersonFindMode mode) const override;
    bool findNext(const std::string &pattern, PersonFindMode mode) override;
    int findAll(const std::string &pattern, PersonFindMode mode) override;
    bool highlightsMatches() const override;
    std::string fontMissing() const override { return std::string(); }
    int fontPixels() const override;
    void setFontPixels(int pixels) override;
    std::string wrapMissing() const override;
    void setWrapping(bool wrap) override;
    void finishLayout() override { layOut(); }
    PersonChord selectAllChord() const override;
    PersonChord pasteChord() const override;
    PersonChord undoChord() const override;

    // As a log fills it, through the backend's own scenario ways, as on Qt 6: its own cap where
    // it has one. Null where the backend offers none.
    StreamWidget *stream() override;
    std::string streamMissing() const override;
    void appendAtEnd(const std::string &text) override;
    bool setOwnLineCap(std::int64_t lines) override;
    void trimToLines(std::int64_t lines) override;
    std::int64_t lineTotal() override;
    void scrollToEnd() override;
    void clearText() override;

protected:
    // Painting off, the text converted once, the control emptied.
    void empty(const ProbeText &text) override;
    void loadWhole(const ProbeText &text) override;
    // The backend's per-line ways look at the control's own deadline, armed with what remains of
    // the probe's.
    bool insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline) override;
    void appendLines(const ProbeText &text, RefillDeadline &deadline) override;

private:
    DirectWays &direct() const;
    PersonWays &ways() const;
    // Runs a per-line way of the backend on the control's deadline, armed with what remains of
    // the probe's, and tells the probe's where the control's stopped.
    template<class Way> auto onControlDeadline(RefillDeadline &deadline, Way way);
    // Until the window is exposed and has painted once, so that no first paint falls into a
    // timed refill.
    bool waitUntilPainted();
    // The text in the forms the ways hand over, made once, before any clock runs.
    void convert(const ProbeText &text);
    // Until the display has what Qt sent it.
    void syncWithDisplay() const;

    std::unique_ptr<QApplication> m_application; // made first, gone last
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QObject> m_follower; // the view's geometry following its window's
    std::unique_ptr<RichEditControl> m_control; // its widget is the window's child
    std::unique_ptr<PaintWatch> m_paints;
    std::unique_ptr<Qt5ProbeRequests> m_requests;
    std::function<void()> m_paintEnded;
    bool m_paintQueued = false;
    const std::string m_library;
    const ProbeText *m_converted = nullptr;
    WholeText m_whole;
    QStringList m_lines;
};
