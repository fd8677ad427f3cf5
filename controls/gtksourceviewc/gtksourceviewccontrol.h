#pragma once

#include "gtksourceviewcontrol.h"

// GtkSourceView 5 as an editor opens a C file: highlighting with GtkSourceView's own definition
// of C from the start, beside the same view not highlighting, so that the two can be compared.
class GtkSourceViewCControl final : public GtkSourceViewControl
{
public:
    explicit GtkSourceViewCControl(QWidget *parent);
};
