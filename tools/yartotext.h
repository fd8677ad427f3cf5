#pragma once

#include <cstdint>
#include <string>

// A deterministic French-like test text of exactly size bytes: UTF-8 prose with accented letters,
// CR LF line endings, lines of varied length including empty ones and a few of several thousand
// characters. The same size always gives the same text.
std::string generateYartoText(int64_t size);
