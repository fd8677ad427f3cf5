#include "personrun.h"

#include "monotonic.h"
#include "persondriver.h"
#include "personplan.h"
#include "persontarget.h"

#include <atomic>
#include <memory>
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
// How long a call may run on the target's thread before the driver goes on without its stamp: a
// whole text's layout again, on the slowest widget, takes seconds.
constexpr double callLimitMs = 60000;
// A paced plan's wait for each input's answer, and the stillness that ends it: the rest of the
// frame's changes, so that none is taken for the next input's answer. An unmeasured input (the
// caret placed) may change nothing, and is waited for less.
constexpr double pacedLimitMs = 2000;
constexpr double pacedUnmeasuredLimitMs = 200;
constexpr double pacedStillMs = 10;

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

// What a call left once it ran on the target's thread; read by the driver once done is set.
struct CallStamp
{
    double clientMs = -1;
    double ms = 0;
    std::atomic<bool> done{false};
};

PersonDriver::Stamp runCall(PersonDriver &driver, PersonTarget &target,
                            const std::function<void()> &call, double *callMs, Changes *answers)
{
    auto stamp = std::make_shared<CallStamp>();
    target.post([call, stamp, &target] {
        // Done whatever the call does: one that throws leaves no stamp, and the driver goes on.
        struct Done
        {
            CallStamp &stamp;
            ~Done() { stamp.done = true; }
        } done{*stamp};
        double began = monotonicMs();
        call();
        double ms = monotonicMs() - began;
        // A call another process ran is timed there, without the trip to it and back.
        target.takeCallStamp(&began, &ms);
        stamp->ms = ms;
        stamp->clientMs = began;
    });
    const double posted = monotonicMs();
    while (!stamp->done && monotonicMs() - posted < callLimitMs)
        driver.takeChanges(1, answers);
    if (!stamp->done)
        return {-1, -1};
    *callMs = stamp->ms;
    return {stamp->clientMs, -1};
}

// Waits for a change at or after since, and with still, then for the screen to hold still a
// moment.
void waitAnswer(PersonDriver &driver, double since, double limitMs, Changes *answers,
                bool still = true)
{
    const double begin = monotonicMs();
    const auto answered = [&] { return !answers->empty() && answers->back().clientMs >= since; };
    while (!answered() && monotonicMs() - begin < limitMs)
        driver.takeChanges(1, answers);
    if (answered() && still)
        waitStill(driver, pacedStillMs, limitMs, answers);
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
    case PlannedInput::Kind::Resize:
        return driver.resize(window, input.x, input.y);
    case PlannedInput::Kind::Call:
        break;
    }
    return {};
}

struct DriverRecord
{
    Changes unprompted;
    std::vector<PersonDriver::Stamp> inputs;
    Changes answers;
    std::vector<double> callMs;
    std::vector<double> laidOutMs;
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
        double callMs = -1;
        const PersonDriver::Stamp stamp = input.kind == PlannedInput::Kind::Call
                ? runCall(driver, target, plan.calls.at(input.call), &callMs, &record->answers)
                : send(driver, window, input);
        if (input.kind != PlannedInput::Kind::Call)
            record->sendingMs += monotonicMs() - began;
        // The server changes a window's pixels itself as it takes a new size (where it grows,
        // its background): no answer of the toolkit's. Those changes come before the answer to a
        // round trip after the resize; the toolkit's come after it has read the new size.
        if (input.kind == PlannedInput::Kind::Resize) {
            driver.serverNowMs();
            Changes serverOwn;
            driver.takeChanges(0, &serverOwn);
        }
        // The layout is finished from the first answer on, not after the frame's stillness,
        // which would count in its time.
        if (plan.paced)
            waitAnswer(driver, stamp.clientMs,
                       input.measured ? pacedLimitMs : pacedUnmeasuredLimitMs, &record->answers,
                       !(input.measured && plan.finishLayout));
        // A call that never ran has no time to measure from.
        if (!input.measured || stamp.clientMs < 0)
            continue;
        if (input.kind == PlannedInput::Kind::Call)
            record->callMs.push_back(callMs);
        if (plan.finishLayout) {
            double layoutMs = -1;
            const PersonDriver::Stamp laying
                    = runCall(driver, target, plan.finishLayout, &layoutMs, &record->answers);
            record->laidOutMs.push_back(laying.clientMs < 0 ? -1
                                                           : laying.clientMs + layoutMs
                                                                   - stamp.clientMs);
            waitAnswer(driver, laying.clientMs + layoutMs, pacedUnmeasuredLimitMs,
                       &record->answers);
        }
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
    outcome.toLaidOutMs = record.laidOutMs;
    outcome.callMs = record.callMs;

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
