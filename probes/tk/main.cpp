// lenteur-probe-tk: Tk 8.6's text widget, measured in a process of its own, since Tk's loop and
// its Xlib drawing cannot share lenteur-bench's Qt 6 process. lenteur-bench starts it and reads
// its JSON lines.
#include "jsonlines.h"
#include "tktextwidget.h"

#include <X11/Xlib.h>
#include <tcl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Tcl aborts the process after a panic: the benchmark reads why from the last line, as from any
// error of the probe.
void tclPanic(const char *format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    JsonLines().error(std::string("Tcl, erreur fatale : ") + message);
    std::exit(1);
}

// Xlib ends the process when the display goes away, saying so in English on stderr only.
int lostDisplay(::Display *)
{
    JsonLines().error("Tk : la connexion à l'écran X est perdue");
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    Tcl_SetPanicProc(tclPanic);
    XSetIOErrorHandler(lostDisplay);
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, TkTextWidget::open);
}
