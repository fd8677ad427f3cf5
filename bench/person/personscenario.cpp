/*
 * Plays one scenario on each widget, probe and, where asked, the floor, for every round and every
 * value of the axis, then picks the widgets whose latency comes near the best. runPersonScenario
 * makes one runner, which owns the driver and the text of each value. The runner makes a target,
 * and the target goes with a plan through act to runAction, or to PersonActions for the scenarios
 * not planned here. playPoint must come before any run, since the runs read the text and settings
 * of the value it chose. What cannot be played usually becomes a row with a reason, so that the
 * report shows the gap.
 */
#include "personscenario.h"

#include "cleanedtemporaryfile.h"
#include "controlcatalogue.h"
#include "directways.h"
#include "exception.h"
#include "floortarget.h"
#include "latencyspread.h"
#include "personactions.h"
#include "persondriver.h"
#include "personplan.h"
#include "personrun.h"
#include "personways.h"
#include "probetarget.h"
#include "runprogress.h"
#include "statistics.h"
#include "textcodec.h"
#include "viewtarget.h"
#include "yartotext.h"


#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

namespace {

// A place to type at: the action's key in the report, and the caret's place in the text as it
// stands when that action begins.
struct Place
{
    const char *action;
    // Of the text's length, where the caret goes: the start, the middle line's start, the end.
    enum { Start, Middle, End } where;
};
// Played in this order on the same target, so each place's text already holds what was typed at
// the ones before. The first entry also names the row of a widget that could not be made.
constexpr Place typingPlaces[] = {{"debut", Place::Start}, {"milieu", Place::Middle},
                                  {"fin", Place::End}};
// scrollOn picks its plan by comparing these keys, and its last branch takes whatever is left, now
// ctrl-fin: a key added here needs a branch of its own there.
constexpr const char *scrollActions[] = {"ligne", "page", "molette", "glisser", "ctrl-fin"};

// The largest text a size takes, as --size.
constexpr qint64 largestText = 512LL * 1024 * 1024;
// GSK_RENDERER's values that name a renderer in GTK 4.
const QStringList gskRenderers{QStringLiteral("cairo"), QStringLiteral("gl"),
                               QStringLiteral("opengl"), QStringLiteral("ngl"),
                               QStringLiteral("vulkan")};

// A size in bytes, or in decimal megabytes or kilobytes with M or k after it ("1M", "2.5M",
// "200k"), as a person says a file's size.
bool readTextSize(const QString &value, qint64 *bytes)
{
    // "2.5M" leaves the number "2.5" and the unit 1e6, so 2500000 bytes; "200k" gives 200000. The
    // units are decimal while the limit is 512 * 1024 * 1024 = 536870912 bytes: "536M" passes and
    // "537M" does not.
    double unit = 1;
    QString number = value;
    if (number.endsWith(u'M') || number.endsWith(u'k')) {
        unit = number.endsWith(u'M') ? 1e6 : 1e3;
        number.chop(1);
    }
    bool ok = false;
    const double amount = QString(number).replace(u',', u'.').toDouble(&ok);
    // A dotted fraction needs a unit to make whole bytes of it: "1.5k" is 1500, and "1.5" is
    // refused.
    if (!ok || amount < 0 || (unit == 1 && number.contains(u'.')))
        return false;
    *bytes = qint64(std::llround(amount * unit));
    // bytes is already written when the limit refuses it, so a caller must not use it after false.
    return *bytes <= largestText;
}

// A whole number from low to high into count; false, and count left as it was, for anything else.
bool readCount(const QString &value, int low, int high, int *count)
{
    bool ok = false;
    // toInt gives 0 for a text that is no number or does not fit an int, so ok is what tells a
    // real 0 from a failure.
    const int read = value.toInt(&ok);
    if (!ok || read < low || read > high)
        return false;
    *count = read;
    return true;
}

// What a probe's widget cannot be given; empty where it takes the point's settings. It draws the
// family it is given, mono or not, and wraps without highlighting, as it always does.
QString probeMissing(const PersonPoint &point)
{
    // A highlight left unset counts as off: only an explicit on is refused.
    if (point.view.highlight.value_or(false))
        return QStringLiteral("une sonde n'a pas de coloration syntaxique : highlight=on n'y "
                              "changerait rien");
    // An unwrapped view is not refused here: whether a probe can do it is asked of the running
    // probe, in runProbe.
    return {};
}

// An offset in the text's UTF-16 units, as QString counts them, so that the caret's place and the
// insertion into the expected text agree.
int placePosition(const QString &text, decltype(Place::where) where)
{
    switch (where) {
    case Place::Start:
        return 0;
    case Place::End:
        return int(text.size());
    case Place::Middle:
        break;
    }
    // Passes lines / 2 line breaks: "a\nb\nc" has 3 lines, so one break is passed and the position
    // is 2, the start of "b". A text without a break has 1 line, passes none and gives 0. There
    // are always at least lines / 2 breaks, so indexOf finds one at each turn.
    const qsizetype lines = text.count(u'\n') + 1;
    qsizetype position = 0;
    for (qsizetype line = 0; line < lines / 2; ++line)
        position = text.indexOf(u'\n', position) + 1;
    return int(position);
}

// The action a widget's row carries where the widget could not be made at all.
QString firstAction(PersonScenario scenario)
{
    // Typing and scrolling take their keys from the tables above, the other scenarios from
    // PersonActions; value(0) gives an empty string rather than failing on an empty list.
    switch (scenario) {
    case PersonScenario::Type:
        return QString::fromLatin1(typingPlaces[0].action);
    case PersonScenario::Scroll:
        return QString::fromLatin1(scrollActions[0]);
    default:
        return PersonActions::actionKeys(scenario).value(0);
    }
}

// Counted from the same tables that typeOn and scrollOn loop over, so that an action added there
// lengthens the progress's total by itself.
int actionsPerWidget(const PersonSettings &settings)
{
    switch (settings.scenario) {
    case PersonScenario::Type:
        return int(std::size(typingPlaces));
    case PersonScenario::Scroll:
        return int(std::size(scrollActions));
    default:
        return int(PersonActions::actionKeys(settings.scenario).size());
    }
}

// What the progress counts for a widget: its actions, or its fresh processes.
int runsPerWidget(const PersonSettings &settings)
{
    // A start is repeated in fresh processes, so its count comes from the settings and not from a
    // list of actions.
    return settings.scenario == PersonScenario::Start ? settings.starts
                                                      : actionsPerWidget(settings);
}

// Plays the scenario on one target at a time, at the value playPoint last chose. It keeps the
// settings, the progress and the bytes by reference, so all three must outlive it.
class PersonRunner
{
public:
    // m_texts is sized from m_points, which holds because m_points is declared before it: members
    // are initialized in the order of their declaration, not of this list.
    PersonRunner(const PersonSettings &settings, const QByteArray &bytes, RunProgress &progress)
        : m_settings(settings), m_progress(progress), m_bytes(bytes),
          m_points(personAxisPoints(settings)), m_texts(m_points.size())
    {
        // Throws where no driver opens, so a runner that exists has one and m_driver is used
        // without a check.
        openDriver();
    }

    const std::vector<PersonPoint> &points() const { return m_points; }
    // The value played from now on; its text is made the first time it is.
    void playPoint(size_t index);

    // These three add their rows to the report without the axis's value; runPersonScenario stamps
    // it on them afterwards.
    void runWidget(const ControlBackend &backend, int round, PersonReport *report);
    void runProbe(const FoundProbe &probe, int round, PersonReport *report);
    void runFloor(int round, PersonReport *report);

private:
    void openDriver()
    {
        // The driver says why it failed through a string, turned here into the exception the rest
        // of the run uses.
        std::string error;
        m_driver = PersonDriver::open(&error);
        if (!m_driver)
            throw Exception(QString::fromStdString(error));
    }
    // hasCaret tells a view whose caret can be put at the start from a terminal, whose scrolling
    // keys differ.
    void actOn(PersonTarget &target, int round, bool hasCaret, PersonReport *report);
    // placesCaret false is the floor's case: one place, and the caret is never asked to move.
    void typeOn(PersonTarget &target, int round, bool placesCaret, PersonReport *report);
    void scrollOn(PersonTarget &target, int round, bool hasCaret, PersonReport *report);
    PersonResult act(PersonTarget &target, int round, const PersonPlan &plan);
    QString floorTextPath();

    // The text of a value, and the file the floor and the probes read it from.
    struct PointText
    {
        // Null until the value is first played; later rounds take the same text again, so every
        // round measures the same one.
        std::unique_ptr<WholeText> text;
        // Null until something reads the text by its path: a run of plain views writes no file.
        std::unique_ptr<CleanedTemporaryFile> file;
    };

    const PersonSettings &m_settings;
    RunProgress &m_progress;
    const QByteArray &m_bytes;
    // One entry per value of the axis, or a single one without an axis. m_texts runs parallel to
    // it, and m_point indexes both.
    std::vector<PersonPoint> m_points;
    std::vector<PointText> m_texts;
    size_t m_point = 0;
    std::unique_ptr<PersonDriver> m_driver;
};

void PersonRunner::playPoint(size_t index)
{
    // Set before the early return: a value already made must still become the one the runs read.
    m_point = index;
    PointText &made = m_texts.at(index);
    if (made.text)
        return;
    // A size of zero or more asks for a generated text, zero included; a negative one means that
    // the value sets no size, and the run's own bytes are taken.
    const PersonPoint &point = m_points.at(index);
    QByteArray bytes = point.sizeBytes >= 0
            ? QByteArray::fromStdString(generateYartoText(point.sizeBytes))
            : m_bytes;
    // The line length is applied after the text is chosen, so it reshapes a generated text and the
    // run's own alike.
    bytes = textOfLineLength(bytes, point.lineLength);
    QString decoded;
    // The views take the decoded text while the floor and the probes read its UTF-8 from a file;
    // both come from this one WholeText, so all the targets show the same content.
    decodePlainText(bytes.constData(), bytes.size(), &decoded);
    made.text = std::make_unique<WholeText>(decoded);
}

PersonResult PersonRunner::act(PersonTarget &target, int round, const PersonPlan &plan)
{
    // Advanced before the action is played, so the progress names what is running now rather than
    // what has just ended.
    m_progress.advance(QStringLiteral("%1 %2").arg(target.key(), plan.action));
    PersonResult result = personResultOf(target, round, plan.action);
    // Blocks until the action's last answers have come: the target's loop runs here, on this
    // thread, while the driver sends from its own.
    takeOutcome(runAction(*m_driver, target, plan), plan, &result);
    return result;
}

// Types the same text at each place and checks after each that the widget holds what it should.
// The model of its text is kept in expected, which follows the widget from place to place.
void PersonRunner::typeOn(PersonTarget &target, int round, bool placesCaret, PersonReport *report)
{
    QString expected = target.text();
    for (const Place &place : typingPlaces) {
        const QString action = QString::fromLatin1(place.action);
        // The floor types where its caret stands, at its start, once.
        if (!placesCaret && place.where != Place::Start)
            continue;
        // Taken from the text as it now stands, so the middle and the end allow for what was typed
        // before: with 100 characters and 20 typed at the start, the end is 120.
        const int position = placePosition(expected, place.where);
        // The order of the test matters: without placesCaret the target is never asked to place a
        // caret. A refusal costs this place only, and the loop goes on to the next one.
        if (placesCaret && !target.placeCaret(position)) {
            PersonResult result = personResultOf(target, round, action);
            result.reason = QStringLiteral("ce widget ne prend de touches qu'à la fin de son "
                                           "texte, où son programme écrit (un terminal)");
            // The skipped place still counts, since the total was planned with every place in it.
            m_progress.advance(target.key());
            report->results.push_back(result);
            continue;
        }
        const QString typed = typedText(m_settings.keysPerPlace);
        PersonResult result = act(target, round,
                                  typingPlan(action, typed, m_settings.typeRate,
                                             m_points.at(m_point).burst));
        // The same edit made on the model: what the widget must now hold if each key landed once,
        // in order, at the caret.
        expected.insert(position, typed);
        const QString actual = target.text();
        // An empty difference means the texts are equal, and textHeld rests on that. A latency
        // stands beside its check, so a fast widget that loses keys shows it.
        result.textDifference = textDifference(expected, actual);
        result.textHeld = result.textDifference.isEmpty();
        // What the widget holds is the next place's text, whatever it is.
        expected = actual;
        report->results.push_back(result);
    }
}

// Plays each way of scrolling from the top of the text, and leaves one row for each, measured or
// with the reason it could not be.
void PersonRunner::scrollOn(PersonTarget &target, int round, bool hasCaret, PersonReport *report)
{
    // A terminal scrolls its history with Shift held, its keys otherwise going to its program;
    // it binds nothing to a line down.
    const unsigned shift = hasCaret ? PersonDriver::NoModifier : PersonDriver::Shift;
    for (const char *key : scrollActions) {
        const QString action = QString::fromLatin1(key);
        // The action before left the view further down. The caret goes back as well, because the
        // keys move from the caret and not from what is shown.
        target.scrollToTop();
        if (hasCaret)
            target.placeCaret(0);
        // Just one of the two is filled below: a plan to play, or the reason there is none.
        PersonPlan plan;
        QString missing;
        if (action == u"ligne") {
            if (hasCaret)
                plan = keyPlan(action, Keysym::Down, 0, m_settings.lineSteps, m_settings.lineRate,
                               false);
            else
                missing = QStringLiteral("un terminal ne lie aucune touche à une ligne de son "
                                         "historique");
        } else if (action == u"page") {
            plan = keyPlan(action, Keysym::PageDown, shift, m_settings.pageSteps,
                           m_settings.pageRate, true);
        } else if (action == u"molette") {
            plan = wheelPlan(target.viewRect(), m_settings.wheelSteps, m_settings.wheelRate);
        } else if (action == u"glisser") {
            // The drag needs a groove to move along; an empty rectangle means that no bar is shown
            // to take hold of.
            const QRect groove = target.scrollBarGroove();
            if (groove.isEmpty())
                missing = QStringLiteral("la vue ne montre pas de barre de défilement");
            else
                plan = dragPlan(groove, m_settings.dragSteps, m_settings.dragRate);
        } else {
            // One press does the whole way, so the count is 1. It goes with Control where there is
            // a caret, and with Shift in a terminal.
            plan = keyPlan(action, Keysym::End, hasCaret ? PersonDriver::Control : shift, 1, 1,
                           true);
        }
        // A missing way takes the same step of the progress as a played one, and the row keeps its
        // place among the actions.
        if (!missing.isEmpty()) {
            PersonResult result = personResultOf(target, round, action);
            result.reason = missing;
            m_progress.advance(target.key());
            report->results.push_back(result);
            continue;
        }
        report->results.push_back(act(target, round, plan));
    }
}

void PersonRunner::actOn(PersonTarget &target, int round, bool hasCaret, PersonReport *report)
{
    // The edits' count of the value played, where it sets one.
    PersonSettings settings = m_settings;
    // Made on a copy, because m_settings is shared by every value. A value of 50 puts 50 in both
    // counts; 0 leaves the run's own counts in place.
    if (const int edits = m_points.at(m_point).edits; edits > 0)
        settings.randomEdits = settings.topEdits = edits;
    PersonActions actions(*m_driver, settings, m_progress);
    switch (m_settings.scenario) {
    case PersonScenario::Type:
        // True here and not hasCaret: a widget that refuses the caret at the start may still take
        // it at the end, so typeOn tries each place by itself.
        typeOn(target, round, true, report);
        break;
    case PersonScenario::Scroll:
        scrollOn(target, round, hasCaret, report);
        break;
    case PersonScenario::Search:
        actions.search(target, round, &report->results);
        break;
    case PersonScenario::Edit:
        actions.edit(target, round, &report->results);
        break;
    case PersonScenario::Resize:
        actions.resize(target, round, &report->results);
        break;
    case PersonScenario::Start:
        // This target gives only its key and platform; what is timed is made afresh by the
        // starter, which reads the text from the file.
        actions.start(target.key(), target.platform(),
                      PersonActions::viewStarter(target.key(), floorTextPath()), round,
                      &report->results);
        break;
    }
}

void PersonRunner::runWidget(const ControlBackend &backend, int round, PersonReport *report)
{
    // Declared outside the try, so that only a failure to make the target becomes a row: an
    // exception thrown while it is played goes up and ends the run.
    std::unique_ptr<ViewTarget> target;
    try {
        const PersonPoint &point = m_points.at(m_point);
        // The value's view settings are handed over only where the axis sets one; a size or a line
        // length passes null.
        target = std::make_unique<ViewTarget>(backend, *m_texts.at(m_point).text,
                                              point.setsView ? &point.view : nullptr);
    } catch (const Exception &e) {
        // A widget that offers no person ways says so in every report, and the run goes on.
        PersonResult result;
        // Filled by hand, since there is no target yet for personResultOf to read.
        result.widget = backend.key;
        result.round = round;
        result.action = firstAction(m_settings.scenario);
        result.reason = e.message();
        report->results.push_back(result);
        return;
    }
    // Figures taken without the highlighting asked for would stand for what was not measured.
    if (const QString missing = target->highlightingMissing(); !missing.isEmpty()) {
        // The whole widget is passed over, so all its runs are counted at once and the total is
        // still reached.
        for (int i = 0; i < runsPerWidget(m_settings); ++i)
            m_progress.advance(target->key());
        PersonResult result = personResultOf(*target, round, firstAction(m_settings.scenario));
        result.reason = missing;
        report->results.push_back(result);
        return;
    }
    // Tried once to learn what the widget is: a refusal marks a terminal, which then gets the
    // terminal's scrolling keys.
    const bool hasCaret = target->ways().placeCaret(0);
    actOn(*target, round, hasCaret, report);
}

void PersonRunner::runProbe(const FoundProbe &probe, int round, PersonReport *report)
{
    // A fresh probe's start is its own process, timed from outside as lenteur-start's is.
    if (m_settings.scenario == PersonScenario::Start) {
        // The plain settings serve here: the edits' count is the one setting actOn changes, and a
        // start has no such axis.
        PersonActions(*m_driver, m_settings, m_progress)
                .start(probe.info.key, QStringLiteral("xcb"),
                       PersonActions::probeStarter(probe.executable, floorTextPath()), round,
                       &report->results);
        return;
    }
    if (const QString missing = probeMissing(m_points.at(m_point)); !missing.isEmpty()) {
        for (int i = 0; i < runsPerWidget(m_settings); ++i)
            m_progress.advance(probe.info.key);
        PersonResult result;
        result.widget = probe.info.key;
        result.round = round;
        result.action = firstAction(m_settings.scenario);
        result.reason = missing;
        report->results.push_back(result);
        return;
    }
    // A probe that fails, starting or midway, is left out once with why; what it measured stays.
    try {
        // Inside the try, so a probe that does not start is handled like one that fails midway.
        // Its font setting goes in at the start, while its wrap is set once it runs.
        ProbeTarget target(probe.info, probe.executable, floorTextPath(),
                           m_points.at(m_point).view.monospace);
        // Unwrapped where asked, through the probe's own wrap, as the views of this process are.
        if (!m_points.at(m_point).view.wrap) {
            // Asked only where the wrap must go off; a probe that cannot do it is no trouble for
            // the other values.
            if (const QString missing = target.wrapMissing(); !missing.isEmpty()) {
                for (int i = 0; i < runsPerWidget(m_settings); ++i)
                    m_progress.advance(probe.info.key);
                PersonResult result = personResultOf(target, round, firstAction(m_settings.scenario));
                result.reason = QStringLiteral("wrap=off : %1").arg(missing);
                report->results.push_back(result);
                return;
            }
            target.setWrapping(false);
        }
        // The answer to placing the caret at the start chooses the scrolling keys, as for the
        // views.
        actOn(target, round, target.placeCaret(0), report);
    } catch (const Exception &e) {
        // One entry for each probe's name, with the first reason met, while failedProbes counts
        // every failure: a probe that fails at 2 values in 3 rounds has 1 entry and adds 6.
        const auto named = [&](const auto &out) { return out.first == probe.info.name; };
        if (std::none_of(report->leftOut.begin(), report->leftOut.end(), named))
            report->leftOut.emplace_back(probe.info.name, e.message());
        ++report->failedProbes;
    }
}

// Writes the played value's text at the first call and gives the same path afterwards. playPoint
// must have made the text before. The file object stays in m_texts, so the path serves until the
// runner goes.
QString PersonRunner::floorTextPath()
{
    PointText &made = m_texts.at(m_point);
    if (!made.file) {
        made.file = std::make_unique<CleanedTemporaryFile>();
        // A short write is a failure too, hence the comparison with the size. The flush matters
        // because readers open the file by its name: bytes still buffered here would be missing
        // for them.
        const QByteArray &utf8 = made.text->utf8;
        if (!made.file->open() || made.file->write(utf8) != utf8.size() || !made.file->flush())
            throw Exception(QStringLiteral("plancher : le texte ne s'écrit pas dans un fichier "
                                           "temporaire (%1)")
                                    .arg(made.file->errorString()));
    }
    return made.file->fileName();
}

void PersonRunner::runFloor(int round, PersonReport *report)
{
    // The floor types and scrolls, and does nothing else a view does.
    if (m_settings.scenario != PersonScenario::Type && m_settings.scenario != PersonScenario::Scroll) {
        // One row for each action, all with the same reason, so the floor's rows line up with the
        // widgets'.
        for (const QString &action : PersonActions::actionKeys(m_settings.scenario)) {
            PersonResult result;
            result.widget = FloorTarget::floorKey();
            result.round = round;
            result.action = action;
            result.reason = QStringLiteral("le plancher ne fait que taper et défiler : il n'a ni "
                                           "recherche, ni presse-papiers, ni mise en page, ni "
                                           "chargement d'un widget");
            m_progress.advance(result.widget);
            report->results.push_back(result);
        }
        return;
    }
    std::unique_ptr<FloorTarget> floor;
    try {
        floor = std::make_unique<FloorTarget>(floorTextPath());
    } catch (const Exception &e) {
        // Without its floor the run still measures every widget, and says why the row is empty.
        PersonResult result;
        // The same first action that firstAction gives for these two scenarios, so the floor's
        // empty row stands beside the widgets' first.
        result.widget = FloorTarget::floorKey();
        result.round = round;
        result.action = m_settings.scenario == PersonScenario::Type ? QStringLiteral("debut")
                                                                     : QStringLiteral("ligne");
        result.reason = e.message();
        report->results.push_back(result);
        return;
    }
    // The floor types without placing its caret, which keeps to the first place alone, but scrolls
    // as a view with a caret does, with no Shift on its keys.
    if (m_settings.scenario == PersonScenario::Type)
        typeOn(*floor, round, false, report);
    else
        scrollOn(*floor, round, true, report);
}

} // namespace

// The keys are what the command line takes and what personScenarioOfKey reads back, so each must
// be unique.
QString personScenarioKey(PersonScenario scenario)
{
    switch (scenario) {
    case PersonScenario::Type:
        return QStringLiteral("type");
    case PersonScenario::Scroll:
        return QStringLiteral("scroll");
    case PersonScenario::Search:
        return QStringLiteral("search");
    case PersonScenario::Edit:
        return QStringLiteral("edit");
    case PersonScenario::Resize:
        return QStringLiteral("resize");
    case PersonScenario::Start:
        return QStringLiteral("start");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so that a
    // compiler can warn of a scenario added without its key.
    return {};
}

// Both the list of keys and their reading go through this table: a scenario left out of it could
// not be chosen by its key.
constexpr PersonScenario allPersonScenarios[] = {
        PersonScenario::Type,   PersonScenario::Scroll, PersonScenario::Search,
        PersonScenario::Edit,   PersonScenario::Resize, PersonScenario::Start};

QStringList personScenarioKeys()
{
    QStringList keys;
    for (PersonScenario scenario : allPersonScenarios)
        keys << personScenarioKey(scenario);
    return keys;
}

// Compares with the keys personScenarioKey writes, so the two cannot drift apart. The case counts:
// "Type" finds nothing.
std::optional<PersonScenario> personScenarioOfKey(const QString &key)
{
    for (PersonScenario scenario : allPersonScenarios)
        if (personScenarioKey(scenario) == key)
            return scenario;
    return std::nullopt;
}

// What applyPersonAxisValue accepts for a scenario, and what its error message lists.
QStringList personAxisNames(PersonScenario scenario)
{
    QStringList names{QStringLiteral("size"), QStringLiteral("line-length"),
                      QStringLiteral("renderer")};
    // A fresh process shows the view as its widget makes it.
    if (scenario != PersonScenario::Start)
        names << QStringLiteral("wrap") << QStringLiteral("highlight") << QStringLiteral("font");
    if (scenario == PersonScenario::Type)
        names << QStringLiteral("burst");
    if (scenario == PersonScenario::Edit)
        names << QStringLiteral("edits");
    return names;
}

// Sets in point the one setting that the axis names and returns true, or returns false with the
// reason in error. The name is checked against the scenario first, so the branches below need not
// ask again whether the axis applies.
bool applyPersonAxisValue(PersonScenario scenario, const QString &axis, const QString &value,
                          PersonPoint *point, QString *error)
{
    const QString key = personScenarioKey(scenario);
    if (!personAxisNames(scenario).contains(axis)) {
        if (axis == u"burst")
            *error = QStringLiteral("--param burst ne va qu'avec --scenario type : les rafales "
                                    "sont celles des touches tapées");
        else
            *error = QStringLiteral("--param %1 ne va pas avec --scenario %2 (paramètres : %3)")
                             .arg(axis, key, personAxisNames(scenario).join(QStringLiteral(", ")));
        return false;
    }
    // What the axis would have taken, filled only once a value is refused: each branch returns as
    // soon as it has read one, and the shared message at the end says the rest.
    QString takes;
    if (axis == u"size") {
        if (readTextSize(value, &point->sizeBytes))
            return true;
        takes = QStringLiteral("une taille de texte en octets, ou en Mo ou Ko avec M ou k après "
                               "elle (1M, 5M, 20M), jusqu'à %1 octets")
                        .arg(largestText);
    } else if (axis == u"burst") {
        if (readCount(value, 1, 100, &point->burst))
            return true;
        takes = QStringLiteral("un nombre de touches par rafale, de 1 à 100");
    } else if (axis == u"edits") {
        if (readCount(value, 1, 10000, &point->edits))
            return true;
        takes = QStringLiteral("un nombre de caractères tapés à des places tirées au sort et en "
                               "tête, de 1 à 10000");
    } else if (axis == u"renderer") {
        // Matched exactly, so "GL" is refused where "gl" passes.
        if (gskRenderers.contains(value)) {
            point->renderer = value;
            return true;
        }
        takes = QStringLiteral("un rendu de GTK 4 que GSK_RENDERER nomme (%1)")
                        .arg(gskRenderers.join(QStringLiteral(", ")));
    } else {
        // The view's settings and the lines' length, read as the stream reads them.
        point->setsView = axis != u"line-length";
        // A line length changes the text and not the view, so it leaves setsView false and
        // runWidget passes no view settings. The reason for a refusal is written by this call, not
        // by the message below.
        return applyAxisValue(axis, value, &point->view, &point->lineLength, error);
    }
    *error = QStringLiteral("--param %1 attend %2 (reçu : %3)").arg(axis, takes, value);
    return false;
}

std::vector<PersonPoint> personAxisPoints(const PersonSettings &settings)
{
    // One point with nothing set, so that the loops over the values run once without an axis.
    if (settings.axis.name.isEmpty())
        return {PersonPoint()};
    std::vector<PersonPoint> points;
    for (const QString &value : settings.axis.values) {
        PersonPoint point;
        point.value = value;
        // The outcome is not looked at here, and a point is made for each value whatever it is:
        // the values are to be checked with applyPersonAxisValue before the run.
        QString error;
        applyPersonAxisValue(settings.scenario, settings.axis.name, value, &point, &error);
        points.push_back(point);
    }
    return points;
}

// The total for the progress. Typing on 3 widgets with the floor, at 2 values in 2 rounds: 2 * 2 *
// (3 * 3 + 1) = 40.
int plannedPersonRuns(int widgets, const PersonSettings &settings)
{
    const int values = settings.axis.name.isEmpty() ? 1 : int(settings.axis.values.size());
    // The floor types at one place and scrolls in every way, as typeOn and scrollOn play it.
    const int floorActions = settings.scenario == PersonScenario::Type ? 1 : actionsPerWidget(settings);
    if (settings.scenario == PersonScenario::Start)
        return values * settings.rounds * (widgets * runsPerWidget(settings) + (settings.floor ? 1 : 0));
    return values * settings.rounds
            * (widgets * runsPerWidget(settings) + (settings.floor ? floorActions : 0));
}

PersonReport runPersonScenario(const std::vector<const ControlBackend *> &backends,
                               const QByteArray &text, const PersonSettings &settings,
                               RunProgress &progress, const std::vector<FoundProbe> &probes)
{
    PersonReport report;
    report.settings = settings;
    PersonRunner runner(settings, text, progress);
    // Copies, since the orders are reversed as the run goes and the caller's must stay as they
    // are.
    std::vector<const ControlBackend *> order = backends;
    std::vector<FoundProbe> probeOrder = probes;
    // Indices rather than the points themselves: the runner keeps each value's text under its
    // index, whatever the order of play.
    std::vector<size_t> points(runner.points().size());
    std::iota(points.begin(), points.end(), size_t(0));
    // Every value in each round, so that a machine that slows down midway weighs on them alike:
    // the widgets' order reversed after each value, the values' after each round.
    for (int round = 0; round < settings.rounds; ++round) {
        for (size_t point : points) {
            runner.playPoint(point);
            // The rows added from here on belong to this value, and are stamped with it once all
            // the targets have run.
            const size_t first = report.results.size();
            for (const ControlBackend *backend : order)
                runner.runWidget(*backend, round, &report);
            for (const FoundProbe &probe : probeOrder)
                runner.runProbe(probe, round, &report);
            if (settings.floor)
                runner.runFloor(round, &report);
            for (size_t i = first; i < report.results.size(); ++i)
                report.results[i].axisValue = runner.points().at(point).value;
            // With widgets A and B and values x and y, the first round plays x with A, B and y
            // with B, A; the second plays y with A, B and x with B, A. Each widget has then gone
            // first once at each value.
            std::reverse(order.begin(), order.end());
            std::reverse(probeOrder.begin(), probeOrder.end());
        }
        // Done after the loop over points has ended, as reversing it within would make the loop
        // skip values and repeat others.
        std::reverse(points.begin(), points.end());
    }
    // Last, since it reads every row, with its axis value stamped.
    report.recommendation = recommendPerson(report);
    return report;
}

// Keeps the widgets whose median latency is within a tenth of the best one's, cheapest first, each
// with the setting that costs it most. Empty where nothing was measured at the base value.
std::vector<PersonRecommendation> recommendPerson(const PersonReport &report)
{
    // Each widget's samples at each value, in the order the widgets and the values first came.
    struct Latencies
    {
        QString widget;
        std::vector<std::pair<QString, std::vector<double>>> byValue;
    };
    std::vector<Latencies> latencies;
    for (const PersonResult &result : report.results) {
        // The floor is no widget to choose, and its latency would otherwise count as the best that
        // the others are measured against.
        if (!result.measured() || result.widget == FloorTarget::floorKey())
            continue;
        auto found = std::find_if(latencies.begin(), latencies.end(),
                                  [&](const auto &entry) { return entry.widget == result.widget; });
        // insert may move the entries, so the iterator it returns replaces the old one; the same
        // goes for the values below.
        if (found == latencies.end())
            found = latencies.insert(latencies.end(), {result.widget, {}});
        auto at = std::find_if(found->byValue.begin(), found->byValue.end(),
                               [&](const auto &entry) { return entry.first == result.axisValue; });
        if (at == found->byValue.end())
            at = found->byValue.insert(found->byValue.end(), {result.axisValue, {}});
        // The samples of all the actions and rounds go into one pool, so an action with many
        // inputs weighs more in the median than one with few.
        at->second.insert(at->second.end(), result.toScreenMs.begin(), result.toScreenMs.end());
    }
    // A widget is judged at the plain settings, the axis's first value, as a stream's way is.
    const QString &axis = report.settings.axis.name;
    // Taken from the settings and not from the rows, whose order changes from round to round.
    // Without an axis the empty string is the only value.
    const QString base = axis.isEmpty() ? QString() : report.settings.axis.values.value(0);
    std::vector<PersonRecommendation> costs;
    for (const Latencies &widget : latencies) {
        std::map<QString, double> medians;
        for (const auto &[value, samples] : widget.byValue)
            if (!samples.empty())
                medians[value] = latencySpread(samples).median;
        // A widget with no sample at the base value is left out, even if it was measured at
        // others: its cost there would be unknown.
        const auto at = medians.find(base);
        if (at != medians.end())
            costs.push_back({widget.widget, at->second, 1, costliestSetting(medians, axis)});
    }
    // min_element gives the end of an empty vector, which must not be read.
    if (costs.empty())
        return {};
    const double best = std::min_element(costs.begin(), costs.end(), [](const auto &a, const auto &b) {
                            return a.cost < b.cost;
                        })->cost;
    std::vector<PersonRecommendation> within;
    for (PersonRecommendation &cost : costs) {
        // A best of 0 would divide by zero, so every widget then counts as equal and is kept. With
        // a best of 10 ms, 10.9 ms is 1.09 and stays, 11.5 ms is 1.15 and goes.
        cost.relative = best > 0 ? cost.cost / best : 1;
        if (cost.relative <= 1.1)
            within.push_back(cost);
    }
    std::sort(within.begin(), within.end(),
              [](const auto &a, const auto &b) { return a.cost < b.cost; });
    return within;
}

// Empty when the texts are equal, which typeOn reads as the text held; otherwise a message that
// shows where they part.
QString textDifference(const QString &expected, const QString &actual)
{
    if (expected == actual)
        return {};
    // The length of the common start: "abcd" against "abd" gives 2. With both ends given the
    // comparison stops at the shorter text, so where one is the start of the other the position is
    // the shorter one's length.
    const qsizetype common = std::mismatch(expected.begin(), expected.end(), actual.begin(),
                                           actual.end())
                                     .first
            - expected.begin();
    // The two quotes, of 20 characters at most, go in through a single arg call: a "%5" within the
    // first is then left as text and not replaced by the second.
    return QStringLiteral("le texte relu diffère de ce qui a été tapé à la position %1 "
                          "(%2 caractères attendus, %3 lus) : « %4 » au lieu de « %5 »")
            .arg(common)
            .arg(expected.size())
            .arg(actual.size())
            .arg(actual.mid(common, 20), expected.mid(common, 20));
}
