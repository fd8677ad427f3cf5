#pragma once

#include "wxtextareawidget.h"

#include <wx/richtext/richtextctrl.h>

// wxWidgets' wxRichTextCtrl, a paragraph a line, laid out by its own engine and drawn by itself
// on a window of wxWidgets, wrapping at the view's width as the Qt views do. It lays out each
// change as it takes it, but may leave a large buffer's layout for its idle events: laying out
// runs them, then the control's own layout if its buffer still says part of it is invalid. A
// refill is not frozen: it paints nothing before it is shown anyway, and a frozen control would
// not lay out either, where the Qt views' do with painting off.
class WxRichTextWidget final : public WxTextAreaWidget<wxRichTextCtrl>
{
public:
    // Null with a French line in error when wxWidgets cannot start, without a display most often.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error);

    WxRichTextWidget(std::unique_ptr<WxSession> session, const ProbeOptions &options);

    std::string appendName() const override;
    bool laysOutWhenShown() const override { return false; }
    void layOut() override;
    // wxRichTextCtrl has no find of its own and always wraps at its width.
    std::string findMissing(PersonFindMode mode) const override;
    std::string wrapMissing() const override;

private:
    bool isLaidOut() const;

    wxRichTextCtrl *m_edit; // the frame's child
};
