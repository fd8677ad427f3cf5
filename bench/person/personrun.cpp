#include "personrun.h"

#include "monotonic.h"
#include "persondriver.h"
#include "personplan.h"
#include "persontarget.h"

#include <atomic>
#include <thread>

namespace {

// The screen holds still once nothing has changed for this long.
constexpr double stillMs = 250;
// How long to wait for it before measuring anyway: a view that never holds still shows it in its
// unprompted changes.
constexpr double settleLimitMs = 10000;
// How long the screen is watched with nothing sent.
constexpr double idleLookMs = 300;
// How many times the screen is looked at before one that changes by itself is taken to.
constexpr int idleLooks = 3;
// After the last input, answers stop once the screen has held still this long, or at the limit.
constexpr double drainStillMs = 400;
constexpr double drainLimitMs = 10000;

using Changes = std::vector<PersonDriver::Stamp>;

// Takes changes until none has come for stillForMs, or limitMs has passed.
void waitStill(PersonDriver &driver, double stillForMs, double limitMs, Changes *changes)
{
    const double begin = monotonicMs();
    double lastChange = begin;
    for (;;) {
        const size_t before = changes->size();
        driver.takeChanges(stillForMs / 4, changes);
        const double now = monotonicMs();
        if (changes->size() > before)
            lastChange = now;
        if (now - lastChange >= stillForMs || now - begin >= limitMs)
            return;
    }
}

PersonDriver::Stamp send(PersonDriver &driver, quint32 window, const PlannedInput &input)
{
    switch (input.kind) {
    case PlannedInput::Kind::Key:
        return driver.key(input.keysym, input.modifiers);
    case PlannedInput::Kind::Character:
        return driver.character(input.character);
    case PlannedInput::Kind::Click:
        return driver.click(input.button);
    case PlannedInput::Kind::Press:
        return driver.press(input.button);
    case PlannedInput::Kind::Release:
        return driver.release(input.button);
    case PlannedInput::Kind::Move:
        return driver.move(window, input.x, input.y);
    }
    return {};
}

struct DriverRecord
{
    Changes unprompted;
    std::vector<PersonDriver::Stamp> inputs;
    Changes answers;
    double sendingMs = 0;
    double firstInputMs = -1;
};

void drive(PersonDriver &driver, PersonTarget &target, const PersonPlan &plan,
           DriverRecord *record)
{
    const quint32 window = target.xWindow();
    driver.focus(window);
    driver.watch(window);
    // A change with nothing sent may be the end of what came before (a scroll bar that fades
    // once shown), not an animation: the screen is given a few chances to hold still.
    for (int look = 0; look < idleLooks; ++look) {
        Changes before;
        waitStill(driver, stillMs, settleLimitMs, &before);
        record->unprompted.clear();
        driver.takeChanges(idleLookMs, &record->unprompted);
        if (record->unprompted.empty())
            break;
    }
    const double start = monotonicMs();
    for (const PlannedInput &input : plan.inputs) {
        // Once the end shows, what would move the view further is dropped; what ends a gesture
        // (the button let go after a drag) still goes, or the next action would start pressed.
        if (input.measured && plan.untilEnd && target.endShown())
            continue;
        // Answers are read while waiting, so that each is stamped as it comes.
        for (double wait = start + input.atMs - monotonicMs(); wait > 0;
             wait = start + input.atMs - monotonicMs())
            driver.takeChanges(wait, &record->answers);
        const double began = monotonicMs();
        const PersonDriver::Stamp stamp = send(driver, window, input);
        record->sendingMs += monotonicMs() - began;
        if (!input.measured)
            continue;
        if (record->firstInputMs < 0)
            record->firstInputMs = stamp.clientMs;
        record->inputs.push_back(stamp);
    }
    waitStill(driver, drainStillMs, drainLimitMs, &record->answers);
    driver.unwatch();
}

} // namespace

ActionOutcome runAction(PersonDriver &driver, PersonTarget &target, const PersonPlan &plan)
{
    ActionOutcome outcome;
    outcome.inputsPlanned = plan.measuredInputs();
    DriverRecord record;
    std::atomic<bool> done{false};
    target.beginPaints(plan.untilEnd);
    std::thread driving([&] {
        drive(driver, target, plan, &record);
        done = true;
        target.wake();
    });
    target.runUntil([&done] { return done.load(); });
    driving.join();
    const std::vector<double> paints = target.endPaints(&outcome.watchMs);

    InputLedger ledger;
    for (const PersonDriver::Stamp &change : record.unprompted)
        ledger.screenChanged(change.clientMs, change.serverMs);
    for (const PersonDriver::Stamp &input : record.inputs)
        ledger.inputSent(input.clientMs, input.serverMs);
    for (double paint : paints)
        ledger.paintEnded(paint);
    for (const PersonDriver::Stamp &change : record.answers)
        ledger.screenChanged(change.clientMs, change.serverMs);

    outcome.latencies = ledger.latencies();
    outcome.frameIntervalsMs = ledger.frameIntervalsMs();
    outcome.spanMs = ledger.spanMs();
    outcome.unprompted = ledger.unpromptedChanges();
    const size_t sent = std::max<size_t>(1, plan.inputs.size());
    outcome.driverMsPerInput = record.sendingMs / double(sent);
    if (target.endShownMs() >= 0 && record.firstInputMs >= 0)
        outcome.endReachedMs = target.endShownMs() - record.firstInputMs;
    return outcome;
}
