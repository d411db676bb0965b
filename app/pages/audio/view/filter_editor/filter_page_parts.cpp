/*
 * Provides small widgets and helpers shared by the filter page: a colour set, a framed panel whose
 * border can be overridden, a label that paints itself in a chosen colour and can elide, and a
 * builder for a sideways-scrolling row. FilterPanel passes its frame style a callback that reads
 * `_border`, so setBorder changes the colour that later paints use. FilterLabel replaces QLabel's
 * painting with its own, and it reads the theme at each paint when no colour is set.
 */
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

QColor FilterPageColors::muted() const {
    return outputMuteColor(*this);
}

FilterPanel::FilterPanel(QWidget* parent, int margin) : FilterPanel(parent, margin, margin) {}

FilterPanel::FilterPanel(QWidget* parent, int marginAcross, int marginUpDown)
    : FramedPanel(filterPanelStyle([this](const AppPalette&) { return _border; }),
                  QMargins(marginAcross, marginUpDown, marginAcross, marginUpDown), 0, parent) {
    // The graph and the controls over it repaint with every drag step.
    setFaceCached(true);
}

void FilterPanel::setBorder(const QColor& border) {
    _border = border;
    update();
}

QColor FilterPanel::border() const {
    // Any invalid colour, including a default-constructed one, falls back to the theme's default
    // border.
    return _border.isValid() ? _border : filterPanelDefaultBorder(appColors(this));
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
    // When eliding, the label may shrink to one ellipsis plus 2 px, so layouts can squeeze it
    // down.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2, fontMetrics().height()};
}

void FilterLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // With no valid colour set, the theme's primary text colour is read at each paint.
    p.setPen(_color.isValid() ? _color : appColors(this).primaryText());
    p.setFont(font());
    // Elision uses the current width, so the text is cut again on each paint after a resize.
    const QString shown = _elide ? fontMetrics().elidedText(text(), Qt::ElideRight, width()) : text();
    p.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

void FilterLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only when the button is released inside the label, so dragging off the label
    // cancels it.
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
    // The natural size is read before the widget goes into the resizable scroll area, which
    // resizes it.
    const QSize natural = inner->sizeHint();
    inner->setMinimumWidth(natural.width());
    scroll->setWidget(inner);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The fixed height adds the scroll bar's height, so a visible scroll bar never covers the row.
    scroll->setFixedHeight(natural.height() + scroll->horizontalScrollBar()->sizeHint().height());
    return scroll;
}

} // namespace zelvo
