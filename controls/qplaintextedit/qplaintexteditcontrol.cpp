/*
 * Sets up the plain-text editor's wrapping and focus, and turns rich text into plain text before
 * passing it to the shared plain loading path.
 */
#include "qplaintexteditcontrol.h"

#include "rtfdocumentwriter.h"

QPlainTextEditControl::QPlainTextEditControl(QWidget *parent)
    : TextEditControl<QPlainTextEdit>(parent)
{
    edit()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit()->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit()->setTabChangesFocus(true);
}

void QPlainTextEditControl::loadRichText(const RtfDocument &document, int characterLimit)
{
    loadPlainText(rtfPlainText(document, characterLimit));
}
