#include "wxsession.h"

#include "jsonlines.h"
#include "proberun.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <gtk/gtk.h>

#include <cstdlib>

namespace {

std::string &pendingFailure()
{
    static std::string failure;
    return failure;
}

// The first one counts: what follows it is often its consequence.
void noteFailure(const std::string &failure)
{
    if (pendingFailure().empty())
        pendingFailure() = failure;
}

// wxWidgets' own targets write to stderr, or gather the messages for a dialog.
class ProbeLog final : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString &message, const wxLogRecordInfo &) override
    {
        // Warnings and messages change nothing the probe measures.
        if (level <= wxLOG_Error)
            noteFailure("wxWidgets a signalé une erreur : « " + message.utf8_string() + " »");
    }
};

// wxWidgets shows what it cannot log, a fatal error first, in a message box that waits for a
// click; it aborts next. The probe says why as its last line, and ends.
class ProbeTraits final : public wxGUIAppTraits
{
public:
    bool SafeMessageBox(const wxString &text, const wxString &) override
    {
        JsonLines().error("wxWidgets, erreur fatale : « " + text.utf8_string() + " »");
        std::exit(1);
    }
    wxLog *CreateLogTarget() override { return new ProbeLog; }
};

// The application wxWidgets needs, with nothing of its own but its traits.
class ProbeApp final : public wxApp
{
protected:
    wxAppTraits *CreateTraits() override { return new ProbeTraits; }
};

#if wxDEBUG_LEVEL
// wxWidgets' own handler opens a dialog and waits for an answer that never comes.
void assertionFailed(const wxString &file, int line, const wxString &function,
                     const wxString &condition, const wxString &message)
{
    std::string failure = "wxWidgets : assertion non vérifiée, « " + condition.utf8_string()
            + " », dans " + function.utf8_string() + " (" + file.utf8_string() + ':'
            + std::to_string(line) + ')';
    if (!message.empty())
        failure += " : « " + message.utf8_string() + " »";
    noteFailure(failure);
}
#endif

void takeOverMessages()
{
    // wxWidgets owns the target from here, and deletes it at its cleanup.
    delete wxLog::SetActiveTarget(new ProbeLog);
#if wxDEBUG_LEVEL
    wxSetAssertHandler(assertionFailed);
#endif
}

// The arguments wxWidgets keeps for the whole session: none of the probe's own.
int argumentCount = 1;
char programName[] = "lenteur-probe";
char *arguments[] = {programName, nullptr};

} // namespace

std::unique_ptr<WxSession> WxSession::start(std::string *error)
{
    // No accessibility bus to look for: it would only warn on machines without one.
    setenv("NO_AT_BRIDGE", "1", 0);
    // The display is synced as an X server is: GTK must not pick Wayland where both are there.
    gdk_set_allowed_backends("x11");
    // Before wxWidgets starts, for what it says while starting; and again once it has, since the
    // application puts back handlers of its own.
    takeOverMessages();
    wxApp::SetInstance(new ProbeApp);
    if (!wxEntryStart(argumentCount, arguments)) {
        // wxWidgets said so in English: this says it in French.
        pendingFailure().clear();
        *error = "wxWidgets : aucun écran X accessible (DISPLAY absent ou sans réponse)";
        return nullptr;
    }
    std::unique_ptr<WxSession> session(new WxSession);
    takeOverMessages();
    if (!wxTheApp->CallOnInit()) {
        *error = "wxWidgets : l'application ne s'initialise pas";
        return nullptr;
    }
    // GTK animates a scroll over the frames that follow, and blinks the caret from a timer: the
    // Qt views do neither, and a refill must leave nothing of the kind pending.
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, "gtk-cursor-blink",
                 FALSE, nullptr);
    return session;
}

WxSession::WxSession() : m_loop(new wxEventLoop)
{
    wxEventLoopBase::SetActive(m_loop.get());
}

WxSession::~WxSession()
{
    wxEventLoopBase::SetActive(nullptr);
    m_loop.reset();
    wxEntryCleanup();
}

void WxSession::throwIfFailed()
{
    if (pendingFailure().empty())
        return;
    const std::string failure = pendingFailure();
    pendingFailure().clear();
    throw ProbeError(failure);
}
