#include "app/pages/home/view/home_panel.h"

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/metal_disc.h"
#include "app/components/controls/paint_effects.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/home/view/home_layout.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr QRgb kPanelTop = 0xFF1A242E;
constexpr QRgb kPanelBottom = 0xFF111820;
constexpr QRgb kScrewSlot = 0xFF111820;
constexpr double kScrewHeadRadius = 3;
constexpr double kScrewDiscRadius = 2;
constexpr double kScrewHeadOpacity = 0.54;
constexpr double kBorderOpacity = 0.85;
constexpr double kLineOpacity = 0.4;
constexpr double kTextureStep = 3;
constexpr double kTextureOpacity = 0.02;
constexpr double kPanelShadowDrop = 3;

} // namespace

ScrewDecoration::ScrewDecoration(QWidget* panel) : QWidget(panel) {
    setObjectName(QStringLiteral("home-panel-screws"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    panel->installEventFilter(this);
    cover();
    raise();
}

namespace {

QRect screwArea(QPointF centre) {
    const double reach = kScrewHeadRadius + 1;
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

} // namespace

void ScrewDecoration::cover() {
    setGeometry(parentWidget()->rect());
    QRegion screws;
    for (const QPointF& c : home_layout::screwCentres(size()))
        screws += screwArea(c);
    setMask(screws);
}

bool ScrewDecoration::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            cover();
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ScrewDecoration::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QPointF& c : home_layout::screwCentres(size())) {
        if (!event->region().intersects(screwArea(c)))
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, kScrewHeadOpacity));
        p.drawEllipse(c, kScrewHeadRadius, kScrewHeadRadius);
        drawMetalDisc(p, c, kScrewDiscRadius);
        p.setPen(QPen(QColor::fromRgb(kScrewSlot), 0));
        p.drawLine(c - QPointF(1, 1), c + QPointF(1, 1));
    }
}

namespace {

PanelLook homePanelLook(const AppPalette& palette, bool) {
    PanelLook look;
    look.radius = HomePanel::kRadius;
    look.border = withOpacity(palette.outline(), kBorderOpacity);
    look.fill = palette.resolve(QColor::fromRgb(kPanelTop));
    look.fillEnd = palette.resolve(QColor::fromRgb(kPanelBottom));
    return look;
}

} // namespace

HomePanel::HomePanel(const QString& title, bool compact, QWidget* child, QWidget* parent)
    : FramedPanel(
          homePanelLook,
          QMargins(innerMargin(compact), innerMargin(compact), innerMargin(compact), innerMargin(compact)), 0,
          parent) {
    // Drawn once for each size and theme: the panel shows through wherever a
    // meter's reading repaints above it.
    setFaceCached(true);
    QVBoxLayout* layout = content();
    if (!title.isEmpty()) {
        auto* label = new ToneLabel(title, TextTone::primary, compact ? 13 : 18, QFont::Medium, this);
        label->setObjectName(QStringLiteral("home-panel-title"));
        layout->addWidget(label);
        layout->addSpacing(compact ? 6 : 14);
    }
    if (child)
        layout->addWidget(child, 1);
    new ScrewDecoration(this);
}

void HomePanel::paintShadows(QPainter& painter, const QWidget* container, const QRegion& dirty) {
    // Far enough to hold the blur below and beside a panel.
    constexpr int kReach = 8;
    const int corner = static_cast<int>(std::ceil(kRadius));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto* panel : container->findChildren<HomePanel*>(Qt::FindDirectChildrenOnly)) {
        const QRect area(panel->mapTo(container, QPoint(0, 0)), panel->size());
        // The panel's opaque face hides its shadow away from its edges.
        const QRegion shown = (dirty & area.adjusted(-kReach, -kReach, kReach, kReach)) -
                              area.adjusted(corner, corner, -corner, -corner);
        if (panel->isVisibleTo(container) && !shown.isEmpty())
            drawSoftShadow(painter, QRectF(area), kRadius, kPanelShadowDrop);
    }
    painter.restore();
}

namespace {

class Separator : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), withOpacity(appColors(this).outline(), kLineOpacity));
    }
};

} // namespace

QWidget* homeSeparator(QWidget* parent) {
    return new Separator(parent);
}

HomeBackdrop::HomeBackdrop(clock::UiClock& clock, QWidget* parent)
    : QWidget(parent), _fade(clock, kFade, [this] { backdropChanged(); }) {
    // The page colour is opaque: nothing behind the dashboard need be drawn
    // as its meters repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _fade.jumpTo(appColors(this).pageBackground());
}

void HomeBackdrop::followTheme() {
    const QColor colour = appColors(this).pageBackground();
    // Hidden, there is nothing to watch fade.
    if (isVisible())
        _fade.setTarget(colour);
    else
        _fade.jumpTo(colour);
}

void HomeBackdrop::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        followTheme();
}

void HomeBackdrop::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _fade.jumpTo(appColors(this).pageBackground());
}

QColor HomeBackdrop::hairlineOver(QColor background) {
    if (_hairlineOver != background.rgba()) {
        // The faint line blended over the opaque page colour once, by the
        // same blending the area fill would use: every hairline is then one
        // solid fill, as cheap as the page colour itself.
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(background);
        QPainter(&pixel).fillRect(0, 0, 1, 1, QColor::fromRgbF(1, 1, 1, kTextureOpacity));
        _hairlineOver = background.rgba();
        _hairline = pixel.pixelColor(0, 0);
    }
    return _hairline;
}

void HomeBackdrop::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    paintBackdrop(p, event->region());
    HomePanel::paintShadows(p, this, event->region());
}

void HomeBackdrop::paintBackdrop(QPainter& p, const QRegion& region) {
    // Drawn straight into the window, only where it is dirty: a layer of the
    // whole page would cost the first frame a full-size image of fresh memory.
    const qreal ratio = paintPixelRatio(p);
    const QColor colour = _fade.current();
    const QColor line = hairlineOver(colour);
    p.save();
    // Each hairline is one row of device pixels, filled as a rect: stroked, a
    // long line costs as much as a large area.
    p.scale(1 / ratio, 1 / ratio);
    const QRect device(0, 0, static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    for (const QRect& rect : region) {
        const QRect area =
            QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect() & device;
        p.fillRect(area, colour);
        const double first = std::floor(area.top() / ratio / kTextureStep) * kTextureStep;
        for (double y = std::max(0.0, first); y < height(); y += kTextureStep) {
            const int row = static_cast<int>(std::floor(y * ratio));
            if (row > area.bottom())
                break;
            if (row >= area.top())
                p.fillRect(QRect(area.left(), row, area.width(), 1), line);
        }
    }
    p.restore();
}

} // namespace zelvo
