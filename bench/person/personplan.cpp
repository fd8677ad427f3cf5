#include "personplan.h"

#include <algorithm>

namespace {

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

int PersonPlan::measuredInputs() const
{
    return int(std::count_if(inputs.begin(), inputs.end(),
                             [](const PlannedInput &input) { return input.measured; }));
}

QString typedText(int count)
{
    static const QString words = QStringLiteral("le texte lent se tape ici ");
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(words.at(i % words.size()));
    return text;
}

PersonPlan typingPlan(const QString &action, const QString &text, double perSecond)
{
    PersonPlan plan;
    plan.action = action;
    plan.intervalMs = intervalOf(perSecond);
    for (qsizetype i = 0; i < text.size(); ++i) {
        PlannedInput input;
        input.kind = PlannedInput::Kind::Character;
        input.character = text.at(i).toLatin1();
        input.atMs = double(i) * plan.intervalMs;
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
        const int y = top + int(qint64(groove.bottom() + 8 - top) * i / steps);
        plan.inputs.push_back(moveInput(x, y, start + (i - 1) * plan.intervalMs, true));
    }
    plan.inputs.push_back(pointerInput(PlannedInput::Kind::Release, 1,
                                       start + steps * plan.intervalMs, false));
    return plan;
}
