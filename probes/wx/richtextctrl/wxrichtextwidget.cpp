/*
 * Fits a wxRichTextCtrl to the probe's widget interface. Opening starts the wxWidgets session,
 * builds the control in the session-backed widget's frame, then waits for a first paint. Laying
 * out lets the idle events work first and forces a layout only where isLaidOut still says no.
 */
#include "wxrichtextwidget.h"

#include "wxsession.h"

#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>

std::unique_ptr<ProbeWidget> WxRichTextWidget::open(const ProbeOptions &options,
                                                    std::string *error)
{
    std::unique_ptr<WxSession> session = WxSession::start(error);
    if (!session)
        return nullptr;
    auto widget = std::make_unique<WxRichTextWidget>(std::move(session), options);
    // present waits for the paint count to move, so it relies on the constructor's
    // countPaintEvents and gives up after 5 s without it. On failure the widget is destroyed here,
    // its frame before its session.
    if (!widget->present(widget->m_edit, error))
        return nullptr;
    return widget;
}

WxRichTextWidget::WxRichTextWidget(std::unique_ptr<WxSession> session,
                                   const ProbeOptions &options)
    : WxTextAreaWidget<wxRichTextCtrl>(std::move(session), options),
      m_edit(new wxRichTextCtrl(frame(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxRE_MULTILINE))
{
    // The buffer's basic style, which every paragraph takes.
    m_edit->SetFont(viewFont());
    setArea(m_edit);
    countPaintEvents(m_edit);
}

std::string WxRichTextWidget::appendName() const
{
    return "wxRichTextCtrl::AppendText, une ligne et son saut à la fois";
}

bool WxRichTextWidget::isLaidOut() const
{
    return !m_edit->GetBuffer().IsDirty() && !m_edit->GetFullLayoutRequired();
}

void WxRichTextWidget::layOut()
{
    // Its idle events first, as the control would lay out if left alone.
    WxProbeWidget::layOut();
    if (!isLaidOut()) {
        m_edit->LayoutContent();
        // A flag still set would keep isLaidOut false, and the last check would throw even with a
        // valid buffer.
        m_edit->SetFullLayoutRequired(false);
        WxProbeWidget::layOut();
    }
    if (!isLaidOut())
        throw ProbeError("wxWidgets : le wxRichTextCtrl n'a pas fini sa mise en page");
}

std::string WxRichTextWidget::findMissing(PersonFindMode) const
{
    return "wxRichTextCtrl n'a pas de recherche à lui : une application la fait elle-même";
}

std::string WxRichTextWidget::wrapMissing() const
{
    return "wxRichTextCtrl replie toujours ses lignes à sa largeur : il n'a pas de réglage du "
           "retour à la ligne";
}
