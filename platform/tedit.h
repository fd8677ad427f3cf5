#pragma once

#include <QLineEdit>

#include <string>

// A single-line edit whose text is 8-bit.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr) : QLineEdit(parent) { }

    std::string Text() const;
    void SetText(const std::string &text);
};
