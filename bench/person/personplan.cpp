/*
 * Turns a rate, a count and a view's geometry or text into a list of inputs stamped in
 * milliseconds from the action's start. Small builders make single inputs, and the plan functions
 * space them by one interval, leaving time first for unmeasured pointer preparation where the
 * mouse is used. Calls live in the plan beside the inputs, which refer to them by index. The
 * remaining functions choose typed text, window widths, edit places and a search word from their
 * arguments alone, so equal arguments give equal results.
 */
#include "personplan.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Milliseconds between inputs: 40 a second gives 25. The rate must be above zero, as plan times
// are multiples of this quotient.
double intervalOf(double perSecond)
{
    return 1000.0 / perSecond;
}

PlannedInput keyInput(quint32 keysym, unsigned modifiers, double atMs)
{
    PlannedInput input;
    input.kind = PlannedInput::Kind::Key;
    input.keysym = keysym;
    input.modifiers = modifiers;
    input.atMs = atMs;
    return input;
}

PlannedInput pointerInput(PlannedInput::Kind kind, int button, double atMs, bool measured)
{
    PlannedInput input;
    input.kind = kind;
    input.button = button;
    input.atMs = atMs;
    input.measured = measured;
    return input;
}

PlannedInput moveInput(int x, int y, double atMs, bool measured)
{
    PlannedInput input = pointerInput(PlannedInput::Kind::Move, 0, atMs, measured);
    input.x = x;
    input.y = y;
    return input;
}

// Time for the pointer's arrival or a button's press to be taken, before what is measured.
constexpr double settleMs = 100;

} // namespace

void PersonPlan::addCall(std::function<void()> call, double atMs, bool measured)
{
    PlannedInput input;
    input.kind = PlannedInput::Kind::Call;
    // Taken before the push below, so it is the slot the call is about to fill.
    input.call = int(calls.size());
    input.atMs = atMs;
    input.measured = measured;
    calls.push_back(std::move(call));
    inputs.push_back(input);
}

int PersonPlan::measuredInputs() const
{
    return int(std::count_if(inputs.begin(), inputs.end(),
                             [](const PlannedInput &input) { return input.measured; }));
}

QString typedText(int count)
{
    // The trailing space keeps the last word apart from the first when the sentence starts over.
    static const QString words = QStringLiteral("le texte lent se tape ici ");
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(words.at(i % words.size()));
    return text;
}

PersonPlan typingPlan(const QString &action, const QString &text, double perSecond, int burst)
{
    PersonPlan plan;
    plan.action = action;
    plan.intervalMs = intervalOf(perSecond);
    // The burst divides the index below, so zero or less becomes one key at a time.
    burst = std::max(1, burst);
    for (qsizetype i = 0; i < text.size(); ++i) {
        PlannedInput input;
        input.kind = PlannedInput::Kind::Character;
        input.character = text.at(i).toLatin1();
        // The integer division gives a whole burst its first key's time: with bursts of 3 at 100
        // ms, keys 0 to 2 go at 0, keys 3 to 5 at 300.
        input.atMs = double(i / burst * burst) * plan.intervalMs;
        plan.inputs.push_back(input);
    }
    return plan;
}

PersonPlan keyPlan(const QString &action, quint32 keysym, unsigned modifiers, int count,
                   double perSecond, bool untilEnd)
{
    PersonPlan plan;
    plan.action = action;
    plan.intervalMs = intervalOf(perSecond);
    plan.untilEnd = untilEnd;
    for (int i = 0; i < count; ++i)
        plan.inputs.push_back(keyInput(keysym, modifiers, i * plan.intervalMs));
    return plan;
}

PersonPlan wheelPlan(const QRect &view, int count, double perSecond)
{
    PersonPlan plan;
    plan.action = QStringLiteral("molette");
    plan.intervalMs = intervalOf(perSecond);
    plan.untilEnd = true;
    const QPoint centre = view.center();
    // The X server sends wheel clicks to the window under the pointer, so it has to be there
    // before the first notch.
    plan.inputs.push_back(moveInput(centre.x(), centre.y(), 0, false));
    for (int i = 0; i < count; ++i)
        plan.inputs.push_back(
                pointerInput(PlannedInput::Kind::Click, 5, settleMs + i * plan.intervalMs, true));
    return plan;
}

PersonPlan dragPlan(const QRect &groove, int steps, double perSecond)
{
    PersonPlan plan;
    plan.action = QStringLiteral("glisser");
    plan.intervalMs = intervalOf(perSecond);
    plan.untilEnd = true;
    // The thumb stands at the groove's top while the view shows its first line; a few pixels in,
    // the press takes it rather than the groove, even where the thumb is at its shortest.
    const int x = groove.center().x();
    const int top = groove.top() + 4;
    plan.inputs.push_back(moveInput(x, top, 0, false));
    plan.inputs.push_back(pointerInput(PlannedInput::Kind::Press, 1, settleMs, false));
    const double start = 2 * settleMs;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps rounding from adding up, in 64 bits against overflow.
        // The last move ends 8 pixels below the groove's bottom: with top at 4, bottom at 396 and
        // 4 steps, y is 104, 204, 304, 404.
        const int y = top + int(qint64(groove.bottom() + 8 - top) * i / steps);
        plan.inputs.push_back(moveInput(x, y, start + (i - 1) * plan.intervalMs, true));
    }
    // One interval after the last move, so that the move has its full time before the button goes
    // up.
    plan.inputs.push_back(pointerInput(PlannedInput::Kind::Release, 1,
                                       start + steps * plan.intervalMs, false));
    return plan;
}

PersonPlan callPlan(const QString &action, std::vector<std::function<void()>> calls,
                    double perSecond)
{
    PersonPlan plan;
    plan.action = action;
    plan.intervalMs = intervalOf(perSecond);
    for (size_t i = 0; i < calls.size(); ++i)
        plan.addCall(std::move(calls[i]), double(i) * plan.intervalMs);
    return plan;
}

// Width 800 in 4 steps gives 700, 600, 500, 400, then 500, 600, 700, 800: the narrowest comes once
// and the starting width is restored last. Zero steps give an empty list.
std::vector<int> resizeWidths(int width, int steps)
{
    std::vector<int> widths;
    const int half = width / 2;
    for (int i = 1; i <= steps; ++i)
        widths.push_back(width - (width - half) * i / steps);
    for (int i = steps - 1; i >= 0; --i)
        widths.push_back(width - (width - half) * i / steps);
    return widths;
}

std::vector<int> editPlaces(const QString &text, int count, quint32 seed, int columns)
{
    // Starts with one empty line, so an empty text still has a line to draw.
    std::vector<int> lengths{0};
    for (QChar c : text) {
        if (c == u'\n')
            lengths.push_back(0);
        else
            ++lengths.back();
    }
    QRandomGenerator random(seed);
    std::vector<int> places;
    places.reserve(count);
    for (int i = 0; i < count; ++i) {
        const size_t line = random.bounded(quint32(lengths.size()));
        // The bound is exclusive, so the added one lets a place fall at the line's end, or at
        // columns on a longer line.
        const int column = int(random.bounded(quint32(std::min(lengths[line], columns) + 1)));
        int place = column;
        for (size_t before = 0; before < line; ++before)
            place += lengths[before] + 1;
        places.push_back(place);
        // Counts the character to be typed here, so later places on or after this line shift with
        // it.
        ++lengths[line];
    }
    return places;
}

QString frequentWord(const QString &text, int minimum, int *count)
{
    // The keys are views into text, which must stay unchanged while they are used; only the
    // returned word is copied. Case counts, so "Texte" and "texte" are separate words.
    QHash<QStringView, int> counts;
    QStringView best;
    int bestCount = 0;
    qsizetype start = -1;
    // Runs one past the end so that a word closing the text is counted as well.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text.at(i).isLetter();
        if (letter && start < 0)
            start = i;
        if (letter || start < 0)
            continue;
        const QStringView word = QStringView(text).mid(start, i - start);
        start = -1;
        const bool ascii = std::all_of(word.begin(), word.end(),
                                       [](QChar c) { return c.unicode() < 0x80; });
        if (word.size() < minimum || !ascii)
            continue;
        const int seen = ++counts[word];
        // Strictly greater, so a tie keeps the earlier leader: in "aa bb bb aa", with a minimum of
        // 2, "bb" wins with 2.
        if (seen > bestCount) {
            best = word;
            bestCount = seen;
        }
    }
    *count = bestCount;
    return best.toString();
}
