#pragma once

#include "requestsemantics.h"

class JsonLines;

// A probe's widget answers the table of the requests' semantics through the same calls as the
// benchmark's own widgets.
using ProbeRequests = RequestCalls;

// Runs the table of cases on the widget, a JSON line for each, and returns how many failed.
int runConformance(ProbeRequests &requests, JsonLines &out);
