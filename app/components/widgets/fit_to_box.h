#pragma once

#include <QGraphicsView>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

class QGraphicsProxyWidget;

namespace zelvo {

// The factor that makes `content` fit into `box`, at most `maxScale`
// (1: never enlarged); 1 for an empty content.
double fitScale(QSizeF content, QSizeF box, double maxScale = 1);

// Asks for a repaint of `rect` of `widget` (all of it when empty). Inside a
// FitToBox the box's view repaints exactly that area: the scene would merge
// every change of the content made in one turn into the one rect around all
// of them, so that two meters far apart repaint everything between them.
// A whole widget that nothing else covers, drawn to whole device pixels, is
// then repainted alone: over nothing when it is opaque (it fills its area),
// else over a kept picture of what lies beneath it. Anywhere else the same
// as `widget->update(rect)`.
void updateInBox(QWidget* widget, const QRect& rect = QRect());

// A part of a box's content that draws itself onto a painter set to its own
// coordinates, exactly as its paint event does, with pens, brushes and fonts
// of its own choosing, and nothing outside its own area. A box repaints such a part alone (see `updateInBox`)
// without the cost of a paint event: parts that change with every reading, such as meters.
class PaintsItself {
public:
    virtual void paintItself(QPainter& painter) = 0;

protected:
    ~PaintsItself() = default;
};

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

    // Fills `area` (in the view's coordinates) with what shows behind the
    // content, opaque. While set, the view is opaque: nothing behind it is
    // repainted as parts of the content change.
    using Backdrop = std::function<void(QPainter& painter, const QRegion& area)>;
    void setBackdrop(Backdrop backdrop);

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A widget of the content that asked to be repainted through the box.
    struct Part {
        QPointer<QWidget> widget;
        PaintsItself* paints = nullptr;
        // Its area in the content's coordinates.
        QRect area;
        bool pending = false;
        // Nothing else of the content covers it or clips it: worked out once
        // and kept until something around it repaints.
        std::optional<bool> alone;
        // What lies beneath a see-through part, drawn as the view draws it.
        QPixmap beneath;
    };
    friend void updateInBox(QWidget* widget, const QRect& rect);
    // Repaints `widget`, a part of the content lying at `at` in it, on the
    // view (see `updateInBox`).
    void updateContentWidget(QWidget* widget, QPoint at);
    Part* partOf(QWidget* widget);
    QRect onView(const QRect& area) const;
    bool paintsAlone(Part& part);
    bool coveredByNothing(const QWidget* widget) const;
    void paintAlone(QPainter& painter, Part& part);
    QPixmap beneath(const Part& part);
    void fit();
    void syncTheme();

    QWidget* _content;
    QGraphicsProxyWidget* _proxy;
    int _maxWidth;
    QSize _designSize;
    double _maxScale = 1;
    double _scale = 1;
    Backdrop _backdrop;
    // The area the view repaints now, in its coordinates.
    QRegion _painting;
    std::vector<Part> _parts;
    // Where each live part's widget is in `_parts`.
    QHash<const QWidget*, size_t> _partIndex;
    // The widget whose own drawing is left out while what lies beneath it is
    // drawn.
    QWidget* _leftOut = nullptr;
};

} // namespace zelvo
