// lenteur-probe-fltk: FLTK 1.3's text display, measured in a process of its own, since FLTK's
// Xlib loop cannot share lenteur-bench's Qt 6 process. lenteur-bench starts it and reads its
// JSON lines.
#include "fatalerror.h"
#include "fltktextwidget.h"

#include <FL/Fl.H>

#include <cstdarg>

namespace {

// FLTK ends the process on a fatal error, a lost display among them.
[[noreturn]] void fatalError(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    endOnFatalError("FLTK", format, arguments);
}

} // namespace

int main(int argc, char *argv[])
{
    Fl::fatal = fatalError;
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, FltkTextWidget::open);
}
