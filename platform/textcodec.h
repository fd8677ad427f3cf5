#pragma once

#include <QString>

#include <string>

// 8-bit text of this platform is UTF-8; a byte that does not start a valid UTF-8 sequence is read
// as its Windows-1252 character, so no byte is ever turned into a replacement character.
QString decodeAnsiText(const char *data, qsizetype size);
QString decodeAnsiText(const std::string &text);

// The character of a byte in the Windows-1252 code page; the five unassigned bytes keep their C1
// code points, as Windows does.
char16_t windows1252Character(unsigned char byte);

// A whole plain-text file: UTF-16 when it starts with a UTF-16 byte-order mark, else 8-bit text as
// above; a byte-order mark is not part of the text.
QString decodePlainText(const char *data, qsizetype size);
// The same into text, whose memory is reused when it is not shared and is large enough: a view
// reloaded with megabytes again and again then does not take fresh pages from the system each
// time.
void decodePlainText(const char *data, qsizetype size, QString *text);

// The 8-bit (UTF-8) form of a text.
std::string encodeAnsiText(const QString &text);
