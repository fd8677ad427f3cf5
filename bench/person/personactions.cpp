/*
 * Plays a target through the search, edit, resize and start scenarios and appends a PersonResult
 * for each action. The first three build a PersonPlan of timed keys, calls or resizes, which act
 * hands to runAction and takeOutcome turns into the result's lists. An action that cannot be
 * measured goes through refuse, which records why. Actions share the widget's state, so their
 * order counts: an undo follows its paste, and the deletion uses the selection made just before
 * it. start uses no plan: it launches a process and watches for its window's changes itself.
 */
#include "personactions.h"

#include "exception.h"
#include "monotonic.h"
#include "persondriver.h"
#include "personplan.h"
#include "personrun.h"
#include "persontarget.h"
#include "personways.h"
#include "probetarget.h"
#include "runprogress.h"
#include "scenarioways.h"
#include "signalcleanup.h"
#include "viewtarget.h"
#include "windowdesign.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using FindMode = PersonWays::FindMode;

// The key is the second half of an action's name, as in "suivant-litteral".
struct SearchMode
{
    const char *key;
    FindMode mode;
};
constexpr SearchMode searchModes[] = {{"litteral", FindMode::Literal},
                                      {"casse", FindMode::CaseInsensitive},
                                      {"regex", FindMode::RegularExpression}};

// The shortest word found many times in every text worth searching: shorter ones are mostly
// parts of longer ones.
constexpr int searchWordLetters = 5;
// A pattern no text of the benchmark holds: its find clears the highlighting of the last.
const QString noMatch = QStringLiteral("zqxjkvwq");
// Between a find's highlighting cleared and the find measured, for the clearing's frame to pass.
constexpr double clearMs = 300;
// Between two calls of the resize scenario, and two resizes: each is waited for anyway.
constexpr double settingIntervalMs = 300;
constexpr double resizeIntervalMs = 150;
// The columns of a line a random edit goes within: its start. GtkTextView (GTK 4.8) aborts on the
// frame after a key typed once its caret was placed within a line from the benchmark's call (a
// Gsk texture of no width), which would end the whole run.
constexpr int editColumns = 0;

// How long a fresh process may take to show its text, and to end once told.
constexpr double startLimitMs = 60000;
constexpr int endLimitMs = 10000;

// A field of /proc/PID/status in KiB ("VmHWM:    123456 kB"); -1 where it is not there.
double statusKiB(const QByteArray &status, const QByteArray &field)
{
    // The colon is part of the match, so a field cannot match a longer name that begins with it.
    // For the line above, what follows "VmHWM:" is trimmed to "123456 kB", whose first word gives
    // 123456. An empty status gives -1.
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    return -1;
}

QString modeName(FindMode mode)
{
    switch (mode) {
    case FindMode::Literal:
        return QStringLiteral("littérale");
    case FindMode::CaseInsensitive:
        return QStringLiteral("sans la casse");
    case FindMode::RegularExpression:
        return QStringLiteral("expression régulière");
    }
    return {};
}

// The word as each mode looks for it: as written, its case changed (so that only a find that
// ignores case finds it), or with one letter in a class every engine's expressions read alike.
QString patternFor(const QString &word, FindMode mode)
{
    // "maison" stays as it is, becomes "MAISON", or becomes "m[a]ison". The last form needs two
    // letters or more: a single one would leave the class empty.
    switch (mode) {
    case FindMode::Literal:
        return word;
    case FindMode::CaseInsensitive:
        return word.toUpper();
    case FindMode::RegularExpression:
        return word.left(1) + u'[' + word.mid(1, 1) + u']' + word.mid(2);
    }
    return word;
}

PlannedInput chordInput(const PersonWays::Chord &chord, double atMs)
{
    PlannedInput input;
    input.kind = PlannedInput::Kind::Key;
    input.keysym = chord.keysym;
    input.modifiers = (chord.control ? PersonDriver::Control : PersonDriver::NoModifier)
            | (chord.shift ? PersonDriver::Shift : PersonDriver::NoModifier);
    input.atMs = atMs;
    return input;
}

PersonPlan chordPlan(const QString &action, const PersonWays::Chord &chord)
{
    PersonPlan plan;
    plan.action = action;
    plan.inputs.push_back(chordInput(chord, 0));
    return plan;
}

// 2097152 gives "2m", 65536 gives "64k" and 1572864, not a whole number of MiB, "1536k". Below
// that the division drops what is not a whole KiB.
QString sizeKey(int bytes)
{
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1m").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1k").arg(bytes / 1024);
}

// Where a paste goes: the start of the middle line, as a person pastes into a text's body.
int middleLineStart(const QString &text)
{
    // For "a\nb\nc" there are 3 lines, so one break is passed and the position is 2, the start of
    // "b". The loop passes no more breaks than the text has, so indexOf always finds one; an empty
    // text gives 0.
    const qsizetype lines = text.count(u'\n') + 1;
    qsizetype position = 0;
    for (qsizetype line = 0; line < lines / 2; ++line)
        position = text.indexOf(u'\n', position) + 1;
    return int(position);
}

void checkText(const QString &expected, const QString &actual, PersonResult *result)
{
    result->textDifference = textDifference(expected, actual);
    result->textHeld = result->textDifference.isEmpty();
}

// The moment a fresh process's line tells, on the monotonic clock, or -1 where the line tells
// none; with the time it says it waited before, which its timing leaves out.
double startLineMs(const PersonActions::Starter &starter, const QByteArray &line, double *waitedMs)
{
    // A starter with a prefix speaks plain lines: with the prefix "texte ", "texte 1250.5" gives
    // 1250.5. Without one, the line is a JSON object holding the moment in field; a line that is
    // not JSON gives an empty object, hence -1. The caller stops at the first line that tells a
    // moment, so the waited time it keeps comes from that same line.
    if (!starter.prefix.isEmpty())
        return line.startsWith(starter.prefix) ? line.mid(starter.prefix.size()).toDouble() : -1;
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    const QJsonValue value = object.value(starter.field);
    if (!starter.waitedField.isEmpty())
        *waitedMs = object.value(starter.waitedField).toDouble();
    return value.isDouble() ? value.toDouble() : -1;
}

} // namespace

PersonResult personResultOf(const PersonTarget &target, int round, const QString &action)
{
    PersonResult result;
    result.widget = target.key();
    result.platform = target.platform();
    result.round = round;
    result.action = action;
    return result;
}

// A negative time means there was none, and it is left out of its list. Each list is filtered
// apart, so the same index in two lists need not be the same input. Screen times of 12, -1 and 15
// give 3 inputs, the list 12, 15 and 1 unanswered; a missing paint time is not counted there.
void takeOutcome(const ActionOutcome &outcome, const PersonPlan &plan, PersonResult *result)
{
    result->intervalMs = plan.intervalMs;
    result->inputs = int(outcome.latencies.size());
    for (const InputLedger::Latency &latency : outcome.latencies) {
        if (latency.toPaintMs >= 0)
            result->toPaintMs.push_back(latency.toPaintMs);
        if (latency.toScreenMs >= 0)
            result->toScreenMs.push_back(latency.toScreenMs);
        else
            ++result->unanswered;
        if (latency.toScreenServerMs >= 0)
            result->toScreenServerMs.push_back(latency.toScreenServerMs);
        if (latency.folded)
            ++result->folded;
    }
    result->callMs = outcome.callMs;
    for (double ms : outcome.toLaidOutMs)
        if (ms >= 0)
            result->toLaidOutMs.push_back(ms);
    result->frameIntervalsMs = outcome.frameIntervalsMs;
    result->spanMs = outcome.spanMs;
    result->endReachedMs = outcome.endReachedMs;
    result->unprompted = outcome.unprompted;
    result->driverMsPerInput = outcome.driverMsPerInput;
    result->watchMs = outcome.watchMs;
    // The figures stay in the result beside the reason: nothing is cleared here.
    if (outcome.unprompted > 0)
        result->reason = QStringLiteral("l'écran change de lui-même (%1 changements sans "
                                        "entrée) : ses réponses ne se distinguent pas")
                                 .arg(outcome.unprompted);
}

QString pastedText(int bytes)
{
    // Lines of 60 characters, the break counted, as prose or code runs.
    constexpr int lineBytes = 60;
    // 59 characters and the break. For 150 bytes, two lines make 120 and the remainder is 29
    // characters and a break, so the text ends with a break whether or not the size is a multiple
    // of 60.
    const QString line = typedText(lineBytes - 1) + u'\n';
    QString text;
    text.reserve(bytes);
    while (text.size() + lineBytes <= bytes)
        text += line;
    if (text.size() < bytes)
        text += typedText(bytes - int(text.size()) - 1) + u'\n';
    return text;
}

// The same split as sizeKey, worded for the details a reader sees.
QString byteSize(int bytes)
{
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 Mio").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1 Kio").arg(bytes / 1024);
}

PersonActions::PersonActions(PersonDriver &driver, const PersonSettings &settings,
                             RunProgress &progress)
    : m_driver(driver), m_settings(settings), m_progress(progress)
{
}

QStringList PersonActions::actionKeys(PersonScenario scenario)
{
    // search, edit, resize and start write these names again when they build their results, so a
    // name must change in both places. Type and Scroll have no keys here.
    QStringList keys;
    switch (scenario) {
    case PersonScenario::Search:
        for (const char *kind : {"suivant", "tous"})
            for (const SearchMode &mode : searchModes)
                keys << QStringLiteral("%1-%2").arg(QLatin1StringView(kind),
                                                   QLatin1StringView(mode.key));
        break;
    case PersonScenario::Edit:
        for (int bytes : PersonSettings().pasteBytes)
            keys << QStringLiteral("coller-") + sizeKey(bytes)
                 << QStringLiteral("annuler-") + sizeKey(bytes);
        keys << QStringLiteral("ici-et-la") << QStringLiteral("en-tete")
             << QStringLiteral("tout-selectionner") << QStringLiteral("supprimer");
        break;
    case PersonScenario::Resize:
        keys << QStringLiteral("largeur") << QStringLiteral("retour-ligne")
             << QStringLiteral("police");
        break;
    case PersonScenario::Start:
        keys << QStringLiteral("demarrage");
        break;
    case PersonScenario::Type:
    case PersonScenario::Scroll:
        break;
    }
    return keys;
}

// Each planned action is measured through here. The detail and the check of the text are left to
// the caller, which knows what the text must become.
PersonResult PersonActions::act(PersonTarget &target, int round, const PersonPlan &plan)
{
    m_progress.advance(QStringLiteral("%1 %2").arg(target.key(), plan.action));
    PersonResult result = personResultOf(target, round, plan.action);
    takeOutcome(runAction(m_driver, target, plan), plan, &result);
    return result;
}

// Advances the progress once, as act does, so an action counts as a step whether it is played or
// refused. The result carries a reason and no figures.
void PersonActions::refuse(const PersonTarget &target, int round, const QString &action,
                           const QString &reason, std::vector<PersonResult> *results)
{
    m_progress.advance(target.key());
    PersonResult result = personResultOf(target, round, action);
    result.reason = reason;
    results->push_back(result);
}

void PersonActions::search(PersonTarget &target, int round, std::vector<PersonResult> *results)
{
    // The target must have widget calls: the pointer is used without a test, here and in the edit
    // and resize scenarios.
    WidgetCalls &calls = *target.widgetCalls();
    PersonWays &ways = calls.ways();
    int words = 0;
    // Chosen once, so that every kind and mode looks for the same word and their figures compare.
    const QString word = frequentWord(target.text(), searchWordLetters, &words);
    for (const char *kind : {"suivant", "tous"}) {
        const bool next = kind == std::string_view("suivant");
        for (const SearchMode &mode : searchModes) {
            const QString action = QStringLiteral("%1-%2").arg(QLatin1StringView(kind),
                                                              QLatin1StringView(mode.key));
            if (word.isEmpty()) {
                refuse(target, round, action,
                       QStringLiteral("le texte ne tient aucun mot de %1 lettres à chercher")
                               .arg(searchWordLetters),
                       results);
                continue;
            }
            if (!ways.offersFind(mode.mode)) {
                const QString missing = calls.findMissing(mode.mode);
                refuse(target, round, action,
                       missing.isEmpty()
                               ? QStringLiteral("la recherche du widget n'offre pas le mode %1")
                                         .arg(modeName(mode.mode))
                               : missing,
                       results);
                continue;
            }
            const QString pattern = patternFor(word, mode.mode);
            // Each action starts from the same place, whatever the last find scrolled to or
            // selected. A target without a caret is searched all the same.
            target.scrollToTop();
            target.placeCaret(0);
            PersonPlan plan;
            plan.action = action;
            // Shared with the planned calls, which write it while the plan runs; it is read after
            // act. It stays at -1 if no find ran.
            auto found = std::make_shared<int>(-1);
            if (next) {
                // A rate of 4 a second puts a find every 250 ms: at 0, 250, 500 and so on.
                plan.intervalMs = 1000.0 / m_settings.searchRate;
                for (int i = 0; i < m_settings.searchSteps; ++i)
                    plan.addCall([&ways, pattern, mode] { ways.findNext(pattern, mode.mode); },
                                 i * plan.intervalMs);
            } else {
                // Each turn clears at its start and finds 300 ms later: clears at 0 and 600, finds
                // at 300 and 900. Without the clearing, a second find would highlight what is
                // already highlighted and the screen would have nothing to answer. The false
                // argument keeps the clearing out of the measure.
                plan.intervalMs = 2 * clearMs;
                for (int i = 0; i < m_settings.searchAlls; ++i) {
                    plan.addCall([&ways, mode] { ways.findAll(noMatch, mode.mode); },
                                 i * plan.intervalMs, false);
                    plan.addCall([&ways, pattern, mode, found] {
                        *found = ways.findAll(pattern, mode.mode);
                    }, i * plan.intervalMs + clearMs);
                }
            }
            PersonResult result = act(target, round, plan);
            result.detail = QStringLiteral("« %1 » (%2 fois comme mot), recherche %3")
                                    .arg(pattern)
                                    .arg(words)
                                    .arg(modeName(mode.mode));
            if (!next) {
                result.matches = *found;
                result.detail += QStringLiteral(", %1 correspondances").arg(*found);
                // Where nothing is highlighted, nothing answers on the screen: the call's own
                // time is the figure.
                if (!ways.highlightsMatches()) {
                    result.detail += QStringLiteral(" ; le widget ne les surligne pas : seule "
                                                    "la durée de l'appel compte");
                    result.toPaintMs.clear();
                    result.toScreenMs.clear();
                    result.toScreenServerMs.clear();
                    result.unanswered = 0;
                }
            }
            results->push_back(result);
        }
    }
}

void PersonActions::paste(PersonTarget &target, int round, int bytes,
                          std::vector<PersonResult> *results)
{
    PersonWays &ways = target.widgetCalls()->ways();
    const QString pasteAction = QStringLiteral("coller-") + sizeKey(bytes);
    const QString undoAction = QStringLiteral("annuler-") + sizeKey(bytes);
    const QString pasted = pastedText(bytes);
    // The driver offers the text itself and the widget asks for it on its paste key. Where the
    // offer fails, neither the paste nor its undo can be played, so both are refused.
    if (!m_driver.offerClipboard(pasted.toStdString())) {
        for (const QString &action : {pasteAction, undoAction})
            refuse(target, round, action,
                   QStringLiteral("le serveur X ne donne pas le presse-papiers au pilote"),
                   results);
        return;
    }
    const QString before = target.text();
    const int place = middleLineStart(before);
    target.placeCaret(place);
    PersonResult pasteResult = act(target, round, chordPlan(pasteAction, ways.pasteChord()));
    pasteResult.detail = QStringLiteral("%1 au début de la ligne du milieu, par le "
                                        "presse-papiers du pilote")
                                 .arg(byteSize(bytes));
    // Built by inserting at the place the caret was given: "a\nb\nc" with "xx\n" pasted at 2 must
    // become "a\nxx\nb\nc". before is kept whole for the check of the undo.
    QString expected = before;
    expected.insert(place, pasted);
    checkText(expected, target.text(), &pasteResult);
    results->push_back(pasteResult);

    // A keysym of 0 means no key is bound. The pasted text then stays in the widget, and the next
    // paste reads the text afresh, so its check still holds.
    if (ways.undoChord().keysym == 0) {
        refuse(target, round, undoAction, QStringLiteral("le widget ne lie aucune touche à "
                                                         "l'annulation"),
               results);
        return;
    }
    // One chord must take back the whole paste: a widget that undoes it in parts shows a text
    // difference here.
    PersonResult undoResult = act(target, round, chordPlan(undoAction, ways.undoChord()));
    undoResult.detail = QStringLiteral("le collage de %1 annulé").arg(byteSize(bytes));
    checkText(before, target.text(), &undoResult);
    results->push_back(undoResult);
}

// Characters typed at places, the caret placed by a call before each, outside what is measured.
void PersonActions::typeAt(PersonTarget &target, int round, const QString &action,
                           const std::vector<int> &places, std::vector<PersonResult> *results)
{
    PersonWays &ways = target.widgetCalls()->ways();
    const QString typed = typedText(int(places.size()));
    PersonPlan plan;
    plan.action = action;
    plan.paced = true;
    // Follows each insertion in turn, so a place is a position in the text as the earlier
    // characters have left it, not in the text at the start.
    QString expected = target.text();
    // The caret is placed again only when a place does not follow the last one: 0, 1, 2 needs one
    // call, while 10, 5, 6 needs two, before 10 and before 5. As -1 makes place 0 look like a
    // continuation, the first key is tested apart by its index.
    int last = -1;
    for (size_t i = 0; i < places.size(); ++i) {
        const int place = places[i];
        // Typing at the top goes on where the last key left the caret.
        if (i == 0 || place != last + 1)
            plan.addCall([&ways, place] { ways.placeCaret(place); }, 0, false);
        PlannedInput key;
        key.kind = PlannedInput::Kind::Character;
        key.character = typed.at(qsizetype(i)).toLatin1();
        plan.inputs.push_back(key);
        expected.insert(place, typed.at(qsizetype(i)));
        last = place;
    }
    PersonResult result = act(target, round, plan);
    result.detail = QStringLiteral("%1 caractères, chacun envoyé dès que l'écran a répondu au "
                                   "précédent")
                            .arg(places.size());
    checkText(expected, target.text(), &result);
    results->push_back(result);
}

void PersonActions::edit(PersonTarget &target, int round, std::vector<PersonResult> *results)
{
    PersonWays &ways = target.widgetCalls()->ways();
    // Without a caret or a paste key none of the edit actions makes sense, so each is refused by
    // name and the text is left untouched.
    if (!target.placeCaret(0) || ways.pasteChord().keysym == 0) {
        for (const QString &action : actionKeys(PersonScenario::Edit))
            refuse(target, round, action,
                   QStringLiteral("ce widget n'a pas de curseur où éditer (un terminal envoie ce "
                                  "qu'on y colle et tape à son programme)"),
                   results);
        return;
    }
    // The pastes come first and the deletion last, since it leaves the widget empty. Where a
    // widget cannot undo, the actions after the pastes run on a text that still holds them.
    for (int bytes : m_settings.pasteBytes)
        paste(target, round, bytes, results);

    typeAt(target, round, QStringLiteral("ici-et-la"),
           editPlaces(target.text(), m_settings.randomEdits, m_settings.editSeed, editColumns),
           results);
    // Consecutive places from 0, so typeAt places the caret once and the keys then run on.
    std::vector<int> top;
    for (int i = 0; i < m_settings.topEdits; ++i)
        top.push_back(i);
    typeAt(target, round, QStringLiteral("en-tete"), top, results);

    // The delete key removes only what the chord before it selected, so nothing may move the caret
    // between the two. The empty text expected afterwards also tells whether the selection took
    // everything.
    target.placeCaret(0);
    PersonResult all = act(target, round,
                           chordPlan(QStringLiteral("tout-selectionner"), ways.selectAllChord()));
    all.detail = QStringLiteral("tout le texte sélectionné");
    results->push_back(all);
    PersonResult removed = act(target, round,
                               chordPlan(QStringLiteral("supprimer"), {Keysym::Delete, false, false}));
    removed.detail = QStringLiteral("la sélection de tout le texte supprimée");
    checkText(QString(), target.text(), &removed);
    results->push_back(removed);
}

void PersonActions::resize(PersonTarget &target, int round, std::vector<PersonResult> *results)
{
    WidgetCalls &calls = *target.widgetCalls();
    const QRect view = WindowDesign::largeViewGeometry();
    // Holds a reference to the target's calls, and each of the three plans below takes a copy, so
    // none may outlive the target.
    const auto layOut = [&calls] { calls.finishLayout(); };
    PersonPlan widths;
    widths.action = QStringLiteral("largeur");
    widths.intervalMs = resizeIntervalMs;
    widths.paced = true;
    widths.finishLayout = layOut;
    // Two ways to the same widths: a view placed by call is given a new rectangle with its corner
    // unmoved, and another has its window resized by the driver, with x and y carrying the width
    // and height. The height stays the view's own.
    const bool placed = calls.placedByCall();
    const std::vector<int> steps = resizeWidths(view.width(), m_settings.resizeSteps);
    for (size_t i = 0; i < steps.size(); ++i) {
        const QSize size(steps[i], view.height());
        if (placed) {
            widths.addCall([&calls, view, size] { calls.placeView(QRect(view.topLeft(), size)); },
                           double(i) * widths.intervalMs);
        } else {
            PlannedInput input;
            input.kind = PlannedInput::Kind::Resize;
            input.x = size.width();
            input.y = size.height();
            input.atMs = double(i) * widths.intervalMs;
            widths.inputs.push_back(input);
        }
    }
    PersonResult resized = act(target, round, widths);
    resized.detail = QStringLiteral("de %1 à %2 pixels de large et retour, en %3 pas, %4")
                             .arg(view.width())
                             .arg(view.width() / 2)
                             .arg(steps.size())
                             .arg(placed ? QStringLiteral("la vue placée par un appel (elle a sa "
                                                          "géométrie dans la fenêtre)")
                                         : QStringLiteral("sa fenêtre redimensionnée par le "
                                                          "pilote X"));
    results->push_back(resized);

    // A reason from the calls comes first. Only without one is the caret tried, which tells a
    // terminal from the rest and, where it succeeds, puts the caret at the start.
    QString missing = calls.wrapMissing();
    if (missing.isEmpty() && !target.placeCaret(0))
        missing = QStringLiteral("un terminal replie toujours ses lignes à sa largeur : il n'a "
                                 "pas de réglage du retour à la ligne");
    if (!missing.isEmpty()) {
        refuse(target, round, QStringLiteral("retour-ligne"), missing, results);
    } else {
        PersonPlan wrap;
        wrap.action = QStringLiteral("retour-ligne");
        wrap.intervalMs = settingIntervalMs;
        wrap.paced = true;
        wrap.finishLayout = layOut;
        // Even calls take wrapping off and odd ones put it back: 3 toggles make 6 calls, off, on,
        // off, on, off, on. The last leaves it on, so the font sizes below are measured on wrapped
        // lines.
        for (int i = 0; i < 2 * m_settings.wrapToggles; ++i)
            wrap.addCall([&calls, i] { calls.setWrapping(i % 2 == 1); }, i * wrap.intervalMs);
        PersonResult wrapped = act(target, round, wrap);
        wrapped.detail = QStringLiteral("le retour à la ligne ôté puis remis, %1 fois")
                                 .arg(m_settings.wrapToggles);
        results->push_back(wrapped);
    }

    if (const QString fontMissing = calls.fontMissing(); !fontMissing.isEmpty()) {
        refuse(target, round, QStringLiteral("police"), fontMissing, results);
        return;
    }
    PersonWays &ways = calls.ways();
    const int pixels = ways.fontPixels();
    PersonPlan font;
    font.action = QStringLiteral("police");
    font.intervalMs = settingIntervalMs;
    font.paced = true;
    font.finishLayout = layOut;
    // Starts at 1 because setting the current size again would change nothing. From 13 pixels, 4
    // steps ask for 14, 15, 16 and 17 at 0, 300, 600 and 900 ms. The font is left enlarged, so an
    // action added after this one would start from it.
    for (int i = 1; i <= m_settings.fontSteps; ++i)
        font.addCall([&ways, pixels, i] { ways.setFontPixels(pixels + i); },
                     (i - 1) * font.intervalMs);
    PersonResult enlarged = act(target, round, font);
    enlarged.detail = QStringLiteral("de %1 à %2 pixels, un pixel à chaque fois")
                              .arg(pixels)
                              .arg(pixels + m_settings.fontSteps);
    results->push_back(enlarged);
}

QString PersonActions::startExecutable()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lenteur-start"));
}

PersonActions::Starter PersonActions::viewStarter(const QString &key, const QString &textPath)
{
    // A prefix that is not empty makes startLineMs read plain lines, and start word its detail for
    // a text set. Its last space is part of the match.
    Starter starter;
    starter.program = startExecutable();
    starter.arguments = {key, textPath};
    starter.prefix = "texte ";
    starter.callDetail = QStringLiteral("Appel : du lancement au texte posé");
    return starter;
}

PersonActions::Starter PersonActions::probeStarter(const QString &executable,
                                                   const QString &textPath)
{
    // The prefix stays empty, which makes startLineMs read JSON with the two fields below.
    Starter starter;
    starter.program = executable;
    starter.arguments = ProbeTarget::arguments(textPath);
    starter.field = QStringLiteral("loading");
    starter.waitedField = QStringLiteral("still_ms");
    starter.callDetail = QStringLiteral("Appel : du lancement au début du chargement (la sonde "
                                        "pose son texte et le montre en un appel)");
    return starter;
}

void PersonActions::start(const QString &widget, const QString &platform, const Starter &starter,
                          int round, std::vector<PersonResult> *results)
{
    // One result gathers all the starts of the widget: inputs counts the launches, and unanswered
    // those whose text was not seen.
    PersonResult result;
    result.widget = widget;
    result.platform = platform;
    result.round = round;
    result.action = QStringLiteral("demarrage");
    const QString &program = starter.program;
    if (!QFileInfo::exists(program)) {
        m_progress.advance(widget);
        result.reason = QStringLiteral("%1 est introuvable à côté de lenteur-bench (%2)")
                                .arg(QFileInfo(program).fileName(), program);
        results->push_back(result);
        return;
    }
    for (int i = 0; i < m_settings.starts; ++i) {
        m_progress.advance(QStringLiteral("%1 %2").arg(widget, result.action));
        QProcess child;
        SignalCleanup::adopt(&child);
        // Errors go to this process's own error output, while the standard output stays in the
        // pipe for readLine below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        std::vector<PersonDriver::Stamp> changes;
        // Asked for before the launch, so that a window opened at once is not missed.
        m_driver.watchNewWindows();
        const double started = monotonicMs();
        child.start(program, starter.arguments);
        double textSet = -1;
        double waited = 0;
        double shown = -1;
        QByteArray status;
        // Ends when the text is shown, after 60 s, or when the child stops; a program that fails
        // to launch is not running, so it ends there too. Each turn takes both the window changes
        // and the child's output, as waitForReadyRead(0) reads the pipe without waiting.
        while (shown < 0 && monotonicMs() - started < startLimitMs
               && child.state() != QProcess::NotRunning) {
            m_driver.takeChanges(1, &changes);
            child.waitForReadyRead(0);
            while (textSet < 0 && child.canReadLine())
                textSet = startLineMs(starter, child.readLine().trimmed(), &waited);
            if (textSet < 0)
                continue;
            // Only a change at or after the moment told counts, as a window may be drawn empty
            // before that. With the moment at 105, changes at 80 and 112 give 112.
            for (const PersonDriver::Stamp &change : changes)
                if (change.clientMs >= textSet) {
                    shown = change.clientMs;
                    break;
                }
            // Read while the child still runs: its /proc entry goes with it, and its memory would
            // move on after the first display.
            if (shown >= 0) {
                QFile file(QStringLiteral("/proc/%1/status").arg(child.processId()));
                if (file.open(QIODevice::ReadOnly))
                    status = file.readAll();
            }
        }
        m_driver.unwatch();
        // lenteur-start ends once its input closes, a probe once told to.
        child.write("end\n");
        child.closeWriteChannel();
        // The kill needs a second wait, so that the process has ended before child is destroyed at
        // the end of this turn.
        if (!child.waitForFinished(endLimitMs)) {
            child.kill();
            child.waitForFinished();
        }
        ++result.inputs;
        if (shown < 0) {
            ++result.unanswered;
            continue;
        }
        // The child's own wait comes off both figures. Launched at 1000, with the moment told at
        // 1180, the change at 1200 and a wait of 50, it gives 150 to the screen and 130 for the
        // call.
        result.toScreenMs.push_back(shown - started - waited);
        result.callMs.push_back(textSet - started - waited);
        result.peakKiB.push_back(statusKiB(status, "VmHWM"));
        result.residentKiB.push_back(statusKiB(status, "VmRSS"));
    }
    // Given only when no start showed the text. When some did, the figures stand and unanswered
    // alone tells of the others.
    if (result.toScreenMs.empty() && result.unanswered > 0)
        result.reason = QStringLiteral("%1 n'a jamais montré son texte (%2 essais)")
                                .arg(QFileInfo(program).fileName())
                                .arg(result.unanswered);
    result.detail = QStringLiteral("du lancement au premier changement de sa fenêtre après %1 ; "
                                   "%2 ; mémoire (VmHWM, VmRSS) lue alors")
                            .arg(starter.prefix.isEmpty() ? QStringLiteral("le début de son "
                                                                           "chargement")
                                                          : QStringLiteral("son texte posé"),
                                 starter.callDetail);
    results->push_back(result);
}
