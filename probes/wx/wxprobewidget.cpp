#include "wxprobewidget.h"

#include "wxsession.h"

#include <wx/app.h>
#include <wx/window.h>
#include <wx/caret.h>
#include <wx/fontutil.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/versioninfo.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr unsigned paintDeadlineMs = 5000;
// Long enough for any text the benchmark loads to be laid out to its end.
constexpr double flushDeadlineSeconds = 300;

gboolean noteExpiry(gpointer expired)
{
    *static_cast<bool *>(expired) = true;
    return G_SOURCE_REMOVE;
}

gboolean noteDraw(GtkWidget *, cairo_t *, gpointer paints)
{
    ++*static_cast<int *>(paints);
    return FALSE; // the view draws itself next
}

// Connected after the handlers of the widget that holds the control, wxWidgets' paint among
// them: where its paint ends.
gboolean tellDrawEnded(GtkWidget *, cairo_t *, gpointer ended)
{
    const auto &tell = *static_cast<std::function<void()> *>(ended);
    if (tell)
        tell();
    return FALSE;
}

std::string versionText(int major, int minor, int micro)
{
    return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(micro);
}

} // namespace

WxProbeWidget::WxProbeWidget(std::unique_ptr<WxSession> session, const ProbeOptions &options)
    : m_session(std::move(session)),
      m_width(options.viewWidth),
      m_height(options.viewHeight),
      m_fontFamily(options.fontFamily),
      m_fontPixels(options.fontPixels),
      m_person(options.person),
      m_frame(new wxFrame(nullptr, wxID_ANY, "Lenteur, wxWidgets"))
{
}

WxProbeWidget::~WxProbeWidget()
{
    // The frame takes its control with it, before the session ends wxWidgets.
    delete m_frame;
}

std::string WxProbeWidget::toolkitVersion() const
{
    const wxVersionInfo wx = wxGetLibraryVersionInfo();
    return versionText(wx.GetMajor(), wx.GetMinor(), wx.GetMicro()) + " (GTK "
            + versionText(gtk_get_major_version(), gtk_get_minor_version(),
                          gtk_get_micro_version())
            + ')';
}

wxFont WxProbeWidget::viewFont() const
{
    // GTK's settings' font, in the run's family: wxWidgets on GTK takes the face name as Pango's
    // family, whatever fontconfig will match it to, which drawnFamily tells.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetFaceName(wxString::FromUTF8(m_fontFamily));
    // The pixels are the em's, as Qt's and CSS's are. wxWidgets' SetPixelSize fits the whole
    // line's height into them instead, a smaller font: the size goes in points, at the
    // resolution Pango draws at.
    const double resolution = gdk_screen_get_resolution(gdk_screen_get_default());
    font.SetFractionalPointSize(m_fontPixels * 72.0 / (resolution > 0 ? resolution : 96.0));
    return font;
}

std::string WxProbeWidget::drawnFamily() const
{
    // Every control here draws through Pango, which loads the font fontconfig matches for the
    // wxFont's description: that font's family is the one drawn.
    const wxFont asked = viewFont();
    const wxNativeFontInfo *info = asked.GetNativeFontInfo();
    if (!info || !info->description)
        return std::string();
    PangoContext *context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoFont *font = pango_context_load_font(context, info->description);
    std::string name;
    if (font) {
        PangoFontDescription *drawn = pango_font_describe(font);
        if (const char *family = pango_font_description_get_family(drawn))
            name = family;
        pango_font_description_free(drawn);
        g_object_unref(font);
    }
    g_object_unref(context);
    return name;
}

void WxProbeWidget::countPaintEvents(wxWindow *window)
{
    window->Bind(wxEVT_PAINT, [this](wxPaintEvent &event) {
        ++m_paints;
        event.Skip(); // the control paints itself next
    });
}

void WxProbeWidget::countDraws(GtkWidget *widget)
{
    g_signal_connect(widget, "draw", G_CALLBACK(noteDraw), &m_paints);
}

bool WxProbeWidget::present(wxWindow *control, std::string *error)
{
    m_control = control;
    GtkWidget *holder = static_cast<GtkWidget *>(control->GetHandle());
    g_signal_connect_after(holder, "draw", G_CALLBACK(tellDrawEnded), &m_paintEnded);
    // A person drags the scroll bar in the groove it always shows: an overlaid one shows only
    // once the pointer comes near.
    if (m_person && GTK_IS_SCROLLED_WINDOW(holder))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(holder), FALSE);
    m_frame->SetClientSize(m_width, m_height);
    m_frame->Show();
    if (!runUntilPainted(0)) {
        *error = "wxWidgets : la fenêtre ne s'est pas peinte en 5 s";
        return false;
    }
    flushEvents();
    return true;
}

bool WxProbeWidget::runUntilPainted(int before)
{
    // GLib's loop blocks until a source is ready: this one ends the wait.
    bool expired = false;
    const guint deadline = g_timeout_add(paintDeadlineMs, noteExpiry, &expired);
    while (m_paints == before && !expired)
        g_main_context_iteration(nullptr, TRUE);
    if (!expired)
        g_source_remove(deadline);
    return m_paints != before;
}

void WxProbeWidget::show()
{
    const int before = m_paints;
    m_control->Refresh();
    // wxWidgets 3.2 paints here, outside GTK's frame clock; where it would not, the count says
    // so, and the frame clock's paint is waited for.
    m_control->Update();
    if (m_paints == before && !runUntilPainted(before))
        throw ProbeError("wxWidgets : la vue ne s'est pas peinte en 5 s");
    // The paint is in the X server's queue; it has shown it once it answers.
    gdk_display_sync(gdk_display_get_default());
    WxSession::throwIfFailed();
}

void WxProbeWidget::flushEvents()
{
    const auto deadline = std::chrono::steady_clock::now()
            + std::chrono::duration<double>(flushDeadlineSeconds);
    bool moreIdle = true;
    while (moreIdle || g_main_context_pending(nullptr)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw ProbeError("wxWidgets : la boucle d'événements a encore du travail après 300 s");
        while (g_main_context_pending(nullptr))
            g_main_context_iteration(nullptr, FALSE);
        wxTheApp->ProcessPendingEvents();
        // A control that works in slices asks for another idle event after each.
        moreIdle = wxTheApp->ProcessIdle();
    }
    WxSession::throwIfFailed();
}

void WxProbeWidget::layOut()
{
    flushEvents();
}

void WxProbeWidget::checkFilled()
{
    WxSession::throwIfFailed();
}

const WxText &WxProbeWidget::wxText(const ProbeText &text)
{
    if (m_madeFrom == &text)
        return m_text;
    m_text = WxText();
    m_text.lines.reserve(text.lines.size());
    m_text.linesWithBreak.reserve(text.lines.size());
    for (size_t i = 0; i < text.lines.size(); ++i) {
        m_text.lines.push_back(wxString::FromUTF8(text.lines[i]));
        m_text.linesWithBreak.push_back(wxString::FromUTF8(text.linesWithBreak[i]));
    }
    m_text.whole = wxString::FromUTF8(text.whole);
    m_madeFrom = &text;
    return m_text;
}

unsigned long WxProbeWidget::xWindow() const
{
    return gdk_x11_window_get_xid(
            gtk_widget_get_window(static_cast<GtkWidget *>(m_frame->GetHandle())));
}

void WxProbeWidget::stopCaretBlink()
{
    // wxWidgets' native controls blink as GTK's settings say; its own carets, the rich text
    // control's among them, on a timer of their own, which a blink time of 0 never starts.
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    wxCaret::SetBlinkTime(0);
}

void WxProbeWidget::focusView()
{
    m_control->SetFocus();
}

void WxProbeWidget::setPaintEnded(std::function<void()> ended)
{
    m_paintEnded = std::move(ended);
}

void WxProbeWidget::pump(double ms)
{
    // One iteration that waits: GDK's source wakes it for an X event, the timer at the latest;
    // then what wxWidgets queued and its idle events.
    bool expired = false;
    const guint deadline = g_timeout_add(guint(std::max(ms, 1.0)), noteExpiry, &expired);
    g_main_context_iteration(nullptr, TRUE);
    while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
    if (!expired)
        g_source_remove(deadline);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    WxSession::throwIfFailed();
}

std::string WxProbeWidget::text()
{
    return requests()->text();
}

PersonGroove WxProbeWidget::scrollBarGroove()
{
    GtkWidget *holder = static_cast<GtkWidget *>(m_control->GetHandle());
    if (!GTK_IS_SCROLLED_WINDOW(holder))
        return {};
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(holder));
    int x = 0;
    int y = 0;
    if (!bar || !gtk_widget_is_visible(bar)
        || !gtk_widget_translate_coordinates(bar, gtk_widget_get_toplevel(bar), 0, 0, &x, &y))
        return {};
    return {x, y, gtk_widget_get_allocated_width(bar), gtk_widget_get_allocated_height(bar)};
}

bool WxProbeWidget::showsEnd()
{
    GtkWidget *holder = static_cast<GtkWidget *>(m_control->GetHandle());
    if (!GTK_IS_SCROLLED_WINDOW(holder))
        return false;
    GtkAdjustment *vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(holder));
    return gtk_adjustment_get_value(vertical) + gtk_adjustment_get_page_size(vertical)
            >= gtk_adjustment_get_upper(vertical) - 1;
}

void WxProbeWidget::applyFont(const wxFont &font)
{
    m_control->SetFont(font);
}

void WxProbeWidget::setFontPixels(int pixels)
{
    m_fontPixels = pixels;
    applyFont(viewFont());
}
