#pragma once

#include "wxprobewidget.h"
#include "wxsession.h"

#include <algorithm>

// The requests' calls over a control with the text control's calls, whose positions count
// characters as theirs do: only the text crosses between UTF-8 and wxString.
template<class Area> class WxTextAreaRequests final : public ProbeRequests
{
public:
    explicit WxTextAreaRequests(Area &area) : m_area(area) { }

    // wxRichTextCtrl's ChangeValue drops a final break, which its WriteText keeps; but its
    // WriteText of nothing adds a paragraph.
    void setText(const std::string &text) override
    {
        m_area.ChangeValue(wxString());
        if (!text.empty())
            m_area.WriteText(wxString::FromUTF8(text));
        m_area.SetInsertionPoint(0);
    }
    std::string text() override { return m_area.GetValue().utf8_string(); }
    int lineCount() override { return m_area.GetNumberOfLines(); }
    int lineStart(int line) override
    {
        if (line < 0 || line >= lineCount())
            return -1;
        return int(m_area.XYToPosition(0, line));
    }
    int lineLength(int position) override
    {
        long column = 0;
        long line = 0;
        if (!m_area.PositionToXY(position, &column, &line))
            return 0;
        return m_area.GetLineLength(line);
    }
    void select(int start, int end) override
    {
        const long last = m_area.GetLastPosition();
        // Where nothing is selected, only the caret says where the text goes.
        m_area.SetInsertionPoint(std::min<long>(end, last));
        m_area.SetSelection(std::min<long>(start, last), std::min<long>(end, last));
    }
    std::pair<int, int> selection() override
    {
        long start = 0;
        long end = 0;
        m_area.GetSelection(&start, &end);
        // A control may say "no selection" with negative positions rather than the caret's.
        if (start < 0 || start == end)
            start = end = m_area.GetInsertionPoint();
        return {int(start), int(end)};
    }
    // WriteText writes at the caret, and replaces the selection only in some controls.
    void replaceSelection(const std::string &text) override
    {
        long start = 0;
        long end = 0;
        m_area.GetSelection(&start, &end);
        if (start >= 0 && start != end) {
            m_area.Remove(start, end);
            m_area.SetInsertionPoint(start);
        }
        m_area.WriteText(wxString::FromUTF8(text));
    }

private:
    Area &m_area;
};

// A wxWidgets control with the text control's calls, wxTextCtrl or one that has them of its own
// without deriving from it, refilled through them: ChangeValue for the load, AppendText a line
// and its break at a time for the append, and for the seven steps GetNumberOfLines, XYToPosition
// and GetLineLength of the last line, SetInsertionPoint, SetSelection, WriteText,
// GetInsertionPoint. Its positions count characters and its breaks are single LFs, as the
// requests'.
template<class Area> class WxTextAreaWidget : public WxProbeWidget, public StreamWidget
{
public:
    std::int64_t load(const ProbeText &text) override
    {
        m_area->ChangeValue(wxText(text).whole);
        show();
        return lineCount();
    }
    void prepareRefill(const ProbeText &text) override
    {
        m_area->ChangeValue(wxText(text).whole);
        m_area->ChangeValue(wxString());
        // The emptied control painted, and all it left for later done, outside the clocks.
        flushEvents();
    }
    ProbeRequests *requests() override
    {
        if (!m_requests)
            m_requests = std::make_unique<WxTextAreaRequests<Area>>(*m_area);
        return m_requests.get();
    }
    bool placeCaret(int position) override
    {
        m_area->SetInsertionPoint(position);
        m_area->ShowPosition(position);
        return true;
    }
    void scrollToTop() override { placeCaret(0); }

    // As a log fills it: AppendText of the batch, its first lines removed, the last position
    // shown.
    StreamWidget *stream() override { return this; }
    void appendAtEnd(const std::string &text) override
    {
        m_area->AppendText(wxString::FromUTF8(text));
    }
    void trimToLines(std::int64_t lines) override
    {
        const std::int64_t extra = lineCount() - lines;
        if (extra > 0)
            m_area->Remove(0, m_area->XYToPosition(0, long(extra)));
    }
    std::int64_t lineTotal() override { return lineCount(); }
    void scrollToEnd() override { m_area->ShowPosition(m_area->GetLastPosition()); }
    void clearText() override { m_area->ChangeValue(wxString()); }

protected:
    using WxProbeWidget::WxProbeWidget;

    void empty(const ProbeText &) override { m_area->ChangeValue(wxString()); }
    void loadWhole(const ProbeText &text) override { m_area->ChangeValue(wxText(text).whole); }
    bool insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline) override
    {
        return insertFormsBySevenSteps(wxText(text), deadline);
    }
    void appendLines(const ProbeText &text, RefillDeadline &deadline) override
    {
        const WxText &forms = wxText(text);
        for (size_t i = 0; i < forms.linesWithBreak.size() && !deadline.stopsBefore(i); ++i)
            m_area->AppendText(forms.linesWithBreak[i]);
    }

    // The control, the frame's child, once made.
    void setArea(Area *area) { m_area = area; }

private:
    // Each line after the last as the program's standard way does it, until the deadline; false
    // when the control did not take a line whole.
    bool insertFormsBySevenSteps(const WxText &text, RefillDeadline &deadline)
    {
        for (size_t i = 0; i < text.lines.size() && !deadline.stopsBefore(i); ++i) {
            const int lines = m_area->GetNumberOfLines();
            if (lines != int(i) + 1)
                return false;
            const long lastStart = m_area->XYToPosition(0, lines - 1);
            const long lastLength = m_area->GetLineLength(lines - 1);
            if (lastStart < 0 || lastLength < 0)
                return false;
            const long at = lastStart + lastLength;
            m_area->SetInsertionPoint(at);
            m_area->SetSelection(at, at);
            // The last line is empty after each line the way inserts with its break: only a
            // control that ends with an open line takes a break first.
            wxString opened;
            const wxString *inserted = &text.linesWithBreak[i];
            if (lastLength != 0) {
                opened = '\n' + text.lines[i];
                inserted = &opened;
            }
            m_area->WriteText(*inserted);
            if (m_area->GetInsertionPoint() != at + long(inserted->length()))
                return false;
        }
        return true;
    }
    // Counted as the text's lines are: the empty line after a final break is none.
    std::int64_t lineCount() const
    {
        const int lines = m_area->GetNumberOfLines();
        return m_area->GetLineLength(lines - 1) == 0 ? lines - 1 : lines;
    }

    Area *m_area = nullptr;
    std::unique_ptr<WxTextAreaRequests<Area>> m_requests;
};
