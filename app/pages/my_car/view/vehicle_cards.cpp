/*
 * Paints the cards of the vehicle screen: a framed panel that insets its content, a metric card
 * whose value shrinks to fit, an on/off state tile, and an overview panel that hosts a child
 * widget for the vehicle drawing. Each card keeps its fields and, in paintEvent, lets the framed
 * panel paint first, then derives every painted text and colour from those fields, the palette and
 * the widget font. The overview keeps its drawing child in step: the constructor, setFields and
 * theme changes rebuild the painter fields and hand them to the child, which repaints only when
 * they differ. resizeEvent reserves the title, status and caption heights around the child.
 * Accessible names come from the same texts that are painted.
 */
#include "app/pages/my_car/view/vehicle_cards.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/accessible_value.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kPanelOutlineOpacity = 0.4;
constexpr double kBarTrackOpacity = 0.25;
// The warning icon colour as ARGB; iconColor passes it through the palette's resolve before use.
constexpr QRgb kWarningAmber = 0xFFFFC878;
constexpr int kMetricIconSize = 20;
// Pixel sizes handed to scaledPixelFont; the value and unit sizes are also the full sizes that
// valuePixelsFor shrinks from.
constexpr int kMetricLabelPixels = 12;
constexpr int kMetricValuePixels = 31;
constexpr int kMetricUnitPixels = 13;
constexpr int kMetricCaptionPixels = 11;
// Vertical space between the caption, the bar and the value as they are stacked upward.
constexpr int kMetricGap = 5;
constexpr int kBarHeight = 3;
constexpr int kTileLabelPixels = 11;
constexpr int kTileValuePixels = 12;
constexpr int kTileGap = 10;
constexpr int kOverviewTitlePixels = 15;
constexpr int kOverviewStatusPixels = 13;
constexpr int kOverviewCaptionPixels = 12;
constexpr int kOverviewGap = 8;

// The surface colour inside a faint outline.
PanelLook vehiclePanelLook(const AppPalette& palette, bool) {
    PanelLook look;
    // The radius is the class constant, so the frame and anything reading
    // VehiclePanel::kCornerRadius use the same value.
    look.radius = VehiclePanel::kCornerRadius;
    look.border = withOpacity(palette.outline(), kPanelOutlineOpacity);
    look.fill = palette.surface();
    return look;
}

// Every text font starts from the widget's own font; only the pixel size and weight are
// overridden.
QFont textFont(const QWidget* w, double pixels, QFont::Weight weight = QFont::Normal) {
    return scaledPixelFont(w->font(), pixels, weight);
}

// Callers pass the width of the box they draw into, so the elided text fits that box.
QString elided(const QFont& f, const QString& text, double width) {
    return QFontMetricsF(f).elidedText(text, Qt::ElideRight, width);
}

} // namespace

// The inset is fixed for the panel's life; the card classes pass their kInset, the lighting
// controls a literal 14.
VehiclePanel::VehiclePanel(int inset, QWidget* parent)
    : FramedPanel(vehiclePanelLook, parent), _inset(inset) {}

QRectF VehiclePanel::contentRect() const {
    // The widget rect shrunk by the inset on all sides, e.g. a 200 × 80 tile with inset 12 gives a
    // 176 × 56 box at (12, 12).
    return QRectF(rect()).adjusted(_inset, _inset, -_inset, -_inset);
}

VehicleMetric::VehicleMetric(VehicleMetricFields fields, QWidget* parent)
    : VehiclePanel(kInset, parent), _fields(std::move(fields)) {
    // With value 79 and unit % the name reads "<label>: 79 %".
    setAccessibleName(_fields.label + QStringLiteral(": ") + _fields.value + QLatin1Char(' ') + _fields.unit);
    // Inset top and bottom, the icon row, the value size and twice the caption size: 14·2 + 20 +
    // 31 + 11·2 = 101 pixels.
    setMinimumHeight(kInset * 2 + kMetricIconSize + kMetricValuePixels + kMetricCaptionPixels * 2);
}

// Measures the value in its demibold font plus a space and the unit in the unit font, then scales
// the 31-pixel size by width over that total when the line is too wide. E.g. a 150-pixel line in a
// 120-pixel box gives 31 · 0.8 = 24.8; a line that already fits keeps 31, so the value is never
// enlarged.
double VehicleMetric::valuePixelsFor(double width) const {
    const double full =
        QFontMetricsF(textFont(this, kMetricValuePixels, QFont::DemiBold)).horizontalAdvance(_fields.value) +
        QFontMetricsF(textFont(this, kMetricUnitPixels)).horizontalAdvance(QLatin1Char(' ') + _fields.unit);
    // The full > 0 test keeps an empty value and unit from dividing by zero.
    const double pixels = kMetricValuePixels * (full > width && full > 0 ? width / full : 1.0);
    // A zero or negative width would give a size of 0 or less; the floor of 1 keeps the font
    // valid.
    return std::max(1.0, pixels);
}

void VehicleMetric::paintEvent(QPaintEvent* event) {
    VehiclePanel::paintEvent(event);
    const AppPalette palette = appColors(this);
    const QRectF box = contentRect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Icon and label.
    paintAppGlyph(p, _fields.icon, QRectF(box.left(), box.top(), kMetricIconSize, kMetricIconSize),
                  palette.accent());
    const QFont labelFont = textFont(this, kMetricLabelPixels);
    // The label starts 8 pixels past the icon and is as tall as the icon, so both centre on the
    // same line.
    const QRectF labelBox(box.left() + kMetricIconSize + 8, box.top(), box.width() - kMetricIconSize - 8,
                          kMetricIconSize);
    p.setFont(labelFont);
    p.setPen(palette.secondaryText());
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
               elided(labelFont, _fields.label, labelBox.width()));

    // From the bottom up: caption, bar, value.
    const QFont captionFont = textFont(this, kMetricCaptionPixels);
    const double captionHeight = QFontMetricsF(captionFont).height();
    // A cursor moving upward: each item sits above the last, so the value rests on the bar, or on
    // the caption when there is no bar.
    double bottom = box.bottom();
    p.setFont(captionFont);
    p.drawText(QRectF(box.left(), bottom - captionHeight, box.width(), captionHeight),
               Qt::AlignLeft | Qt::AlignVCenter, elided(captionFont, _fields.caption, box.width()));
    bottom -= captionHeight + kMetricGap;
    // Without a progress value no space is reserved for the bar.
    if (_fields.progress) {
        const QRectF track(box.left(), bottom - kBarHeight, box.width(), kBarHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(palette.outline(), kBarTrackOpacity));
        p.drawRoundedRect(track, 4, 4);
        QRectF filled = track;
        // The fill is the clamped share of the track, e.g. 0.79 on a 300-wide track gives 237
        // pixels.
        filled.setWidth(track.width() * std::clamp(*_fields.progress, 0.0, 1.0));
        p.setBrush(palette.accent());
        p.drawRoundedRect(filled, 4, 4);
        bottom -= kBarHeight + kMetricGap;
    }

    // The value and its unit shrink together to the width.
    const double scale = valuePixelsFor(box.width()) / kMetricValuePixels;
    QFont valueFont = textFont(this, kMetricValuePixels * scale, QFont::DemiBold);
    const QFont unitFont = textFont(this, kMetricUnitPixels * scale);
    const QFontMetricsF valueMetrics(valueFont);
    p.setFont(valueFont);
    p.setPen(palette.primaryText());
    // The baseline sits one descent above the cursor, so the descenders end at it.
    const double baseline = bottom - valueMetrics.descent();
    p.drawText(QPointF(box.left(), baseline), _fields.value);
    p.setFont(unitFont);
    p.setPen(palette.secondaryText());
    // The unit starts after the value's advance plus a space measured in the unit font, matching
    // how valuePixelsFor measured the line.
    p.drawText(QPointF(box.left() + valueMetrics.horizontalAdvance(_fields.value) +
                           QFontMetricsF(unitFont).horizontalAdvance(QLatin1Char(' ')),
                       baseline),
               _fields.unit);
}

VehicleStateTile::VehicleStateTile(VehicleStateFields fields, QWidget* parent)
    : VehiclePanel(kInset, parent), _fields(std::move(fields)) {
    setAccessibleName(_fields.label + QStringLiteral(": ") + _fields.value);
}

QColor VehicleStateTile::iconColor() const {
    const AppPalette palette = appColors(this);
    // Warning tiles get the resolved amber; all others the accent.
    return _fields.warning ? palette.resolve(QColor::fromRgba(kWarningAmber)) : palette.accent();
}

// Height is the larger of the icon size and the stacked label and value lines, rounded up, plus
// the inset top and bottom: lines of 14 and 16 give max(22, 30) + 24 = 54. placeTiles reads only
// the height.
QSize VehicleStateTile::sizeHint() const {
    const double text = QFontMetricsF(textFont(this, kTileLabelPixels)).height() +
                        QFontMetricsF(textFont(this, kTileValuePixels, QFont::Medium)).height();
    return {200, static_cast<int>(std::ceil(std::max<double>(kIconSize, text))) + 2 * kInset};
}

void VehicleStateTile::paintEvent(QPaintEvent* event) {
    VehiclePanel::paintEvent(event);
    const AppPalette palette = appColors(this);
    const QRectF box = contentRect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintAppGlyph(p, _fields.icon,
                  QRectF(box.left(), box.center().y() - kIconSize / 2.0, kIconSize, kIconSize), iconColor());
    const QFont labelFont = textFont(this, kTileLabelPixels);
    const QFont valueFont = textFont(this, kTileValuePixels, QFont::Medium);
    const double labelHeight = QFontMetricsF(labelFont).height();
    const double valueHeight = QFontMetricsF(valueFont).height();
    // The text column begins kTileGap past the icon and runs to the content box's right edge.
    const double left = box.left() + kIconSize + kTileGap;
    const double width = box.right() - left;
    // Label and value together are centred vertically, with the label first.
    const double top = box.center().y() - (labelHeight + valueHeight) / 2;
    p.setFont(labelFont);
    p.setPen(palette.secondaryText());
    p.drawText(QRectF(left, top, width, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               elided(labelFont, _fields.label, width));
    p.setFont(valueFont);
    p.setPen(palette.primaryText());
    p.drawText(QRectF(left, top + labelHeight, width, valueHeight), Qt::AlignLeft | Qt::AlignVCenter,
               elided(valueFont, _fields.value, width));
}

// The drawing itself; repainted only when its fields or its size change.
class VehicleOverview::Drawing : public QWidget {
public:
    explicit Drawing(QWidget* parent) : QWidget(parent) {
        setAccessibleName(QStringLiteral("Схема автомобиля сверху"));
        setObjectName(QStringLiteral("vehicle-drawing"));
    }
    // Equal fields return before assignment and update, so unchanged theme or setFields calls
    // cause no repaint.
    void setFields(const VehiclePainterFields& fields) {
        if (!vehicleShouldRepaint(fields, _fields))
            return;
        _fields = fields;
        update();
    }
    const VehiclePainterFields& fields() const { return _fields; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The whole widget size is the canvas; paintVehicle centres and scales the design box
        // inside it.
        paintVehicle(p, size(), _fields);
    }

private:
    VehiclePainterFields _fields;
};

// _fields is declared before _drawing, so painterFields can read it when the constructor body
// runs; the drawing is a child of the panel, which owns it.
VehicleOverview::VehicleOverview(VehicleOverviewFields fields, QWidget* parent)
    : VehiclePanel(kInset, parent), _fields(fields), _drawing(new Drawing(this)) {
    setObjectName(QStringLiteral("vehicle-overview"));
    _drawing->setFields(painterFields());
    announceTexts();
}

void VehicleOverview::setFields(const VehicleOverviewFields& fields) {
    // The drawing repaints itself only when its painter fields change; update repaints this
    // panel's title, status and caption.
    _fields = fields;
    _drawing->setFields(painterFields());
    announceTexts();
    update();
}

void VehicleOverview::announceTexts() {
    // The three painted texts: the title names the panel, the status line is
    // its value, the caption describes it.
    // The value first: it decides which accessible node the widget gets.
    setAccessibleValue(this, status());
    setAccessibleName(title());
    setAccessibleDescription(caption());
}

VehiclePainterFields VehicleOverview::painterFields() const {
    const AppPalette palette = appColors(this);
    // The fill is the page background, and the lighting form comes from the fields.
    VehiclePainterFields f{palette.accent(), palette.outline(), palette.pageBackground(), _fields.lighting};
    // When lights are off the three levels keep their zero defaults, so the lighting form shows
    // unlit zones.
    if (_fields.lightsOn) {
        f.footwell = _fields.footwell;
        f.cabin = _fields.cabin;
        f.instruments = _fields.instruments;
    }
    return f;
}

QWidget* VehicleOverview::drawing() const {
    return _drawing;
}

QString VehicleOverview::title() const {
    // The title depends only on the form, the status also on lightsOn.
    return _fields.lighting ? QStringLiteral("Зоны освещения") : QStringLiteral("Состояние автомобиля");
}

QString VehicleOverview::status() const {
    if (!_fields.lighting)
        return QStringLiteral("Автомобиль стоит");
    return _fields.lightsOn ? QStringLiteral("Подсветка включена") : QStringLiteral("Подсветка выключена");
}

QString VehicleOverview::caption() const {
    return _fields.lighting ? QStringLiteral("Предпросмотр освещения")
                            : QStringLiteral("Зажигание включено · двигатель работает");
}

void VehicleOverview::changeEvent(QEvent* event) {
    // A new theme brings new colours for the drawing.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _drawing->setFields(painterFields());
    VehiclePanel::changeEvent(event);
}

// Measures the caption word-wrapped at the content width with a 1e6 height as no limit, then
// anchors a box that tall to the bottom of the content.
QRectF VehicleOverview::captionBox() const {
    const QRectF box = contentRect();
    const QRectF wrapped =
        QFontMetricsF(textFont(this, kOverviewCaptionPixels))
            .boundingRect(QRectF(0, 0, box.width(), 1e6), Qt::AlignHCenter | Qt::TextWordWrap, caption());
    return {box.left(), box.bottom() - wrapped.height(), box.width(), wrapped.height()};
}

// The drawing fills the band between the title plus a gap and the status, caption and another gap.
// E.g. content top 16 and height 300, title 20, status 17, caption 16: top 44, bottom 316 − 17 −
// 16 − 8 = 275, height 231.
void VehicleOverview::resizeEvent(QResizeEvent*) {
    const QRectF box = contentRect();
    const double title = QFontMetricsF(textFont(this, kOverviewTitlePixels, QFont::DemiBold)).height();
    const double status = QFontMetricsF(textFont(this, kOverviewStatusPixels, QFont::Medium)).height();
    const double caption = captionBox().height();
    const double top = box.top() + title + kOverviewGap;
    const double bottom = box.bottom() - status - caption - kOverviewGap;
    // A panel too short for the texts gives the drawing zero height.
    _drawing->setGeometry(QRectF(box.left(), top, box.width(), std::max(0.0, bottom - top)).toRect());
}

void VehicleOverview::paintEvent(QPaintEvent* event) {
    VehiclePanel::paintEvent(event);
    const AppPalette palette = appColors(this);
    const QRectF box = contentRect();
    QPainter p(this);
    const QFont titleFont = textFont(this, kOverviewTitlePixels, QFont::DemiBold);
    const QFont statusFont = textFont(this, kOverviewStatusPixels, QFont::Medium);
    const QFont captionFont = textFont(this, kOverviewCaptionPixels);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double statusHeight = QFontMetricsF(statusFont).height();
    const QRectF captionRect = captionBox();
    const double captionHeight = captionRect.height();
    p.setFont(titleFont);
    p.setPen(palette.primaryText());
    p.drawText(QRectF(box.left(), box.top(), box.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               elided(titleFont, title(), box.width()));
    p.setFont(statusFont);
    p.setPen(palette.accent());
    // The status line sits just above the caption box, centred.
    p.drawText(QRectF(box.left(), box.bottom() - captionHeight - statusHeight, box.width(), statusHeight),
               Qt::AlignCenter, elided(statusFont, status(), box.width()));
    p.setFont(captionFont);
    p.setPen(palette.secondaryText());
    // Drawn into the same box captionBox measured, with the same wrap, so the caption keeps all
    // its lines.
    p.drawText(captionRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, caption());
}

} // namespace zelvo
