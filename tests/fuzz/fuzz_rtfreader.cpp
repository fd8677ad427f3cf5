// libFuzzer target: the rich-text reader alone, on inputs of up to 64 KiB.
#include "rtfreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return -1;
    RtfDocument document;
    QString error;
    readRtf(reinterpret_cast<const char *>(data), qint64(size), &document, &error);
    return 0;
}
