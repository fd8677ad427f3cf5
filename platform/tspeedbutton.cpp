/*
 * Sends each click through the application's Dispatch, so that an exception from OnClick does not
 * travel into Qt's event loop.
 */
#include "tspeedbutton.h"

#include "tapplication.h"

TSpeedButton::TSpeedButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TSpeedButton::dispatchClick);
}

void TSpeedButton::dispatchClick()
{
    if (OnClick)
        Application().Dispatch([this] { OnClick(this); });
}
