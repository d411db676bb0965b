#pragma once

#include <QGraphicsView>
#include <QSizeF>

class QGraphicsProxyWidget;

namespace zelvo {

// The factor that makes `content` fit into `box`, at most `maxScale`
// (1: never enlarged); 1 for an empty content.
double fitScale(QSizeF content, QSizeF box, double maxScale = 1);

// Asks for a repaint of `rect` of `widget` (all of it when empty). Inside a
// FitToBox the box's view repaints exactly that area: the scene would merge
// every change of the content made in one turn into the one rect around all
// of them, so that two meters far apart repaint everything between them.
// Anywhere else the same as `widget->update(rect)`.
void updateInBox(QWidget* widget, const QRect& rect = QRect());

// Shows one widget scaled as a whole to fit the box, anchored at the top
// centre; the widget keeps working (focus, keys, clicks, accessibility) at
// any scale. Two ways to lay the widget out:
// - flowing: at the box's width, but at most `maxWidth`, at the height that
//   width needs, scaled down, never up;
// - design size: always at `designSize`, scaled down or up (to `maxScale`).
class FitToBox : public QGraphicsView {
    Q_OBJECT
public:
    FitToBox(QWidget* content, int maxWidth, QWidget* parent = nullptr);
    FitToBox(QWidget* content, QSize designSize, double maxScale, QWidget* parent = nullptr);

    QWidget* content() const { return _content; }
    // A new design size (and largest factor) for the design-size form.
    void setDesignSize(QSize designSize, double maxScale);
    QSize designSize() const { return _designSize; }
    double scale() const { return _scale; }
    // Repaints an area of the content (in its coordinates) on the view.
    void updateContent(const QRect& area);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void syncTheme();

    QWidget* _content;
    QGraphicsProxyWidget* _proxy;
    int _maxWidth;
    QSize _designSize;
    double _maxScale = 1;
    double _scale = 1;
};

} // namespace zelvo
