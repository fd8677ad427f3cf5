#include "wxstyledtextwidget.h"

#include "wxsession.h"

#include <wx/frame.h>
#include <wx/stc/stc.h>

#include <cmath>

namespace {

// Scintilla's position, in bytes of UTF-8, of a position in characters; past the end, the end,
// where Scintilla's relative position gives 0.
int byteOfCharacter(wxStyledTextCtrl &edit, int characterPosition)
{
    if (characterPosition >= edit.CountCharacters(0, edit.GetLength()))
        return edit.GetLength();
    return edit.PositionRelative(0, characterPosition);
}

} // namespace

// The requests' calls over Scintilla, whose positions count bytes of UTF-8: each is turned into
// characters and back by Scintilla's own count, which only the table of semantics does.
class WxStyledTextRequests final : public ProbeRequests
{
public:
    explicit WxStyledTextRequests(wxStyledTextCtrl &edit) : m_edit(edit) { }

    void setText(const std::string &text) override
    {
        m_edit.SetText(wxString::FromUTF8(text));
        m_edit.EmptyUndoBuffer();
    }
    std::string text() override { return m_edit.GetText().utf8_string(); }
    int lineCount() override { return m_edit.GetLineCount(); }
    int lineStart(int line) override
    {
        if (line < 0 || line >= lineCount())
            return -1;
        return characters(m_edit.PositionFromLine(line));
    }
    int lineLength(int position) override
    {
        if (position > characters(m_edit.GetLength()))
            return 0;
        const int line = m_edit.LineFromPosition(byteAt(position));
        return characters(m_edit.GetLineEndPosition(line))
                - characters(m_edit.PositionFromLine(line));
    }
    void select(int start, int end) override { m_edit.SetSelection(byteAt(start), byteAt(end)); }
    std::pair<int, int> selection() override
    {
        return {characters(m_edit.GetSelectionStart()), characters(m_edit.GetSelectionEnd())};
    }
    void replaceSelection(const std::string &text) override
    {
        m_edit.ReplaceSelection(wxString::FromUTF8(text));
    }

private:
    int characters(int bytePosition) { return m_edit.CountCharacters(0, bytePosition); }
    int byteAt(int characterPosition) { return byteOfCharacter(m_edit, characterPosition); }

    wxStyledTextCtrl &m_edit;
};

std::unique_ptr<ProbeWidget> WxStyledTextWidget::open(const ProbeOptions &options,
                                                      std::string *error)
{
    std::unique_ptr<WxSession> session = WxSession::start(error);
    if (!session)
        return nullptr;
    auto widget = std::make_unique<WxStyledTextWidget>(std::move(session), options);
    if (!widget->present(widget->m_edit, error))
        return nullptr;
    return widget;
}

WxStyledTextWidget::WxStyledTextWidget(std::unique_ptr<WxSession> session,
                                       const ProbeOptions &options)
    : WxProbeWidget(std::move(session), options), m_edit(new wxStyledTextCtrl(frame()))
{
    applyFont(viewFont());
    m_edit->SetWrapMode(wxSTC_WRAP_WORD);
    // As the in-process Scintilla: LF breaks, and the text the view's whole width, without the
    // symbol margin Scintilla has by default.
    m_edit->SetEOLMode(wxSTC_EOL_LF);
    m_edit->SetMarginWidth(1, 0);
    // A blinking caret repaints from a timer, which the Qt views' refills do not wait for.
    m_edit->SetCaretPeriod(0);
    countPaintEvents(m_edit);
}

WxStyledTextWidget::~WxStyledTextWidget() = default;

std::string WxStyledTextWidget::toolkitVersion() const
{
    const wxVersionInfo scintilla = wxStyledTextCtrl::GetLibraryVersionInfo();
    return WxProbeWidget::toolkitVersion() + ", Scintilla "
            + std::to_string(scintilla.GetMajor()) + '.' + std::to_string(scintilla.GetMinor())
            + '.' + std::to_string(scintilla.GetMicro());
}

std::string WxStyledTextWidget::appendName() const
{
    return "wxStyledTextCtrl::AppendText, une ligne et son saut à la fois";
}

ProbeRequests *WxStyledTextWidget::requests()
{
    if (!m_requests)
        m_requests = std::make_unique<WxStyledTextRequests>(*m_edit);
    return m_requests.get();
}

std::int64_t WxStyledTextWidget::lineCount() const
{
    const int lines = m_edit->GetLineCount();
    const bool emptyLast
            = m_edit->GetLineEndPosition(lines - 1) == m_edit->PositionFromLine(lines - 1);
    return emptyLast ? lines - 1 : lines;
}

void WxStyledTextWidget::setWholeText(const wxString &text)
{
    m_edit->SetText(text);
    m_edit->EmptyUndoBuffer();
}

std::int64_t WxStyledTextWidget::load(const ProbeText &text)
{
    setWholeText(wxText(text).whole);
    show();
    return lineCount();
}

void WxStyledTextWidget::prepareRefill(const ProbeText &text)
{
    setWholeText(wxText(text).whole);
    setWholeText(wxString());
    // The emptied control painted, and all it left for later done, outside the clocks.
    flushEvents();
}

void WxStyledTextWidget::empty(const ProbeText &)
{
    m_edit->ClearAll();
}

void WxStyledTextWidget::loadWhole(const ProbeText &text)
{
    setWholeText(wxText(text).whole);
}

void WxStyledTextWidget::appendLines(const ProbeText &text, RefillDeadline &deadline)
{
    const WxText &forms = wxText(text);
    for (size_t i = 0; i < forms.linesWithBreak.size() && !deadline.stopsBefore(i); ++i)
        m_edit->AppendText(forms.linesWithBreak[i]);
}

bool WxStyledTextWidget::insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline)
{
    const WxText &forms = wxText(text);
    for (size_t i = 0; i < forms.lines.size() && !deadline.stopsBefore(i); ++i) {
        const int lines = m_edit->GetLineCount();
        if (lines != int(i) + 1)
            return false;
        const int lastStart = m_edit->PositionFromLine(lines - 1);
        const int at = m_edit->GetLineEndPosition(lines - 1);
        m_edit->GotoPos(at);
        m_edit->SetSelection(at, at);
        // The last line is empty after each line the way inserts with its break: only a control
        // that ends with an open line takes a break first. Scintilla counts the bytes of UTF-8
        // the text has.
        wxString opened;
        const wxString *inserted = &forms.linesWithBreak[i];
        int insertedBytes = int(text.linesWithBreak[i].size());
        if (at != lastStart) {
            opened = '\n' + forms.lines[i];
            inserted = &opened;
            insertedBytes = int(text.lines[i].size()) + 1;
        }
        m_edit->ReplaceSelection(*inserted);
        if (m_edit->GetCurrentPos() != at + insertedBytes)
            return false;
    }
    return true;
}

void WxStyledTextWidget::layOut()
{
    // Making the last line visible wraps every line still waiting to be wrapped, without
    // scrolling; what it leaves for its idle events runs next.
    m_edit->EnsureVisible(m_edit->GetLineCount() - 1);
    WxProbeWidget::layOut();
}

void WxStyledTextWidget::stopCaretBlink()
{
    WxProbeWidget::stopCaretBlink();
    m_edit->SetCaretPeriod(0);
}

bool WxStyledTextWidget::placeCaret(int position)
{
    m_edit->GotoPos(byteOfCharacter(*m_edit, position));
    return true;
}

void WxStyledTextWidget::scrollToTop()
{
    m_edit->GotoPos(0);
    m_edit->SetFirstVisibleLine(0);
}

void WxStyledTextWidget::appendAtEnd(const std::string &text)
{
    m_edit->AppendText(wxString::FromUTF8(text));
}

void WxStyledTextWidget::trimToLines(std::int64_t lines)
{
    const std::int64_t extra = lineCount() - lines;
    if (extra > 0)
        m_edit->DeleteRange(0, m_edit->PositionFromLine(int(extra)));
}

void WxStyledTextWidget::scrollToEnd()
{
    m_edit->ScrollToLine(m_edit->GetLineCount() - 1);
}

void WxStyledTextWidget::clearText()
{
    m_edit->ClearAll();
}

void WxStyledTextWidget::applyFont(const wxFont &font)
{
    m_edit->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    // Scintilla sizes its fonts in points, which wxWidgets' font has from its pixels.
    m_edit->StyleSetSizeFractional(wxSTC_STYLE_DEFAULT,
                                   int(std::lround(font.GetFractionalPointSize() * 100)));
    m_edit->StyleClearAll();
}

namespace {

// The indicator a find of every match fills, one of those left to containers.
constexpr int findIndicator = wxSTC_INDIC_CONTAINER;

} // namespace

void WxStyledTextWidget::setSearchFlags(PersonFindMode mode)
{
    switch (mode) {
    case PersonFindMode::Literal:
        m_edit->SetSearchFlags(wxSTC_FIND_MATCHCASE);
        break;
    case PersonFindMode::CaseInsensitive:
        m_edit->SetSearchFlags(0);
        break;
    case PersonFindMode::RegularExpression:
        m_edit->SetSearchFlags(wxSTC_FIND_MATCHCASE | wxSTC_FIND_REGEXP | wxSTC_FIND_CXX11REGEX);
        break;
    }
}

WxStyledTextWidget::ByteMatch WxStyledTextWidget::search(const wxString &pattern, int from, int to)
{
    m_edit->SetTargetRange(from, to);
    const int start = m_edit->SearchInTarget(pattern);
    if (start < 0)
        return {};
    return {start, m_edit->GetTargetEnd()};
}

bool WxStyledTextWidget::findNext(const std::string &pattern, PersonFindMode mode)
{
    setSearchFlags(mode);
    const ByteMatch found = search(wxString::FromUTF8(pattern), m_edit->GetSelectionEnd(),
                                   m_edit->GetLength());
    if (found.start < 0)
        return false;
    // wxWidgets' SetSelection sets the two ends without scrolling: the caret, at the match's end,
    // is then brought into view, as Scintilla's own selection does.
    m_edit->SetSelection(found.start, found.end);
    m_edit->EnsureCaretVisible();
    return true;
}

int WxStyledTextWidget::findAll(const std::string &pattern, PersonFindMode mode)
{
    const int length = m_edit->GetLength();
    m_edit->IndicatorSetStyle(findIndicator, wxSTC_INDIC_FULLBOX);
    m_edit->SetIndicatorCurrent(findIndicator);
    m_edit->IndicatorClearRange(0, length);
    setSearchFlags(mode);
    const wxString wanted = wxString::FromUTF8(pattern);
    int count = 0;
    for (int from = 0; from <= length;) {
        const ByteMatch found = search(wanted, from, length);
        if (found.start < 0)
            break;
        ++count;
        m_edit->IndicatorFillRange(found.start, found.end - found.start);
        // An empty match is found again at the same place unless the search moves on.
        from = found.end > found.start ? found.end
                                       : std::max(found.end + 1, m_edit->PositionAfter(found.end));
    }
    return count;
}

void WxStyledTextWidget::setWrapping(bool wrap)
{
    m_edit->SetWrapMode(wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}
