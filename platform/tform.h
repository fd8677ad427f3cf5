#pragma once

#include <QFlags>
#include <QRect>
#include <QWidget>

#include <vector>

enum class TAlign { alNone, alRight };

enum class TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

// A top-level window whose controls keep their designed place as it is resized: aligned controls
// hug their edge, anchored ones keep their distances to the anchored edges.
class TForm : public QWidget
{
    Q_OBJECT
public:
    // designedClientSize is the client area the positions were designed for.
    explicit TForm(const QSize &designedClientSize, QWidget *parent = nullptr);

    // Puts a control at its designed rectangle, relative to the client area.
    void place(QWidget *control, const QRect &designed, TAlign align = TAlign::alNone,
               TAnchors anchors = TAnchors(TAnchor::akLeft) | TAnchor::akTop);

    QSize designedClientSize() const { return m_designedClientSize; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement
    {
        QWidget *control;
        QRect designed;
        TAlign align;
        TAnchors anchors;
    };

    QRect geometryFor(const Placement &placement, const QSize &client) const;

    QSize m_designedClientSize;
    std::vector<Placement> m_placements;
};
