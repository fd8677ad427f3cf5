#include "form1.h"
#include "platformstart.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

int main(int, char *argv[])
{
    if (const QString problem = platformStartProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "lenteur : %s\n", qPrintable(problem));
        return EXIT_FAILURE;
    }
    installPlatformMessages("lenteur");
    // The program reads no arguments, and Qt reads none of its own either (-style, -reverse...).
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    if (const QString problem = platformStarted(); !problem.isEmpty()) {
        std::fprintf(stderr, "lenteur : %s\n", qPrintable(problem));
        return EXIT_FAILURE;
    }
    // The desktop entry's name, by which a Wayland compositor finds the entry and its icon; the
    // icon itself for the window system and the task bar, the theme's when it has one (installed,
    // or restyled by an icon theme), else the copy compiled in.
    QGuiApplication::setDesktopFileName(QStringLiteral("lenteur"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("lenteur"), QIcon(QStringLiteral(":/lenteur.svg"))));
    TForm1 form;
    Form1 = &form;
    form.show();
    const int status = application.exec();
    Form1 = nullptr;
    return status;
}
