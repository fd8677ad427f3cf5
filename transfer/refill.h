#pragma once

#include "way.h"

class TRichEdit;
class TStringList;

// One refill as a timed run makes it: the view's update bracket opened, the view cleared,
// refilled from source, and the bracket closed again (which redraws the view), on every path.
// The way is one of the program's two.
void refillCycle(Way way, const TStringList &source, TRichEdit *&view);

// The text a run's result line starts with, before the elapsed time.
const char *resultPrefix(Way way);
