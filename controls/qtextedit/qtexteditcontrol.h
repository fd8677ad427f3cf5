#pragma once

#include "texteditcontrol.h"

#include <QTextEdit>

// The window's control: a QTextEdit that shows rich text with its formats, wrapped at its width.
class QTextEditControl final : public TextEditControl<QTextEdit>
{
public:
    explicit QTextEditControl(QWidget *parent);
    // The view's settings, which a program of its own measured beside this one gives its view.
    static void configure(QTextEdit *view);
    // Peak resident memory of loads shown and laid out (Qt 6.4): the test text, 300-byte lines,
    // empty lines, lines of one unbroken 100,000-byte run.
    MemoryCost memoryCost() const override { return {5.0, 565, 36, 110, 1}; }

    QString appendLineName() const override
    {
        return QStringLiteral("insertBlock et insertText d'un QTextCursor à la fin");
    }

protected:
    void loadRichText(const RtfDocument &document, int characterLimit) override;
    // QTextEdit's own append would read a line that looks like markup as HTML: a line goes in
    // through a cursor at the end instead, as append does with a text it takes as plain.
    void appendAtEnd(const QString &text) override
    {
        appendDocumentParagraphs(edit()->document(), text);
    }
};
