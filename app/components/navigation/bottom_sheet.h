#pragma once

#include <QWidget>

namespace zelvo {

class Route;

// A modal bottom sheet: a route of its own over the page (the page under it is
// no longer the current one), a scrim that closes it when tapped, and a panel
// in the surface colour with rounded top corners that holds the content.
// Escape closes it too.
class BottomSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 20;

    // Shows `content` in a sheet `heightFraction` of the navigator's height
    // tall, over the navigator that holds `context`; none when it lies under none.
    static BottomSheet* show(QWidget* context, QWidget* content, double heightFraction);

    QWidget* content() const { return _content; }
    Route* route() const { return _route; }
    void dismiss();

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    BottomSheet(QWidget* content, double heightFraction);
    QRect panelRect() const;

    QWidget* _panel;
    QWidget* _content;
    double _heightFraction;
    Route* _route = nullptr;
    bool _dismissed = false;
};

} // namespace zelvo
