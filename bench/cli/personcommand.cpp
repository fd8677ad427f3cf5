#include "command.h"

#include "cleanedtemporaryfile.h"
#include "context.h"
#include "controlcatalogue.h"
#include "exception.h"
#include "inputs.h"
#include "output.h"
#include "personchart.h"
#include "personreport.h"
#include "personscenario.h"
#include "probetable.h"
#include "progress.h"
#include "reporter.h"
#include "signalcleanup.h"
#include "viewtarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>

namespace {

// A run of one renderer may take as long as a whole scenario on every widget.
constexpr int rendererRunLimitMs = 60 * 60 * 1000;

// The options a run of one renderer is given in place of the parent's: one round, its report in
// JSON, no chart, no bar, on the parent's X server.
const QStringList replacedOptions{QStringLiteral("--param"), QStringLiteral("--rounds"),
                                  QStringLiteral("--format"), QStringLiteral("--output-dir")};
const QStringList replacedFlags{QStringLiteral("--quiet"), QStringLiteral("--display")};

} // namespace

QStringList rendererRunArguments(const QStringList &arguments)
{
    QStringList kept;
    QStringList files; // from "--" on, which the run's own options go before
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--") {
            files = arguments.mid(i);
            break;
        }
        const QString name = argument.section(u'=', 0, 0);
        if (replacedFlags.contains(argument))
            continue;
        if (replacedOptions.contains(name)) {
            // Its value follows it, unless it came after "=".
            if (!argument.contains(u'='))
                ++i;
            continue;
        }
        kept << argument;
    }
    return kept
            + QStringList{QStringLiteral("--rounds"), QStringLiteral("1"), QStringLiteral("--format"),
                          QStringLiteral("json"), QStringLiteral("--quiet"),
                          QStringLiteral("--display")}
            + files;
}

namespace {

// GTK reads GSK_RENDERER once, as its first window is made: each renderer runs in a lenteur-bench
// of its own, one round at a time, the renderers' order reversed every other round so that each
// meets the machine's changes as the others do. Each writes its report in JSON to a file of ours;
// the results come back with their round and their renderer.
void runRenderers(const BenchOptions &options, const QStringList &arguments, PersonReport *report,
                  Progress &progress)
{
    const PersonSettings &settings = options.person;
    QStringList values = settings.axis.values;
    progress.plan(settings.rounds * int(values.size()));
    for (int round = 0; round < settings.rounds; ++round) {
        for (const QString &value : values) {
            progress.advance(QStringLiteral("renderer=%1, tour %2").arg(value).arg(round + 1));
            CleanedTemporaryFile json;
            if (!json.open())
                throw Exception(QStringLiteral("--param renderer : pas de fichier temporaire pour "
                                               "le rapport d'un rendu (%1)")
                                        .arg(json.errorString()));
            QProcess child;
            SignalCleanup::adopt(&child);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("GSK_RENDERER"), value);
            child.setProcessEnvironment(environment);
            child.setStandardOutputFile(json.fileName());
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), rendererRunArguments(arguments));
            const bool finished = child.waitForFinished(rendererRunLimitMs)
                    && child.exitStatus() == QProcess::NormalExit;
            // A run whose named probe failed printed its report, then said so by its status.
            const bool probeFailed = finished && child.exitCode() == failedStatus && json.size() > 0;
            if (!finished || (child.exitCode() != 0 && !probeFailed)) {
                child.kill();
                child.waitForFinished();
                // What the other values and rounds measured stays; this one says why it is not.
                const std::pair<QString, QString> failed{
                        QStringLiteral("renderer=%1, tour %2").arg(value).arg(round + 1),
                        QStringLiteral("le passage de ce rendu, dans un lenteur-bench à lui, a "
                                       "échoué (état %1 ; son erreur est plus haut)")
                                .arg(child.exitCode())};
                report->leftOut.push_back(failed);
                continue;
            }
            if (probeFailed)
                ++report->failedProbes;
            const QJsonObject root = QJsonDocument::fromJson(json.readAll()).object();
            std::vector<PersonResult> results;
            std::vector<std::pair<QString, QString>> leftOut;
            readPersonResults(root.value(QStringLiteral("person")).toObject(), &results, &leftOut);
            for (PersonResult &result : results) {
                result.round = round;
                result.axisValue = value;
                report->results.push_back(std::move(result));
            }
            for (const auto &out : leftOut)
                if (std::find(report->leftOut.begin(), report->leftOut.end(), out)
                    == report->leftOut.end())
                    report->leftOut.push_back(out);
        }
        std::reverse(values.begin(), values.end());
    }
    if (report->results.empty())
        throw Exception(QStringLiteral("--param renderer : aucun rendu n'a pu être mesuré (%1)")
                                .arg(report->leftOut.empty() ? QString()
                                                             : report->leftOut.front().second));
    report->settings = settings;
    report->recommendation = recommendPerson(*report);
}

// What draws each widget's rows, as their platforms say: GTK 4's renderer above all, which
// decides much of its latency on a server without a GPU.
QJsonObject renderersObject(const PersonReport &report)
{
    QJsonObject renderers;
    for (const PersonResult &result : report.results) {
        if (result.platform.isEmpty())
            continue;
        QJsonArray seen = renderers.value(result.widget).toArray();
        if (!seen.contains(result.platform))
            seen.append(result.platform);
        renderers.insert(result.widget, seen);
    }
    return renderers;
}

} // namespace

int personCommand(const BenchOptions &options, const QStringList &arguments)
{
    const QString outputDirectory = outputDirectoryOf(options.outputDirectory);
    const PersonSettings &settings = options.person;
    QString chart;
    if (!outputDirectory.isEmpty()) {
        checkOutputDirectory(outputDirectory);
        chart = QDir(outputDirectory)
                        .filePath(QStringLiteral("lenteur-scenario-%1.png")
                                          .arg(personScenarioKey(settings.scenario)));
        refuseLink(chart);
    }

    std::vector<std::pair<QString, QString>> leftOut;
    std::vector<FoundProbe> probes;
    const QStringList widgets = scenarioWidgets(options, &leftOut, &probes);
    std::vector<const ControlBackend *> backends;
    for (const QString &key : widgets) {
        const ControlBackend *backend = findControlBackend(key);
        if (const QString unusable = ViewTarget::unusable(*backend); !unusable.isEmpty())
            throw Exception(QStringLiteral("--scenario %1 : %2")
                                    .arg(personScenarioKey(settings.scenario), unusable));
        backends.push_back(backend);
    }
    // Each size scanned is a text generated for it: no other is read. A renderer's run reads the
    // text again, which is read here first so that a text that cannot be read fails once.
    const ScenarioText text = settings.axis.name == u"size"
            ? ScenarioText{QByteArray(), QStringLiteral("textes générés")}
            : scenarioText(options);
    Progress progress(options.quiet);
    PersonOutput output;
    PersonReport &report = output.report;
    if (settings.axis.name == u"renderer") {
        runRenderers(options, arguments, &report, progress);
    } else {
        progress.plan(plannedPersonRuns(int(backends.size() + probes.size()), settings));
        report = runPersonScenario(backends, text.bytes, settings, progress, probes);
    }
    progress.finish();
    report.source = text.source;
    report.sourceBytes = text.bytes.size();
    // Those left out before the run first, then the probes that failed in it; a renderer's run
    // left out those this one did, which are said once.
    for (const auto &out : report.leftOut)
        if (std::find(leftOut.begin(), leftOut.end(), out) == leftOut.end())
            leftOut.push_back(out);
    report.leftOut = leftOut;
    output.context = runContext(arguments, widgets + probeKeys(probes));
    output.context.insert(QStringLiteral("text"), scenarioTextObject(text));
    const QString gskRenderer = qEnvironmentVariable("GSK_RENDERER");
    output.context.insert(QStringLiteral("gsk_renderer"),
                          gskRenderer.isEmpty() ? QJsonValue() : QJsonValue(gskRenderer));
    output.context.insert(QStringLiteral("renderers"), renderersObject(report));
    if (!chart.isEmpty())
        output.charts.append(chart);
    // The report first: a file that cannot be written then loses nothing of the measurement.
    printText(reporterFor(options.format)->write(output));
    if (!chart.isEmpty())
        saveFile({chart, [report] { return pngOf(personChart(report)); }});
    // A probe named that failed fails the run once the others' figures are printed; all leaves
    // it out.
    return report.failedProbes > 0 && !options.allWidgets ? failedStatus : 0;
}
