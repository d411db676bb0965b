#include "app/components/widgets/fit_to_box.h"

#include "app/components/controls/cached_layer.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLayout>
#include <QPaintEngine>
#include <QPainter>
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
    enum { Type = UserType + 0x7a1 };
    explicit ContentProxy(FitToBox* box) : _box(box) {}
    int type() const override { return Type; }
    FitToBox* box() const { return _box; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        QWidget* content = widget();
        if (!content || !content->isVisible())
            return;
        const QRegion exposed = exposedRegion(*painter, *option, content->rect());
        if (!exposed.isEmpty())
            content->render(painter, exposed.boundingRect().topLeft(), exposed);
    }

private:
    FitToBox* _box;
};

// The box that shows `content`, if any: found through the content's proxy,
// as a reading may ask for it many times a second.
FitToBox* boxShowing(const QWidget* content) {
    QGraphicsProxyWidget* proxy = content->graphicsProxyWidget();
    if (!proxy || proxy->type() != ContentProxy::Type)
        return nullptr;
    FitToBox* box = static_cast<ContentProxy*>(proxy)->box();
    return box->content() == content ? box : nullptr;
}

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
    _proxy = new ContentProxy(this);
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
    const QRect whole = widget->rect();
    const QRect area = rect.isEmpty() ? whole : rect & whole;
    // One walk up finds both the window the widget lies in and where it lies
    // there: readings ask for repaints many times a second.
    QPoint at;
    QWidget* content = widget;
    for (QWidget* parent; !content->isWindow() && (parent = content->parentWidget()); content = parent)
        at += content->pos();
    FitToBox* box = boxShowing(content);
    if (!box) {
        widget->update(area);
        return;
    }
    if (area == whole)
        box->updateContentWidget(widget, at);
    else if (widget->isVisible() && !area.isEmpty())
        box->updateContent(QRect(at + area.topLeft(), area.size()));
}

QRect FitToBox::onView(const QRect& area) const {
    return viewportTransform().mapRect(QRectF(area)).toAlignedRect();
}

void FitToBox::updateContent(const QRect& area) {
    if (isVisible())
        viewport()->update(onView(area));
}

FitToBox::Part* FitToBox::partOf(QWidget* widget) {
    if (auto it = _partIndex.constFind(widget); it != _partIndex.constEnd()) {
        Part& part = _parts[*it];
        if (part.widget == widget)
            return &part;
    }
    // A new part, or a new widget where a gone one was: the gone ones leave.
    std::erase_if(_parts, [](const Part& part) { return !part.widget; });
    _parts.push_back(Part{widget, dynamic_cast<PaintsItself*>(widget), {}, false, std::nullopt, {}});
    _partIndex.clear();
    for (size_t i = 0; i < _parts.size(); ++i)
        _partIndex.insert(_parts[i].widget, i);
    return &_parts.back();
}

void FitToBox::updateContentWidget(QWidget* widget, QPoint at) {
    if (!isVisible() || !widget->isVisible() || widget->size().isEmpty())
        return;
    const QRect area(at, widget->size());
    Part* part = partOf(widget);
    if (part->area != area) {
        part->area = area;
        part->alone.reset();
        part->beneath = QPixmap();
    }
    part->pending = true;
    viewport()->update(onView(area));
}

void FitToBox::setBackdrop(Backdrop backdrop) {
    _backdrop = std::move(backdrop);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, static_cast<bool>(_backdrop));
    viewport()->update();
}

void FitToBox::drawBackground(QPainter* painter, const QRectF& rect) {
    if (!_backdrop) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    painter->save();
    painter->resetTransform();
    _backdrop(*painter, _painting);
    painter->restore();
}

bool FitToBox::coveredByNothing(const QWidget* widget) const {
    if (!widget->mask().isEmpty())
        return false;
    for (const QWidget* w = widget; w != _content; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent || w->isWindow() || w->graphicsEffect())
            return false;
        const QRect area(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        // The parent clips what lies outside it, or outside its mask.
        if (!parent->rect().contains(area) || (!parent->mask().isEmpty() && !parent->mask().contains(area)))
            return false;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (!above || above->isWindow() || !above->isVisibleTo(parent))
                continue;
            const QRegion shape = above->mask().isEmpty() ? QRegion(above->rect()) : above->mask();
            if (shape.translated(above->pos()).intersects(area))
                return false;
        }
    }
    return true;
}

bool FitToBox::paintsAlone(Part& part) {
    QWidget* widget = part.widget;
    if (!widget || !widget->isVisibleTo(_content))
        return false;
    // Only on whole device pixels does a part drawn alone look the same as
    // the part drawn with what lies beneath it.
    const qreal ratio = viewport()->devicePixelRatioF();
    if (!onWholePixels(viewportTransform() * QTransform::fromScale(ratio, ratio), QRectF(part.area)))
        return false;
    if (!part.alone) {
        // A see-through part is drawn over a picture of what lies beneath
        // it, which its own children would be left out of. Only an opaque
        // picture (over a backdrop) lays down the same pixels as drawing
        // the parts one over another does.
        const bool opaque = widget->testAttribute(Qt::WA_OpaquePaintEvent);
        const bool childless = widget->findChildren<QWidget*>().isEmpty();
        part.alone =
            (opaque || (childless && _backdrop)) && (!part.paints || childless) && coveredByNothing(widget);
    }
    return *part.alone;
}

QPixmap FitToBox::beneath(const Part& part) {
    const QRect target = onView(part.area);
    const qreal ratio = viewport()->devicePixelRatioF();
    QPixmap picture(target.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(renderHints());
    painter.translate(-target.topLeft());
    _backdrop(painter, QRegion(target));
    painter.setWorldTransform(viewportTransform(), true);
    // The content as the view draws it there, the part's own drawing left out.
    QWidget* widget = part.widget;
    _leftOut = widget;
    widget->installEventFilter(this);
    _content->render(&painter, part.area.topLeft(), QRegion(part.area));
    widget->removeEventFilter(this);
    _leftOut = nullptr;
    return picture;
}

void FitToBox::paintAlone(QPainter& painter, Part& part) {
    QWidget* widget = part.widget;
    if (!widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
        if (part.beneath.isNull())
            part.beneath = beneath(part);
        painter.resetTransform();
        // Over the backdrop the picture is opaque: copied, not blended.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(onView(part.area).topLeft(), part.beneath);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setWorldTransform(viewportTransform());
    if (!part.paints) {
        // No window background: the part draws as it does within the content.
        widget->render(&painter, part.area.topLeft(), QRegion(widget->rect()), QWidget::DrawChildren);
        return;
    }
    painter.save();
    painter.translate(part.area.topLeft());
    part.paints->paintItself(painter);
    painter.restore();
}

void FitToBox::paintEvent(QPaintEvent* event) {
    const QRegion region = event->region();
    // Most repaints are readings of a few parts, each of which may repaint
    // by itself; anything else repaints the scene there as a whole. The
    // region's rects each lie within one part's area unless parts touch,
    // which only costs the quicker way.
    std::vector<QRect> alone;
    bool allAlone = true;
    for (Part& part : _parts) {
        if (!part.pending)
            continue;
        if (!paintsAlone(part)) {
            allAlone = false;
            break;
        }
        alone.push_back(onView(part.area));
    }
    const auto inAPart = [&alone](const QRect& rect) {
        return std::any_of(alone.begin(), alone.end(),
                           [&rect](const QRect& area) { return area.contains(rect); });
    };
    if (allAlone && !alone.empty() && std::all_of(region.begin(), region.end(), inAPart)) {
        QPainter painter(viewport());
        painter.setRenderHints(renderHints());
        for (Part& part : _parts)
            if (part.pending && part.widget) {
                part.pending = false;
                paintAlone(painter, part);
            }
        return;
    }
    // What lies beneath the parts repainted here may have changed.
    for (Part& part : _parts) {
        part.pending = false;
        if (region.intersects(onView(part.area))) {
            part.alone.reset();
            part.beneath = QPixmap();
        }
    }
    _painting = region;
    QGraphicsView::paintEvent(event);
    _painting = QRegion();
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
    if (watched == _leftOut && event->type() == QEvent::Paint)
        return true;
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
    const double left = (viewport()->width() - width * _scale) / 2 / _scale;
    const QRectF shown(-left, 0, viewport()->width() / _scale, viewport()->height() / _scale);
    // Unchanged, the view is left as it is: each change repaints all of it.
    if (transform() != QTransform::fromScale(_scale, _scale))
        setTransform(QTransform::fromScale(_scale, _scale));
    if (scene()->sceneRect() != shown)
        scene()->setSceneRect(shown);
}

} // namespace zelvo
