#include "app/pages/audio/view/filter_editor/filter_page_parts.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/pages/audio/view/filter_editor/channel_output_summary.h"
#include "app/pages/audio/view/filter_editor/filter_panel_frame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zelvo {

namespace {

QColor pick(const AppPalette& palette, QRgb light, QRgb dark) {
    return QColor::fromRgba(palette.isLight() ? light : dark);
}

} // namespace

QColor FilterPageColors::dimmed(const AppPalette& p) {
    return pick(p, 0xFF536773, 0xFFA6B3BD);
}
QColor FilterPageColors::dimmedLine(const AppPalette& p) {
    return pick(p, 0xFFA4B6C1, 0xFF56606A);
}
QColor FilterPageColors::accent(const AppPalette& p) {
    return pick(p, 0xFF007580, 0xFF86E3E9);
}
QColor FilterPageColors::muted(const AppPalette& p) {
    return outputMuteColor(p);
}
QColor FilterPageColors::text(const AppPalette& p) {
    return pick(p, 0xFF182C38, 0xFFE3EDF0);
}

FilterPanel::FilterPanel(QWidget* parent, int margin) : FilterPanel(parent, margin, margin) {}

FilterPanel::FilterPanel(QWidget* parent, int marginAcross, int marginUpDown) : QFrame(parent) {
    _content = new QVBoxLayout(this);
    _content->setContentsMargins(marginAcross, marginUpDown, marginAcross, marginUpDown);
    _content->setSpacing(0);
}

void FilterPanel::setBorder(const QColor& border) {
    _border = border;
    update();
}

QColor FilterPanel::border() const {
    return _border.isValid() ? _border : filterPanelDefaultBorder(appColors(this));
}

void FilterPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintFilterPanelFrame(p, QRectF(rect()), border(), appColors(this));
}

FilterLabel::FilterLabel(const QString& text, double size, bool bold, QColor color, QWidget* parent)
    : QLabel(text, parent), _color(color) {
    setFont(scaledPixelFont(QApplication::font(), size, bold ? QFont::DemiBold : QFont::Normal));
}

void FilterLabel::setColor(const QColor& color) {
    _color = color;
    update();
}

QSize FilterLabel::minimumSizeHint() const {
    if (!_elide)
        return QLabel::minimumSizeHint();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2, fontMetrics().height()};
}

void FilterLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(_color.isValid() ? _color : FilterPageColors::text(appColors(this)));
    p.setFont(font());
    const QString shown = _elide ? fontMetrics().elidedText(text(), Qt::ElideRight, width()) : text();
    p.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

void FilterLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

QScrollArea* filterSidewaysScroll(QWidget* inner, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    const QSize natural = inner->sizeHint();
    inner->setMinimumWidth(natural.width());
    scroll->setWidget(inner);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll->setFixedHeight(natural.height() + scroll->horizontalScrollBar()->sizeHint().height());
    return scroll;
}

} // namespace zelvo
