#pragma once

#include <QFrame>

class QScrollArea;
class QVBoxLayout;

namespace zelvo {

// The application's card: the surface colour inside a thin rounded outline,
// in the accent while highlighted. Its content keeps inside the corners
// (padding, see-through backgrounds), so the shape stays smooth where a mask
// would cut it jagged.
class Card : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultRadius = 16;
    explicit Card(QWidget* parent = nullptr, int padding = 0, int radius = kDefaultRadius);
    // The column the card's content goes into, `padding` in from the border.
    QVBoxLayout* content() const { return _content; }
    int radius() const { return _radius; }
    void setHighlighted(bool highlighted);
    bool highlighted() const { return _highlighted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _content;
    int _radius;
    bool _highlighted = false;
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
