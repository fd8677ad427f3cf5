#pragma once

#include "texteditcontrol.h"

#include <QPlainTextEdit>

// A QPlainTextEdit, the usual widget for logs: plain text only, wrapped at its width, laid out a
// screen at a time as it is shown, so that there is never a whole text's layout to wait for.
class QPlainTextEditControl final : public TextEditControl<QPlainTextEdit>
{
public:
    explicit QPlainTextEditControl(QWidget *parent);

    bool isLaidOut() const override { return true; }
    // Peak resident memory of loads shown and laid out (Qt 6.4): the test text, 300-byte lines,
    // empty lines, lines of one unbroken 100,000-byte run.
    MemoryCost memoryCost() const override { return {4.5, 450, 2, 110, 11}; }

    QString appendLineName() const override { return QStringLiteral("appendPlainText"); }

protected:
    // appendPlainText takes several lines in one call as well.
    void appendAtEnd(const QString &text) override { edit()->appendPlainText(text); }
    // Rich text comes in as its plain text.
    void loadRichText(const RtfDocument &document, int characterLimit) override;
};
