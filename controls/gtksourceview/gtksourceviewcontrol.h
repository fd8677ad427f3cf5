#pragma once

#include "gtktextviewcontrol.h"

// GtkSourceView 5 with its GtkSourceBuffer, as the editors built on it (gedit, pluma, xed) show a
// file: in the classic style scheme, and here with no language, so not highlighted, until one is
// asked for. The view is a GtkTextView and its buffer a GtkTextBuffer: everything but the
// highlighting is the GTK backend's.
class GtkSourceViewControl : public GtkTextViewControl
{
public:
    explicit GtkSourceViewControl(QWidget *parent);

    // The GtkTextView's while it does not highlight; more for each byte while it does.
    MemoryCost memoryCost() const override;
    // The buffer's language, GtkSourceView's own definition of C, and its highlighting of it, both
    // set or both unset; false, and nothing done, where that definition is not installed.
    bool setHighlighting(bool on) override;
};
