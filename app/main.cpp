#include "form1.h"
#include "sysutils.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// A platform chosen by name (offscreen, say) needs no window system.
bool displayReachable()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || DisplayReachable();
}

} // namespace

int main(int, char *argv[])
{
    if (!displayReachable()) {
        std::fputs(
                "lenteur : aucun écran accessible (ni DISPLAY ni WAYLAND_DISPLAY n'est défini)\n",
                stderr);
        return EXIT_FAILURE;
    }
    // The program reads no arguments, and Qt reads none of its own either (-style, -reverse...).
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    TForm1 form;
    Form1 = &form;
    form.show();
    const int status = application.exec();
    Form1 = nullptr;
    return status;
}
