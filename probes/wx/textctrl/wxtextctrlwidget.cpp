/*
 * Fits a wxTextCtrl to the probe's widget interface, reaching beneath wxWidgets to the GTK view
 * where paints have to be counted. Opening starts the session, builds the control and waits for
 * its first draw; wrapping is switched later through the window style.
 */
#include "wxtextctrlwidget.h"

#include "wxsession.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

std::unique_ptr<ProbeWidget> WxTextCtrlWidget::open(const ProbeOptions &options,
                                                    std::string *error)
{
    std::unique_ptr<WxSession> session = WxSession::start(error);
    if (!session)
        return nullptr;
    auto widget = std::make_unique<WxTextCtrlWidget>(std::move(session), options);
    // A session or first paint that fails gives null with error filled, while a control without
    // the expected GTK view throws ProbeError from the constructor, which passes through here
    // uncaught.
    if (!widget->present(widget->m_edit, error))
        return nullptr;
    return widget;
}

WxTextCtrlWidget::WxTextCtrlWidget(std::unique_ptr<WxSession> session,
                                   const ProbeOptions &options)
    : WxTextAreaWidget<wxTextCtrl>(std::move(session), options),
      // Words wrap, and a word longer than the line breaks between characters, as GTK's
      // GTK_WRAP_WORD_CHAR does.
      m_edit(new wxTextCtrl(frame(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_BESTWRAP))
{
    m_edit->SetFont(viewFont());
    setArea(m_edit);
    // The scrolled window holds the view, which draws the text; wxWidgets sends no paint events
    // for a native control.
    GtkWidget *scrolled = static_cast<GtkWidget *>(m_edit->GetHandle());
    GtkWidget *view = GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : nullptr;
    if (!view || !GTK_IS_TEXT_VIEW(view))
        throw ProbeError("wxWidgets : le wxTextCtrl n'est pas une GtkTextView");
    // Connected before present, which waits for this count to move, as show does at each repaint.
    countDraws(view);
}

std::string WxTextCtrlWidget::appendName() const
{
    return "wxTextCtrl::AppendText, une ligne et son saut à la fois";
}

std::string WxTextCtrlWidget::findMissing(PersonFindMode) const
{
    return "wxTextCtrl n'a pas de recherche à lui : une application la fait elle-même";
}

void WxTextCtrlWidget::setWrapping(bool wrap)
{
    // Both wrap styles are cleared first: adding one alone would leave wxTE_DONTWRAP set when
    // wrapping is turned back on. The control's other styles are kept.
    const long others = m_edit->GetWindowStyleFlag() & ~long(wxTE_BESTWRAP | wxTE_DONTWRAP);
    m_edit->SetWindowStyleFlag(others | (wrap ? wxTE_BESTWRAP : wxTE_DONTWRAP));
}
