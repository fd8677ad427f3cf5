#pragma once

#include <cstdarg>
#include <string>

// Where a toolkit ends the process on an error of its own, a lost display among them, the probe
// ends first with that error as its last JSON line, which the benchmark reads as any error of the
// probe, and exits at once: the toolkit's state is past running destructors on.
[[noreturn]] void endProbeWithError(const std::string &message);
// The same for a toolkit's fatal error, named: "TOOLKIT, erreur fatale : MESSAGE".
[[noreturn]] void endOnFatalError(const char *toolkit, const std::string &message);
// The same from a toolkit's handler that gives a printf format, as FLTK's and Tcl's do.
[[noreturn]] void endOnFatalError(const char *toolkit, const char *format, va_list arguments);
