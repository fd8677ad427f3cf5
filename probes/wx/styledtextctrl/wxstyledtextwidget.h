#pragma once

#include "wxprobewidget.h"

class WxStyledTextRequests;
class wxStyledTextCtrl;

// wxWidgets' wxStyledTextCtrl, Scintilla drawing through wxWidgets on a window of its own, no
// lexer, no symbol margin, LF breaks, wrapping words at the view's width as the Qt views do, set
// up as the in-process Scintilla is. Its positions count bytes of
// UTF-8. Scintilla wraps what it paints when it paints and the rest from its idle events: laying
// out wraps every line left, as making the last line visible does.
class WxStyledTextWidget final : public WxProbeWidget, public StreamWidget
{
public:
    // Null with a French line in error when wxWidgets cannot start, without a display most often.
    static std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error);

    WxStyledTextWidget(std::unique_ptr<WxSession> session, const ProbeOptions &options);
    ~WxStyledTextWidget() override;

    std::string toolkitVersion() const override;
    std::string appendName() const override;
    std::int64_t load(const ProbeText &text) override;
    void prepareRefill(const ProbeText &text) override;
    bool laysOutWhenShown() const override { return false; }
    void layOut() override;
    ProbeRequests *requests() override;

    // Scintilla blinks its caret on a timer of its own.
    void stopCaretBlink() override;
    bool placeCaret(int position) override;
    void scrollToTop() override;
    // Scintilla's own search in its target, in the three modes the in-process Scintilla offers,
    // every match under an indicator.
    std::string findMissing(PersonFindMode) const override { return std::string(); }
    bool findNext(const std::string &pattern, PersonFindMode mode) override;
    int findAll(const std::string &pattern, PersonFindMode mode) override;
    bool highlightsMatches() const override { return true; }
    std::string wrapMissing() const override { return std::string(); }
    void setWrapping(bool wrap) override;

    // As a log fills it: AppendText of the batch, its first lines deleted, the last line
    // scrolled to.
    StreamWidget *stream() override { return this; }
    void appendAtEnd(const std::string &text) override;
    void trimToLines(std::int64_t lines) override;
    std::int64_t lineTotal() override { return lineCount(); }
    void scrollToEnd() override;
    void clearText() override;

protected:
    // Every style at the font's size, as Scintilla sizes them in points.
    void applyFont(const wxFont &font) override;
    void empty(const ProbeText &text) override;
    void loadWhole(const ProbeText &text) override;
    // With GetLineCount, PositionFromLine and GetLineEndPosition of the last line, GotoPos,
    // SetSelection, ReplaceSelection and GetCurrentPos.
    bool insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline) override;
    void appendLines(const ProbeText &text, RefillDeadline &deadline) override;

private:
    // Counted as the text's lines are: the empty line after a final break is none.
    std::int64_t lineCount() const;
    // As wxStyledTextCtrl's SetText does, without the undo history of what it replaced, as the
    // in-process Scintilla's load.
    void setWholeText(const wxString &text);
    // Where the pattern first matches between from and to, in bytes; start -1 where it does not.
    struct ByteMatch
    {
        int start = -1;
        int end = -1;
    };
    ByteMatch search(const wxString &pattern, int from, int to);
    void setSearchFlags(PersonFindMode mode);

    wxStyledTextCtrl *m_edit; // the frame's child
    std::unique_ptr<WxStyledTextRequests> m_requests;
};
