#pragma once

#include "app/components/widgets/framed_panel.h"

class QScrollArea;

namespace zelvo {

// The card's style: the surface colour inside a thin outline (the outline
// colour at `outlineOpacity`), in the accent while highlighted.
inline constexpr double kCardOutlineOpacity = 0.35;
PanelStyle cardStyle(int radius, double outlineOpacity = kCardOutlineOpacity);

// The application's card: a framed panel in the card's style, its content
// `padding` in from the border.
class Card : public FramedPanel {
    Q_OBJECT
public:
    static constexpr int kDefaultRadius = 16;
    explicit Card(QWidget* parent = nullptr, int padding = 0, int radius = kDefaultRadius);
};

// A one-pixel rule in the theme's divider colour.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A vertical scroll area named `name` with an empty content widget
// (`widget()`), both see-through so the card beneath shows.
QScrollArea* cardScrollArea(const QString& name, QWidget* parent);

} // namespace zelvo
