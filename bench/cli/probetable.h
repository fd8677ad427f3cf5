#pragma once

#include "probe.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The probes this build makes, from the table CMake writes of their declarations.

// In the order probes/CMakeLists.txt adds them. The first call names each probe's widget in the
// catalogue, through which every report names a widget.
const std::vector<ProbeInfo> &probes();
// The probe with a key; null when the build has none.
const ProbeInfo *findProbe(const QString &key);
// Where the probe is: beside the running lenteur-bench, installed or built.
QString probeExecutable(const ProbeInfo &probe);
// Where the probe of key is, beside lenteur-bench; empty where its executable is missing, and the
// probe then left out with why.
QString foundProbeExecutable(const QString &key,
                             std::vector<std::pair<QString, QString>> *leftOut);
// The widgets' keys of probes, in their order.
QStringList probeKeys(const std::vector<FoundProbe> &probes);
// The probes of those keys whose executables are found; the others left out with why.
std::vector<FoundProbe> foundProbes(const QStringList &keys,
                                    std::vector<std::pair<QString, QString>> *leftOut);
