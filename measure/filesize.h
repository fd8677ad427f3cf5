#pragma once

#include <QChar>

#include <cstdint>
#include <string>

// The size of a file in bytes, read without reading the file; 0 for a file that cannot be opened
// for reading, and for anything that is not a regular file.
int64_t FileSizeByName(const std::string &path);

// A byte count as a short number and French unit: "1,049 Mo" with a comma as decimal separator.
// The separator is the locale's, taken at each call, unless one is given.
std::string FormatByteSize(int64_t size);
std::string FormatByteSize(int64_t size, QChar decimalSeparator);
