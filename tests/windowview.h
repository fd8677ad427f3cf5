#pragma once

#include "controlcatalogue.h"
#include "trichedit.h"

#include <memory>

class QWidget;

// A view over the window's own control, from the catalogue, its widget in parent, as the window
// makes its views.
inline std::unique_ptr<TRichEdit> windowView(QWidget *parent)
{
    return std::make_unique<TRichEdit>(windowControlBackend().create(parent));
}
