#pragma once

#include <string>

// The family of the font every widget of a run draws: the benchmark passes each probe the family
// its own Qt views draw, so that a matrix compares widgets drawing the same glyphs. A family name
// reaches a toolkit through its style sheets or commands, and so is checked and quoted here once.
namespace FontFamily {

// What a probe run by hand draws: the family the window's font falls back to where the designed
// one is missing, on a machine set up as the setup script sets it up.
inline constexpr const char *defaultFamily = "Liberation Sans";

// Why the name cannot be a family, in French, or empty: a family has a name, and no control
// character, which no font has in its name and which would end a line of a style sheet or of the
// probe's own JSON lines.
std::string problem(const std::string &family);

// The family as a CSS string, quotes included, that no name can end early: everything but
// letters, digits, spaces, '-' and '_' is escaped, so that neither a quote nor "</style>" in a
// page's style sheet can close it. Characters beyond ASCII are kept as their UTF-8.
std::string cssString(const std::string &family);

} // namespace FontFamily
