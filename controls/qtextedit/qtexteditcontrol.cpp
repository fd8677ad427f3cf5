#include "qtexteditcontrol.h"

#include "rtfdocumentwriter.h"

#include <QPalette>
#include <QTextDocument>

QTextEditControl::QTextEditControl(QWidget *parent) : TextEditControl<QTextEdit>(parent)
{
    configure(edit());
}

void QTextEditControl::configure(QTextEdit *view)
{
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setAcceptRichText(true);
    // Tab moves the focus along the window's tab order instead of typing a tab.
    view->setTabChangesFocus(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The selection is hidden while the view does not have the focus.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    view->setPalette(palette);
}

void QTextEditControl::loadRichText(const RtfDocument &document, int characterLimit)
{
    // Filled in place, the emptied document costs far more per paragraph once it is taller than
    // 2^23 pixels; a fresh one, filled and then handed over, does not. The editor gives it its
    // font and wrapping. It deletes the document it made itself, but not one handed to it: the
    // previous fresh one goes here, or every rich load would keep the one before.
    auto *fresh = new QTextDocument(edit());
    QTextDocument *previous = edit()->document();
    keepSettingsIn(fresh, previous);
    writeRtfDocument(document, fresh, characterLimit);
    const bool ours = previous->parent() == edit(); // else the editor deletes it itself
    edit()->setDocument(fresh);
    if (ours)
        delete previous;
}
