#pragma once

#include <QString>

// The man page of lenteur-bench in roff, in French, made from the option table that the parser
// and --help read, so that it documents every option the command accepts. Plain ASCII: every
// other character is written as a groff escape, which no reader has to guess an encoding for.
QString benchManPage(const QString &version);

// A plain text as roff: safe to stand anywhere in a line of text, even at its start.
QString roffText(const QString &text);
