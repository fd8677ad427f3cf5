/*
 * Turns parsed options into what a command works on: the text with the name the report gives it,
 * and the widgets split between this process and the probes. The text is generated when a size was
 * given, else read from the named file, else from Yarto1Mo.txt beside the program. scenarioWidgets
 * builds on matrixWidgets, then looks up the executables of the probe keys it set apart.
 */
#include "inputs.h"

#include "benchmark.h"
#include "benchview.h"
#include "controlcatalogue.h"
#include "exception.h"
#include "filesize.h"
#include "probetable.h"
#include "sysutils.h"
#include "textcodec.h"
#include "tmemorystream.h"
#include "yartotext.h"

#include <QCryptographicHash>

QByteArray readWhole(const std::string &path)
{
    TMemoryStream stream;
    stream.LoadFromFile(path);
    // The explicit length keeps what follows a zero byte, and the array owns a copy, so nothing
    // points into the local stream afterwards.
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

void loadText(const BenchOptions &options, BenchView &view, RunReport *report)
{
    // Zero counts as a given size: --size 0 takes the generated text, and a negative size leads to
    // a file.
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
    // The lines figure counts line feeds, so "a\nb" gives 1.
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

QStringList matrixWidgets(const BenchOptions &options,
                          std::vector<std::pair<QString, QString>> *leftOut, QStringList *probed)
{
    QStringList widgets;
    for (const QString &key : options.widgets) {
        if (const ProbeInfo *probe = findProbe(key)) {
            if (options.allWidgets && !probe->notInAll.isEmpty()) {
                leftOut->emplace_back(probe->name, probe->notInAll);
                continue;
            }
            // A probe named that is not there stops the run, as a widget of this process does.
            std::vector<std::pair<QString, QString>> missing;
            // Under "all" the executable is not looked for here; scenarioWidgets leaves that to
            // foundProbes, which gets leftOut for the missing ones.
            if (!options.allWidgets && foundProbeExecutable(key, &missing).isEmpty())
                throw EStreamError(QStringLiteral("--widgets : %1").arg(missing.front().second));
            probed->append(key);
            continue;
        }
        // The key is no probe, and parseWidgets accepts keys of the two tables alone, so a backend
        // is found; a key from elsewhere would dereference null.
        const ControlBackend &backend = *findControlBackend(key);
        const QString unavailable = backend.unavailableReason();
        if (unavailable.isEmpty())
            widgets.append(key);
        else if (options.allWidgets)
            leftOut->emplace_back(backend.name, unavailable);
        else
            throw EStreamError(QStringLiteral("--widgets : %1").arg(unavailable));
    }
    return widgets;
}

QStringList scenarioWidgets(const BenchOptions &options,
                            std::vector<std::pair<QString, QString>> *leftOut,
                            std::vector<FoundProbe> *probes)
{
    // Without --widgets, leftOut and probes stay as the caller passed them.
    if (options.widgets.isEmpty())
        return {windowControlBackend().key};
    QStringList probed;
    const QStringList widgets = matrixWidgets(options, leftOut, &probed);
    *probes = foundProbes(probed, leftOut);
    return widgets;
}
