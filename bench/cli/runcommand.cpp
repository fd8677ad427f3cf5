#include "command.h"

#include "benchmark.h"
#include "benchview.h"
#include "cleanedtemporaryfile.h"
#include "context.h"
#include "controlcatalogue.h"
#include "csvreport.h"
#include "exception.h"
#include "inputs.h"
#include "matrix.h"
#include "matrixchart.h"
#include "output.h"
#include "probe.h"
#include "probetable.h"
#include "progress.h"
#include "reporter.h"
#include "rundisplay.h"
#include "schedule.h"
#include "sweep.h"
#include "sweepchart.h"
#include "targets.h"

#include <QDir>

#include <algorithm>
#include <memory>

#include <cstdio>

namespace {

BenchSettings settingsOf(const BenchOptions &options)
{
    BenchSettings settings;
    settings.ways = options.ways;
    settings.repeats = options.repeat;
    settings.bulkRepeats = options.bulkRepeat;
    settings.slowSeconds = options.slowLimit;
    settings.largeMatrixDefaults = options.largeMatrixDefaults;
    settings.precision = options.precision;
    settings.maxSeconds = options.maxSeconds;
    settings.counting = options.counts;
    settings.warmup = options.warmup;
    settings.keepMismatched = options.keepMismatched;
    settings.seed = options.seedGiven ? options.seed : freshSeed();
    return settings;
}

// The sweep's CSV and chart in the directory, each name ending with the suffix.
SweepFiles planSweepFiles(const SweepReport &sweep, const QString &directoryPath,
                       const QString &suffix, std::vector<OutputFile> *files)
{
    const QDir directory(directoryPath);
    const QString csv = directory.filePath(QStringLiteral("lenteur-sweep%1.csv").arg(suffix));
    const QString png = directory.filePath(QStringLiteral("lenteur-sweep%1.png").arg(suffix));
    files->push_back({csv, [sweep] { return sweepCsv(sweep).toUtf8(); }});
    files->push_back({png, [sweep] { return pngOf(sweepChart(sweep)); }});
    return {csv, png};
}

// The files of a run, before its first refill: a measurement of minutes must not end in a path
// it cannot write.
void checkOutputPaths(const QString &directory, const QStringList &widgets, bool matrixRun,
                      bool sweep)
{
    const QDir folder(directory);
    QStringList names;
    if (matrixRun)
        names.append(QStringLiteral("lenteur-matrice.png"));
    for (const QString &key : sweep ? widgets : QStringList()) {
        const QString suffix = matrixRun ? u'-' + key : QString();
        names << QStringLiteral("lenteur-sweep%1.csv").arg(suffix)
              << QStringLiteral("lenteur-sweep%1.png").arg(suffix);
    }
    for (const QString &name : names)
        refuseLink(folder.filePath(name));
}

// Prints the targets, into the report or beside it; the command's status.
int reportTargets(const BenchOptions &options, const std::vector<TargetCheck> &checks)
{
    const QString targets = targetsText(checks);
    if (options.format == BenchOptions::Format::Text)
        printText(targets);
    else
        std::fputs(targets.toUtf8().constData(), stderr);
    return targetsMet(checks) ? 0 : missedTargetStatus;
}

// Each probe's rounds, after the matrix's: its refills run in a process of its own, and cannot be
// interleaved with those of this one. A probe that cannot measure is left out with its reason;
// a matrix left with no widget at all has nothing to report. Whether every probe measured.
bool runProbes(const QStringList &keys, const ProbeRequest &request, Progress &progress,
               MatrixReport *matrix)
{
    bool allMeasured = true;
    for (const QString &key : keys) {
        const ProbeInfo &probe = *findProbe(key);
        QString reason;
        if (!runProbe(probe, probeExecutable(probe), request, progress, matrix, &reason)) {
            matrix->leftOut.emplace_back(probe.name, reason);
            allMeasured = false;
        }
    }
    if (!matrix->widgets.empty())
        return allMeasured;
    QStringList reasons;
    for (const auto &[name, reason] : matrix->leftOut)
        reasons.append(QStringLiteral("%1 : %2").arg(name, reason));
    throw EStreamError(QStringLiteral("--widgets : aucun widget mesuré ; %1")
                               .arg(reasons.join(QStringLiteral(" ; "))));
}

} // namespace

int runCommand(const BenchOptions &options, const QStringList &arguments)
{
    if (options.scenarioGiven)
        return scenarioCommand(options, arguments);
    keepTextBlocksOnTheHeap();
    // Without --widgets, the window's widget alone, measured as the window measures it too.
    const bool matrixRun = !options.widgets.isEmpty();
    // Files go where they were asked for only: a run without an output folder writes none.
    const QString outputDirectory = outputDirectoryOf(options.outputDirectory);
    const bool writesFiles = !outputDirectory.isEmpty() && (matrixRun || options.sweep);
    if (writesFiles)
        checkOutputDirectory(outputDirectory);
    const BenchSettings settings = settingsOf(options);

    std::vector<std::pair<QString, QString>> leftOut;
    QStringList probed;
    const QStringList widgets = matrixRun ? matrixWidgets(options, &leftOut, &probed)
                                          : QStringList{windowControlBackend().key};
    if (writesFiles)
        checkOutputPaths(outputDirectory, widgets, matrixRun, options.sweep);
    std::vector<std::unique_ptr<BenchView>> views;
    RunReport loaded;
    for (const QString &key : widgets) {
        views.push_back(std::make_unique<BenchView>(*findControlBackend(key)));
        loadText(options, *views.back(), &loaded);
    }
    // The probes read the text the views hold after their load; with no view, the window's widget
    // loads it for them.
    CleanedTemporaryFile probeText;
    ProbeRequest request;
    if (!probed.isEmpty()) {
        std::unique_ptr<BenchView> textView;
        if (views.empty()) {
            textView = std::make_unique<BenchView>();
            loadText(options, *textView, &loaded);
        }
        request = probeRequest(views.empty() ? *textView : *views.front(), settings, &probeText);
    }
    BenchSettings probeSettings = settings;
    probeSettings.ways = probeWays(settings.ways);
    const std::vector<qint64> sizes = options.sweep
            ? doublingSizes(options.sweepFrom, options.sweepTo)
            : std::vector<qint64>();
    Progress progress(options.quiet);
    progress.plan((matrixRun ? plannedMatrixRefills(int(views.size()), settings)
                             : plannedRefills(settings))
                  + plannedMatrixRefills(int(probed.size()), probeSettings)
                  + int(views.size()) * plannedSweepRefills(sizes, settings));

    RunOutput output;
    output.matrixRun = matrixRun;
    bool probesMeasured = true;
    if (matrixRun) {
        output.matrix = runMatrix(views, settings, progress);
        output.matrix.leftOut = leftOut;
        probesMeasured = runProbes(probed, request, progress, &output.matrix);
    } else {
        RunReport report = runBenchmark(*views.front(), settings, progress);
        report.load = views.front()->loadTime();
        output.matrix = singleWidgetMatrix(report);
    }
    views.clear();
    for (RunReport &report : output.matrix.widgets) {
        report.source = loaded.source;
        report.sourceBytes = loaded.sourceBytes;
        report.platform = widgetPlatform(report.widget);
    }
    std::vector<OutputFile> files;
    if (matrixRun && writesFiles) {
        output.chart = QDir(outputDirectory).filePath(QStringLiteral("lenteur-matrice.png"));
        const MatrixReport matrix = output.matrix;
        files.push_back({output.chart, [matrix] { return pngOf(matrixChart(matrix)); }});
    }
    for (const QString &key : options.sweep ? widgets : QStringList()) {
        output.sweeps.push_back(runSweep(sizes, settings, progress, *findControlBackend(key)));
        if (writesFiles)
            output.sweepFiles.push_back(planSweepFiles(output.sweeps.back(), outputDirectory,
                                                       matrixRun ? u'-' + key : QString(), &files));
    }
    progress.finish();

    output.context = runContext(arguments, widgets + probed);
    // The report first: a file that cannot be written then loses nothing of the measurement.
    printText(reporterFor(options.format)->write(output));
    for (const OutputFile &file : files)
        saveFile(file);
    // A probe named that could not measure fails the run, as a widget of this process that
    // cannot would, once the others' figures are printed; all leaves it out.
    if (!probesMeasured && !options.allWidgets)
        return failedStatus;
    if (!options.check)
        return 0;
    return reportTargets(options, matrixRun ? checkMatrixTargets(output.matrix)
                                            : checkTargets(output.matrix.widgets.front()));
}
