#include "command.h"

#include "benchview.h"
#include "context.h"
#include "controlcatalogue.h"
#include "exception.h"
#include "inputs.h"
#include "output.h"
#include "probetable.h"
#include "progress.h"
#include "reporter.h"
#include "richeditcontrol.h"
#include "scenariobounds.h"
#include "scenariochart.h"

#include <QDir>

#include <memory>

namespace {

// What the settings ask of the memory and the clock, against the room now, before a batch is
// built: refused with the sizes, as a load that would not fit is.
void requireScenarioBounds(const ScenarioSettings &settings, const QByteArray &text,
                           const std::vector<std::unique_ptr<BenchView>> &views, int probes)
{
    std::vector<ScenarioWidget> widgets;
    for (const std::unique_ptr<BenchView> &view : views)
        widgets.push_back({view->backend().name, view->view()->control().memoryCost()});
    const ScenarioRefusal refusal = scenarioRefusal(settings, text, widgets, probes, memoryRoom());
    if (refusal.memory)
        throw EOutOfMemory(refusal.message);
    if (refusal.refused())
        throw EStreamError(refusal.message);
}

} // namespace

int scenarioCommand(const BenchOptions &options, const QStringList &arguments)
{
    if (options.personScenario)
        return personCommand(options, arguments);
    const QString outputDirectory = outputDirectoryOf(options.outputDirectory);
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
    std::vector<FoundProbe> probes;
    const QStringList widgets = scenarioWidgets(options, &leftOut, &probes);
    if (widgets.isEmpty() && probes.empty())
        throw EStreamError(QStringLiteral("--scenario : aucun de ces widgets ne tourne ici, ni "
                                          "dans ce processus ni par une sonde"));
    const ScenarioText text = scenarioText(options);
    std::vector<std::unique_ptr<BenchView>> views;
    std::vector<BenchView *> viewPointers;
    for (const QString &key : widgets) {
        views.push_back(std::make_unique<BenchView>(*findControlBackend(key)));
        viewPointers.push_back(views.back().get());
    }
    requireScenarioBounds(settings, text.bytes, views, int(probes.size()));
    Progress progress(options.quiet);
    progress.plan(plannedScenarioRuns(int(widgets.size()), settings)
                  + plannedProbeRuns(int(probes.size()), settings));
    ScenarioOutput output;
    output.report = runScenario(viewPointers, text.bytes, settings, progress, probes);
    progress.finish();
    viewPointers.clear();
    views.clear();
    ScenarioReport &report = output.report;
    // Those left out before the run first, then those the run left out.
    report.leftOut.insert(report.leftOut.begin(), leftOut.begin(), leftOut.end());
    report.source = text.source;
    report.sourceBytes = text.bytes.size();

    output.context = runContext(arguments, widgets + probeKeys(probes));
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
    // A probe named that failed fails the run once the others' figures are printed; all leaves
    // it out.
    return report.failedProbes > 0 && !options.allWidgets ? failedStatus : 0;
}
