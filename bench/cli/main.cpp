// lenteur-bench: the window's measurement without a window, for servers, CI and plots.
#include "callgrindrun.h"
#include "command.h"
#include "exception.h"
#include "fileerror.h"
#include "instructions.h"
#include "leakcheck.h"
#include "options.h"
#include "output.h"
#include "ownxserver.h"
#include "platformstart.h"
#include "rundisplay.h"
#include "signalcleanup.h"
#include "textcodec.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <new>

namespace {

int fail(const QString &message, int status)
{
    std::fprintf(stderr, "lenteur-bench : %s\n", qPrintable(message));
    return status;
}

int runProgram(int argc, char *argv[]);

// The report is only as good as its last byte: a full disk or a closed stdout is a failure, not
// a run that went well.
int checkedOutput(int status)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    const int error = outputError() != 0 ? outputError() : errno;
    const QString reason = error != 0 ? systemErrorText(error)
                                      : QStringLiteral("erreur d'écriture");
    return fail(QStringLiteral("impossible d'écrire le rapport sur la sortie standard (%1)")
                        .arg(reason),
                failedStatus);
}

} // namespace

int main(int argc, char *argv[])
{
    ignoreFileSizeSignal();
    enterCallgrindRun();
    // Before any thread starts. Under callgrind for --counts, the command that started this one
    // speaks of the signal.
    SignalCleanup::install(InstructionCount::active() ? nullptr : "lenteur-bench");
    const int status = checkedOutput(runProgram(argc, argv));
    leaveCallgrindRun(status);
    return status;
}

namespace {

int runProgram(int argc, char *argv[])
{
    installPlatformMessages("lenteur-bench");
    QCoreApplication::setApplicationName(QStringLiteral("lenteur-bench"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LENTEUR_VERSION));
    const std::vector<std::string> arguments(argv, argv + argc);
    QStringList shownArguments; // for the report's context
    for (const std::string &argument : arguments)
        shownArguments.append(decodeAnsiText(argument));

    BenchOptions options;
    QString error;
    if (!parseBenchOptions(arguments, &options, &error))
        return fail(error + QStringLiteral(" (voir lenteur-bench --help)"), badArgumentsStatus);
    for (const QString &note : std::as_const(options.notes))
        std::fprintf(stderr, "lenteur-bench : %s\n", qPrintable(note));
    if (options.help) {
        printText(benchHelpText());
        return 0;
    }
    if (options.version) {
        printText(QStringLiteral("lenteur-bench %1\n").arg(QStringLiteral(LENTEUR_VERSION)));
        return 0;
    }
    if (options.answer) {
        try {
            return answerCommand(options);
        } catch (const Exception &e) {
            return fail(e.message(), failedStatus);
        }
    }
    if (options.compare) {
        try {
            return compareCommand(options);
        } catch (const Exception &e) {
            return fail(e.message(), failedStatus);
        }
    }
    if (options.counts && !InstructionCount::active()) {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's shadow memory and valgrind's cannot share one process.
        return fail(QStringLiteral("--counts : ce lenteur-bench est construit avec "
                                   "AddressSanitizer, que valgrind ne peut pas exécuter"),
                    failedStatus);
#endif
        if (InstructionCount::underValgrind())
            return fail(QStringLiteral("--counts : ce processus tourne déjà sous valgrind ; lancez "
                                       "lenteur-bench --counts seul"),
                        failedStatus);
        // Started again by a "valgrind" that ran it without valgrind: starting it once more
        // would never end.
        if (qEnvironmentVariableIsSet(InstructionCount::dumpFolderVariable))
            return fail(QStringLiteral("--counts : le « valgrind » du PATH a lancé lenteur-bench "
                                       "sans valgrind"),
                        failedStatus);
        const int status = runUnderCallgrind(argv, &error);
        return status >= 0 ? status : fail(error, failedStatus);
    }
    // Every widget of the run on one display, chosen before Qt reads its platform. The server of
    // our own, if any, outlives the application and every probe, and ends with this function.
    OwnXServer ownServer;
    QString note;
    if (!prepareRunDisplay(options, &ownServer, &error, &note))
        return fail(error, failedStatus);
    if (!note.isEmpty())
        std::fprintf(stderr, "lenteur-bench : %s\n", qPrintable(note));
    if (const QString problem = platformStartProblem(); !problem.isEmpty())
        return fail(options.display ? QStringLiteral("--display : ") + problem : problem,
                    failedStatus);

    // Qt sees the program's name only: an option of ours after --display is not its display.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    if (const QString problem = platformStarted(); !problem.isEmpty())
        return fail(problem, failedStatus);
    try {
        const int status = runCommand(options, shownArguments);
        checkLeaksWhileQtRuns();
        return status;
    } catch (const Exception &e) {
        return fail(e.message(), failedStatus);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Mémoire insuffisante"), failedStatus);
    }
}

} // namespace
