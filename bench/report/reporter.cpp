/*
 * Picks the writer for a format and hands its ownership to the caller; Text leaves the switch, so
 * a value outside the enumeration gets the text writer too.
 */
#include "reporter.h"

#include "csvreport.h"
#include "jsonreport.h"
#include "markdownreport.h"
#include "textreport.h"

std::unique_ptr<Reporter> reporterFor(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Csv:
        return std::make_unique<CsvReporter>();
    case ReportFormat::Json:
        return std::make_unique<JsonReporter>();
    case ReportFormat::Markdown:
        return std::make_unique<MarkdownReporter>();
    case ReportFormat::Text:
        break;
    }
    return std::make_unique<TextReporter>();
}
