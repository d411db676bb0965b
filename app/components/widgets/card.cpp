/*
 * Builds the card look and its helpers. `cardStyle` returns a function that turns a palette and a
 * highlight flag into a PanelLook, and Card hands that function, with equal margins on every side,
 * to FramedPanel. Divider paints the theme outline at reduced opacity. `cardScrollArea` assembles
 * a see-through vertical scroll area for card content.
 */
#include "app/components/widgets/card.h"

#include "app/components/theme/app_theme_scope.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace zelvo {

namespace {

constexpr double kHighlightOpacity = 0.50;
constexpr double kDividerOpacity = 0.40;

} // namespace

PanelStyle cardStyle(int radius, double outlineOpacity) {
    return [radius, outlineOpacity](const AppPalette& colors, bool highlighted) {
        PanelLook look;
        look.radius = radius;
        // Highlighted cards show the accent at 0.50 opacity; otherwise the outline is shown at the
        // given opacity, 0.35 by default.
        look.border = highlighted ? withOpacity(colors.accent(), kHighlightOpacity)
                                  : withOpacity(colors.outline(), outlineOpacity);
        look.fill = colors.surface();
        return look;
    };
}

Card::Card(QWidget* parent, int padding, int radius)
    : FramedPanel(cardStyle(radius), QMargins(padding, padding, padding, padding), 0, parent) {}

Divider::Divider(QWidget* parent) : QWidget(parent) {
    // Exactly one pixel high, while stretching to whatever width the layout gives it.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The rule is the theme outline colour at 0.40 opacity, looked up at paint time for this
    // widget.
    p.fillRect(rect(), withOpacity(appColors(this).outline(), kDividerOpacity));
}

QScrollArea* cardScrollArea(const QString& name, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Combined with a resizable widget, this makes the content always as wide as the viewport, so
    // it only scrolls vertically.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a filled background, the card painted beneath shows through the viewport.
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(new QWidget(area));
    area->widget()->setAutoFillBackground(false); // set on by setWidget
    return area;
}

} // namespace zelvo
