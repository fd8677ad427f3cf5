/*
 * Holds the table of the build's probes and finds their executables beside the running program.
 * Lookups by key go through probes(), so the first of them also registers the widgets' names.
 * probeExecutable() only builds a path; foundProbeExecutable() checks that it exists.
 */
#include "probetable.h"

#include "builtprobes.h"
#include "controlcatalogue.h"
#include "sysutils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

const std::vector<ProbeInfo> &probes()
{
    // Built once and constant afterwards, so the pointers findProbe() gives stay valid until the
    // program exits.
    static const std::vector<ProbeInfo> built = [] {
        std::vector<ProbeInfo> table{LENTEUR_BUILT_PROBES};
        // The reports name every widget through the catalogue, these too.
        for (const ProbeInfo &probe : table)
            addWidgetName(probe.key, probe.name, probe.toolkit);
        return table;
    }();
    return built;
}

const ProbeInfo *findProbe(const QString &key)
{
    const auto found = std::find_if(probes().begin(), probes().end(),
                                    [&key](const ProbeInfo &probe) { return probe.key == key; });
    return found == probes().end() ? nullptr : &*found;
}

QString probeExecutable(const ProbeInfo &probe)
{
    return QFile::decodeName(
            QByteArray::fromStdString(FileInFolder(ExtractFilePath(ExeName()), probe.executable)));
}

QString foundProbeExecutable(const QString &key,
                             std::vector<std::pair<QString, QString>> *leftOut)
{
    // The key must be in the table: findProbe()'s result is dereferenced without a test for null.
    const ProbeInfo &probe = *findProbe(key);
    const QString executable = probeExecutable(probe);
    if (QFileInfo::exists(executable))
        return executable;
    leftOut->emplace_back(probe.name,
                          QStringLiteral("sonde introuvable à côté de lenteur-bench : « %1 »")
                                  .arg(executable));
    return {};
}

std::vector<FoundProbe> foundProbes(const QStringList &keys,
                                    std::vector<std::pair<QString, QString>> *leftOut)
{
    std::vector<FoundProbe> probes;
    // A missing executable adds to leftOut instead, so three keys with one missing give two
    // probes, still in the keys' order.
    for (const QString &key : keys)
        if (const QString executable = foundProbeExecutable(key, leftOut); !executable.isEmpty())
            probes.push_back({*findProbe(key), executable});
    return probes;
}

QStringList probeKeys(const std::vector<FoundProbe> &probes)
{
    QStringList keys;
    for (const FoundProbe &probe : probes)
        keys.append(probe.info.key);
    return keys;
}
