/*
 * Carries the line edit's text to and from 8-bit strings through the text codec.
 */
#include "tedit.h"

#include "textcodec.h"

std::string TEdit::Text() const
{
    return encodeAnsiText(text());
}

void TEdit::SetText(const std::string &text)
{
    setText(decodeAnsiText(text));
}
