#include "app/components/widgets/card.h"

#include "app/components/theme/app_theme_scope.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace zelvo {

namespace {

constexpr double kBorderWidth = 1.0;
constexpr double kIdleBorderOpacity = 0.35;
constexpr double kHighlightOpacity = 0.50;
constexpr double kDividerOpacity = 0.40;

} // namespace

Card::Card(QWidget* parent, int padding, int radius) : QFrame(parent), _radius(radius) {
    _content = new QVBoxLayout(this);
    _content->setContentsMargins(padding, padding, padding, padding);
    _content->setSpacing(0);
}

void Card::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_highlighted ? withOpacity(colors.accent(), kHighlightOpacity)
                               : withOpacity(colors.outline(), kIdleBorderOpacity),
                  kBorderWidth));
    p.setBrush(colors.surface());
    const double inset = kBorderWidth / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _radius, _radius);
}

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withOpacity(appColors(this).outline(), kDividerOpacity));
}

QScrollArea* cardScrollArea(const QString& name, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(new QWidget(area));
    area->widget()->setAutoFillBackground(false); // set on by setWidget
    return area;
}

} // namespace zelvo
