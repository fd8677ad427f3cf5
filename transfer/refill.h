#pragma once

class TRichEdit;
class TStringList;

// The two ways of refilling a view that the program compares.
enum class RefillWay {
    Standard, // the view's own line-list copy, one line at a time
    HomeMade, // AssignMaison: one stream load
};

// One refill as a timed run makes it: the view's update bracket opened, the view cleared,
// refilled from source, and the bracket closed again (which redraws the view), on every path.
void refillCycle(RefillWay way, const TStringList &source, TRichEdit *&view);

// The text a run's result line starts with, before the elapsed time.
const char *resultPrefix(RefillWay way);
