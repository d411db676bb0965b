/*
 * Sizes and paints the menu's controls: entry rows, sub-section rows, group headers, the collapse
 * toggle and the turning expand arrow. Entry and sub-section rows share one cycle. A change of
 * selection, compact state or width calls fitHeight. fitHeight picks the title font with
 * rowTitleFont and wraps the title into at most two lines with wrapTitle. It then sets the row's
 * fixed height, and paintEvent draws the same wrapped lines. paintRowBackground gives every
 * painted row the same selected, pressed and hover fills.
 */
#include "app/components/navigation/menu_rows.h"

#include "app/components/theme/app_theme_scope.h"

#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

namespace zelvo {

namespace {

constexpr int kRowInset = 10;   // between the panel's edge and a row's background
constexpr int kRowPadding = 12; // between a row's background and its icon
constexpr int kRowRadius = 10;
constexpr int kEntryIcon = 22;
constexpr int kEntryGap = 12;
constexpr int kEntryMinHeight = 44;
constexpr int kEntryTitlePixels = 14;
constexpr int kTitleLines = 2;
constexpr int kExpandSide = 32;
constexpr int kSectionIndent = 36; // sub-rows start past the entry's icon
constexpr int kSectionIcon = 18;
constexpr int kSectionGap = 8;
constexpr int kSectionMinHeight = 36;
constexpr int kSectionTextEnd = 4; // between a sub-row's title and its background's end
constexpr int kSectionTitlePixels = 13;
constexpr int kGroupHeaderHeight = 28;
constexpr int kGroupTitlePixels = 11;
constexpr int kGroupLineWidth = 22;
constexpr int kToggleHeight = 44;
constexpr int kToggleGlyph = 20;
constexpr int kToggleTextPixels = 13;
// Opacities given to withOpacity: hover and press tint the primary text colour, while the selected
// fill and border tint the accent colour.
constexpr double kHoverTint = 0.06;
constexpr double kPressTint = 0.10;
constexpr double kEntrySelectedTint = 0.14;
constexpr double kSectionSelectedTint = 0.08;
constexpr double kSelectedBorder = 0.45;
// A selected title is bold. Where the bold letters would take a line more
// than the normal weight, they close up by as little as fits, at most this
// much each (logical px): a selection must not reflow the menu.
constexpr double kTightestSpacing = -1.0;
// Each pass of the loop in rowTitleFont narrows the bold spacing by this much, until the title
// fits or the limit above is reached.
constexpr double kSpacingStep = 0.1;

// The font arrives by value, so the caller's font is left unchanged.
QFont pixelFont(QFont base, int pixels, QFont::Weight weight) {
    base.setPixelSize(pixels);
    base.setWeight(weight);
    return base;
}

// For example, centre (20, 22) and side 22 give the rectangle (9, 11, 22, 22).
QRectF square(const QPointF& centre, double side) {
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

// Centres the block of lines vertically. For example, a 44 px box and two lines of spacing 17 give
// a 34 px block that starts 5 px below the box's top.
void drawLines(QPainter& p, const QRect& box, const QStringList& lines, const QFont& font) {
    const QFontMetrics metrics(font);
    const int total = metrics.lineSpacing() * static_cast<int>(lines.size());
    int y = box.top() + (box.height() - total) / 2;
    p.setFont(font);
    for (const QString& line : lines) {
        p.drawText(QRect(box.left(), y, box.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += metrics.lineSpacing();
    }
}

// An unselected title keeps the normal font. A selected one turns bold and, while bold needs more
// lines than normal, loses letter spacing step by step. Because wrapTitle caps both at two lines,
// this only matters when normal takes one line and bold would take two. If the limit is reached
// first, the bold font is returned anyway.
QFont rowTitleFont(const QFont& normal, const QString& text, int width, bool selected) {
    if (!selected)
        return normal;
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    const auto lines = [&](const QFont& f) { return wrapTitle(text, f, width, kTitleLines).size(); };
    const qsizetype normalLines = lines(normal);
    for (double spacing = 0; lines(bold) > normalLines && spacing > kTightestSpacing;) {
        spacing -= kSpacingStep;
        bold.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    }
    return bold;
}

// A row of the menu: found by its identifier, titled, hoverable, full width.
void prepareRow(QAbstractButton& row, const QString& id, const QString& title, int titlePixels, int height) {
    row.setObjectName(id);
    row.setText(title);
    row.setToolTip(title);
    row.setAccessibleName(title);
    row.setCursor(Qt::PointingHandCursor);
    row.setFocusPolicy(Qt::StrongFocus);
    row.setAttribute(Qt::WA_Hover);
    row.setFont(pixelFont(row.font(), titlePixels, QFont::Normal));
    row.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The starting height is the row's minimum; fitHeight replaces it once the width is known.
    row.setFixedHeight(height);
}

} // namespace

// Returns no lines for a non-positive width or line limit. Otherwise each layout line is cut from
// the text at the given width, and word breaks are preferred over breaks inside a word.
QStringList wrapTitle(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Checked before a line is added, so with maxLines 2 the second line holds all the
        // remaining text and not just what the layout would fit on it.
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text, cut to fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space left at a word break.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Selected draws a 1 px accent border and a tinted fill. Otherwise a pressed or hovered button
// gets a press or hover tint. A widget that is not a button, or an idle button, gets no
// background.
void paintRowBackground(QPainter& p, const QRectF& box, const QWidget& row, bool selected,
                        double selectedTint) {
    const AppPalette colors = appColors(&row);
    const auto* button = qobject_cast<const QAbstractButton*>(&row);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        p.setPen(QPen(withOpacity(colors.accent(), kSelectedBorder), 1));
        p.setBrush(withOpacity(colors.accent(), selectedTint));
        // The half-pixel inset keeps the 1 px border on pixel centres inside the box.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRowRadius, kRowRadius);
    } else if (button && (button->isDown() || row.underMouse())) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colors.primaryText(), button->isDown() ? kPressTint : kHoverTint));
        p.drawRoundedRect(box, kRowRadius, kRowRadius);
    }
}

// Each animation step writes _angle and rotates the glyph. The final call sets the tooltip and the
// 0° angle without animating.
MenuExpandButton::MenuExpandButton(const QString& route, QWidget* parent)
    : GlyphButton(AppGlyph::expandMore, QString(), kExpandSide, parent), _turn(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("menu-expand-") + route);
    _turn->setDuration(kTurnMs);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _angle = v.toDouble();
        setGlyphRotation(_angle);
    });
    setExpanded(false, false);
}

void MenuExpandButton::setExpanded(bool expanded, bool animate) {
    _expanded = expanded;
    const QString tip = expanded ? QStringLiteral("Свернуть раздел") : QStringLiteral("Развернуть раздел");
    setToolTip(tip);
    setAccessibleName(tip);
    const double target = expanded ? 180 : 0;
    // The turn is stopped first so that a reversal starts from the current angle. For example,
    // collapsing at 90° while opening animates 90→0.
    _turn->stop();
    // An unanimated change, or one already at its target, jumps straight there.
    if (!animate || _angle == target) {
        _angle = target;
        setGlyphRotation(_angle);
        return;
    }
    _turn->setStartValue(_angle);
    _turn->setEndValue(target);
    _turn->start();
}

MenuEntryRow::MenuEntryRow(const MenuEntry& entry, bool hasChildren, QWidget* parent)
    : QAbstractButton(parent), _entry(entry) {
    prepareRow(*this, QStringLiteral("menu-item-") + entry.route, entry.title, kEntryTitlePixels,
               kEntryMinHeight);
    // The normal font is the starting point; fitHeight replaces it with the bold or tightened one.
    _titleFont = font();
    if (hasChildren)
        _expand = new MenuExpandButton(entry.route, this);
}

void MenuEntryRow::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    // The height is refitted before repainting, because the bold font can change the line spacing.
    fitHeight();
    update();
}

int MenuEntryRow::titleLines() const {
    return static_cast<int>(wrapTitle(text(), _titleFont, textBox().width(), kTitleLines).size());
}

void MenuEntryRow::setCompact(bool compact) {
    if (_compact == compact)
        return;
    _compact = compact;
    if (_expand)
        _expand->setVisible(!compact);
    fitHeight();
    update();
}

QRect MenuEntryRow::textBox() const {
    // Left edge: 10 + 12 + 22 + 12 = 56. With the arrow at width 240, the right edge is 240 − 10 −
    // 6 − 32 = 192, which leaves 136 px for the title. The width is clamped to 0 for very narrow
    // rows.
    const int left = kRowInset + kRowPadding + kEntryIcon + kEntryGap;
    const int right = width() - kRowInset - kRowPadding / 2 - (_expand ? kExpandSide : 0);
    return {left, 0, std::max(0, right - left), height()};
}

void MenuEntryRow::fitHeight() {
    _titleFont = rowTitleFont(font(), text(), textBox().width(), _selected);
    int needed = kEntryMinHeight;
    // Two lines of spacing 17 need 2 × 17 + 16 = 50 px. The compact layout always keeps 44.
    if (!_compact)
        needed = std::max(kEntryMinHeight, titleLines() * QFontMetrics(_titleFont).lineSpacing() + 16);
    // The height is set only when it changes. Setting it triggers resizeEvent and another
    // fitHeight, which then finds the height equal and stops.
    if (height() != needed)
        setFixedHeight(needed);
}

void MenuEntryRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (_expand)
        _expand->move(width() - kRowInset - 4 - kExpandSide, (height() - kExpandSide) / 2);
    fitHeight();
}

void MenuEntryRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette colors = appColors(this);
    const QRectF box = QRectF(rect()).adjusted(kRowInset, 2, -kRowInset, -2);
    paintRowBackground(p, box, *this, _selected, kEntrySelectedTint);
    const QColor iconColor = _selected ? colors.accent() : colors.secondaryText();
    // The compact layout centres the icon in the background box and draws no title.
    if (_compact) {
        paintAppGlyph(p, _entry.icon, square(box.center(), kEntryIcon), iconColor);
        return;
    }
    const QPointF iconCentre(kRowInset + kRowPadding + kEntryIcon / 2.0, height() / 2.0);
    paintAppGlyph(p, _entry.icon, square(iconCentre, kEntryIcon), iconColor);
    p.setPen(colors.primaryText());
    const QRect textRect = textBox();
    drawLines(p, textRect, wrapTitle(text(), _titleFont, textRect.width(), kTitleLines), _titleFont);
}

MenuSectionRow::MenuSectionRow(const SettingsSection& section, QWidget* parent)
    : QAbstractButton(parent), _section(section) {
    prepareRow(*this, QStringLiteral("settings-section-") + section.id, section.title, kSectionTitlePixels,
               kSectionMinHeight);
    _titleFont = font();
}

void MenuSectionRow::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    fitHeight();
    update();
}

int MenuSectionRow::titleLines() const {
    return static_cast<int>(wrapTitle(text(), _titleFont, textBox().width(), kTitleLines).size());
}

QRect MenuSectionRow::textBox() const {
    // The title starts at 10 + 36 + 18 + 8 = 72 px.
    const int left = kRowInset + kSectionIndent + kSectionIcon + kSectionGap;
    return {left, 0, std::max(0, width() - kRowInset - kSectionTextEnd - left), height()};
}

void MenuSectionRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    fitHeight();
}

void MenuSectionRow::fitHeight() {
    _titleFont = rowTitleFont(font(), text(), textBox().width(), _selected);
    // The padding is 12 px here against 16 for entries, with a floor of 36.
    const int needed =
        std::max(kSectionMinHeight, titleLines() * QFontMetrics(_titleFont).lineSpacing() + 12);
    if (height() != needed)
        setFixedHeight(needed);
}

void MenuSectionRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette colors = appColors(this);
    // The background starts 8 px before the sub-row's icon, at 10 + 36 − 8 = 38.
    const QRectF box = QRectF(rect()).adjusted(kRowInset + kSectionIndent - 8, 1, -kRowInset, -1);
    // A selected sub-row gets a plain accent fill with 8 px corners and no border, unlike a
    // selected entry.
    if (_selected) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colors.accent(), kSectionSelectedTint));
        p.drawRoundedRect(box, kRowRadius - 2, kRowRadius - 2);
    } else {
        // Passing false leaves only the hover and press tints.
        paintRowBackground(p, box, *this, false, 0);
    }
    const QColor color = _selected ? colors.accent() : colors.secondaryText();
    const QPointF iconCentre(kRowInset + kSectionIndent + kSectionIcon / 2.0, height() / 2.0);
    paintAppGlyph(p, _section.icon, square(iconCentre, kSectionIcon), color);
    p.setPen(_selected ? colors.accent() : colors.primaryText());
    const QRect textRect = textBox();
    drawLines(p, textRect, wrapTitle(text(), _titleFont, textRect.width(), kTitleLines), _titleFont);
}

MenuGroupHeader::MenuGroupHeader(const QString& title, QWidget* parent) : QWidget(parent), _title(title) {
    setFixedHeight(kGroupHeaderHeight);
    QFont f = pixelFont(font(), kGroupTitlePixels, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    setFont(f);
}

void MenuGroupHeader::setCompact(bool compact) {
    _compact = compact;
    update();
}

void MenuGroupHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette colors = appColors(this);
    // The compact layout draws a 22 px centred line. The half-pixel offset keeps the 1 px pen on a
    // single row of pixels.
    if (_compact) {
        p.setPen(QPen(colors.outline(), 1));
        const int y = height() / 2;
        p.drawLine(QPointF((width() - kGroupLineWidth) / 2.0, y + 0.5),
                   QPointF((width() + kGroupLineWidth) / 2.0, y + 0.5));
        return;
    }
    p.setPen(colors.secondaryText());
    p.setFont(font());
    // The title's left edge (10 + 12) lines up with the left edge of the entries' icons. The title
    // is bottom-aligned, in capitals, and elided to fit.
    const QRect box(kRowInset + kRowPadding, 0, width() - 2 * (kRowInset + kRowPadding), height());
    p.drawText(box, Qt::AlignLeft | Qt::AlignBottom,
               fontMetrics().elidedText(_title.toUpper(), Qt::ElideRight, box.width()));
}

MenuToggleButton::MenuToggleButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("menu-toggle"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kToggleHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(pixelFont(font(), kToggleTextPixels, QFont::Medium));
    // This sets the first text and accessible name.
    setCollapsed(false);
}

void MenuToggleButton::setCollapsed(bool collapsed) {
    _collapsed = collapsed;
    setText(collapsed ? QStringLiteral("Развернуть меню") : QStringLiteral("Свернуть меню"));
    setAccessibleName(text());
    // Refreshes the tooltip to the new text, since only the compact layout shows a tooltip.
    setCompact(_compact);
    update();
}

void MenuToggleButton::setCompact(bool compact) {
    _compact = compact;
    setToolTip(compact ? text() : QString());
    update();
}

void MenuToggleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette colors = appColors(this);
    const QRectF box = QRectF(rect()).adjusted(kRowInset, 2, -kRowInset, -2);
    paintRowBackground(p, box, *this, false, 0);
    // The chevron points right while collapsed and left while expanded.
    const AppGlyph chevron = _collapsed ? AppGlyph::chevronRight : AppGlyph::chevronLeft;
    if (_compact) {
        paintAppGlyph(p, chevron, square(box.center(), kToggleGlyph), colors.secondaryText());
        return;
    }
    // The 20 px chevron is centred where a 22 px entry icon is centred, and the label starts at
    // the entries' title edge of 56.
    const QPointF iconCentre(kRowInset + kRowPadding + kEntryIcon / 2.0, height() / 2.0);
    paintAppGlyph(p, chevron, square(iconCentre, kToggleGlyph), colors.secondaryText());
    p.setPen(colors.secondaryText());
    p.setFont(font());
    const int left = kRowInset + kRowPadding + kEntryIcon + kEntryGap;
    const QRect textRect(left, 0, width() - left - kRowInset, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

} // namespace zelvo
