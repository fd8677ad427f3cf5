// lenteur-probe-wxrichtextctrl: wxWidgets 3.2's wxRichTextCtrl, which lays out and draws its text
// itself, measured in a process of its own, since wxWidgets' GTK 3 cannot share lenteur-bench's
// Qt 6 process. lenteur-bench starts it and reads its JSON lines.
#include "wxrichtextwidget.h"

int main(int argc, char *argv[])
{
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, WxRichTextWidget::open);
}
