/*
 * Runs one toolkit's widget in its own process, from the command line to the exit status. runProbe
 * parses the options into a single mode (conformance table, person, stream or open, else timed
 * refills), opens the widget through the given opener and writes JSON lines. In the refill mode
 * the text is loaded once and read back, then runRounds picks the way of each refill, timeRefill
 * clocks it and a reporter writes it out. A RefillDeadline shared between timeRefill and the
 * widget's fill carries the slow limit in and the line of the cut out.
 */
#include "proberun.h"

#include "jsonlines.h"
#include "refillmemory.h"
#include "roundorder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <new>
#include <numeric>

namespace {

// Its order is the one shown in the usage and the error messages. A key is accepted only for a way
// listed here, so a new ProbeWay needs an entry here besides its cases in coreWay and
// DirectProbeWidget::fill.
constexpr ProbeWay probeWays[]
        = {ProbeWay::DirectLoad, ProbeWay::DirectSevenSteps, ProbeWay::DirectAppend};

// The probe's ways' keys, as a French list.
std::string probeWayKeys()
{
    std::string keys;
    for (ProbeWay way : probeWays)
        keys.append(keys.empty() ? "" : ", ").append(probeWayKey(way));
    return keys;
}

// Number is deduced from both minimum and number, so their types must agree: hence 0.0 for a
// double and std::uint64_t(0) for the seed. A number below the minimum has already been stored
// when false is returned, so a caller must not use it then.
template<class Number> bool readNumber(const std::string &text, Number minimum, Number *number)
{
    const char *end = text.data() + text.size();
    // from_chars ignores the locale and skips no leading blank. Requiring it to stop at the very
    // end refuses "12px", and its error code covers an empty text and a number too large for the
    // type.
    const auto result = std::from_chars(text.data(), end, *number);
    return result.ec == std::errc() && result.ptr == end && *number >= minimum;
}

// "800x600" splits at its first x into 800 and 600, each at least 1. With "800x600x2" the second
// part is "600x2", which readNumber refuses because it stops before the end.
bool readView(const std::string &value, ProbeOptions *options, std::string *error)
{
    const size_t times = value.find('x');
    if (times == std::string::npos || !readNumber(value.substr(0, times), 1, &options->viewWidth)
        || !readNumber(value.substr(times + 1), 1, &options->viewHeight)) {
        *error = "--view attend LARGEURxHAUTEUR en pixels (reçu : " + value + ")";
        return false;
    }
    return true;
}

bool readWay(const std::string &value, ProbeOptions *options, std::string *error)
{
    // The tests below run from left to right: the key is cut at equals only once it was found, and
    // way, left uninitialised here, is read only after probeWayFromKey has set it.
    const size_t equals = value.find('=');
    ProbeWay way;
    int repeats = 0;
    if (equals == std::string::npos || !probeWayFromKey(value.substr(0, equals), &way)
        || !readNumber(value.substr(equals + 1), 1, &repeats)) {
        *error = "--way attend VOIE=N, VOIE parmi " + probeWayKeys() + " (reçu : " + value + ")";
        return false;
    }
    // A way may be planned once: its repeats are one number, and a reader of the refill lines
    // tells them apart by way and round, which a second plan would number again from 0.
    const bool twice = std::any_of(options->ways.begin(), options->ways.end(),
                                   [way](const auto &planned) { return planned.first == way; });
    if (twice) {
        *error = "--way : la voie " + value.substr(0, equals) + " est donnée deux fois";
        return false;
    }
    // The index in this list is how runRounds names a way, in its orders and in its stopped flags.
    options->ways.emplace_back(way, repeats);
    return true;
}

// Puts the family asked for beside the one the widget says it draws, so that the header shows a
// substitution by the toolkit.
DrawnFont drawnFont(const ProbeOptions &options, const ProbeWidget &widget)
{
    return {options.fontFamily, options.fontPixels, widget.drawnFamily()};
}

// Every refill replaces the last text by the widget's own one-call load, shown, as the benchmark's
// refills by the load do: what the widget keeps of a text it was given shows as memory that
// grows. Under a sanitizer, which keeps freed memory aside, the case is left out, not failed.
int checkRefillMemory(ProbeWidget &widget, JsonLines &out)
{
    if (!RefillMemory::unmeasurable().empty())
        return 0;
    // Built before the measure starts, so the measured callback does nothing but load this same
    // text again.
    const ProbeText text = probeText(RefillMemory::text());
    const RefillMemory memory = RefillMemory::measure(text.bytes, [&](int) { widget.load(text); });
    out.conformance("mémoire stable sur " + std::to_string(RefillMemory::Refills)
                            + " rechargements",
                    memory.detail());
    // The result is added to the count of failed cases, hence 1 for a failure.
    return memory.isFlat() ? 0 : 1;
}

// Reads the text, where one is asked for, then opens the widget; null once the reason why not is
// the last line written.
std::unique_ptr<ProbeWidget> openWidget(const ProbeOptions &options, WidgetOpener open,
                                        ProbeText *text, JsonLines &out)
{
    std::string error;
    // A null text means the mode needs none, as for the conformance table. Reading comes first, so
    // an unreadable file is told without opening a window.
    if (text && !readProbeText(options.textPath, text, &error)) {
        out.error(error);
        return nullptr;
    }
    std::unique_ptr<ProbeWidget> widget = open(options, &error);
    if (!widget)
        out.error(error);
    return widget;
}

// The table of the requests' semantics on the probe's widget, then its memory over refills: a
// line a case; fails if one does.
int runConformanceTable(const ProbeOptions &options, const ProbeIdentity &identity,
                        WidgetOpener open, JsonLines &out)
{
    // No text is read, which is why the header below gives 0 lines and 0 bytes.
    const std::unique_ptr<ProbeWidget> widget = openWidget(options, open, nullptr, out);
    if (!widget)
        return 1;
    ProbeRequests *requests = widget->requests();
    if (!requests) {
        out.error(widget->requestsMissing());
        return 1;
    }
    out.header(identity.key, identity.name, widget->toolkitVersion(), widget->appendName(),
               drawnFont(options, *widget), 0, 0);
    // Both checks run whatever the first one finds, and the closing line is written even after
    // failures: only the exit status and the cases' own lines tell them.
    int failed = runConformance(*requests, out);
    failed += checkRefillMemory(*widget, out);
    out.done();
    return failed == 0 ? 0 : 1;
}

// How long a probe lets its window's first change reach the benchmark before its load begins.
constexpr double loadStillMs = 20;

// The view as a person finds it: the text in the widget's own load, laid out whole, its caret
// still and the focus in it; then the benchmark's commands until it ends the probe.
int servePersonView(const ProbeOptions &options, WidgetOpener open, JsonLines &out)
{
    // Declared before the widget, so destroyed after it: the text stays valid as long as the
    // widget lives. The other modes keep the same order.
    ProbeText text;
    const std::unique_ptr<ProbeWidget> widget = openWidget(options, open, &text, out);
    if (!widget)
        return 1;
    PersonWidget *person = widget->person();
    if (!person) {
        out.error(widget->personMissing());
        return 1;
    }
    // Stopped before the wait below, since a blink would change the window with nothing loaded and
    // could be taken for the load's first change.
    person->stopCaretBlink();
    // A fresh probe's start is timed to its window's first change after this, as an
    // application's start on a file is to its text on the screen: a probe's load sets the text
    // and shows it in one call, so the moment told is the load's start. Its window painted
    // empty as it opened, and that change reaches the benchmark's driver a moment later: the
    // probe lets it arrive before the load begins, and tells how long it waited, for the
    // benchmark to leave out.
    const double stillBegan = personClockMs();
    // One pump is not enough, as it returns early once it has handled an event. Each turn asks for
    // what is left: if the first returns after 5 ms, the next gets 15.
    for (double now = stillBegan; now - stillBegan < loadStillMs; now = personClockMs())
        person->pump(loadStillMs - (now - stillBegan));
    const double loading = personClockMs();
    // Flushed at once: the load that follows blocks this thread, and a line left in stdio's buffer
    // would reach the benchmark only after it.
    std::fputs((loadingLine(loading, loading - stillBegan) + "\n").c_str(), stdout);
    std::fflush(stdout);
    widget->load(text);
    // A widget that lays out when shown has done so within its load; the others are asked here, so
    // that the first command does not meet a layout still to be done.
    if (!widget->laysOutWhenShown())
        widget->layOut();
    person->focusView();
    // 0 is the standard input's descriptor. The exit status is the loop's, 1 after an unknown
    // command.
    return servePerson(*person, 0, stdout);
}

// A log streamed into the view, or the text opened in it: the widget opened empty, then the stamps
// of what happened, for the benchmark to judge by its own streams' rules.
int streamOrOpen(const ProbeOptions &options, const ProbeIdentity &identity, WidgetOpener open,
                 JsonLines &out)
{
    ProbeText text;
    std::unique_ptr<ProbeWidget> widget = openWidget(options, open, &text, out);
    if (!widget)
        return 1;
    // The person's interface serves here for its pump and its caret, so a widget needs both
    // interfaces to stream or open.
    PersonWidget *loop = widget->person();
    StreamWidget *stream = widget->stream();
    if (!loop || !stream) {
        // With a loop present, the stream is what lacks; otherwise the person's reason is given,
        // even when both are missing.
        out.error(loop ? widget->streamMissing() : widget->personMissing());
        return 1;
    }
    out.header(identity.key, identity.name, widget->toolkitVersion(), widget->appendName(),
               drawnFont(options, *widget), std::int64_t(text.lines.size()), text.bytes);
    loop->stopCaretBlink();
    // The stream borrows the widget, while opening takes its ownership, as the widget's end is
    // part of what it plays. After that move, widget is null, and loop and stream must not be
    // used.
    if (options.stream)
        writeStreamStamps(runProbeStream(*stream, *loop, text, options.streamSettings), stdout);
    else
        writeProbeOpen(openInProbe(std::move(widget), text), stdout);
    out.done();
    return 0;
}

} // namespace

// Without a default label, a compiler that warns on unhandled enumerators points at a new
// ProbeWay. Until it has its own case, it would be taken for DirectAppend.
Way coreWay(ProbeWay way)
{
    switch (way) {
    case ProbeWay::DirectLoad:
        return Way::DirectLoad;
    case ProbeWay::DirectSevenSteps:
        return Way::DirectSevenSteps;
    case ProbeWay::DirectAppend:
        break;
    }
    return Way::DirectAppend;
}

// The key comes from the core's own traits, so the probe and the benchmark spell a way alike.
const char *probeWayKey(ProbeWay way)
{
    return wayTraits(coreWay(way)).key;
}

// A key the core knows is not enough: it must also match one of probeWays, so a way of the core
// that a probe cannot play is refused. On false, way is left untouched.
bool probeWayFromKey(const std::string &key, ProbeWay *way)
{
    const WayTraits *traits = wayOfKey(key);
    if (!traits)
        return false;
    for (ProbeWay probeWay : probeWays) {
        if (traits->way == coreWay(probeWay)) {
            *way = probeWay;
            return true;
        }
    }
    return false;
}

// The error must be empty on entry: a failed number writes its general message only if nothing is
// there yet. On false, options may be partly filled and must be dropped.
bool parseProbeOptions(const std::vector<std::string> &arguments, ProbeOptions *options,
                       std::string *error)
{
    // Starts at 1, past the program's name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &name = arguments[i];
        // Returns at once: what follows is not read, and the checks between modes are skipped. A
        // bad option placed before it still fails.
        if (name == "--help" || name == "-h") {
            options->help = true;
            return true;
        }
        if (name == "--conformance") {
            options->conformance = true;
            continue;
        }
        if (name == "--person") {
            options->person = true;
            continue;
        }
        if (name == "--stream" || name == "--open") {
            (name == "--stream" ? options->stream : options->open) = true;
            continue;
        }
        if (name == "--follow") {
            options->streamSettings.follow = true;
            continue;
        }
        // The flags without a value were all handled above, so whatever is left needs a following
        // argument. An unknown name in last place also ends here, hence the double wording.
        if (i + 1 >= arguments.size()) {
            *error = "option sans valeur ou inconnue : " + name;
            return false;
        }
        // Takes the next argument whatever it looks like, and moves i past it. The minimum given
        // to each reader below sets whether zero is allowed: "--warmup 0" passes, "--font-pixels
        // 0" does not.
        const std::string &value = arguments[++i];
        bool read = true;
        if (name == "--text")
            options->textPath = value;
        else if (name == "--view")
            read = readView(value, options, error);
        else if (name == "--font-family") {
            // The family check answers with a message, empty when it has no objection, so the
            // error itself tells whether the value was accepted.
            options->fontFamily = value;
            *error = FontFamily::problem(value);
            read = error->empty();
        } else if (name == "--font-pixels")
            read = readNumber(value, 1, &options->fontPixels);
        else if (name == "--warmup")
            read = readNumber(value, 0, &options->warmup);
        else if (name == "--seed")
            read = readNumber(value, std::uint64_t(0), &options->seed);
        else if (name == "--slow-ms")
            read = readNumber(value, 0.0, &options->slowMs);
        else if (name == "--way")
            read = readWay(value, options, error);
        else if (name == "--rate")
            read = readNumber(value, 1.0, &options->streamSettings.rate);
        else if (name == "--batch")
            read = readNumber(value, 1, &options->streamSettings.batch);
        else if (name == "--duration")
            read = readNumber(value, 0.0, &options->streamSettings.seconds);
        else if (name == "--cap")
            read = readNumber(value, 0, &options->streamSettings.cap);
        else {
            *error = "option inconnue : " + name;
            return false;
        }
        if (!read) {
            // readView, readWay and the family check have written their own reason, which must not
            // be replaced.
            if (error->empty())
                *error = name + " attend un nombre positif (reçu : " + value + ")";
            return false;
        }
    }
    if (options->stream || options->open) {
        // At least one of the two is set here, so equal values mean both were given. Testing this
        // mode first leaves the checks below only the cases without it.
        if (options->stream == options->open || options->person || options->conformance
            || !options->ways.empty() || options->textPath.empty()) {
            *error = "--stream ou --open attend --text, sans --way, --person ni --conformance";
            return false;
        }
        return true;
    }
    if (options->person) {
        if (options->conformance || !options->ways.empty() || options->textPath.empty()) {
            *error = "--person attend --text, sans --way ni --conformance : la personne tape "
                     "dans le texte, qu'aucun rechargement ne remplace";
            return false;
        }
        return true;
    }
    if (options->conformance) {
        if (!options->textPath.empty() || !options->ways.empty()) {
            *error = "--conformance se passe de --text et de --way : il n'a rien à chronométrer";
            return false;
        }
        return true;
    }
    // No mode was named: these are timed refills, which need both a text and a way to put it in.
    if (options->textPath.empty() || options->ways.empty()) {
        *error = "--text et au moins une --way sont requis (voir --help)";
        return false;
    }
    return true;
}

std::string probeUsage(const ProbeIdentity &identity)
{
    const std::string program = "lenteur-probe-" + identity.key;
    std::string usage;
    usage.append("Usage : ").append(program);
    usage.append(" --text FICHIER --way VOIE=N [--way VOIE=N...] [options]\n");
    usage.append("        ").append(program);
    usage.append(" --conformance [--view LxH] [--font-family NOM]\n");
    // Blanks as long as the program's name align the continued line under the options, whatever
    // the identity's key.
    usage.append("        ")
            .append(std::string(program.size(), ' '))
            .append(" [--font-pixels N]\n");
    usage.append("        ").append(program);
    usage.append(" --person --text FICHIER [--view LxH] [--font-family NOM]\n");
    usage.append("        ")
            .append(std::string(program.size(), ' '))
            .append(" [--font-pixels N]\n\n");
    usage.append("Mesure ").append(identity.name);
    usage.append(" dans un processus à part :\nlenteur-bench le lance et lit ses lignes JSON.\n\n");
    usage.append("  --text FICHIER      le texte des rechargements, en UTF-8\n"
                 "  --way VOIE=N        N rechargements mesurés par la voie parmi :\n"
                 "                      ");
    usage.append(probeWayKeys()).append("\n");
    // The view, the family and the font size are printed from the constants that hold them. The
    // defaults of --warmup, --seed and --slow-ms further down are plain text, to be changed by
    // hand along with them.
    usage.append("  --view LxH          la taille de la vue, en pixels (");
    usage.append(std::to_string(ProbeOptions::DefaultViewWidth)).append("x");
    usage.append(std::to_string(ProbeOptions::DefaultViewHeight)).append(")\n");
    usage.append("  --font-family NOM   la famille de la police (");
    usage.append(FontFamily::defaultFamily).append(",\n");
    usage.append("                      celle que les vues Qt dessinent là où manque la police\n"
                 "                      de la fenêtre ; lenteur-bench donne celle de ses vues)\n");
    usage.append("  --font-pixels N     la taille de la police, en pixels (");
    usage.append(std::to_string(ProbeOptions::DefaultFontPixels)).append(")\n");
    usage.append("  --warmup N          les tours d'échauffement avant les tours mesurés (1)\n"
                 "  --seed N            le sens du premier tour (0)\n"
                 "  --slow-ms MS        la limite d'un rechargement lent, 0 sans limite (0)\n"
                 "  --conformance       la table des requêtes sur le widget, puis sa mémoire sur\n"
                 "                      des rechargements répétés ; statut 1 si un cas échoue\n"
                 "  --person            le texte chargé, la vue attend ce que fait une personne :\n"
                 "                      lenteur-bench tape et défile par le serveur X, et demande\n"
                 "                      une commande par ligne sur l'entrée (paints, text,\n"
                 "                      caret N, top, groove, ends, ways, next, all, font,\n"
                 "                      wrap, layout, end)\n"
                 "  --stream            un journal reçu en lots dans la vue : --rate R lignes par\n"
                 "                      seconde, --batch N lignes par lot, --duration S secondes\n"
                 "                      mesurées, --cap C lignes gardées (0 : toutes), --follow\n"
                 "  --open              le texte ouvert dans la vue, en un appel, puis vidé et\n"
                 "                      détruit\n"
                 "  --help              cette aide\n");
    return usage;
}

// False leaves the timing to timeRefill. A widget that returns true must have filled the refill's
// times itself; the line of the cut is set by timeRefill from the deadline.
bool ProbeWidget::timedRefill(ProbeWay, const ProbeText &, RefillDeadline &, ProbeRefill *)
{
    return false;
}

// The reason written when requests() gives null; a widget that lacks them for another cause
// overrides it.
std::string ProbeWidget::requestsMissing() const
{
    return "ce widget n'a pas de sélection où insérer";
}

std::string ProbeWidget::personMissing() const
{
    return "cette sonde ne joue pas ce que fait une personne";
}

std::string ProbeWidget::streamMissing() const
{
    return "cette sonde ne joue pas le flux ni l'ouverture";
}

void DirectProbeWidget::fill(ProbeWay way, const ProbeText &text, RefillDeadline &deadline)
{
    // Every way starts from an empty widget. As timeRefill starts its clock before fill, the
    // emptying counts in the refill's time.
    empty(text);
    switch (way) {
    case ProbeWay::DirectLoad:
        loadWhole(text);
        break;
    case ProbeWay::DirectSevenSteps:
        // A refused step throws rather than leaving a partial text to be timed as a whole one.
        if (!insertBySevenSteps(text, deadline))
            throw ProbeError::incompleteInsertion();
        break;
    case ProbeWay::DirectAppend:
        appendLines(text, deadline);
        break;
    }
    // Reached after each way that did not throw, including an append that the deadline cut short.
    checkFilled();
}

ProbeRefill timeRefill(ProbeWidget &widget, ProbeWay way, const ProbeText &text, double slowMs)
{
    ProbeRefill refill;
    RefillDeadline deadline;
    const Instant start = Instant::now();
    // Armed with the clock, so that the limit is the refill's own time. The load is one call,
    // with no line to stop before.
    if (slowMs > 0 && wayTraits(coreWay(way)).lineByLine)
        deadline.arm(slowMs);
    // A widget that times itself replaces all the steps below, and its own clock gives the times;
    // start is then unused.
    if (widget.timedRefill(way, text, deadline, &refill)) {
        refill.cutAtLine = deadline.stoppedAt();
        return refill;
    }
    widget.fill(way, text, deadline);
    refill.cutAtLine = deadline.stoppedAt();
    widget.show();
    // Both times run from the same start, so the layout's includes the first: shown at 12 ms with
    // 5 ms more of layout gives 17, not 5.
    refill.shown = start.elapsed();
    if (widget.laysOutWhenShown()) {
        refill.laidOut = refill.shown;
    } else {
        widget.layOut();
        refill.laidOut = start.elapsed();
    }
    return refill;
}

void runRounds(const ProbeOptions &options, const RefillRunner &refill,
               const RefillReporter &report)
{
    // The longest plan sets the number of rounds. With one warm-up and ways of 5 and 3 repeats
    // there are 6 rounds, and the second way sits out the last two.
    int most = 0;
    for (const auto &[way, repeats] : options.ways)
        most = std::max(most, repeats);
    std::vector<bool> stopped(options.ways.size(), false);
    const int rounds = options.warmup + most;
    // The probe's ways are one chain, as a view's in the benchmark's process.
    std::vector<int> chain(options.ways.size());
    std::iota(chain.begin(), chain.end(), 0);
    // One list of way indices for each round, warm-ups included; the seed decides the direction of
    // the first.
    const std::vector<std::vector<int>> orders = pairedRounds({chain}, rounds, options.seed);
    for (int round = 0; round < rounds; ++round) {
        const bool warming = round < options.warmup;
        // Numbered from 0 after the warm-ups, and held at 0 during them, where the difference
        // would be negative.
        const int timedRound = std::max(round - options.warmup, 0);
        for (const int index : orders[size_t(round)]) {
            const auto &[way, repeats] = options.ways[size_t(index)];
            // A warm-up runs every way not yet stopped, whatever its repeats.
            if (stopped[index] || (!warming && timedRound >= repeats))
                continue;
            const ProbeRefill times = refill(way);
            // A cut refill ran past the limit, though its time until shown may round to it.
            const bool slow = times.cutAtLine >= 0
                    || (options.slowMs > 0 && times.shown.wallMs > options.slowMs);
            // One slow refill ends its way for the remaining rounds, while the others go on. The
            // slow one is still reported, just below.
            stopped[index] = slow;
            // A slow warm-up is reported as a measured refill, since its way will get no other.
            // With two warm-ups, a slow one at round 1 goes out as round 0, not as a warm-up; a
            // normal one keeps its own number, 1.
            report(way, slow ? timedRound : (warming ? round : timedRound), warming && !slow, times,
                   slow);
        }
    }
}

// Exit statuses: 2 for a bad command line, 1 for a failure told in an error line or a failed case,
// 0 otherwise. The out object stands outside the try, so the handlers can still write to it.
int runProbe(int argc, char *argv[], const ProbeIdentity &identity, WidgetOpener open)
{
    JsonLines out;
    try {
        ProbeOptions options;
        std::string error;
        if (!parseProbeOptions(std::vector<std::string>(argv, argv + argc), &options, &error)) {
            out.error(error);
            return 2;
        }
        if (options.help) {
            std::fputs(probeUsage(identity).c_str(), stdout);
            return 0;
        }
        // The parser has refused mixed modes, so at most one of these branches applies and their
        // order does not matter.
        if (options.conformance)
            return runConformanceTable(options, identity, open, out);
        if (options.person)
            return servePersonView(options, open, out);
        if (options.stream || options.open)
            return streamOrOpen(options, identity, open, out);
        ProbeText text;
        const std::unique_ptr<ProbeWidget> widget = openWidget(options, open, &text, out);
        if (!widget)
            return 1;
        out.header(identity.key, identity.name, widget->toolkitVersion(), widget->appendName(),
                   drawnFont(options, *widget), std::int64_t(text.lines.size()), text.bytes);
        // An untimed load before the rounds: the read-back line shows what the widget holds, and
        // the first refill already has a text to replace, as the later ones do.
        out.readBack(widget->load(text));
        runRounds(
                options,
                [&](ProbeWay way) {
                    // Done before timeRefill starts its clock, so the preparation stays out of the
                    // measure.
                    widget->prepareRefill(text);
                    return timeRefill(*widget, way, text, options.slowMs);
                },
                [&](ProbeWay way, int round, bool warmup, const ProbeRefill &refill, bool slow) {
                    out.refill(identity.key, probeWayKey(way), round, warmup, refill.shown,
                               refill.laidOut, slow, refill.cutAtLine);
                });
        // Reached only when every round has run: after an exception, the error line comes instead
        // of this closing one.
        out.done();
        return 0;
    } catch (const std::bad_alloc &) {
        // bad_alloc is a std::exception, so its handler must come first to give this message.
        // Refills already reported stay on the output.
        out.error("Mémoire insuffisante");
    } catch (const std::exception &e) {
        out.error(e.what());
    }
    return 1;
}
