#pragma once

#include "texteditcontrol.h"

#include <QTextEdit>

// The window's control: a QTextEdit that shows rich text with its formats, wrapped at its width.
class QTextEditControl final : public TextEditControl<QTextEdit>
{
public:
    explicit QTextEditControl(QWidget *parent);

protected:
    void loadRichText(const RtfDocument &document, int characterLimit) override;
};
