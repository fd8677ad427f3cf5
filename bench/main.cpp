// lenteur-bench: the window's measurement without a window, for servers, CI and plots.
#include "benchmark.h"
#include "benchview.h"
#include "chart.h"
#include "exception.h"
#include "filesize.h"
#include "options.h"
#include "progress.h"
#include "report.h"
#include "sysutils.h"
#include "yartotext.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <new>

namespace {

constexpr int badArguments = 2;
constexpr int failed = 1;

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
        const std::string path = options.file.isEmpty()
                ? ExtractFilePath(ExeName()) + "Yarto1Mo.txt"
                : options.file.toStdString();
        view.loadFile(path);
        report->source = QString::fromStdString(path);
        report->sourceBytes = FileSizeByName(path);
    }
}

int run(const BenchOptions &options)
{
    Progress progress;
    BenchView view;
    RunReport loaded;
    progress.step(QStringLiteral("Chargement"), 0, 1);
    load(options, view, &loaded);
    progress.step(QStringLiteral("Chargement"), 1, 1);
    progress.finish();

    RunReport report = runBenchmark(view, options.repeat, options.strategies, progress);
    report.source = loaded.source;
    report.sourceBytes = loaded.sourceBytes;

    std::unique_ptr<SweepReport> sweep;
    QString sweepFiles;
    if (options.sweep) {
        sweep = std::make_unique<SweepReport>(
                runSweep(doublingSizes(options.sweepFrom, options.sweepTo),
                         options.strategies ? allStrategies() : programStrategies(), options.repeat,
                         progress));
        const QDir directory(options.outputDirectory);
        const QString csv = directory.filePath(QStringLiteral("lenteur-sweep.csv"));
        const QString png = directory.filePath(QStringLiteral("lenteur-sweep.png"));
        writeFile(csv, sweepCsv(*sweep).toUtf8());
        if (!sweepChart(*sweep).save(png, "PNG"))
            throw EStreamError(QStringLiteral("Impossible d'écrire \"%1\"").arg(png));
        sweepFiles = QStringLiteral("CSV : %1\nGraphique : %2\n").arg(csv, png);
    }

    switch (options.format) {
    case BenchOptions::Format::Text:
        print(textReport(report));
        if (sweep)
            print(sweepTextReport(*sweep) + sweepFiles);
        break;
    case BenchOptions::Format::Csv:
        print(csvReport(report));
        break;
    case BenchOptions::Format::Json:
        print(QString::fromUtf8(jsonReport(report, sweep.get())));
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("lenteur-bench"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LENTEUR_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    BenchOptions options;
    QString error;
    QString help;
    if (!parseBenchOptions(arguments, &options, &error, &help))
        return fail(error + QStringLiteral(" (voir lenteur-bench --help)"), badArguments);
    if (options.help) {
        print(help);
        return 0;
    }
    if (options.version) {
        print(QStringLiteral("lenteur-bench %1\n").arg(QStringLiteral(LENTEUR_VERSION)));
        return 0;
    }
    if (!options.display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!DisplayReachable())
        return fail(QStringLiteral(
                            "--display : aucun écran accessible (ni DISPLAY ni WAYLAND_DISPLAY)"),
                    failed);

    QApplication application(argc, argv);
    try {
        return run(options);
    } catch (const Exception &e) {
        return fail(e.message(), failed);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Mémoire insuffisante"), failed);
    }
}
