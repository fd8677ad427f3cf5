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

PersonServer::Answer PersonServer::answer(const std::string &command)
{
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
                      + " » (paints, text, caret N, top, groove, ends ou end)"),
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
