#include "personserve.h"

#include "jsonlines.h"

#include <cerrno>
#include <charconv>
#include <chrono>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Between two reads of the input: a command waits at most this long, an X event not at all.
constexpr double pumpMs = 5;

std::string errorLine(const std::string &message)
{
    return "{\"error\":" + JsonLines::quoted(message) + "}";
}

std::string boolean(bool value)
{
    return value ? "true" : "false";
}

// Runs a call of the widget, stamped in this process: the object of the fields it returns, then
// "at", just before it ran, and "ms", its own time.
std::string stamped(const std::function<std::string()> &call)
{
    const double at = personClockMs();
    const std::string fields = call();
    const double ms = personClockMs() - at;
    return "{" + fields + (fields.empty() ? "" : ",") + "\"at\":" + JsonLines::number(at)
            + ",\"ms\":" + JsonLines::number(ms) + "}";
}

std::string chordArray(const PersonChord &chord)
{
    // Appended to one string: GCC 12's -O3 takes a literal added to a temporary for an overlap.
    std::string array = "[";
    array.append(std::to_string(chord.keysym)).append(",").append(boolean(chord.control));
    return array.append(",").append(boolean(chord.shift)).append("]");
}

struct FindModeName
{
    const char *name;
    PersonFindMode mode;
};
constexpr FindModeName findModeNames[] = {{"literal", PersonFindMode::Literal},
                                          {"case", PersonFindMode::CaseInsensitive},
                                          {"regex", PersonFindMode::RegularExpression}};

bool readPosition(const std::string &text, int *position)
{
    const char *end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, *position);
    return read.ec == std::errc() && read.ptr == end && !text.empty() && *position >= 0;
}

// The commands a driver writes, taken as they come without blocking the loop: each read takes
// what is there, and a command's start waits in pending for its LF.
class CommandInput
{
public:
    explicit CommandInput(int fd) : m_fd(fd)
    {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }

    bool atEnd() const { return m_atEnd; }

    std::vector<std::string> take()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
            if (size > 0) {
                m_pending.append(buffer, size_t(size));
                continue;
            }
            if (size == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                m_atEnd = true;
            if (size == 0 || errno != EINTR)
                break;
        }
        std::vector<std::string> commands;
        size_t begin = 0;
        for (size_t stop = m_pending.find('\n'); stop != std::string::npos;
             stop = m_pending.find('\n', begin)) {
            commands.push_back(m_pending.substr(begin, stop - begin));
            begin = stop + 1;
        }
        m_pending.erase(0, begin);
        // What the driver wrote last before closing counts, LF or not.
        if (m_atEnd && !m_pending.empty()) {
            commands.push_back(m_pending);
            m_pending.clear();
        }
        for (std::string &command : commands)
            if (!command.empty() && command.back() == '\r')
                command.pop_back();
        return commands;
    }

private:
    int m_fd;
    std::string m_pending;
    bool m_atEnd = false;
};

} // namespace

std::string PersonWidget::findMissing(PersonFindMode) const
{
    return "la sonde n'appelle pas la recherche de son widget";
}

bool PersonWidget::findNext(const std::string &, PersonFindMode)
{
    return false;
}

int PersonWidget::findAll(const std::string &, PersonFindMode)
{
    return 0;
}

std::string PersonWidget::fontMissing() const
{
    return "la sonde ne change pas la taille de la police de son widget";
}

std::string PersonWidget::wrapMissing() const
{
    return "la sonde ne change pas le retour à la ligne de son widget";
}

std::string loadingLine(double atMs, double stillMs)
{
    return "{\"loading\":" + JsonLines::number(atMs) + ",\"still_ms\":" + JsonLines::number(stillMs)
            + "}";
}

int utf16Position(const std::string &utf8, int characters)
{
    int units = 0;
    size_t at = 0;
    for (int i = 0; i < characters && at < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // Four bytes make a character beyond the Basic Multilingual Plane, two UTF-16 units.
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

double personClockMs()
{
    return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

PersonServer::PersonServer(PersonWidget &widget) : m_widget(widget)
{
    // A toolkit that tells no paint never calls it; one that does, from now on.
    m_widget.setPaintEnded([this] { m_paints.push_back(personClockMs()); });
}

std::string PersonServer::readyLine() const
{
    return "{\"window\":" + std::to_string(m_widget.xWindow())
            + ",\"ready\":true,\"paints_told\":" + boolean(m_widget.tellsPaints()) + "}";
}

std::string PersonServer::paintsLine()
{
    std::string list;
    for (const double ms : m_paints)
        list.append(list.empty() ? "" : ",").append(JsonLines::number(ms));
    m_paints.clear();
    return "{\"paints\":[" + list + "]}";
}

std::string PersonServer::waysLine() const
{
    std::string line = "{";
    for (const FindModeName &mode : findModeNames)
        line += "\"find_" + std::string(mode.name)
                + "\":" + JsonLines::quoted(m_widget.findMissing(mode.mode)) + ",";
    return line + "\"highlights\":" + boolean(m_widget.highlightsMatches())
            + ",\"font\":" + JsonLines::quoted(m_widget.fontMissing())
            + ",\"wrap\":" + JsonLines::quoted(m_widget.wrapMissing())
            + ",\"select_all\":" + chordArray(m_widget.selectAllChord())
            + ",\"paste\":" + chordArray(m_widget.pasteChord())
            + ",\"undo\":" + chordArray(m_widget.undoChord()) + "}";
}

PersonServer::Answer PersonServer::find(const std::string &command, bool all)
{
    const std::string verb = all ? "all" : "next";
    // The pattern is the rest of the line, spaces and all; only the mode is a word.
    const size_t modeEnd = command.find(' ', verb.size() + 1);
    const std::string mode = command.substr(verb.size() + 1, modeEnd == std::string::npos
                                                    ? std::string::npos
                                                    : modeEnd - verb.size() - 1);
    const std::string pattern = modeEnd == std::string::npos ? std::string()
                                                             : command.substr(modeEnd + 1);
    const FindModeName *named = nullptr;
    for (const FindModeName &candidate : findModeNames)
        if (mode == candidate.name)
            named = &candidate;
    if (!named || pattern.empty())
        return {errorLine("« " + verb + " » attend un mode (literal, case ou regex) puis un motif "
                          "(reçu : « " + command + " »)"),
                true};
    if (const std::string missing = m_widget.findMissing(named->mode); !missing.empty())
        return {errorLine("recherche en mode " + mode + " impossible : " + missing), true};
    if (all)
        return {stamped([&] {
            return "\"matches\":" + std::to_string(m_widget.findAll(pattern, named->mode));
        })};
    return {stamped([&] {
        return "\"found\":" + boolean(m_widget.findNext(pattern, named->mode));
    })};
}

PersonServer::Answer PersonServer::font(const std::string &command)
{
    if (const std::string missing = m_widget.fontMissing(); !missing.empty())
        return {errorLine("police impossible à changer : " + missing), true};
    if (command == "font")
        return {"{\"pixels\":" + std::to_string(m_widget.fontPixels()) + "}"};
    int pixels = 0;
    if (!readPosition(command.substr(5), &pixels) || pixels == 0)
        return {errorLine("« font » attend une taille en pixels, un nombre positif (reçu : « "
                          + command + " »)"),
                true};
    return {stamped([&] {
        m_widget.setFontPixels(pixels);
        return "\"pixels\":" + std::to_string(pixels);
    })};
}

PersonServer::Answer PersonServer::wrap(const std::string &command)
{
    const std::string value = command.substr(5);
    if (value != "on" && value != "off")
        return {errorLine("« wrap » attend on ou off (reçu : « " + command + " »)"), true};
    if (const std::string missing = m_widget.wrapMissing(); !missing.empty())
        return {errorLine("retour à la ligne impossible à changer : " + missing), true};
    return {stamped([&] {
        m_widget.setWrapping(value == "on");
        return "\"wrap\":" + boolean(value == "on");
    })};
}

PersonServer::Answer PersonServer::answer(const std::string &command)
{
    const auto startsWith = [&command](const char *verb) {
        return command.rfind(verb, 0) == 0;
    };
    if (command == "ways")
        return {waysLine()};
    if (startsWith("next "))
        return find(command, false);
    if (startsWith("all "))
        return find(command, true);
    if (command == "font" || startsWith("font "))
        return font(command);
    if (startsWith("wrap "))
        return wrap(command);
    if (command == "layout")
        return {stamped([this] {
            m_widget.finishLayout();
            return std::string();
        })};
    if (command == "paints")
        return {paintsLine()};
    if (command == "text")
        return {"{\"text\":" + JsonLines::quoted(m_widget.text()) + "}"};
    if (command.rfind("caret ", 0) == 0) {
        int position = 0;
        if (!readPosition(command.substr(6), &position))
            return {errorLine("« caret » attend une position, un nombre positif (reçu : « "
                              + command + " »)"),
                    true};
        return {"{\"placed\":" + boolean(m_widget.placeCaret(position)) + "}"};
    }
    if (command == "top") {
        m_widget.scrollToTop();
        return {"{\"top\":true}"};
    }
    if (command == "groove") {
        const PersonGroove groove = m_widget.scrollBarGroove();
        if (groove.isEmpty())
            return {"{\"groove\":[]}"};
        return {"{\"groove\":[" + std::to_string(groove.x) + "," + std::to_string(groove.y) + ","
                + std::to_string(groove.width) + "," + std::to_string(groove.height) + "]}"};
    }
    if (command == "ends")
        return {"{\"shows_end\":" + boolean(m_widget.showsEnd()) + "}"};
    if (command == "end")
        return {std::string(), true};
    return {errorLine("commande inconnue « " + command
                      + " » (paints, text, caret N, top, groove, ends, ways, next, all, font, "
                        "wrap, layout ou end)"),
            true};
}

int servePerson(PersonWidget &widget, int input, std::FILE *out)
{
    PersonServer server(widget);
    CommandInput commands(input);
    const auto write = [out](const std::string &line) {
        std::fputs((line + "\n").c_str(), out);
        std::fflush(out);
    };
    write(server.readyLine());
    for (;;) {
        widget.pump(pumpMs);
        for (const std::string &command : commands.take()) {
            if (command.empty())
                continue;
            const PersonServer::Answer answer = server.answer(command);
            if (!answer.line.empty())
                write(answer.line);
            if (answer.ends)
                return answer.line.empty() ? 0 : 1;
        }
        if (commands.atEnd())
            return 0;
    }
}
