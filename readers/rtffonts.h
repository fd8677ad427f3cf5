#pragma once

#include <QString>

// What the fonts a document names draw for its bytes, where that is not what the bytes' code page
// says, and the family a font name stands for.

// The sign the Symbol font draws for a byte.
char16_t rtfSymbolCharacter(unsigned char byte);
bool isRtfSymbolFont(const QString &name);
// The bullet the Wingdings font draws for a byte; other bytes read as in Windows-1252.
char16_t rtfWingdingsCharacter(unsigned char byte);
// The bullet a list label's byte stands for when its font is not in the font table.
char16_t rtfBulletCharacter(unsigned char byte);
// Whether East Asian fonts draw the character, so that it takes their format.
bool isRtfEastAsian(char16_t c);
// The family of a font named with its script ("Arial Cyr" is Arial).
QString rtfFontFamily(const QString &name);
