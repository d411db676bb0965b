#include "app/components/widgets/fit_to_box.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLayout>
#include <QPaintEngine>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace zelvo {

double fitScale(QSizeF content, QSizeF box, double maxScale) {
    if (content.width() <= 0 || content.height() <= 0)
        return 1;
    return std::clamp(std::min(box.width() / content.width(), box.height() / content.height()), 0.0,
                      maxScale);
}

namespace {

constexpr char kHostProperty[] = "zelvoFitToBoxHost";

// The box's node holds the content's node: the content lives in a scene, not
// under the box, so the widget tree alone would leave it out.
class BoxAccessible : public QAccessibleWidget {
public:
    explicit BoxAccessible(FitToBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->content()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->content() ? 0 : -1;
    }

private:
    FitToBox* box() const { return static_cast<FitToBox*>(widget()); }
};

// The content's node names the box as its parent and covers the box's area.
class ContentAccessible : public QAccessibleWidget {
public:
    ContentAccessible(QWidget* content, FitToBox* box)
        : QAccessibleWidget(content, QAccessible::Client), _box(box) {}
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(_box); }
    QRect rect() const override { return QAccessible::queryAccessibleInterface(_box)->rect(); }

private:
    FitToBox* _box;
};

QAccessibleInterface* fitToBoxFactory(const QString&, QObject* object) {
    if (auto* box = qobject_cast<FitToBox*>(object))
        return new BoxAccessible(box);
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow())
        if (auto* box = qobject_cast<FitToBox*>(widget->property(kHostProperty).value<QObject*>()))
            return new ContentAccessible(widget, box);
    return nullptr;
}

// The content's area that the view exposes now, in the content's
// coordinates: the rects the view repaints, not their bounding rect. Meters
// that change in opposite corners then redraw themselves alone instead of
// every control between them.
QRegion exposedRegion(const QPainter& painter, const QStyleOptionGraphicsItem& option, const QRect& bounds) {
    const QRect box = option.exposedRect.toAlignedRect() & bounds;
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    bool invertible = false;
    const QTransform toContent = painter.deviceTransform().inverted(&invertible);
    // Only a shift and a scale keep device rects rects.
    if (clip.isEmpty() || !invertible || toContent.type() > QTransform::TxScale)
        return box;
    QRegion exposed;
    for (const QRect& rect : clip)
        exposed += toContent.mapRect(QRectF(rect)).toAlignedRect();
    return exposed & box;
}

// Draws the content's exposed region through the widgets' own painting.
class ContentProxy : public QGraphicsProxyWidget {
public:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        QWidget* content = widget();
        if (!content || !content->isVisible())
            return;
        const QRegion exposed = exposedRegion(*painter, *option, content->rect());
        if (!exposed.isEmpty())
            content->render(painter, exposed.boundingRect().topLeft(), exposed);
    }
};

} // namespace

FitToBox::FitToBox(QWidget* content, int maxWidth, QWidget* parent)
    : QGraphicsView(parent), _content(content), _maxWidth(maxWidth) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The one item is the content, which draws inside its own rect: the view
    // need not widen what it repaints for antialiased edges.
    setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
    // The page's background shows through.
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setScene(new QGraphicsScene(this));
    content->setAttribute(Qt::WA_TranslucentBackground);
    static const bool accessible = [] {
        QAccessible::installFactory(fitToBoxFactory);
        return true;
    }();
    (void)accessible;
    // Before the content is shown anywhere, so that its first accessible
    // node is already the one that names the box.
    content->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    _proxy = new ContentProxy;
    _proxy->setWidget(content);
    scene()->addItem(_proxy);
    content->installEventFilter(this);
}

FitToBox::FitToBox(QWidget* content, QSize designSize, double maxScale, QWidget* parent)
    : FitToBox(content, designSize.width(), parent) {
    _designSize = designSize;
    _maxScale = maxScale;
}

void updateInBox(QWidget* widget, const QRect& rect) {
    const QRect area = rect.isEmpty() ? widget->rect() : rect & widget->rect();
    QWidget* content = widget->window();
    auto* box = qobject_cast<FitToBox*>(content->property(kHostProperty).value<QObject*>());
    if (!box || box->content() != content) {
        widget->update(area);
        return;
    }
    if (widget->isVisible() && !area.isEmpty())
        box->updateContent(QRect(widget->mapTo(content, area.topLeft()), area.size()));
}

void FitToBox::updateContent(const QRect& area) {
    if (isVisible())
        viewport()->update(viewportTransform().mapRect(QRectF(area)).toAlignedRect());
}

void FitToBox::setDesignSize(QSize designSize, double maxScale) {
    if (designSize == _designSize && maxScale == _maxScale)
        return;
    _designSize = designSize;
    _maxScale = maxScale;
    fit();
}

void FitToBox::changeEvent(QEvent* event) {
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        syncTheme();
}

void FitToBox::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    syncTheme();
}

void FitToBox::syncTheme() {
    // The content lies in a scene, not under this widget: it inherits
    // nothing, so it takes the theme this view is drawn in.
    const AppTheme& theme = appColors(this).isLight() ? lightTheme() : darkTheme();
    if (_content->property("zelvoThemeIsLight") != QVariant(theme.palette.isLight())) {
        applyTheme(*_content, theme);
        _content->setAutoFillBackground(false);
        _content->setProperty("zelvoThemeIsLight", theme.palette.isLight());
        // The application's new palette may have reached the content's
        // widgets before this view heard of it, while the content still
        // carried the old theme; those that derive colours from the theme
        // look again now.
        for (QWidget* widget : _content->findChildren<QWidget*>()) {
            QEvent changed(QEvent::PaletteChange);
            QCoreApplication::sendEvent(widget, &changed);
        }
    }
    _content->setFont(font());
}

void FitToBox::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    fit();
}

bool FitToBox::eventFilter(QObject* watched, QEvent* event) {
    // The content's own height changes with what it shows.
    if (watched == _content && event->type() == QEvent::LayoutRequest)
        fit();
    return QGraphicsView::eventFilter(watched, event);
}

void FitToBox::fit() {
    int width = _designSize.width();
    int height = _designSize.height();
    if (_designSize.isEmpty()) {
        width = std::max(1, std::min(viewport()->width(), _maxWidth));
        QLayout* layout = _content->layout();
        height = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : -1;
        if (height <= 0)
            height = _content->sizeHint().height();
    }
    _content->resize(width, height);
    // A content that cannot be as narrow or as low as asked keeps its
    // minimum, and is scaled by the size it really takes, so no edge is cut.
    width = _content->width();
    height = _content->height();
    _proxy->resize(width, height);
    _scale = fitScale(QSizeF(width, height), QSizeF(viewport()->size()), _maxScale);
    resetTransform();
    QGraphicsView::scale(_scale, _scale);
    const double left = (viewport()->width() - width * _scale) / 2 / _scale;
    scene()->setSceneRect(-left, 0, viewport()->width() / _scale, viewport()->height() / _scale);
}

} // namespace zelvo
