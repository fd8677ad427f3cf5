#pragma once

#include "conformance.h"

class RichEditControl;

// The probe's requests over a Qt 5 build of a backend's RichEditControl, so that the table of
// semantics judges the very requests the program makes on Qt 6. The control counts UTF-16 code
// units where the table counts characters: the two agree on the table's texts, which stay within
// the Basic Multilingual Plane, and are passed through as they are.
class Qt5ProbeRequests final : public ProbeRequests
{
public:
    explicit Qt5ProbeRequests(RichEditControl &control) : m_control(control) { }

    void setText(const std::string &text) override;
    std::string text() override;
    int lineCount() override;
    int lineStart(int line) override;
    int lineLength(int position) override;
    void select(int start, int end) override;
    std::pair<int, int> selection() override;
    void replaceSelection(const std::string &text) override;

private:
    RichEditControl &m_control;
};
