// lenteur-floor: the pipeline's own cost on this machine, from a key to the screen, with no
// toolkit between the two: what any toolkit's latency has at least. A driver starts it, reads its
// window from its first line, types into it and asks it, line by line on its input, its text and
// the ends of its paints.
#include "floortext.h"
#include "floorwindow.h"
#include "linereader.h"

#include "jsonlines.h"
#include "xdisplay.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <poll.h>
#include <xcb/xcb.h>

namespace {

const char usage[] = R"(Usage : lenteur-floor [--view LARGEURxHAUTEUR] [--text FICHIER]

Le plancher de Lenteur : un client X minimal, xcb seul et sans boîte à outils,
qui dessine un texte avec la police « fixed » du serveur et répond à chaque
touche en redessinant sa ligne. Ce que coûte ici une frappe jusqu'à l'écran,
toute boîte à outils le coûte au moins.

Options :
  --view LxH      taille de la fenêtre en pixels (536x474 par défaut)
  --text FICHIER  texte UTF-8 à montrer, lignes finies par LF ou CRLF ; sans
                  lui, quelques lignes à lui (un caractère hors ASCII : « ? »)
  --help          affiche cette aide

Une fois sa fenêtre dessinée, il écrit sur sa sortie la ligne JSON
{"window":ID,"ready":true}, puis lit sur son entrée une commande par ligne :
  text    son texte entier, lignes jointes par LF : {"text":"..."}
  paints  les fins de ses dessins depuis la dernière demande, en ms sur
          l'horloge monotone : {"paints":[...]}
  top     le curseur au début du texte, sa première ligne en haut : {"top":true}
  end     s'arrête, comme à la fin de son entrée
)";

constexpr int maxSide = 32767;

struct Options
{
    int width = 536;
    int height = 474;
    std::optional<std::string> textPath;
    bool help = false;
};

int fail(const std::string &message)
{
    std::fprintf(stderr, "lenteur-floor : %s\n", message.c_str());
    return 1;
}

bool parseSide(const char *begin, const char *end, int *side)
{
    const auto [stop, error] = std::from_chars(begin, end, *side);
    return error == std::errc() && stop == end && *side >= 1 && *side <= maxSide;
}

bool parseView(const std::string &value, Options *options)
{
    const std::size_t x = value.find('x');
    return x != std::string::npos && parseSide(value.data(), value.data() + x, &options->width)
            && parseSide(value.data() + x + 1, value.data() + value.size(), &options->height);
}

// The options, or why not in French; "--name value" and "--name=value" alike.
std::optional<std::string> parseOptions(int argc, char **argv, Options *options)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string> value;
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        if (name == "--help") {
            options->help = true;
            continue;
        }
        if (name != "--view" && name != "--text")
            return "option inconnue « " + name + " » (voir --help)";
        if (!value && i + 1 < argc)
            value = argv[++i];
        if (!value)
            return name + " attend une valeur (voir --help)";
        if (name == "--text")
            options->textPath = *value;
        else if (!parseView(*value, options))
            return "--view attend LARGEURxHAUTEUR en pixels, de 1 à " + std::to_string(maxSide)
                    + " chacun (reçu « " + *value + " »)";
    }
    return std::nullopt;
}

std::optional<FloorText> readText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    if (!file || !(bytes << file.rdbuf()) || file.bad())
        return std::nullopt;
    return FloorText(bytes.str());
}

void writeLine(const std::string &json)
{
    std::fputs((json + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string paintsLine(const std::vector<double> &paints)
{
    std::string list;
    for (const double ms : paints)
        list += (list.empty() ? "" : ",") + JsonLines::number(ms);
    return "{\"paints\":[" + list + "]}";
}

// Handles the events the connection has read, or can read without waiting.
void handleEvents(xcb_connection_t *connection, FloorWindow &window)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        window.handle(event);
        std::free(event);
    }
}

enum class Answer { Again, End, Unknown };

Answer answer(const std::string &command, FloorWindow &window)
{
    if (command == "text")
        writeLine("{\"text\":" + JsonLines::quoted(window.text()) + "}");
    else if (command == "paints")
        writeLine(paintsLine(window.takePaints()));
    else if (command == "top") {
        window.showTop();
        writeLine("{\"top\":true}");
    }
    else if (command == "end")
        return Answer::End;
    else if (!command.empty())
        return Answer::Unknown;
    return Answer::Again;
}

// Until the first exposure is drawn, which a driver waits for before it types.
bool waitUntilDrawn(xcb_connection_t *connection, FloorWindow &window)
{
    while (!window.drawn()) {
        xcb_generic_event_t *event = xcb_wait_for_event(connection);
        if (!event)
            return false;
        window.handle(event);
        std::free(event);
    }
    return true;
}

// The window's events and the driver's commands, each answered as it comes: poll() wakes for
// either, so that a command waits for no event and an event for no command.
int run(xcb_connection_t *connection, FloorWindow &window)
{
    LineReader commands(0);
    for (;;) {
        handleEvents(connection, window);
        if (xcb_connection_has_error(connection))
            return fail("la connexion au serveur X est perdue");
        pollfd fds[2]
                = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {commands.fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return fail("attente des événements impossible");
        }
        if (!fds[1].revents)
            continue;
        // What the server sent before the command is handled before it is answered.
        handleEvents(connection, window);
        for (const std::string &command : commands.readLines()) {
            const Answer done = answer(command, window);
            if (done == Answer::End)
                return 0;
            if (done == Answer::Unknown)
                return fail("commande inconnue « " + command + " » (text, paints ou end)");
        }
        if (commands.atEnd())
            return 0;
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (const std::optional<std::string> error = parseOptions(argc, argv, &options))
        return fail(*error);
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    std::optional<FloorText> text = FloorText();
    if (options.textPath && !(text = readText(*options.textPath)))
        return fail("impossible de lire le texte « " + *options.textPath + " »");
    // One connection from the check to the end: a server whose last client leaves resets, and
    // drops a connection made while it does, so the check is asked only once this one failed.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        // Its line names this program first, as every line of this one does.
        const std::string missing = xDisplayMissing("lenteur-floor");
        if (missing.empty())
            return fail("l'écran a refusé la connexion");
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    int status = 0;
    {
        FloorWindow window(connection, options.width, options.height, std::move(*text));
        if (!waitUntilDrawn(connection, window)) {
            status = fail("la connexion au serveur X est perdue avant le premier dessin");
        } else {
            writeLine("{\"window\":" + std::to_string(window.id()) + ",\"ready\":true}");
            window.startRecording();
            status = run(connection, window);
        }
    }
    xcb_disconnect(connection);
    return status;
}
