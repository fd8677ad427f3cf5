/*
 * Builds each record as one string and hands it to write(), which adds the line break and flushes.
 * Text goes through quoted() and measured times through number(), so that neither a break in a
 * name nor an infinite time spoils a line. Some optional keys are left out rather than written
 * empty, so their absence carries meaning. The order of the records is the caller's to keep:
 * nothing here checks that header() comes first or done() last.
 */
#include "jsonlines.h"

#include <charconv>
#include <cmath>

void JsonLines::header(const std::string &probe, const std::string &name,
                       const std::string &toolkitVersion, const std::string &appendName,
                       const DrawnFont &font, std::int64_t lines, std::int64_t bytes)
{
    const std::string drawn = font.drawnFamily.empty()
            ? std::string()
            : ",\"drawn_family\":" + quoted(font.drawnFamily);
    write("{\"probe\":" + quoted(probe) + ",\"name\":" + quoted(name)
          + ",\"toolkit_version\":" + quoted(toolkitVersion) + ",\"append\":" + quoted(appendName)
          + ",\"font\":{\"family\":" + quoted(font.family)
          + ",\"pixels\":" + std::to_string(font.pixels) + drawn + "}"
          + ",\"lines\":" + std::to_string(lines) + ",\"bytes\":" + std::to_string(bytes) + "}");
}

void JsonLines::readBack(std::int64_t lines)
{
    write("{\"read_back_lines\":" + std::to_string(lines) + "}");
}

void JsonLines::refill(const std::string &widget, const std::string &way, int round, bool warmup,
                       const Elapsed &shown, const Elapsed &laidOut, bool slow,
                       std::int64_t cutAtLine)
{
    // 0 is a real cut, a refill stopped before its first line; only a negative value leaves the
    // key out.
    const std::string cut
            = cutAtLine >= 0 ? ",\"cut_at_line\":" + std::to_string(cutAtLine) : std::string();
    write("{\"widget\":" + quoted(widget) + ",\"way\":" + quoted(way)
          + ",\"round\":" + std::to_string(round) + ",\"warmup\":" + (warmup ? "true" : "false")
          + ",\"shown_ms\":" + number(shown.wallMs) + ",\"shown_cpu_ms\":" + number(shown.cpuMs)
          + ",\"laid_out_ms\":" + number(laidOut.wallMs)
          + ",\"laid_out_cpu_ms\":" + number(laidOut.cpuMs) + cut
          + (slow ? ",\"slow\":true}" : "}"));
}

void JsonLines::conformance(const std::string &name, const std::string &detail)
{
    write("{\"conformance\":" + quoted(name) + ",\"passed\":" + (detail.empty() ? "true" : "false")
          + (detail.empty() ? std::string() : ",\"detail\":" + quoted(detail)) + "}");
}

void JsonLines::error(const std::string &message)
{
    write("{\"error\":" + quoted(message) + "}");
}

void JsonLines::done()
{
    write("{\"done\":true}");
}

std::string JsonLines::quoted(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // As a plain char, a byte of é can be negative and would pass for a control character
        // below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string JsonLines::number(double value)
{
    // JSON has no infinity: a clock that failed reads 0, as the benchmark's own does.
    if (!std::isfinite(value))
        value = 0;
    char digits[32];
    // to_chars writes a decimal point whatever the locale, and no closing null, hence the string
    // cut at result.ptr. The longest double takes 24 characters.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

void JsonLines::write(const std::string &object)
{
    std::fputs(object.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}
