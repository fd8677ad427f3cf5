// lenteur-bench: the window's measurement without a window, for servers, CI and plots.
#include "benchmark.h"
#include "benchview.h"
#include "callgrindrun.h"
#include "chart.h"
#include "compare.h"
#include "context.h"
#include "controlcatalogue.h"
#include "exception.h"
#include "filesize.h"
#include "instructions.h"
#include "markdownreport.h"
#include "matrix.h"
#include "options.h"
#include "progress.h"
#include "report.h"
#include "schedule.h"
#include "sysutils.h"
#include "textcodec.h"
#include "tmemorystream.h"
#include "yartotext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

#include <cstdio>
#include <new>

namespace {

// Exit statuses, kept distinct so that a script can tell a refused command line (2) or a failure
// (1) from a finished run that missed a target (3) or a comparison that found a regression (4).
constexpr int badArguments = 2;
constexpr int failed = 1;
constexpr int missedTarget = 3;
constexpr int regressed = 4;

// Returns the status it is given, so that a caller can report and leave in one statement. The
// message goes to stderr, which keeps stdout for the report.
int fail(const QString &message, int status)
{
    std::fprintf(stderr, "lenteur-bench : %s\n", qPrintable(message));
    return status;
}

void print(const QString &text)
{
    // Reports are UTF-8 whatever the locale, and written by length rather than up to a null byte.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A write shorter than the bytes given counts as a failure, like a file that does not open.
    // The exception climbs to main, which ends with status 1.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EStreamError(
                QStringLiteral("Impossible d'écrire \"%1\". %2").arg(path, file.errorString()));
}

// Loads the text the options name into the view and says what it was.
void load(const BenchOptions &options, BenchView &view, RunReport *report)
{
    // Zero is a size too: only a negative one means that no generated text was asked for and that
    // a file is read.
    if (options.size >= 0) {
        view.loadBytes(generateYartoText(options.size));
        report->source = QStringLiteral("texte de test généré");
        report->sourceBytes = options.size;
    } else {
        // Without a named file, the text is Yarto1Mo.txt in the program's own folder, not in the
        // current one.
        const std::string path = options.file.empty()
                ? FileInFolder(ExtractFilePath(ExeName()), "Yarto1Mo.txt")
                : options.file;
        view.loadFile(path);
        // The path is decoded for display only; the file is opened and measured by its original
        // bytes.
        report->source = decodeAnsiText(path);
        report->sourceBytes = FileSizeByName(path);
    }
}

// Before the first refill, so that a long run does not end in a file it cannot write.
void checkOutputDirectory(const QString &path)
{
    const QFileInfo directory(path);
    // Also false for a path that does not exist: the folder must be there beforehand, as nothing
    // here creates it.
    if (!directory.isDir())
        throw EStreamError(QStringLiteral("--output-dir : « %1 » n'est pas un dossier").arg(path));
    if (!directory.isWritable())
        throw EStreamError(
                QStringLiteral("--output-dir : le dossier « %1 » n'est pas accessible en écriture")
                        .arg(path));
}

QByteArray readWhole(const std::string &path)
{
    TMemoryStream stream;
    stream.LoadFromFile(path);
    // This constructor copies the bytes, so the result outlives the stream that held them.
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

int compare(const BenchOptions &options)
{
    // Exactly this order matters: the first path is the reference, the second the run judged
    // against it. Swapped, an improvement would read as a regression.
    const std::string &before = options.compared.at(0);
    const std::string &after = options.compared.at(1);
    Comparison comparison;
    QString error;
    if (!compareRuns(decodeAnsiText(before), readWhole(before), decodeAnsiText(after),
                     readWhole(after), options.threshold,
                     options.format == BenchOptions::Format::Markdown, &comparison, &error))
        return fail(error, failed);
    print(comparison.report);
    // The report is printed in both cases; the status alone tells a script that at least one way
    // regressed.
    return comparison.regressions.isEmpty() ? 0 : regressed;
}

BenchSettings settingsOf(const BenchOptions &options)
{
    BenchSettings settings;
    settings.ways = options.ways;
    settings.repeats = options.repeat;
    settings.bulkRepeats = options.bulkRepeat;
    settings.precision = options.precision;
    settings.maxSeconds = options.maxSeconds;
    settings.counting = options.counts;
    settings.warmup = options.warmup;
    // A given seed repeats an earlier run's. Otherwise one is drawn here, once per command, so
    // that the benchmark and its sweeps work from the same one.
    settings.seed = options.seedGiven ? options.seed : freshSeed();
    return settings;
}

void writeImage(const QString &path, const QImage &image)
{
    // QImage's save also returns false for a null image, so a chart that could not be drawn ends
    // here as well.
    if (!image.save(path, "PNG"))
        throw EStreamError(QStringLiteral("Impossible d'écrire \"%1\"").arg(path));
}

// Writes the sweep's CSV and chart into the directory, each name ending with the suffix; returns
// the lines that say where they went.
QString writeSweep(const SweepReport &sweep, const QString &directoryPath, const QString &suffix)
{
    const QDir directory(directoryPath);
    // An empty suffix gives lenteur-sweep.csv; "-abc" gives lenteur-sweep-abc.csv. Files of the
    // same name from an earlier run are overwritten.
    const QString csv = directory.filePath(QStringLiteral("lenteur-sweep%1.csv").arg(suffix));
    const QString png = directory.filePath(QStringLiteral("lenteur-sweep%1.png").arg(suffix));
    writeFile(csv, sweepCsv(sweep).toUtf8());
    writeImage(png, sweepChart(sweep));
    return QStringLiteral("CSV : %1\nGraphique : %2\n").arg(csv, png);
}

// Prints the targets, into the report or beside it; the command's status.
int reportTargets(const BenchOptions &options, const std::vector<TargetCheck> &checks)
{
    const QString targets = targetsText(checks);
    // Only the text report can take extra lines. In CSV, JSON or Markdown they would spoil the
    // output for whatever reads it, so they go to stderr.
    if (options.format == BenchOptions::Format::Text)
        print(targets);
    else
        std::fputs(targets.toUtf8().constData(), stderr);
    // With no check in the list, all_of is true and the status is 0.
    const bool allMet = std::all_of(checks.begin(), checks.end(),
                                    [](const TargetCheck &check) { return check.met; });
    return allMet ? 0 : missedTarget;
}

QString outputDirectoryOf(const BenchOptions &options)
{
    // Decoded as Qt decodes file names, since this path is used to open files and not only shown.
    return QFile::decodeName(QByteArray::fromStdString(options.outputDirectory));
}

// Measures one widget, the one a default BenchView makes. The folder is checked first, then the
// text loaded, the benchmark and the optional sweep run, and the report printed last, once the
// progress display is finished.
int run(const BenchOptions &options, const QStringList &arguments)
{
    const QString outputDirectory = outputDirectoryOf(options);
    // The sweep alone writes files here, so a plain run needs no output folder.
    if (options.sweep)
        checkOutputDirectory(outputDirectory);
    const BenchSettings settings = settingsOf(options);

    BenchView view;
    // Holds only the text's source and size: runBenchmark returns a report of its own, into which
    // they are copied afterwards.
    RunReport loaded;
    load(options, view, &loaded);

    const std::vector<qint64> sizes = options.sweep
            ? doublingSizes(options.sweepFrom, options.sweepTo)
            : std::vector<qint64>();
    Progress progress(options.quiet);
    // The total is announced before the first refill and covers the sweep too; work added below
    // must be counted here as well.
    progress.plan(plannedRefills(settings) + plannedSweepRefills(sizes, settings));
    RunReport report = runBenchmark(view, settings, progress);
    report.source = loaded.source;
    report.sourceBytes = loaded.sourceBytes;
    report.load = view.loadTime();

    std::vector<SweepReport> sweeps;
    QString sweepFiles;
    if (options.sweep) {
        sweeps.push_back(runSweep(sizes, settings, progress));
        sweepFiles = writeSweep(sweeps.back(), outputDirectory, QString());
    }
    progress.finish();

    const QJsonObject context = runContext(arguments);
    // A matrix of one widget, so that CSV, JSON and Markdown go through the same writers as a run
    // of many.
    const MatrixReport matrix = singleWidgetMatrix(report);
    switch (options.format) {
    case BenchOptions::Format::Text:
        print(textReport(report, context));
        // The sweep's figures and file names are added to the text report, and JSON receives the
        // sweeps themselves. In CSV and Markdown, stdout says nothing of them: they are in the
        // files only.
        if (!sweeps.empty())
            print(sweepTextReport(sweeps.back()) + sweepFiles);
        break;
    case BenchOptions::Format::Csv:
        print(csvReport(matrix));
        break;
    case BenchOptions::Format::Json:
        print(QString::fromUtf8(jsonReport(matrix, context, sweeps)));
        break;
    case BenchOptions::Format::Markdown:
        print(markdownReport(matrix, context));
        break;
    }
    return options.check ? reportTargets(options, checkTargets(report)) : 0;
}

// Every chosen way on every chosen widget, then the sweep of each widget when asked.
int runMatrixCommand(const BenchOptions &options, const QStringList &arguments)
{
    const QString outputDirectory = outputDirectoryOf(options);
    // Checked even without a sweep, because the matrix chart is written on each run.
    checkOutputDirectory(outputDirectory);
    const BenchSettings settings = settingsOf(options);

    // A widget this process cannot make is left out of "all", and refused when named.
    QStringList widgets;
    std::vector<std::pair<QString, QString>> leftOut;
    for (const QString &key : options.widgets) {
        // The keys must be ones findControlBackend knows, as its result is dereferenced directly.
        const ControlBackend &backend = *findControlBackend(key);
        const QString unavailable = backend.unavailableReason();
        if (unavailable.isEmpty())
            widgets.append(key);
        else if (options.allWidgets)
            leftOut.emplace_back(backend.name, unavailable);
        else
            throw EStreamError(QStringLiteral("--widgets : %1").arg(unavailable));
    }
    // All the views exist at once, each loaded with the same text, before runMatrix receives them
    // together. Each load writes the same source and size into loaded.
    std::vector<std::unique_ptr<BenchView>> views;
    RunReport loaded;
    for (const QString &key : widgets) {
        views.push_back(std::make_unique<BenchView>(*findControlBackend(key)));
        load(options, *views.back(), &loaded);
    }
    const std::vector<qint64> sizes = options.sweep
            ? doublingSizes(options.sweepFrom, options.sweepTo)
            : std::vector<qint64>();
    Progress progress(options.quiet);
    // The sweep is counted once per view: three widgets plan three times the refills of one sweep.
    progress.plan(plannedMatrixRefills(int(views.size()), settings)
                  + int(views.size()) * plannedSweepRefills(sizes, settings));
    MatrixReport matrix = runMatrix(views, settings, progress);
    // Set after runMatrix, whose returned report would otherwise replace it.
    matrix.leftOut = leftOut;
    // Releases the widgets and their texts before the sweeps, which are given a backend and not
    // one of these views.
    views.clear();
    for (RunReport &report : matrix.widgets) {
        report.source = loaded.source;
        report.sourceBytes = loaded.sourceBytes;
    }
    const QString chart = QDir(outputDirectory).filePath(QStringLiteral("lenteur-matrice.png"));
    writeImage(chart, matrixChart(matrix));

    std::vector<SweepReport> sweeps;
    QString sweepText;
    // Without a sweep the loop runs over an empty list. The "-key" suffix keeps one widget's files
    // from overwriting another's.
    for (const QString &key : options.sweep ? widgets : QStringList()) {
        sweeps.push_back(runSweep(sizes, settings, progress, *findControlBackend(key)));
        sweepText += sweepTextReport(sweeps.back())
                + writeSweep(sweeps.back(), outputDirectory, u'-' + key);
    }
    progress.finish();

    const QJsonObject context = runContext(arguments);
    switch (options.format) {
    case BenchOptions::Format::Text:
        print(matrixTextReport(matrix, context) + QStringLiteral("Graphique : %1\n").arg(chart)
              + sweepText);
        break;
    case BenchOptions::Format::Csv:
        print(csvReport(matrix));
        break;
    case BenchOptions::Format::Json:
        print(QString::fromUtf8(jsonReport(matrix, context, sweeps)));
        break;
    case BenchOptions::Format::Markdown:
        print(markdownReport(matrix, context));
        break;
    }
    return options.check ? reportTargets(options, checkMatrixTargets(matrix)) : 0;
}

// Qt's own notices (a runtime directory it had to choose, say) are not the user's business; its
// critical messages still reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped. After a fatal one, Qt ends the program once
    // this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "lenteur-bench : %s\n", qPrintable(message));
}

} // namespace

// Settles what needs no screen first: bad options, help, version, comparison and the restart under
// callgrind all return before QApplication exists. What remains is a measurement, whose platform
// has to be chosen before Qt starts.
int main(int argc, char *argv[])
{
    // Installed before anything else of Qt, so that notices given while the application starts are
    // filtered too.
    qInstallMessageHandler(quietMessages);
    QCoreApplication::setApplicationName(QStringLiteral("lenteur-bench"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LENTEUR_VERSION));
    // The options are parsed from the raw bytes, which keeps file names exact; the decoded copy
    // serves the report only.
    const std::vector<std::string> arguments(argv, argv + argc);
    QStringList shownArguments; // for the report's context
    for (const std::string &argument : arguments)
        shownArguments.append(decodeAnsiText(argument));

    BenchOptions options;
    QString error;
    if (!parseBenchOptions(arguments, &options, &error))
        return fail(error + QStringLiteral(" (voir lenteur-bench --help)"), badArguments);
    if (options.help) {
        print(benchHelpText());
        return 0;
    }
    if (options.version) {
        print(QStringLiteral("lenteur-bench %1\n").arg(QStringLiteral(LENTEUR_VERSION)));
        return 0;
    }
    if (options.compare) {
        // This branch returns before the try block below, so it needs a handler of its own for
        // files that cannot be read.
        try {
            return compare(options);
        } catch (const Exception &e) {
            return fail(e.message(), failed);
        }
    }
    if (options.counts && !InstructionCount::active()) {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's shadow memory and valgrind's cannot share one process.
        return fail(QStringLiteral("--counts : ce lenteur-bench est construit avec "
                                   "AddressSanitizer, que valgrind ne peut pas exécuter"),
                    failed);
#endif
        if (InstructionCount::underValgrind())
            return fail(QStringLiteral("--counts : ce processus tourne déjà sous valgrind ; lancez "
                                       "lenteur-bench --counts seul"),
                        failed);
        // The run's status becomes this process's own, so 3 for a missed target still reaches the
        // caller. A negative value means it could not be run, and error says why.
        const int status = runUnderCallgrind(argv, &error);
        return status >= 0 ? status : fail(error, failed);
    }
    // Qt reads this variable while QApplication is built, so it must be set before. It replaces a
    // platform chosen in the caller's environment; --display leaves that choice alone.
    if (!options.display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!DisplayReachable())
        return fail(
                QStringLiteral(
                        "--display : aucun écran accessible (DISPLAY et WAYLAND_DISPLAY absents ou "
                        "sans réponse)"),
                failed);

    // Qt sees the program's name only: an option of ours after --display is not its display.
    int qtArgc = 1;
    // QApplication keeps references to the count and the array, so both are locals of main that
    // outlive it.
    char *qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    // The views belong to the functions called here, so they are destroyed before the application
    // even when an exception passes, as Qt widgets require.
    try {
        return options.widgets.isEmpty() ? run(options, shownArguments)
                                         : runMatrixCommand(options, shownArguments);
    } catch (const Exception &e) {
        return fail(e.message(), failed);
    } catch (const std::bad_alloc &) {
        // Not an Exception, so it is caught apart: a very large text or sweep size then ends with
        // a message and status 1.
        return fail(QStringLiteral("Mémoire insuffisante"), failed);
    }
}
