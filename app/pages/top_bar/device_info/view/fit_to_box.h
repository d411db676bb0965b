#pragma once

#include <QGraphicsView>
#include <QSizeF>

class QGraphicsProxyWidget;

namespace zelvo {

// The factor that shrinks `content` to fit into `box`: at most 1 (never
// enlarged), 1 for an empty content.
double fitScale(QSizeF content, QSizeF box);

// Shows one widget laid out at the box's width, but at most `maxWidth`, at
// the height that width needs, and scaled down, never up, to fit the box,
// anchored at the top centre. The widget keeps working (selection, clicks)
// at any scale.
class FitToBox : public QGraphicsView {
    Q_OBJECT
public:
    FitToBox(QWidget* content, int maxWidth, QWidget* parent = nullptr);

    QWidget* content() const { return _content; }
    double scale() const { return _scale; }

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
    double _scale = 1;
};

} // namespace zelvo
