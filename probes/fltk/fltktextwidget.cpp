#include "fltktextwidget.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr double firstPaintSeconds = 5;

// The buffer's position, in bytes of UTF-8, of a position in characters; past the end, the end.
int byteOfCharacter(const Fl_Text_Buffer &buffer, int characterPosition)
{
    int at = 0;
    for (int i = 0; i < characterPosition && at < buffer.length(); ++i)
        at = buffer.next_char(at);
    return at;
}

} // namespace

// The display, counting its paints, a refill that painted nothing did not show its text, and
// telling their ends.
template<class Display> class PaintCounting final : public Display
{
public:
    PaintCounting(int x, int y, int width, int height, int *paints,
                  const std::function<void()> *ended)
        : Display(x, y, width, height), m_paints(paints), m_ended(ended)
    {
    }

    Fl_Scrollbar *verticalBar() const { return this->mVScrollBar; }

protected:
    void draw() override
    {
        Display::draw();
        ++*m_paints;
        if (*m_ended)
            (*m_ended)();
    }

private:
    int *m_paints;
    const std::function<void()> *m_ended;
};

template<class Display>
Fl_Text_Display *makeDisplay(const ProbeOptions &options, int *paints,
                             const std::function<void()> *ended, Fl_Scrollbar **verticalBar)
{
    auto *display = new PaintCounting<Display>(0, 0, options.viewWidth, options.viewHeight, paints,
                                               ended);
    *verticalBar = display->verticalBar();
    return display;
}

// The requests' calls over the buffer, whose positions count bytes of UTF-8: each is turned into
// characters and back by walking the text, which only the table of semantics does.
class FltkRequests final : public ProbeRequests
{
public:
    FltkRequests(Fl_Text_Buffer &buffer, Fl_Text_Display &display)
        : m_buffer(buffer), m_display(display)
    {
    }

    void setText(const std::string &text) override { m_buffer.text(text.c_str()); }
    std::string text() override
    {
        char *text = m_buffer.text();
        const std::string copy(text);
        std::free(text);
        return copy;
    }
    int lineCount() override { return m_buffer.count_lines(0, m_buffer.length()) + 1; }
    int lineStart(int line) override
    {
        if (line < 0 || line >= lineCount())
            return -1;
        return characters(m_buffer.skip_lines(0, line));
    }
    int lineLength(int position) override
    {
        const int at = byteAt(position);
        if (position > characters(m_buffer.length()))
            return 0;
        const int start = m_buffer.line_start(at);
        return characters(m_buffer.line_end(at)) - characters(start);
    }
    void select(int start, int end) override
    {
        m_buffer.select(byteAt(start), byteAt(end));
        m_display.insert_position(byteAt(end));
    }
    std::pair<int, int> selection() override
    {
        int start = 0;
        int end = 0;
        if (!m_buffer.selection_position(&start, &end))
            start = end = m_display.insert_position();
        return {characters(start), characters(end)};
    }
    void replaceSelection(const std::string &text) override
    {
        int start = 0;
        int end = 0;
        if (m_buffer.selection_position(&start, &end))
            m_buffer.remove(start, end);
        else
            start = m_display.insert_position();
        m_buffer.insert(start, text.c_str());
        m_buffer.unselect();
        m_display.insert_position(start + int(text.size()));
    }

private:
    int characters(int bytePosition) const
    {
        int count = 0;
        for (int i = 0; i < bytePosition; ++i)
            count += (static_cast<unsigned char>(m_buffer.byte_at(i)) & 0xC0) != 0x80 ? 1 : 0;
        return count;
    }
    // A position past the end is the end.
    int byteAt(int characterPosition) const
    {
        return byteOfCharacter(m_buffer, characterPosition);
    }

    Fl_Text_Buffer &m_buffer;
    Fl_Text_Display &m_display;
};

std::unique_ptr<ProbeWidget> FltkTextWidget::open(const ProbeOptions &options, std::string *error)
{
    // FLTK's own opening ends the process when no display answers; this one can say why.
    ::Display *display = XOpenDisplay(nullptr);
    if (!display) {
        *error = "FLTK : aucun écran X accessible (DISPLAY absent ou sans réponse)";
        return nullptr;
    }
    fl_open_display(display);
    auto widget = std::make_unique<FltkTextWidget>(options);
    if (!widget->waitUntilPainted()) {
        *error = "FLTK : la fenêtre ne s'est pas peinte en 5 s";
        return nullptr;
    }
    return widget;
}

FltkTextWidget::FltkTextWidget(const ProbeOptions &options)
    : m_fontName(' ' + options.fontFamily),
      m_fontPixels(options.fontPixels),
      m_wrapMode(Fl_Text_Display::WRAP_AT_BOUNDS),
      m_window(std::make_unique<Fl_Double_Window>(options.viewWidth, options.viewHeight,
                                                  "Lenteur, FLTK"))
{
    m_display = options.person
            ? makeDisplay<Fl_Text_Editor>(options, &m_paints, &m_paintEnded, &m_verticalBar)
            : makeDisplay<Fl_Text_Display>(options, &m_paints, &m_paintEnded, &m_verticalBar);
    m_display->buffer(&m_buffer);
    // FLTK draws through Xft, which reads a free font's name as a style letter, a space for the
    // regular one, and a family fontconfig matches: the run's family, in place of Helvetica's
    // "sans".
    Fl::set_font(FL_FREE_FONT, m_fontName.c_str());
    m_display->textfont(FL_FREE_FONT);
    m_display->textsize(options.fontPixels);
    m_display->wrap_mode(m_wrapMode, 0);
    m_window->resizable(m_display);
    m_window->end();
    m_window->show();
}

FltkTextWidget::~FltkTextWidget() = default;

std::string FltkTextWidget::drawnFamily() const
{
    // FLTK cannot tell; fontconfig, which Xft asks, matches the same pattern as Xft does.
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(m_fontName.c_str() + 1));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, m_fontPixels);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char *>(name);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

ProbeRequests *FltkTextWidget::requests()
{
    if (!m_requests)
        m_requests = std::make_unique<FltkRequests>(m_buffer, *m_display);
    return m_requests.get();
}

bool FltkTextWidget::waitUntilPainted()
{
    const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::duration<double>(firstPaintSeconds);
    while (m_paints == 0 && std::chrono::steady_clock::now() < deadline)
        Fl::wait(0.05);
    // The events the first paint left, so that none is handled inside a timed refill.
    Fl::check();
    return m_paints > 0;
}

std::string FltkTextWidget::toolkitVersion() const
{
    const int version = Fl::api_version(); // 10308 for 1.3.8
    return std::to_string(version / 10000) + '.' + std::to_string(version / 100 % 100) + '.'
            + std::to_string(version % 100);
}

std::string FltkTextWidget::appendName() const
{
    return "Fl_Text_Buffer::append, une ligne et son saut à la fois";
}

std::int64_t FltkTextWidget::lineCount() const
{
    // FLTK counts breaks; a last line without one is a line too.
    const int length = m_buffer.length();
    const bool openLast = length > 0 && m_buffer.byte_at(length - 1) != '\n';
    return m_buffer.count_lines(0, length) + (openLast ? 1 : 0);
}

std::int64_t FltkTextWidget::load(const ProbeText &text)
{
    m_buffer.text(text.whole.c_str());
    show();
    return lineCount();
}

void FltkTextWidget::prepareRefill(const ProbeText &text)
{
    m_buffer.text(text.whole.c_str());
    m_buffer.text("");
    // The emptied display painted, and every pending event handled, outside the clocks.
    Fl::check();
}

void FltkTextWidget::empty(const ProbeText &)
{
    m_buffer.text("");
}

void FltkTextWidget::loadWhole(const ProbeText &text)
{
    m_buffer.text(text.whole.c_str());
}

void FltkTextWidget::appendLines(const ProbeText &text, RefillDeadline &deadline)
{
    for (size_t i = 0; i < text.linesWithBreak.size() && !deadline.stopsBefore(i); ++i)
        m_buffer.append(text.linesWithBreak[i].c_str());
}

bool FltkTextWidget::insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline)
{
    for (size_t i = 0; i < text.lines.size() && !deadline.stopsBefore(i); ++i) {
        // FLTK keeps no count of lines: counting them reads the whole buffer, every line.
        const int length = m_buffer.length();
        if (m_buffer.count_lines(0, length) != int(i))
            return false;
        const int lastStart = m_buffer.line_start(length);
        const int lastLength = m_buffer.line_end(lastStart) - lastStart;
        const int at = lastStart + lastLength;
        m_display->insert_position(at);
        m_buffer.select(at, at);
        // The last line is empty after each line the way inserts with its break: only a buffer
        // that ends with an open line takes a break first.
        std::string opened;
        const std::string *inserted = &text.linesWithBreak[i];
        if (lastLength != 0) {
            opened = '\n' + text.lines[i];
            inserted = &opened;
        }
        m_display->insert(inserted->c_str());
        if (m_display->insert_position() != at + int(inserted->size()))
            return false;
    }
    return true;
}

void FltkTextWidget::show()
{
    const int before = m_paints;
    m_display->redraw();
    Fl::flush();
    // Fl::flush hands the drawing to Xlib; the server has shown it once it answers.
    XSync(fl_display, False);
    if (m_paints == before)
        throw ProbeError("FLTK : la vue ne s'est pas peinte");
}

unsigned long FltkTextWidget::xWindow() const
{
    return fl_xid(m_window.get());
}

void FltkTextWidget::focusView()
{
    m_display->take_focus();
}

void FltkTextWidget::setPaintEnded(std::function<void()> ended)
{
    m_paintEnded = std::move(ended);
}

void FltkTextWidget::pump(double ms)
{
    // Waits on the X connection: an event wakes it at once.
    Fl::wait(ms / 1000);
}

std::string FltkTextWidget::text()
{
    return requests()->text();
}

bool FltkTextWidget::placeCaret(int position)
{
    m_display->insert_position(byteOfCharacter(m_buffer, position));
    m_display->show_insert_position();
    return true;
}

void FltkTextWidget::scrollToTop()
{
    m_display->insert_position(0);
    m_display->scroll(1, 0);
}

PersonGroove FltkTextWidget::scrollBarGroove()
{
    // A widget's place is in its window's coordinates already.
    if (!m_verticalBar || !m_verticalBar->visible())
        return {};
    return {m_verticalBar->x(), m_verticalBar->y(), m_verticalBar->w(), m_verticalBar->h()};
}

bool FltkTextWidget::showsEnd()
{
    int x = 0;
    int y = 0;
    return m_display->position_to_xy(m_buffer.length(), &x, &y) != 0;
}

void FltkTextWidget::trimToLines(std::int64_t lines)
{
    const std::int64_t extra = lineCount() - lines;
    if (extra > 0)
        m_buffer.remove(0, m_buffer.skip_lines(0, int(extra)));
}

void FltkTextWidget::scrollToEnd()
{
    m_display->insert_position(m_buffer.length());
    m_display->show_insert_position();
}

std::string FltkTextWidget::findMissing(PersonFindMode mode) const
{
    return mode == PersonFindMode::RegularExpression
            ? "la recherche de Fl_Text_Buffer (search_forward) n'a pas d'expressions régulières"
            : std::string();
}

bool FltkTextWidget::findNext(const std::string &pattern, PersonFindMode mode)
{
    int start = 0;
    int end = 0;
    const int from = m_buffer.selection_position(&start, &end) ? end
                                                                : m_display->insert_position();
    int found = 0;
    if (!m_buffer.search_forward(from, pattern.c_str(), &found,
                                 mode == PersonFindMode::Literal ? 1 : 0))
        return false;
    const int after = found + int(pattern.size());
    m_buffer.select(found, after);
    m_display->insert_position(after);
    m_display->show_insert_position();
    return true;
}

int FltkTextWidget::findAll(const std::string &pattern, PersonFindMode mode)
{
    int count = 0;
    for (int from = 0, found = 0; m_buffer.search_forward(from, pattern.c_str(), &found,
                                                          mode == PersonFindMode::Literal ? 1 : 0);
         from = found + int(pattern.size()))
        ++count;
    return count;
}

void FltkTextWidget::setFontPixels(int pixels)
{
    m_display->textsize(pixels);
    // Setting the wrap again counts the display's lines again in the new size, as a resize does.
    m_display->wrap_mode(m_wrapMode, 0);
    m_display->redraw();
}

void FltkTextWidget::setWrapping(bool wrap)
{
    m_wrapMode = wrap ? Fl_Text_Display::WRAP_AT_BOUNDS : Fl_Text_Display::WRAP_NONE;
    m_display->wrap_mode(m_wrapMode, 0);
}

int FltkTextWidget::fontPixels() const
{
    return m_display->textsize();
}
