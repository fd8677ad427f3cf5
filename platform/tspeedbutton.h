#pragma once

#include <QPushButton>

#include <functional>

// A button that never takes the focus and is not in the tab order; a click happens when the left
// button, pressed on it, is released over it. A failure of its click handler never leaves the
// click: the application shows it in its error box.
class TSpeedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TSpeedButton(const QString &caption, QWidget *parent = nullptr);

    std::function<void(QObject *sender)> OnClick;

private:
    void dispatchClick();
};
