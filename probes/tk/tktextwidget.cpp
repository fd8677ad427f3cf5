#include "tktextwidget.h"

#include <X11/Xlib.h>
#include <tk.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>
#include <utility>

namespace {

constexpr double firstPaintSeconds = 5;

// Tcl keeps its strings in its own form of UTF-8, in which a NUL byte takes two: the program's
// UTF-8 goes through Tcl's converter both ways.
TclObject tclText(const std::string &utf8)
{
    Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");
    Tcl_DString converted;
    Tcl_ExternalToUtfDString(encoding, utf8.data(), int(utf8.size()), &converted);
    TclObject object(Tcl_NewStringObj(Tcl_DStringValue(&converted), Tcl_DStringLength(&converted)));
    Tcl_DStringFree(&converted);
    Tcl_FreeEncoding(encoding);
    return object;
}

std::string utf8Text(Tcl_Obj *object)
{
    int length = 0;
    const char *text = Tcl_GetStringFromObj(object, &length);
    Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");
    Tcl_DString converted;
    Tcl_UtfToExternalDString(encoding, text, length, &converted);
    std::string copy(Tcl_DStringValue(&converted), size_t(Tcl_DStringLength(&converted)));
    Tcl_DStringFree(&converted);
    Tcl_FreeEncoding(encoding);
    return copy;
}

// A text index, line.character, as the widget gives it back; false when it is not one.
bool readIndex(Tcl_Obj *index, int *line, int *character)
{
    int length = 0;
    const char *text = Tcl_GetStringFromObj(index, &length);
    const char *end = text + length;
    const auto lineRead = std::from_chars(text, end, *line);
    if (lineRead.ec != std::errc() || lineRead.ptr == end || *lineRead.ptr != '.')
        return false;
    const auto characterRead = std::from_chars(lineRead.ptr + 1, end, *character);
    return characterRead.ec == std::errc() && characterRead.ptr == end;
}

} // namespace

// The words of the commands the refills run, each made once: an object keeps what Tcl made of
// it, the command a name resolves to or the subcommand a word chooses, and a refill then parses
// no script and no text. Each word has one role, so that no object changes its kind between
// calls, as "insert" would between the subcommand and the mark.
struct TkWords
{
    TclObject view{Tcl_NewStringObj(".t", -1)};
    TclObject count{Tcl_NewStringObj("count", -1)};
    TclObject lines{Tcl_NewStringObj("-lines", -1)};
    TclObject characters{Tcl_NewStringObj("-chars", -1)};
    TclObject deleteText{Tcl_NewStringObj("delete", -1)};
    TclObject insertText{Tcl_NewStringObj("insert", -1)};
    TclObject index{Tcl_NewStringObj("index", -1)};
    TclObject mark{Tcl_NewStringObj("mark", -1)};
    TclObject set{Tcl_NewStringObj("set", -1)};
    TclObject tag{Tcl_NewStringObj("tag", -1)};
    TclObject add{Tcl_NewStringObj("add", -1)};
    TclObject remove{Tcl_NewStringObj("remove", -1)};
    TclObject selection{Tcl_NewStringObj("sel", -1)};
    TclObject start{Tcl_NewStringObj("1.0", -1)};
    TclObject end{Tcl_NewStringObj("end", -1)};
    // Tk ends its text with a break of its own: the user's text ends before it.
    TclObject lastCharacterEnd{Tcl_NewStringObj("end-1c", -1)};
    TclObject lastLineStart{Tcl_NewStringObj("end-1c linestart", -1)};
    TclObject insertionMark{Tcl_NewStringObj("insert", -1)};
    TclObject update{Tcl_NewStringObj("update", -1)};
    TclObject idleTasks{Tcl_NewStringObj("idletasks", -1)};
    TclObject sync{Tcl_NewStringObj("sync", -1)};
};

// The requests' calls over the widget's indices, line.character counting characters from line
// 1: a position is turned into an index and back by the widget's own arithmetic.
class TkRequests final : public ProbeRequests
{
public:
    explicit TkRequests(TkTextWidget &widget) : m_widget(widget) { }

    void setText(const std::string &text) override
    {
        m_widget.run({".t", "delete", "1.0", "end"});
        m_widget.run({".t", "insert", "end", text});
        m_widget.run({".t", "mark", "set", "insert", "1.0"});
    }
    std::string text() override { return utf8Text(m_widget.run({".t", "get", "1.0", "end-1c"})); }
    int lineCount() override
    {
        return m_widget.number(m_widget.run({".t", "count", "-lines", "1.0", "end"}));
    }
    int lineStart(int line) override
    {
        if (line < 0 || line >= lineCount())
            return -1;
        return charactersTo(std::to_string(line + 1) + ".0");
    }
    int lineLength(int position) override
    {
        if (position > length())
            return 0;
        const std::string at = indexOf(position);
        return m_widget.number(
                m_widget.run({".t", "count", "-chars", at + " linestart", at + " lineend"}));
    }
    void select(int start, int end) override
    {
        const std::string first = indexOf(start);
        const std::string last = indexOf(end);
        m_widget.run({".t", "tag", "remove", "sel", "1.0", "end"});
        m_widget.run({".t", "tag", "add", "sel", first, last});
        m_widget.run({".t", "mark", "set", "insert", last});
    }
    std::pair<int, int> selection() override
    {
        if (!hasSelection()) {
            const int at = charactersTo("insert");
            return {at, at};
        }
        return {charactersTo("sel.first"), charactersTo("sel.last")};
    }
    void replaceSelection(const std::string &text) override
    {
        if (hasSelection()) {
            m_widget.run({".t", "mark", "set", "insert", "sel.first"});
            m_widget.run({".t", "delete", "sel.first", "sel.last"});
        }
        // The mark moves on past what is inserted at it.
        m_widget.run({".t", "insert", "insert", text});
        m_widget.run({".t", "tag", "remove", "sel", "1.0", "end"});
    }

private:
    int length() { return charactersTo("end-1c"); }
    int charactersTo(const std::string &index)
    {
        return m_widget.number(m_widget.run({".t", "count", "-chars", "1.0", index}));
    }
    // Kept within the user's text: past it, Tk's arithmetic would stop after its own break.
    std::string indexOf(int position)
    {
        const int within = std::max(0, std::min(position, length()));
        return utf8Text(
                m_widget.run({".t", "index", "1.0 + " + std::to_string(within) + " chars"}));
    }
    bool hasSelection()
    {
        int ranges = 0;
        Tcl_Obj *range = m_widget.run({".t", "tag", "nextrange", "sel", "1.0"});
        if (Tcl_ListObjLength(nullptr, range, &ranges) != TCL_OK)
            throw ProbeError("Tk : « .t tag nextrange » n'a pas rendu une liste");
        return ranges > 0;
    }

    TkTextWidget &m_widget;
};

void TkTextWidget::InterpDeleter::operator()(Tcl_Interp *interp) const
{
    Tcl_DeleteInterp(interp);
}

std::unique_ptr<ProbeWidget> TkTextWidget::open(const ProbeOptions &options, std::string *error)
{
    // Tcl finds its encodings and its library of scripts from here, once a process.
    static const bool started = (Tcl_FindExecutable(nullptr), true);
    (void)started;
    std::unique_ptr<Tcl_Interp, InterpDeleter> interp(Tcl_CreateInterp());
    if (Tcl_Init(interp.get()) != TCL_OK) {
        *error = std::string("Tk : Tcl ne trouve pas sa bibliothèque de scripts (")
                + Tcl_GetStringResult(interp.get()) + ')';
        return nullptr;
    }
    // Tk_Init fails, rather than ending the process, when it cannot open the display.
    if (Tk_Init(interp.get()) != TCL_OK) {
        ::Display *display = XOpenDisplay(nullptr);
        if (!display) {
            *error = "Tk : aucun écran X accessible (DISPLAY absent ou sans réponse)";
            return nullptr;
        }
        XCloseDisplay(display);
        *error = std::string("Tk : Tk_Init a échoué (") + Tcl_GetStringResult(interp.get()) + ')';
        return nullptr;
    }
    std::unique_ptr<TkTextWidget> widget(new TkTextWidget(interp.release(), options));
    if (!widget->waitUntilPainted()) {
        *error = "Tk : la fenêtre ne s'est pas peinte en 5 s";
        return nullptr;
    }
    return widget;
}

TkTextWidget::TkTextWidget(Tcl_Interp *interp, const ProbeOptions &options)
    : m_interp(interp), m_words(std::make_unique<TkWords>())
{
    const std::string geometry
            = std::to_string(options.viewWidth) + 'x' + std::to_string(options.viewHeight);
    run({"wm", "title", ".", "Lenteur, Tk"});
    run({"wm", "geometry", ".", geometry});
    // Tk takes a negative size for pixels. No undo, as the Qt views refill with theirs off; the
    // selections a refill makes are the program's, not the user's, and stay out of the X
    // selection, as a Qt view's selection set by the program does.
    // A named font takes the family as a word of its own, which no name can break as it could
    // a font description's list.
    run({"font", "create", "view", "-family", options.fontFamily, "-size",
         std::to_string(-options.fontPixels)});
    m_drawnFamily = utf8Text(run({"font", "actual", "view", "-family"}));
    // A person undoes a paste with Ctrl+Z, which the text binds once its undo is on.
    run({"text", ".t", "-wrap", "word", "-font", "view", "-undo", options.person ? "1" : "0",
         "-exportselection", "0"});
    run({"pack", ".t", "-fill", "both", "-expand", "1"});
    m_undoes = options.person;
    m_fontPixels = options.fontPixels;
    // The text's own search, as a find bar calls it: the next match from the caret selected and
    // seen, or every match tagged. The mode is the search's switches.
    run({"eval", R"tcl(
        .t tag configure found -background #ffd84d
        proc lenteurFindNext {switches pattern} {
            set at [.t search {*}$switches -count length -- $pattern insert end]
            if {$at eq ""} { return 0 }
            .t tag remove sel 1.0 end
            .t tag add sel $at "$at + $length chars"
            .t mark set insert "$at + $length chars"
            .t see insert
            return 1
        }
        proc lenteurFindAll {switches pattern} {
            .t tag remove found 1.0 end
            # The count's variable is left unset where nothing matches.
            set lengths {}
            set starts [.t search -all {*}$switches -count lengths -- $pattern 1.0 end]
            set ranges {}
            foreach start $starts length $lengths {
                lappend ranges $start "$start + $length chars"
            }
            if {[llength $ranges] > 0} { .t tag add found {*}$ranges }
            return [llength $starts]
        }
    )tcl"});
}

TkTextWidget::~TkTextWidget() = default;

ProbeRequests *TkTextWidget::requests()
{
    if (!m_requests)
        m_requests = std::make_unique<TkRequests>(*this);
    return m_requests.get();
}

Tcl_Obj *TkTextWidget::call(std::initializer_list<Tcl_Obj *> words)
{
    if (Tcl_EvalObjv(m_interp.get(), int(words.size()), words.begin(), 0) != TCL_OK) {
        // Appended piece by piece: GCC 12 at -O3 warns of an overlap, falsely, in a
        // concatenation of a literal and a temporary string.
        std::string command;
        for (size_t i = 0; i < words.size() && i < 2; ++i) {
            if (i > 0)
                command.push_back(' ');
            command.append(Tcl_GetString(words.begin()[i]));
        }
        throw ProbeError("Tk : « " + command
                         + " » a échoué : " + Tcl_GetStringResult(m_interp.get()));
    }
    return Tcl_GetObjResult(m_interp.get());
}

Tcl_Obj *TkTextWidget::run(std::initializer_list<std::string> words)
{
    std::vector<TclObject> objects;
    std::vector<Tcl_Obj *> pointers;
    objects.reserve(words.size());
    for (const std::string &word : words) {
        objects.push_back(tclText(word));
        pointers.push_back(objects.back().get());
    }
    if (Tcl_EvalObjv(m_interp.get(), int(pointers.size()), pointers.data(), 0) != TCL_OK) {
        throw ProbeError("Tk : « " + words.begin()[0] + ' ' + words.begin()[1]
                         + " » a échoué : " + Tcl_GetStringResult(m_interp.get()));
    }
    return Tcl_GetObjResult(m_interp.get());
}

int TkTextWidget::number(Tcl_Obj *result) const
{
    int value = 0;
    if (Tcl_GetIntFromObj(m_interp.get(), result, &value) != TCL_OK)
        throw ProbeError(std::string("Tk : un nombre était attendu : ")
                         + Tcl_GetStringResult(m_interp.get()));
    return value;
}

::Display *TkTextWidget::display() const
{
    return Tk_Display(Tk_MainWindow(m_interp.get()));
}

bool TkTextWidget::waitUntilPainted()
{
    const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::duration<double>(firstPaintSeconds);
    // Tk maps the main window from an idle callback; the server answers with the events that
    // make the window viewable.
    while (number(run({"winfo", "viewable", ".t"})) == 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (!Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    settle();
    // A change schedules the widget's redraw, which show checks was painted.
    run({".t", "insert", "end", "x"});
    run({".t", "delete", "1.0", "end"});
    try {
        show();
    } catch (const ProbeError &) {
        return false;
    }
    settle();
    return true;
}

void TkTextWidget::settle()
{
    call({m_words->view.get(), m_words->sync.get()});
    call({m_words->update.get()});
    // What the server still sends back, as the exposure of what was painted.
    XSync(display(), False);
    call({m_words->update.get()});
}

std::string TkTextWidget::toolkitVersion() const
{
    const char *version = Tcl_GetVar(m_interp.get(), "tk_patchLevel", TCL_GLOBAL_ONLY);
    return version ? version : TK_PATCH_LEVEL;
}

std::string TkTextWidget::appendName() const
{
    return "text insert end, une ligne et son saut à la fois";
}

void TkTextWidget::prepareText(const ProbeText &text)
{
    if (m_prepared == &text)
        return;
    m_whole = tclText(text.whole);
    m_linesWithBreak.clear();
    m_linesWithBreak.reserve(text.linesWithBreak.size());
    for (const std::string &line : text.linesWithBreak)
        m_linesWithBreak.push_back(tclText(line));
    m_prepared = &text;
}

std::int64_t TkTextWidget::lineCount()
{
    const TkWords &w = *m_words;
    // Tk counts the empty line after a final break; the text's lines end at their breaks.
    const int lines = number(
            call({w.view.get(), w.count.get(), w.lines.get(), w.start.get(), w.end.get()}));
    const int lastLength = number(call({w.view.get(), w.count.get(), w.characters.get(),
                                        w.lastLineStart.get(), w.lastCharacterEnd.get()}));
    return lastLength == 0 ? lines - 1 : lines;
}

std::int64_t TkTextWidget::load(const ProbeText &text)
{
    prepareText(text);
    const TkWords &w = *m_words;
    call({w.view.get(), w.deleteText.get(), w.start.get(), w.end.get()});
    call({w.view.get(), w.insertText.get(), w.end.get(), m_whole.get()});
    // What a person undoes is theirs, not the load.
    if (m_undoes)
        run({".t", "edit", "reset"});
    show();
    return lineCount();
}

void TkTextWidget::prepareRefill(const ProbeText &text)
{
    prepareText(text);
    const TkWords &w = *m_words;
    call({w.view.get(), w.deleteText.get(), w.start.get(), w.end.get()});
    call({w.view.get(), w.insertText.get(), w.end.get(), m_whole.get()});
    call({w.view.get(), w.deleteText.get(), w.start.get(), w.end.get()});
    // The emptied view painted, its line heights measured and every event handled, outside the
    // clocks.
    settle();
}

void TkTextWidget::empty(const ProbeText &text)
{
    if (m_prepared != &text)
        throw ProbeError("Tk : le texte n'a pas été préparé avant le remplissage");
    const TkWords &w = *m_words;
    call({w.view.get(), w.deleteText.get(), w.start.get(), w.end.get()});
}

void TkTextWidget::loadWhole(const ProbeText &)
{
    const TkWords &w = *m_words;
    call({w.view.get(), w.insertText.get(), w.end.get(), m_whole.get()});
}

void TkTextWidget::appendLines(const ProbeText &, RefillDeadline &deadline)
{
    const TkWords &w = *m_words;
    for (size_t i = 0; i < m_linesWithBreak.size() && !deadline.stopsBefore(i); ++i)
        call({w.view.get(), w.insertText.get(), w.end.get(), m_linesWithBreak[i].get()});
}

bool TkTextWidget::insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline)
{
    const TkWords &w = *m_words;
    for (size_t i = 0; i < text.lines.size() && !deadline.stopsBefore(i); ++i) {
        // Each node of Tk's tree knows how many lines it holds: the count walks up the tree,
        // not along the text.
        const int lines = number(
                call({w.view.get(), w.count.get(), w.lines.get(), w.start.get(), w.end.get()}));
        if (lines != int(i) + 1)
            return false;
        const TclObject lastStart(call({w.view.get(), w.index.get(), w.lastLineStart.get()}));
        const int lastLength = number(call({w.view.get(), w.count.get(), w.characters.get(),
                                            lastStart.get(), w.lastCharacterEnd.get()}));
        int line = 0;
        int column = 0;
        if (!readIndex(lastStart.get(), &line, &column))
            return false;
        const TclObject at(Tcl_ObjPrintf("%d.%d", line, lastLength));
        call({w.view.get(), w.mark.get(), w.set.get(), w.insertionMark.get(), at.get()});
        call({w.view.get(), w.tag.get(), w.remove.get(), w.selection.get(), w.start.get(),
              w.end.get()});
        call({w.view.get(), w.tag.get(), w.add.get(), w.selection.get(), at.get(), at.get()});
        // The last line is empty after each line the way inserts with its break: only a widget
        // that ends with an open line takes a break first, and then ends with one again.
        TclObject opened;
        Tcl_Obj *inserted = m_linesWithBreak[i].get();
        int expectedColumn = 0;
        if (lastLength != 0) {
            opened = tclText('\n' + text.lines[i]);
            inserted = opened.get();
            expectedColumn = Tcl_GetCharLength(inserted) - 1;
        }
        call({w.view.get(), w.insertText.get(), w.insertionMark.get(), inserted});
        int readLine = 0;
        int readColumn = 0;
        if (!readIndex(call({w.view.get(), w.index.get(), w.insertionMark.get()}), &readLine,
                       &readColumn)
            || readLine != line + 1 || readColumn != expectedColumn)
            return false;
    }
    return true;
}

void TkTextWidget::show()
{
    ::Display *server = display();
    // Tk's text widget has no paint hook. It paints in an idle callback, each display line into
    // a pixmap copied into the window: a paint sends the server requests, and an idle callback of
    // a window that did not change sends none. Requests queued by the idle callbacks are the sign
    // that the view painted.
    const unsigned long before = NextRequest(server);
    call({m_words->update.get(), m_words->idleTasks.get()});
    const bool painted = NextRequest(server) != before;
    // The paint is Xlib's to send; the server has shown it once it answers.
    XSync(server, False);
    if (!painted)
        throw ProbeError("Tk : la vue ne s'est pas peinte");
    if (m_paintEnded)
        m_paintEnded();
}

void TkTextWidget::layOut()
{
    // Waits until the widget has measured the height of every line, which its timer does a few
    // lines at a time otherwise.
    call({m_words->view.get(), m_words->sync.get()});
}

unsigned long TkTextWidget::xWindow() const
{
    return m_xWindow;
}

void TkTextWidget::stopCaretBlink()
{
    run({".t", "configure", "-insertofftime", "0"});
}

void TkTextWidget::focusView()
{
    run({"focus", "-force", ".t"});
    // The wrapper is made when the main window is mapped, which it is once painted. Without a
    // window manager, "wm frame" names the main window itself, inside Tk's wrapper: the window a
    // person's window manager sizes is the one whose parent is the root, the wrapper, whose new
    // size Tk then gives its main window. Sized itself, the main window would keep the size its
    // wrapper gives it, and only repaint what a larger one uncovers.
    const std::string frame = utf8Text(run({"wm", "frame", "."}));
    Window window = std::stoul(frame, nullptr, 16);
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display(), window, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == 0 || parent == root)
            break;
        window = parent;
    }
    m_xWindow = window;
}

void TkTextWidget::pump(double ms)
{
    // A timer bounds the wait; an X event, or an idle callback due, ends it sooner.
    bool passed = false;
    const Tcl_TimerToken timer = Tcl_CreateTimerHandler(
            std::max(1, int(ms)), [](ClientData passed) { *static_cast<bool *>(passed) = true; },
            &passed);
    ::Display *server = display();
    const unsigned long before = NextRequest(server);
    Tcl_DoOneEvent(TCL_ALL_EVENTS);
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) { }
    if (!passed)
        Tcl_DeleteTimerHandler(timer);
    if (m_paintEnded && NextRequest(server) != before) {
        XFlush(server);
        m_paintEnded();
    }
}

std::string TkTextWidget::text()
{
    return requests()->text();
}

bool TkTextWidget::placeCaret(int position)
{
    run({".t", "mark", "set", "insert", "1.0 + " + std::to_string(position) + " chars"});
    run({".t", "see", "insert"});
    return true;
}

void TkTextWidget::scrollToTop()
{
    run({".t", "mark", "set", "insert", "1.0"});
    run({".t", "yview", "moveto", "0"});
}

bool TkTextWidget::showsEnd()
{
    // Empty where the last character is not in view.
    int parts = 0;
    Tcl_ListObjLength(nullptr, run({".t", "bbox", "end-1c"}), &parts);
    return parts > 0;
}

void TkTextWidget::appendAtEnd(const std::string &text)
{
    run({".t", "insert", "end", text});
}

void TkTextWidget::trimToLines(std::int64_t lines)
{
    const std::int64_t extra = lineCount() - lines;
    if (extra > 0)
        run({".t", "delete", "1.0", std::to_string(extra + 1) + ".0"});
}

void TkTextWidget::scrollToEnd()
{
    run({".t", "see", "end"});
}

void TkTextWidget::clearText()
{
    run({".t", "delete", "1.0", "end"});
}

namespace {

std::string searchSwitches(PersonFindMode mode)
{
    switch (mode) {
    case PersonFindMode::Literal:
        return "-exact";
    case PersonFindMode::CaseInsensitive:
        return "-exact -nocase";
    case PersonFindMode::RegularExpression:
        return "-regexp";
    }
    return "-exact";
}

} // namespace

bool TkTextWidget::findNext(const std::string &pattern, PersonFindMode mode)
{
    return number(run({"lenteurFindNext", searchSwitches(mode), pattern})) != 0;
}

int TkTextWidget::findAll(const std::string &pattern, PersonFindMode mode)
{
    return number(run({"lenteurFindAll", searchSwitches(mode), pattern}));
}

void TkTextWidget::setFontPixels(int pixels)
{
    run({"font", "configure", "view", "-size", std::to_string(-pixels)});
    m_fontPixels = pixels;
}

void TkTextWidget::setWrapping(bool wrap)
{
    run({".t", "configure", "-wrap", wrap ? "word" : "none"});
}
