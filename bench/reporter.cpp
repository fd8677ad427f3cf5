/*
 * Turns a finished run into one report string. reporterFor picks a stateless writer by format, and
 * each writer passes the parts of RunOutput its format uses to a free function that builds the
 * text. The CSV and Markdown writers take no sweeps, and only the text writer looks at the chart
 * path.
 */
#include "reporter.h"

#include "csvreport.h"
#include "jsonreport.h"
#include "markdownreport.h"
#include "textreport.h"

namespace {

// For people: a run on the window's widget alone reads as the window's own figures.
class TextReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override
    {
        // An empty chart path selects the single-widget report, so matrix.widgets must then hold
        // at least one entry for front().
        if (output.chart.isEmpty())
            return textReport(output.matrix.widgets.front(), output.context) + output.sweepTexts;
        return matrixTextReport(output.matrix, output.context)
                + QStringLiteral("Graphique : %1\n").arg(output.chart) + output.sweepTexts;
    }
};

class CsvReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override { return csvReport(output.matrix); }
};

class JsonReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override
    {
        return QString::fromUtf8(jsonReport(output.matrix, output.context, output.sweeps));
    }
};

class MarkdownReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override
    {
        return markdownReport(output.matrix, output.context);
    }
};

} // namespace

std::unique_ptr<Reporter> reporterFor(BenchOptions::Format format)
{
    switch (format) {
    case BenchOptions::Format::Csv:
        return std::make_unique<CsvReporter>();
    case BenchOptions::Format::Json:
        return std::make_unique<JsonReporter>();
    case BenchOptions::Format::Markdown:
        return std::make_unique<MarkdownReporter>();
    case BenchOptions::Format::Text:
        // Text shares the final return, so that a value outside the enumerators still gets a
        // writer instead of a null pointer.
        break;
    }
    return std::make_unique<TextReporter>();
}
