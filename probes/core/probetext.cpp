/*
 * Cuts a file's bytes into lines, kept bare, with an LF each, and joined whole. The file is read
 * in binary, so bytes counts what is on disk, while whole has LF for each CRLF and a break after
 * the last line even where the file had none.
 */
#include "probetext.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

ProbeText probeText(const std::string &bytes)
{
    ProbeText text;
    text.bytes = std::int64_t(bytes.size());
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // Taken before end steps back over a CR: "a\r\nb" gives "a", then resumes at "b". A final
        // break adds no empty line.
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;
        text.lines.push_back(bytes.substr(start, end - start));
        start = next;
    }
    text.linesWithBreak.reserve(text.lines.size());
    text.whole.reserve(bytes.size());
    for (const std::string &line : text.lines) {
        text.linesWithBreak.push_back(line + '\n');
        text.whole += text.linesWithBreak.back();
    }
    return text;
}

bool readProbeText(const std::string &path, ProbeText *text, std::string *error)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    if (file)
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file && !file.eof()) {
        *error = "Impossible de lire le texte « " + path + " » : " + std::strerror(errno);
        return false;
    }
    *text = probeText(bytes);
    return true;
}
