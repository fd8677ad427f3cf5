#pragma once

#include "wxtextareawidget.h"

#include <wx/textctrl.h>

// wxWidgets' multi-line wxTextCtrl, GTK's GtkTextView in a GtkScrolledWindow underneath, wrapping
// words at the view's width as the Qt views do. GtkTextView measures its lines from GLib's idle
// sources, a slice at a time, after it has painted what shows: laying out runs them to their end.
class WxTextCtrlWidget final : public WxTextAreaWidget<wxTextCtrl>
{
public:
    // Null with a French line in error when wxWidgets cannot start, without a display most often.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error);

    WxTextCtrlWidget(std::unique_ptr<WxSession> session, const ProbeOptions &options);

    std::string appendName() const override;
    bool laysOutWhenShown() const override { return false; }
    // wxTextCtrl has no find of its own, and on GTK no undo key.
    std::string findMissing(PersonFindMode mode) const override;
    PersonChord undoChord() const override { return {}; }
    // Its wrap is its style, which wxGTK gives the view again when it changes.
    std::string wrapMissing() const override { return std::string(); }
    void setWrapping(bool wrap) override;

private:
    wxTextCtrl *m_edit; // the frame's child
};
