/*
 * Passes requests straight to the control, converting UTF-8 to QString going in and back coming
 * out.
 */
#include "qt5proberequests.h"

#include "directways.h"
#include "richeditcontrol.h"

namespace {

QString fromUtf8(const std::string &text)
{
    // The explicit size keeps what follows an embedded NUL; Qt 5 takes it as an int, so longer
    // texts would not fit.
    return QString::fromUtf8(text.data(), int(text.size()));
}

} // namespace

void Qt5ProbeRequests::setText(const std::string &text)
{
    m_control.setText(fromUtf8(text));
}

std::string Qt5ProbeRequests::text()
{
    return m_control.directWays().text().toStdString();
}

int Qt5ProbeRequests::lineCount()
{
    return m_control.lineCount();
}

int Qt5ProbeRequests::lineStart(int line)
{
    return m_control.lineIndex(line);
}

// Wants a character position, not a line number: lineStart(line) gives one for a known line.
int Qt5ProbeRequests::lineLength(int position)
{
    return m_control.lineLength(position);
}

void Qt5ProbeRequests::select(int start, int end)
{
    m_control.setSelection(start, end);
}

std::pair<int, int> Qt5ProbeRequests::selection()
{
    const RichEditControl::Selection selected = m_control.selection();
    return {selected.start, selected.end};
}

void Qt5ProbeRequests::replaceSelection(const std::string &text)
{
    m_control.replaceSelection(fromUtf8(text));
}
