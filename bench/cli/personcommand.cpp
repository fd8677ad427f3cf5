#include "command.h"

#include "context.h"
#include "controlcatalogue.h"
#include "exception.h"
#include "inputs.h"
#include "output.h"
#include "personchart.h"
#include "personscenario.h"
#include "probetable.h"
#include "progress.h"
#include "reporter.h"
#include "viewtarget.h"

#include <QDir>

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
    const ScenarioText text = scenarioText(options);
    Progress progress(options.quiet);
    progress.plan(plannedPersonRuns(int(backends.size() + probes.size()), settings));
    PersonOutput output;
    output.report = runPersonScenario(backends, text.bytes, settings, progress, probes);
    progress.finish();
    PersonReport &report = output.report;
    // Those left out before the run first, then the probes that failed in it.
    report.leftOut.insert(report.leftOut.begin(), leftOut.begin(), leftOut.end());
    report.source = text.source;
    report.sourceBytes = text.bytes.size();
    output.context = runContext(arguments);
    output.context.insert(QStringLiteral("text"), scenarioTextObject(text));
    if (!chart.isEmpty())
        output.charts.append(chart);
    // The report first: a file that cannot be written then loses nothing of the measurement.
    printText(reporterFor(options.format)->write(output));
    if (!chart.isEmpty())
        saveFile({chart, [report] { return pngOf(personChart(report)); }});
    return 0;
}
