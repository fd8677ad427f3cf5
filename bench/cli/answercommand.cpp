/*
 * Reads the saved JSON runs named in the options, in their order, and prints the one answer drawn
 * from them all; nothing is printed until each has been read.
 */
#include "command.h"

#include "answer.h"
#include "exception.h"
#include "inputs.h"
#include "output.h"
#include "reporter.h"
#include "textcodec.h"

#include <QJsonDocument>
#include <QJsonObject>

int answerCommand(const BenchOptions &options)
{
    std::vector<std::pair<QString, QJsonObject>> runs;
    for (const std::string &path : options.compared) {
        const QString name = decodeAnsiText(path);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(readWhole(path), &error);
        // A failed parse gives a null document, so this test refuses both broken JSON and a valid
        // array.
        if (!document.isObject())
            throw EStreamError(QStringLiteral("--answer : %1 n'est pas un passage enregistré en "
                                              "JSON (%2)")
                                       .arg(name, error.errorString()));
        runs.emplace_back(name, document.object());
    }
    printText(reporterFor(options.format)->write(answerOf(runs)));
    return 0;
}
