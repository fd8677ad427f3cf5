#include "conformance.h"

#include "jsonlines.h"

int runConformance(ProbeRequests &requests, JsonLines &out)
{
    int failed = 0;
    for (int index = 0; index < requestCaseCount(); ++index) {
        const std::string detail = runRequestCase(index, requests);
        failed += detail.empty() ? 0 : 1;
        out.conformance(requestCaseName(index), detail);
    }
    return failed;
}
