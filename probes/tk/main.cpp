// lenteur-probe-tk: Tk 8.6's text widget, measured in a process of its own, since Tk's loop and
// its Xlib drawing cannot share lenteur-bench's Qt 6 process. lenteur-bench starts it and reads
// its JSON lines.
#include "fatalerror.h"
#include "tktextwidget.h"

#include <X11/Xlib.h>
#include <tcl.h>

#include <cstdarg>

namespace {

// Tcl aborts the process after a panic.
void tclPanic(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    endOnFatalError("Tcl", format, arguments);
}

// Xlib ends the process when the display goes away, saying so in English on stderr only.
int lostDisplay(::Display *)
{
    endProbeWithError("Tk : la connexion à l'écran X est perdue");
}

} // namespace

int main(int argc, char *argv[])
{
    Tcl_SetPanicProc(tclPanic);
    XSetIOErrorHandler(lostDisplay);
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, TkTextWidget::open);
}
