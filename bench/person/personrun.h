#pragma once

#include "inputledger.h"

#include <vector>

class PersonDriver;
class PersonTarget;
struct PersonPlan;

// What one action did, read off the X server and the target's paints by the input ledger's rules.
struct ActionOutcome
{
    std::vector<InputLedger::Latency> latencies; // one per measured input sent
    // Of each measured call, its own time on the target's thread, in the order of the inputs.
    std::vector<double> callMs;
    // With the plan's finishLayout, of each measured input: to the end of that call, made once
    // the input was answered; -1 where it never ran.
    std::vector<double> toLaidOutMs;
    std::vector<double> frameIntervalsMs;
    double spanMs = -1; // from the first input to the last answer
    // From the first input to the end of the paint that first showed the text's end, for an action
    // until the end; -1 where it never showed.
    double endReachedMs = -1;
    int unprompted = 0; // changes of the screen while nothing was sent
    int inputsPlanned = 0;
    // The harness's own time: the driver's, within the sending of each input (on its own thread),
    // and the paint watch's, on the target's thread, over the answers.
    double driverMsPerInput = 0;
    double watchMs = 0;
};

// Waits for the screen to hold still (what came before is drawn), looks at it for a while with
// nothing sent (the changes then are unprompted), sends the plan's inputs at their times from a
// thread of its own while the target runs its loop, then waits for the answers to stop coming.
// A call goes to the target's thread and the driver waits, reading the screen's changes, until it
// has run: the call's stamp, taken there just before it, is its input's time.
ActionOutcome runAction(PersonDriver &driver, PersonTarget &target, const PersonPlan &plan);
