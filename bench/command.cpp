#include "command.h"

#include "benchmark.h"
#include "benchview.h"
#include "chart.h"
#include "comparison.h"
#include "context.h"
#include "controlcatalogue.h"
#include "csvreport.h"
#include "exception.h"
#include "filesize.h"
#include "matrix.h"
#include "probe.h"
#include "progress.h"
#include "reporter.h"
#include "scenariochart.h"
#include "schedule.h"
#include "sweep.h"
#include "sysutils.h"
#include "targets.h"
#include "textcodec.h"
#include "tmemorystream.h"
#include "yartotext.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>
#include <memory>

#include <cerrno>
#include <cstdio>

namespace {

// A file a run leaves: its path, and how to make its bytes once the report is out.
struct OutputFile
{
    QString path;
    // Called by saveFile, after the report is printed. It must capture what it needs by value,
    // since the results it draws may since have moved or been destroyed.
    std::function<QByteArray()> bytes;
};

// Encodes in memory. A null image leaves the array empty, which saveFile turns into an error
// instead of a file of zero bytes.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A symbolic link in a result's place is refused rather than followed or replaced: in a shared
// folder it may point anywhere.
void refuseLink(const QString &path)
{
    // The test looks at the link itself, so a link whose target does not exist is refused too,
    // while a path where nothing stands yet passes.
    if (QFileInfo(path).isSymLink())
        throw EStreamError(QStringLiteral("« %1 » est un lien symbolique : lenteur-bench n'écrit "
                                          "pas à travers")
                                   .arg(path));
}

// Written beside its final name, then renamed into place: a run stopped midway, or a full disk,
// leaves the file that was there before, whole.
void saveFile(const OutputFile &file)
{
    // Tested again although the commands looked before measuring: a link may have appeared during
    // the run.
    refuseLink(file.path);
    const QByteArray bytes = file.bytes();
    QSaveFile save(file.path);
    // The order matters: nothing is opened for an empty array, a short write counts as a failure,
    // and only commit() puts the new file under its final name. When an earlier test fails, the
    // QSaveFile is destroyed uncommitted and drops its temporary file.
    if (bytes.isEmpty() || !save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size()
        || !save.commit())
        throw EStreamError(QStringLiteral("Impossible d'écrire \"%1\" : %2")
                                   .arg(file.path,
                                        bytes.isEmpty() ? QStringLiteral("image vide")
                                                        : save.errorString()));
}

// Loads the text the options name into the view and says what it was.
void load(const BenchOptions &options, BenchView &view, RunReport *report)
{
    // A size of 0 or more asks for generated text and wins over a file name; a negative one means
    // that a file is to be read.
    if (options.size >= 0) {
        view.loadBytes(generateYartoText(options.size));
        report->source = QStringLiteral("texte de test généré");
        report->sourceBytes = options.size;
    } else {
        // The default text is looked for beside the executable, so the current directory has no
        // effect on what is measured.
        const std::string path = options.file.empty()
                ? FileInFolder(ExtractFilePath(ExeName()), "Yarto1Mo.txt")
                : options.file;
        view.loadFile(path);
        report->source = decodeAnsiText(path);
        report->sourceBytes = FileSizeByName(path);
    }
}

// Before the first refill, so that a long run does not end in a file it cannot write.
void checkOutputDirectory(const QString &path)
{
    // A missing path also fails isDir(), so it gets the same message as a plain file: the folder
    // is not created here.
    const QFileInfo directory(path);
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
    // The constructor copies the stream's memory, so the array outlives the stream that is
    // destroyed on return.
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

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
    // Testing seedGiven rather than the value keeps 0 usable as a seed. The seed is settled once,
    // so the matrix, the probes and the sweeps of a run all start from the same settings.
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
    // These names must stay the same as those runCommand and planSweepFiles build. If they drift
    // apart, a link is found only by saveFile, after the measurement.
    const QDir folder(directory);
    QStringList names;
    if (matrixRun)
        names.append(QStringLiteral("lenteur-matrice.png"));
    // Takes the widgets of this process only, since runCommand does not sweep the probed ones.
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
    // In the other formats the targets go to stderr, so that stdout holds nothing but the CSV,
    // JSON or Markdown report and can be redirected to a file.
    const QString targets = targetsText(checks);
    if (options.format == BenchOptions::Format::Text)
        printText(targets);
    else
        std::fputs(targets.toUtf8().constData(), stderr);
    // With no check at all, all_of is true and the status is 0.
    const bool allMet = std::all_of(checks.begin(), checks.end(),
                                    [](const TargetCheck &check) { return check.met; });
    return allMet ? 0 : missedTargetStatus;
}

QString outputDirectoryOf(const BenchOptions &options)
{
    // The option holds the path as raw bytes; decodeName reads them in the encoding Qt uses for
    // file names, so that accented folders are found.
    return QFile::decodeName(QByteArray::fromStdString(options.outputDirectory));
}

// The widgets a matrix measures in this process: a widget this process cannot make is left out
// of "all", with its reason, and refused when named. Those a probe measures go to probed.
QStringList matrixWidgets(const BenchOptions &options,
                          std::vector<std::pair<QString, QString>> *leftOut, QStringList *probed)
{
    QStringList widgets;
    for (const QString &key : options.widgets) {
        // Probes are looked up first, and the loop goes on to the next key before
        // findControlBackend. Any other key must name a control backend, as the result is
        // dereferenced at once.
        if (const ProbeInfo *probe = findProbe(key)) {
            // The probe's own reason for staying out counts only under "all". Named explicitly,
            // the same probe is measured.
            if (options.allWidgets && !probe->notInAll.isEmpty())
                leftOut->emplace_back(probe->name, probe->notInAll);
            else
                probed->append(key);
            continue;
        }
        const ControlBackend &backend = *findControlBackend(key);
        const QString unavailable = backend.unavailableReason();
        // An empty reason means that the widget can be made here.
        if (unavailable.isEmpty())
            widgets.append(key);
        else if (options.allWidgets)
            leftOut->emplace_back(backend.name, unavailable);
        else
            throw EStreamError(QStringLiteral("--widgets : %1").arg(unavailable));
    }
    return widgets;
}

// Each probe's rounds, after the matrix's: its refills run in a process of its own, and cannot be
// interleaved with those of this one. A probe that cannot measure is left out with its reason;
// a matrix left with no widget at all has nothing to report.
void runProbes(const QStringList &keys, const ProbeRequest &request, Progress &progress,
               MatrixReport *matrix)
{
    for (const QString &key : keys) {
        const ProbeInfo &probe = *findProbe(key);
        QString reason;
        // A failure is recorded and the loop goes on, so one probe does not cost the results of
        // the matrix or of the next probes.
        if (!runProbe(probe, probeExecutable(probe), request, progress, matrix, &reason))
            matrix->leftOut.emplace_back(probe.name, reason);
    }
    // One measured widget, from this process or from a probe, is enough to report. Otherwise the
    // exception gathers every reason in leftOut, including those matrixWidgets had put there
    // before the probes ran.
    if (!matrix->widgets.empty())
        return;
    QStringList reasons;
    for (const auto &[name, reason] : matrix->leftOut)
        reasons.append(QStringLiteral("%1 : %2").arg(name, reason));
    throw EStreamError(QStringLiteral("--widgets : aucun widget mesuré ; %1")
                               .arg(reasons.join(QStringLiteral(" ; "))));
}

// The text a scenario streams or opens, with what the report says of it.
struct ScenarioText
{
    QByteArray bytes;
    QString source;
};

// Chooses between generated text and file as load() does, but returns the bytes without a view:
// the scenario is given them directly, and scenarioTextObject computes their digest.
ScenarioText scenarioText(const BenchOptions &options)
{
    if (options.size >= 0)
        return {QByteArray::fromStdString(generateYartoText(options.size)),
                QStringLiteral("texte de test généré")};
    const std::string path = options.file.empty()
            ? FileInFolder(ExtractFilePath(ExeName()), "Yarto1Mo.txt")
            : options.file;
    return {readWhole(path), decodeAnsiText(path)};
}

QJsonObject scenarioTextObject(const ScenarioText &text)
{
    // Sizes and digest are taken from the raw bytes, before any decoding. The line count is the
    // number of newlines, so "a\nb" counts as 1.
    return {{QStringLiteral("source"), text.source},
            {QStringLiteral("source_bytes"), text.bytes.size()},
            {QStringLiteral("window_size_text"),
             QString::fromStdString(FormatByteSize(text.bytes.size()))},
            {QStringLiteral("bytes"), text.bytes.size()},
            {QStringLiteral("lines"), text.bytes.count('\n')},
            {QStringLiteral("sha256"),
             QString::fromLatin1(
                     QCryptographicHash::hash(text.bytes, QCryptographicHash::Sha256).toHex())}};
}

} // namespace

namespace {

// Set by the first failure and not changed afterwards, so a later error cannot hide the original
// cause.
int firstOutputError = 0;

} // namespace

void printText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The length is passed explicitly, so a null character in the text does not cut the output
    // short. EIO stands in when errno is 0, because 0 would read as no error in outputError().
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        && firstOutputError == 0)
        firstOutputError = errno != 0 ? errno : EIO;
}

int outputError()
{
    return firstOutputError;
}

int scenarioCommand(const BenchOptions &options, const QStringList &arguments)
{
    const QString outputDirectory = outputDirectoryOf(options);
    const ScenarioSettings &settings = options.scenario;
    QStringList charts;
    if (!outputDirectory.isEmpty()) {
        checkOutputDirectory(outputDirectory);
        const QString name = scenarioKey(settings.scenario);
        const QDir folder(outputDirectory);
        charts.append(folder.filePath(QStringLiteral("lenteur-scenario-%1.png").arg(name)));
        if (!settings.axis.name.isEmpty())
            charts.append(folder.filePath(
                    QStringLiteral("lenteur-scenario-%1-%2.png").arg(name, settings.axis.name)));
        for (const QString &path : std::as_const(charts))
            refuseLink(path);
    }

    std::vector<std::pair<QString, QString>> leftOut;
    QStringList probed;
    const QStringList widgets = options.widgets.isEmpty()
            ? QStringList{windowControlBackend().key}
            : matrixWidgets(options, &leftOut, &probed);
    for (const QString &key : probed)
        leftOut.emplace_back(findProbe(key)->name,
                             QStringLiteral("une sonde ne mesure que les remplissages, pas les "
                                            "scénarios"));
    if (widgets.isEmpty())
        throw EStreamError(QStringLiteral("--scenario : aucun de ces widgets ne tourne dans ce "
                                          "processus ; une sonde ne joue pas de scénario"));
    const ScenarioText text = scenarioText(options);
    std::vector<std::unique_ptr<BenchView>> views;
    std::vector<BenchView *> viewPointers;
    for (const QString &key : widgets) {
        views.push_back(std::make_unique<BenchView>(*findControlBackend(key)));
        viewPointers.push_back(views.back().get());
    }
    Progress progress(options.quiet);
    progress.plan(plannedScenarioRuns(int(widgets.size()), settings));
    ScenarioOutput output;
    output.report = runScenario(viewPointers, text.bytes, settings, progress);
    progress.finish();
    viewPointers.clear();
    views.clear();
    ScenarioReport &report = output.report;
    report.leftOut = leftOut;
    report.source = text.source;
    report.sourceBytes = text.bytes.size();

    output.context = runContext(arguments);
    output.context.insert(QStringLiteral("text"), scenarioTextObject(text));
    output.charts = charts;
    std::vector<OutputFile> files;
    if (!charts.isEmpty())
        files.push_back({charts.front(), [report] { return pngOf(scenarioChart(report)); }});
    if (charts.size() > 1)
        files.push_back({charts.back(), [report] { return pngOf(scenarioAxisChart(report)); }});
    // The report first: a file that cannot be written then loses nothing of the measurement.
    printText(reporterFor(options.format)->write(output));
    for (const OutputFile &file : files)
        saveFile(file);
    return 0;
}

int runCommand(const BenchOptions &options, const QStringList &arguments)
{
    if (options.scenarioGiven)
        return scenarioCommand(options, arguments);
    // Without --widgets, the window's widget alone, measured as the window measures it too.
    const bool matrixRun = !options.widgets.isEmpty();
    // Files go where they were asked for only: a run without an output folder writes none.
    const QString outputDirectory = outputDirectoryOf(options);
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
        load(options, *views.back(), &loaded);
    }
    // The probes read the text the views hold after their load; with no view, the window's widget
    // loads it for them.
    QTemporaryFile probeText;
    ProbeRequest request;
    if (!probed.isEmpty()) {
        std::unique_ptr<BenchView> textView;
        if (views.empty()) {
            textView = std::make_unique<BenchView>();
            load(options, *textView, &loaded);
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
    if (matrixRun) {
        output.matrix = runMatrix(views, settings, progress);
        output.matrix.leftOut = leftOut;
        runProbes(probed, request, progress, &output.matrix);
    } else {
        RunReport report = runBenchmark(*views.front(), settings, progress);
        report.load = views.front()->loadTime();
        output.matrix = singleWidgetMatrix(report);
    }
    views.clear();
    for (RunReport &report : output.matrix.widgets) {
        report.source = loaded.source;
        report.sourceBytes = loaded.sourceBytes;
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

    output.context = runContext(arguments);
    // The report first: a file that cannot be written then loses nothing of the measurement.
    printText(reporterFor(options.format)->write(output));
    for (const OutputFile &file : files)
        saveFile(file);
    if (!options.check)
        return 0;
    return reportTargets(options, matrixRun ? checkMatrixTargets(output.matrix)
                                            : checkTargets(output.matrix.widgets.front()));
}

int compareCommand(const BenchOptions &options)
{
    const std::string &before = options.compared.at(0);
    const std::string &after = options.compared.at(1);
    CompareSettings settings;
    settings.threshold = options.threshold;
    settings.allowDifferentContext = options.allowDifferentContext;
    Comparison comparison;
    QString error;
    if (!compareRuns(decodeAnsiText(before), readWhole(before), decodeAnsiText(after),
                     readWhole(after), settings, &comparison, &error))
        throw EStreamError(error);
    for (const QString &warning : std::as_const(comparison.warnings))
        std::fprintf(stderr, "lenteur-bench : %s\n", warning.toUtf8().constData());
    printText(reporterFor(options.format)->write(comparison));
    return comparison.regressed() ? regressedStatus : 0;
}
