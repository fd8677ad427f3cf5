// lenteur-probe-fltk: FLTK 1.3's text display, measured in a process of its own, since FLTK's
// Xlib loop cannot share lenteur-bench's Qt 6 process. lenteur-bench starts it and reads its
// JSON lines.
#include "fltktextwidget.h"
#include "jsonlines.h"

#include <FL/Fl.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// FLTK ends the process on a fatal error, a lost display among them: the benchmark reads why
// from the last line, as from any error of the probe.
[[noreturn]] void fatalError(const char *format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    JsonLines().error(std::string("FLTK, erreur fatale : ") + message);
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    Fl::fatal = fatalError;
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, FltkTextWidget::open);
}
