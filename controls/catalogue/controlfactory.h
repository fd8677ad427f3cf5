#pragma once

#include "richeditcontrol.h"

#include <memory>

class QWidget;

// What the catalogue's generated tables call to make a backend's control, its widget in parent.
template<class Control> std::unique_ptr<RichEditControl> makeControl(QWidget *parent)
{
    return std::make_unique<Control>(parent);
}
