#pragma once

#include "clock.h"

#include <cstdint>
#include <cstdio>
#include <string>

// What a probe tells the benchmark, one JSON object a line, each written whole and flushed as it
// is known: a probe killed midway leaves whole lines, and the benchmark sees how far it went.
// Strings are UTF-8.
// The font a probe's widget was asked to draw, and the family its toolkit says it resolved that
// to, empty where the toolkit cannot tell.
struct DrawnFont
{
    std::string family;
    int pixels = 0;
    std::string drawnFamily;
};

class JsonLines
{
public:
    explicit JsonLines(std::FILE *out = stdout) : m_out(out) { }

    // The first line: who measures, the font it draws, and the text it read.
    void header(const std::string &probe, const std::string &name,
                const std::string &toolkitVersion, const std::string &appendName,
                const DrawnFont &font, std::int64_t lines, std::int64_t bytes);
    // The lines the widget holds after the load.
    void readBack(std::int64_t lines);
    // One refill; slow when it was longer than the limit, and so its way's last; cut after the
    // lines given when the limit stopped it, -1 when it took them all.
    void refill(const std::string &widget, const std::string &way, int round, bool warmup,
                const Elapsed &shown, const Elapsed &laidOut, bool slow,
                std::int64_t cutAtLine = -1);
    // A case of the table of the requests' semantics: passed when detail is empty, else what
    // differed, in French.
    void conformance(const std::string &name, const std::string &detail);
    // Why the probe stops, in French; nothing follows it.
    void error(const std::string &message);
    // The last line of a probe that measured all it was asked.
    void done();

    // A JSON string of UTF-8 text, quoted.
    static std::string quoted(const std::string &text);
    // A number as JSON writes it, as short as reads back the same.
    static std::string number(double value);

private:
    void write(const std::string &object);

    std::FILE *m_out;
};
