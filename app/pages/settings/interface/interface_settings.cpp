/*
 * Shows the theme card: three option buttons for dark, light and system theme under a header and a
 * hint, plus a line that is visible only for the system theme. The card keeps no choice of its
 * own: taps go to the InterfaceThemeController, and showMode sets the buttons' checked states from
 * the controller's mode, both on each bound change and right after a tap. On resize, the options
 * switch between a stacked column and a row at an inner width of 480. Each button paints its own
 * frame, swatch, label and check mark.
 */
#include "app/pages/settings/interface/interface_settings.h"

#include "app/components/state/bind.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/focus_ring.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/settings/interface/theme_glyphs.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace zelvo {

namespace {

constexpr int kCardRadius = 16;
constexpr int kCardPadding = 16;
constexpr int kRowGap = 10;
constexpr int kStackGap = 8;
constexpr int kSwatch = 42;
constexpr int kSwatchRadius = 10;
constexpr int kOptionPadding = 10;
constexpr int kOptionRadius = 12;
constexpr int kCheckSize = 20;
constexpr double kSelectedBorder = 1.5;
constexpr double kAccentTintOpacity = 0.12;
constexpr double kCardBorderOpacity = 0.70;

// The order of the buttons in the layout; _buttons follows it index for index.
constexpr ThemeMode kOptionOrder[] = {ThemeMode::dark, ThemeMode::light, ThemeMode::system};

// Both switches cover every listed mode; their final returns are reached only for a value outside
// the enumerators.
QString optionLabel(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::dark:
        return QStringLiteral("Тёмная");
    case ThemeMode::light:
        return QStringLiteral("Светлая");
    case ThemeMode::system:
        return QStringLiteral("Системная");
    }
    return {};
}

ThemeGlyph optionGlyph(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::dark:
        return ThemeGlyph::darkMode;
    case ThemeMode::light:
        return ThemeGlyph::lightMode;
    case ThemeMode::system:
        return ThemeGlyph::autoBrightness;
    }
    return ThemeGlyph::autoBrightness;
}

// The palette an option's swatch is drawn in.
AppPalette swatchPalette(ThemeMode mode) {
    return mode == ThemeMode::light ? kLightPalette : kDarkPalette;
}

// A square of the given side that paints one glyph in the widget's accent color, read at paint
// time.
class GlyphWidget : public QWidget {
public:
    GlyphWidget(ThemeGlyph glyph, int size, QWidget* parent) : QWidget(parent), _glyph(glyph) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintThemeGlyph(p, _glyph, rect(), appColors(this).accent());
    }

private:
    ThemeGlyph _glyph;
};

} // namespace

// The comparison is >=, so an inner width of exactly 480 already gives a row, while 479 stacks.
bool themeOptionsSideBySide(int innerWidth) {
    return innerWidth >= kThemeOptionsRowMinWidth;
}

ThemeOptionButton::ThemeOptionButton(ThemeMode mode, QWidget* parent) : QAbstractButton(parent), _mode(mode) {
    setObjectName(QStringLiteral("interface-theme-") + QString::fromLatin1(themeModeName(mode)));
    setText(optionLabel(mode));
    setAccessibleName(optionLabel(mode));
    setCheckable(true);
    // Not auto-exclusive: exclusivity comes from showMode, which checks only the button whose mode
    // matches the controller's.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(pixelFont(font(), 14, QFont::Medium));
}

QSize ThemeOptionButton::sizeHint() const {
    const int label = fontMetrics().horizontalAdvance(text()) + 1;
    // The width is 10 * 2 + 42 + 12 + label + 8 + 20 = 102 + label, and the height is 42 + 20 =
    // 62. The extra 1 on the label guards against rounding that would elide the text.
    return {kOptionPadding * 2 + kSwatch + 12 + label + 8 + kCheckSize, kSwatch + kOptionPadding * 2};
}

QSize ThemeOptionButton::minimumSizeHint() const {
    // Only the padding and the swatch are kept (62 wide), so in narrow widths the label is elided
    // rather than widening the card.
    return {kSwatch + kOptionPadding * 2, sizeHint().height()};
}

void ThemeOptionButton::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const bool current = isChecked();
    const double border = current ? kSelectedBorder : 1.0;
    // The frame is inset by half the pen width (1.5 when checked, 1.0 otherwise) so the stroked
    // border stays inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const QColor fill =
        current ? mixColors(colors.accent(), kAccentTintOpacity, colors.surface()) : colors.surface();
    p.setPen(QPen(current ? colors.accent() : colors.outline(), border));
    p.setBrush(fill);
    p.drawRoundedRect(frame, kOptionRadius, kOptionRadius);

    const AppPalette swatch = swatchPalette(_mode);
    // The swatch is centred vertically at the left padding, shifted half a pixel and made one
    // pixel smaller so its 1 px outline falls on whole pixels.
    const QRectF swatchRect(kOptionPadding + 0.5, (height() - kSwatch) / 2.0 + 0.5, kSwatch - 1, kSwatch - 1);
    p.setPen(QPen(swatch.outline(), 1.0));
    // The swatch is drawn in the option's own palette, not the current theme, so each option
    // previews its colors. The glyph is inset 9 px on each side, which leaves 23 px.
    p.setBrush(swatch.pageBackground());
    p.drawRoundedRect(swatchRect, kSwatchRadius, kSwatchRadius);
    paintThemeGlyph(p, optionGlyph(_mode), swatchRect.adjusted(9, 9, -9, -9), swatch.accent());

    const int textLeft = kOptionPadding + kSwatch + 12;
    const int checkLeft = width() - kOptionPadding - kCheckSize;
    p.setPen(colors.primaryText());
    p.setFont(font());
    // The text starts at 64 and ends 8 px before the check mark, clamped at zero. For example,
    // width 200 puts checkLeft at 170, giving a text width of 98.
    const QRect textRect(textLeft, 0, std::max(0, checkLeft - 8 - textLeft), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    if (current)
        paintThemeGlyph(p, ThemeGlyph::check,
                        QRectF(checkLeft, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize),
                        colors.accent());
    // Drawn last, so the focus ring lies over the frame it follows.
    paintFocusRing(p, *this, frame, kOptionRadius);
}

InterfaceSettings::InterfaceSettings(InterfaceThemeController& controller, QWidget* parent)
    : FramedPanel(cardStyle(kCardRadius, kCardBorderOpacity), parent), _controller(controller) {
    setObjectName(QStringLiteral("interface-settings"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    _headerGlyph = new GlyphWidget(ThemeGlyph::palette, 22, this);
    auto* title = new ToneLabel(QStringLiteral("Интерфейс"), TextTone::primary, 17, QFont::Bold, this);
    header->addWidget(_headerGlyph);
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addSpacing(8);

    auto* subtitle =
        new ToneLabel(QStringLiteral("Тема приложения"), TextTone::primary, 14, QFont::DemiBold, this);
    column->addWidget(subtitle);
    _hint = new ToneLabel(QStringLiteral("Цвета меняются сразу. Выбор сохраняется на этом устройстве."),
                          TextTone::secondary, 12, QFont::Normal, this);
    _hint->setWordWrap(true);
    column->addWidget(_hint);
    column->addSpacing(8);

    _options = new QBoxLayout(QBoxLayout::TopToBottom);
    _options->setSpacing(kStackGap);
    // The horizontal policy is Ignored, so the layout shares the width by stretch 1 rather than by
    // each button's size hint.
    for (int i = 0; i < 3; ++i) {
        auto* button = new ThemeOptionButton(kOptionOrder[i], this);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            _controller.select(button->mode());
            // A tap on the current option changes nothing, but the button toggled itself.
            showMode(_controller.state());
        });
        _buttons[i] = button;
        _options->addWidget(button, 1);
    }
    column->addLayout(_options);

    _systemLine = new ToneLabel(QStringLiteral("Следует светлой или тёмной теме операционной системы."),
                                TextTone::secondary, 12, QFont::Normal, this);
    _systemLine->setWordWrap(true);
    column->addSpacing(4);
    column->addWidget(_systemLine);

    // Keeps the buttons and the system line following the controller's mode.
    state::bindRecord(this, _controller, [this](const ThemeMode& mode) { showMode(mode); });
}

// Null only when no button carries that mode; the three buttons hold the three modes of
// kOptionOrder.
ThemeOptionButton* InterfaceSettings::option(ThemeMode mode) const {
    for (auto* b : _buttons)
        if (b->mode() == mode)
            return b;
    return nullptr;
}

// Modes are distinct, so at most one button ends up checked.
void InterfaceSettings::showMode(ThemeMode mode) {
    for (auto* b : _buttons)
        b->setChecked(b->mode() == mode);
    _systemLine->setVisible(mode == ThemeMode::system);
}

void InterfaceSettings::arrangeOptions(int innerWidth) {
    const bool side = themeOptionsSideBySide(innerWidth);
    // Both the flag and the layout's actual direction are compared. Because _sideBySide starts
    // false and the layout starts top to bottom, a first narrow width changes nothing. At 500 the
    // options form a row with 10 px gaps; at 400 they form a column with 8 px gaps.
    if (side == _sideBySide &&
        _options->direction() == (side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    _sideBySide = side;
    _options->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _options->setSpacing(side ? kRowGap : kStackGap);
}

void InterfaceSettings::resizeEvent(QResizeEvent* event) {
    // The inner width leaves out the 16 px padding on both sides, so a width of 512 gives 480 and
    // therefore a row. The options are rearranged before the base class handles the resize.
    arrangeOptions(width() - 2 * kCardPadding);
    FramedPanel::resizeEvent(event);
}

} // namespace zelvo
