#include "app/pages/top_bar/console/view/console_widgets.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/pages/top_bar/console/view/console_row_layout.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>

namespace zelvo {

namespace {

constexpr double kChipTint = 0.16;
constexpr int kChipHeight = 32;
constexpr int kChipPaddingH = 14;
constexpr int kChipRadius = 8;
constexpr int kHeaderHeight = 30;

} // namespace

SurfaceCard::SurfaceCard(int radius, double borderOpacity, QWidget* parent)
    : QFrame(parent), _radius(radius), _borderOpacity(borderOpacity) {}

void SurfaceCard::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(colors.outline(), _borderOpacity), 1.0));
    p.setBrush(colors.surface());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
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

ThinDivider::ThinDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThinDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withOpacity(appColors(this).outline(), 0.45));
}

ConsoleChip::ConsoleChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(scaledPixelFont(QApplication::font(), 13, QFont::Medium));
}

QSize ConsoleChip::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2 * kChipPaddingH + 2,
            std::max(kChipHeight, fontMetrics().height() + 12)};
}

void ConsoleChip::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = isChecked();
    p.setPen(QPen(on ? colors.accent() : withOpacity(colors.outline(), 0.8), 1.0));
    p.setBrush(on ? withOpacity(colors.accent(), kChipTint) : QColor(Qt::transparent));
    p.drawRoundedRect(frame, kChipRadius, kChipRadius);
    p.setPen(on ? colors.accent() : colors.primaryText());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setPen(QPen(withOpacity(colors.accent(), 0.6), 1.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(2, 2, -2, -2), kChipRadius - 2, kChipRadius - 2);
    }
}

ConsoleTableHeader::ConsoleTableHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("console-table-header"));
    setFont(scaledPixelFont(QApplication::font(), 11, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(std::max(kHeaderHeight, fontMetrics().height() + 10));
}

void ConsoleTableHeader::setRightInset(int inset) {
    if (inset == _rightInset)
        return;
    _rightInset = inset;
    update();
}

QSize ConsoleTableHeader::sizeHint() const {
    return {kConsoleTableMinWidth, height()};
}

void ConsoleTableHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(appColors(this).secondaryText());
    p.setFont(font());
    const ConsoleColumns c = consoleColumns(width() - _rightInset);
    // A head may run a little into the gap after its column rather than be cut.
    const auto head = [&](const QRect& column, const char* text) {
        const QRect r(column.left(), 0, column.width() + 8, height());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(QString::fromUtf8(text), Qt::ElideRight, r.width()));
    };
    head(c.time, "Время");
    head(c.badge, "Направление");
    head(c.interface, "Интерфейс");
    head(c.message, "Сообщение");
}

GlyphLabel::GlyphLabel(AppGlyph glyph, int size, bool accent, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _accent(accent) {
    setFixedSize(size, size);
}

void GlyphLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette colors = appColors(this);
    paintAppGlyph(p, _glyph, QRectF(rect()),
                  _accent ? colors.accent() : withOpacity(colors.secondaryText(), 0.7));
}

} // namespace zelvo
