/*
 * Asks for C highlighting as soon as the view is made.
 */
#include "gtksourceviewccontrol.h"

GtkSourceViewCControl::GtkSourceViewCControl(QWidget *parent) : GtkSourceViewControl(parent)
{
    setHighlighting(true);
}
