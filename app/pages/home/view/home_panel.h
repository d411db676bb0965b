#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

namespace zelvo {

// The four screw heads over a dashboard panel's corners; takes no input.
class ScrewDecoration : public QWidget {
    Q_OBJECT
public:
    explicit ScrewDecoration(QWidget* panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A dashboard panel: a framed, gradient-filled box with screws in its corners,
// an optional title and one child under it. Its shadow falls outside its own
// area, so the widget that holds the panels draws it (`paintShadows`).
class HomePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 8;

    HomePanel(const QString& title, bool compact, QWidget* child, QWidget* parent = nullptr);
    static int innerMargin(bool compact) { return compact ? 8 : 16; }

    // The shadows of the panels inside `container` that reach into `dirty`.
    static void paintShadows(QPainter& painter, const QWidget* container, const QRect& dirty);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Draws a one-line text in `box`, shrunk (never enlarged) to fit its width.
void drawShrunkText(QPainter& painter, const QRectF& box, QFont font, const QString& text,
                    Qt::Alignment align);

// The horizontal hairline between parts of a panel.
QWidget* homeSeparator(QWidget* parent = nullptr);

// The dashboard's background: the page colour with hairlines every 3 px, and
// the panels' shadows.
class HomeBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit HomeBackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zelvo
