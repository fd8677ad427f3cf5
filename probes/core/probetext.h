#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The test text as a probe's widget is given it: the file's bytes, which the benchmark wrote as
// UTF-8 from the lines its own views hold, cut at each CR LF or LF, with no last empty line when
// the file ends with a break. Each form the ways hand over is made here, before any clock runs.
struct ProbeText
{
    std::vector<std::string> lines; // without their breaks
    std::vector<std::string> linesWithBreak; // each line with its LF, as an append takes it
    std::string whole; // every line with its LF, as a one-call load takes it
    std::int64_t bytes = 0; // of the file
};

// The text of the bytes given.
ProbeText probeText(const std::string &bytes);
// The text of a file; false with a French line in error when it cannot be read.
bool readProbeText(const std::string &path, ProbeText *text, std::string *error);
