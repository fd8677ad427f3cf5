/*
 * Turns two saved runs into a verdict: compareRuns does the comparing, warnings go to stderr so
 * that the report on stdout stays clean to redirect, and the result becomes the exit status.
 */
#include "command.h"

#include "comparison.h"
#include "exception.h"
#include "inputs.h"
#include "output.h"
#include "reporter.h"
#include "textcodec.h"

#include <cstdio>

int compareCommand(const BenchOptions &options)
{
    // The parser accepts --compare with exactly two files, the old run first, so both at() calls
    // find their element.
    const std::string &before = options.compared.at(0);
    const std::string &after = options.compared.at(1);
    CompareSettings settings;
    settings.threshold = options.threshold;
    settings.allowDifferentContext = options.allowDifferentContext;
    settings.allowMissingWays = options.allowMissingWays;
    Comparison comparison;
    QString error;
    if (!compareRuns(decodeAnsiText(before), readWhole(before), decodeAnsiText(after),
                     readWhole(after), settings, &comparison, &error))
        throw EStreamError(error);
    for (const QString &warning : std::as_const(comparison.warnings))
        std::fprintf(stderr, "lenteur-bench : %s\n", warning.toUtf8().constData());
    printText(reporterFor(options.format)->write(comparison));
    return comparison.failed() ? regressedStatus : 0;
}
