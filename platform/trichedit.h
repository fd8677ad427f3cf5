#pragma once

#include "richeditcontrol.h"
#include "tstrings.h"

#include <memory>

class QWidget;

// The line-list face of a rich edit control; every operation goes through the control's requests.
class TRichEditStrings final : public TStrings
{
public:
    // The limit that loading a whole text raises the control to.
    static constexpr int LoadedTextLimit = 0x7FFFFFF0;

    explicit TRichEditStrings(RichEditControl &control) : m_control(control) { }

    // The control's lines, less an empty last line.
    int Count() const override;
    std::string Get(int index) const override;
    // Empties the text and resets its modified flag.
    void Clear() override;
    // Inserts a line before the one at index; throws EOutOfResources when the control does not
    // take the line whole, and EStringListError when there is no place with that index.
    void Insert(int index, const std::string &line) override;
    // Raises the text-length limit, then loads the bytes in one go: as rich text first, as plain
    // text when the control refuses that. Throws EStreamError when both are refused.
    void LoadFromStream(TMemoryStream &stream) override;

protected:
    void SetUpdateState(bool updating) override;

private:
    RichEditControl &m_control;
    QString m_inserted; // the line being inserted, its memory kept for the next
    // The largest text a stream load has put in the view: one no larger fits again, and a refill
    // that loads its text anew is not charged the estimate of what it costs.
    qint64 m_largestLoad = 0;
};

// A rich view: a rich edit control and its lines. It reaches its widget only through the control,
// whichever backend made it.
class TRichEdit
{
public:
    explicit TRichEdit(std::unique_ptr<RichEditControl> control);
    TRichEdit(const TRichEdit &) = delete;
    TRichEdit &operator=(const TRichEdit &) = delete;

    TStrings &Lines() { return m_lines; }
    const TStrings &Lines() const { return m_lines; }
    void Clear() { m_lines.Clear(); }

    RichEditControl &control() { return *m_control; }
    QWidget *widget() const { return m_control->widget(); }

private:
    std::unique_ptr<RichEditControl> m_control;
    TRichEditStrings m_lines;
};
