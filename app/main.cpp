#include "form1.h"
#include "sysutils.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// A platform chosen by name (offscreen, say) needs no window system; X11 and Wayland need one that
// answers.
bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return DisplayReachable();
}

// Qt's own notices (a runtime directory it had to choose, say) are not the user's business; its
// critical messages still reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "lenteur : %s\n", qPrintable(message));
}

} // namespace

int main(int, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    if (!displayReachable()) {
        std::fputs("lenteur : aucun écran accessible (DISPLAY et WAYLAND_DISPLAY absents ou sans "
                   "réponse)\n",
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
