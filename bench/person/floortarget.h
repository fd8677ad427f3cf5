#pragma once

#include "processtarget.h"

// The floor: lenteur-floor, a bare X client with no toolkit that draws a character on each key and
// its view again on each scroll, measured as every widget is. What it takes is the pipeline's own
// cost on this machine, from the input's way through the X server to the screen's answer, that
// no toolkit can go below.
class FloorTarget final : public ProcessTarget
{
public:
    // Starts the floor beside this executable, its view the window's large view's size, its text
    // the file's; throws Exception, with why in French, where it cannot.
    explicit FloorTarget(const QString &textPath);

    static QString executablePath();
    static QString floorKey() { return QStringLiteral("plancher"); }

    QString key() const override { return floorKey(); }
    // Its caret stays where its typing left it: it is placed by the keys, not by a call.
    bool placeCaret(int) override { return false; }
    QString text() override;
    QRect scrollBarGroove() const override { return {}; }
};
