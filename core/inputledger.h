#pragma once

#include <vector>

// Turns what a person's inputs did, told to it with the times they happened, into each input's
// latency, by the same rules whatever clock told them: to the end of the toolkit's first paint
// after it, and to the X server's first change of the window's pixels after it, on the client's
// monotonic clock and on the server's own. It reads no clock, so that a test drives it on one it
// advances itself, and the benchmark and a probe apply the same rules.
//
// Inputs, paints and changes are each told in the order of their times, as they happen; one told
// out of order is not refused, since each question sorts copies by time before it reads them. An
// answer is the first of its kind whose client time is at or after the input's: on a coarse clock
// an answer can share its input's time.
class InputLedger
{
public:
    // An input's answers, in ms from the moment it was sent; -1 for one that never came.
    struct Latency
    {
        double toPaintMs = -1; // to the end of the toolkit's first paint after it
        double toScreenMs = -1; // to the X server's first change after it, on the client's clock
        // The same on the server's clock (1 ms steps), from the very change that answered on the
        // client's, where both that change's and the input's server times are known.
        double toScreenServerMs = -1;
        // Whether the answer came only after a later input had been sent, at or after its time,
        // the two shown by one frame: a toolkit that folds inputs together answers each later than
        // it was asked. The answer is the change, or the paint where no change came.
        bool folded = false;
    };

    // Every time is on its clock in ms; serverMs is -1 where the server's time is not known.
    void inputSent(double clientMs, double serverMs);
    void paintEnded(double clientMs);
    void screenChanged(double clientMs, double serverMs);

    // Changes of the window told before the first input: a screen that changes by itself (a
    // caret that blinks, an animation) would answer inputs it never saw, so a run that had any is
    // not measured.
    int unpromptedChanges() const { return m_unprompted; }

    // One for each input, in the order of their times.
    std::vector<Latency> latencies() const;
    // The intervals between successive changes of the screen from the first input to the last
    // answer, on the client's clock: a scroll's frame times. The first runs from the first input.
    // The last is the change that answered the last input; changes after it answer nothing, a
    // screen that settles by itself, and are not counted. Where the last input had no answer, every
    // change after the first input is.
    std::vector<double> frameIntervalsMs() const;
    // From the first input to the last change counted by frameIntervalsMs(); -1 where none came.
    double spanMs() const;

private:
    struct Input
    {
        double clientMs;
        double serverMs;
    };
    struct Change
    {
        double clientMs;
        double serverMs;
    };
    // The copies sorted by time, and the changes counted as frames, those from the first input
    // to the answer of the last.
    std::vector<Input> sortedInputs() const;
    std::vector<double> sortedPaints() const;
    std::vector<Change> sortedChanges() const;
    std::vector<Change> countedChanges() const;

    std::vector<Input> m_inputs;
    std::vector<double> m_paints;
    std::vector<Change> m_changes;
    int m_unprompted = 0;
};
