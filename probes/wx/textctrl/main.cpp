// lenteur-probe-wxtextctrl: wxWidgets 3.2's multi-line wxTextCtrl, a GtkTextView underneath,
// measured in a process of its own, since wxWidgets' GTK 3 cannot share lenteur-bench's Qt 6
// process. lenteur-bench starts it and reads its JSON lines.
#include "wxtextctrlwidget.h"

int main(int argc, char *argv[])
{
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, WxTextCtrlWidget::open);
}
