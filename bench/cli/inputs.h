#pragma once

#include "options.h"
#include "probe.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class BenchView;
struct RunReport;

// What a command measures: the text the options name, and the widgets.

// The bytes of a file, whole; the layer's exception, with its French message, when it cannot be
// read.
QByteArray readWhole(const std::string &path);

// Loads the text the options name into the view and says what it was.
void loadText(const BenchOptions &options, BenchView &view, RunReport *report);

// The text a scenario streams or opens, with what the report says of it.
struct ScenarioText
{
    QByteArray bytes;
    QString source;
};

ScenarioText scenarioText(const BenchOptions &options);
// What the report's context says of the text.
QJsonObject scenarioTextObject(const ScenarioText &text);

// The widgets a matrix measures in this process: a widget this process cannot make is left out
// of "all", with its reason, and refused when named. Those a probe measures go to probed.
QStringList matrixWidgets(const BenchOptions &options,
                          std::vector<std::pair<QString, QString>> *leftOut, QStringList *probed);
// The widgets a scenario plays in this process, the window's where none is named, and the probes
// it plays in processes of their own, those whose executables are found; the others left out.
QStringList scenarioWidgets(const BenchOptions &options,
                            std::vector<std::pair<QString, QString>> *leftOut,
                            std::vector<FoundProbe> *probes);
