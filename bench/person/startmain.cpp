// lenteur-start: a fresh process that shows one widget's view holding a file, as an application
// starts on it, for the start scenario to measure from outside: the benchmark times it from just
// before it is started to the X server's first change of its window once its text is set, and
// reads its memory then. It tells on its standard output the moment the text is set, on the
// monotonic clock every process of the machine shares, and ends once its standard input closes.
// Usage: lenteur-start WIDGET FILE
#include "benchview.h"
#include "controlcatalogue.h"
#include "directways.h"
#include "monotonic.h"
#include "platformstart.h"
#include "richeditcontrol.h"
#include "textcodec.h"
#include "trichedit.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "lenteur-start : %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    installPlatformMessages("lenteur-start");
    if (argc != 3)
        return fail(QStringLiteral("usage : lenteur-start WIDGET FICHIER"));
    if (const QString problem = platformStartProblem(); !problem.isEmpty())
        return fail(problem);
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    if (const QString problem = platformStarted(); !problem.isEmpty())
        return fail(problem);
    const ControlBackend *backend = findControlBackend(QString::fromLocal8Bit(argv[1]));
    if (!backend)
        return fail(QStringLiteral("widget inconnu : %1").arg(QString::fromLocal8Bit(argv[1])));
    if (const QString reason = backend->unavailableReason(); !reason.isEmpty())
        return fail(reason);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 : %2").arg(file.fileName(), file.errorString()));

    // What an application does as it starts on a file: its window, the file read and decoded,
    // the text set through the widget's own load, shown from the loop that follows.
    BenchView view(*backend);
    const QByteArray bytes = file.readAll();
    QString decoded;
    decodePlainText(bytes.constData(), bytes.size(), &decoded);
    view.view()->control().directWays().load(WholeText(decoded));
    std::printf("texte %.3f\n", monotonicMs());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&application] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            application.quit();
    });
    return application.exec();
}
