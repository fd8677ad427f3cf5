// lenteur-bench: the window's measurement without a window, for servers, CI and plots.
#include "benchmark.h"
#include "benchview.h"
#include "chart.h"
#include "compare.h"
#include "context.h"
#include "exception.h"
#include "filesize.h"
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

constexpr int badArguments = 2;
constexpr int failed = 1;
constexpr int missedTarget = 3;

int fail(const QString &message, int status)
{
    std::fprintf(stderr, "lenteur-bench : %s\n", qPrintable(message));
    return status;
}

void print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EStreamError(
                QStringLiteral("Impossible d'écrire \"%1\". %2").arg(path, file.errorString()));
}

// Loads the text the options name into the view and says what it was.
void load(const BenchOptions &options, BenchView &view, RunReport *report)
{
    if (options.size >= 0) {
        view.loadBytes(generateYartoText(options.size));
        report->source = QStringLiteral("texte de test généré");
        report->sourceBytes = options.size;
    } else {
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
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

int compare(const BenchOptions &options)
{
    const std::string &before = options.compared.at(0);
    const std::string &after = options.compared.at(1);
    QString report;
    QString error;
    if (!compareRuns(decodeAnsiText(before), readWhole(before), decodeAnsiText(after),
                     readWhole(after), &report, &error))
        return fail(error, failed);
    print(report);
    return 0;
}

int run(const BenchOptions &options, const QStringList &arguments)
{
    const QString outputDirectory
            = QFile::decodeName(QByteArray::fromStdString(options.outputDirectory));
    if (options.sweep)
        checkOutputDirectory(outputDirectory);
    BenchSettings settings;
    settings.ways = options.ways;
    settings.repeats = options.repeat;
    settings.warmup = options.warmup;
    settings.seed = options.seedGiven ? options.seed : freshSeed();

    BenchView view;
    RunReport loaded;
    load(options, view, &loaded);

    const std::vector<qint64> sizes = options.sweep
            ? doublingSizes(options.sweepFrom, options.sweepTo)
            : std::vector<qint64>();
    Progress progress(options.quiet);
    progress.plan(plannedRefills(settings) + plannedSweepRefills(sizes, settings));
    RunReport report = runBenchmark(view, settings, progress);
    report.source = loaded.source;
    report.sourceBytes = loaded.sourceBytes;

    std::unique_ptr<SweepReport> sweep;
    QString sweepFiles;
    if (options.sweep) {
        sweep = std::make_unique<SweepReport>(runSweep(sizes, settings, progress));
        const QDir directory(outputDirectory);
        const QString csv = directory.filePath(QStringLiteral("lenteur-sweep.csv"));
        const QString png = directory.filePath(QStringLiteral("lenteur-sweep.png"));
        writeFile(csv, sweepCsv(*sweep).toUtf8());
        if (!sweepChart(*sweep).save(png, "PNG"))
            throw EStreamError(QStringLiteral("Impossible d'écrire \"%1\"").arg(png));
        sweepFiles = QStringLiteral("CSV : %1\nGraphique : %2\n").arg(csv, png);
    }
    progress.finish();

    const QJsonObject context = runContext(arguments);
    switch (options.format) {
    case BenchOptions::Format::Text:
        print(textReport(report, context));
        if (sweep)
            print(sweepTextReport(*sweep) + sweepFiles);
        break;
    case BenchOptions::Format::Csv:
        print(csvReport(report));
        break;
    case BenchOptions::Format::Json:
        print(QString::fromUtf8(jsonReport(report, context, sweep.get())));
        break;
    }
    if (!options.check)
        return 0;
    const std::vector<TargetCheck> checks = checkTargets(report);
    const QString targets = targetsText(checks);
    if (options.format == BenchOptions::Format::Text)
        print(targets);
    else
        std::fputs(targets.toUtf8().constData(), stderr);
    const bool allMet = std::all_of(checks.begin(), checks.end(),
                                    [](const TargetCheck &check) { return check.met; });
    return allMet ? 0 : missedTarget;
}

// Qt's own notices (a runtime directory it had to choose, say) are not the user's business; its
// critical messages still reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "lenteur-bench : %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication::setApplicationName(QStringLiteral("lenteur-bench"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LENTEUR_VERSION));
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
        try {
            return compare(options);
        } catch (const Exception &e) {
            return fail(e.message(), failed);
        }
    }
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
    char *qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    try {
        return run(options, shownArguments);
    } catch (const Exception &e) {
        return fail(e.message(), failed);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Mémoire insuffisante"), failed);
    }
}
