/*
 * Builds and drives the FM tuner dashboard: a borderless scroll area whose body is rebuilt
 * whenever the layout class changes (wide row or narrow column, compact or not, station rows,
 * chips per row), holding the tuner, RDS and reception-quality panels and the stored-station
 * strip. setInputs stores the model and callbacks and, once the body exists, apply pushes every
 * value into the widgets; resizeEvent calls relayout, which computes the layout, rebuilds only on
 * a class change and then applies. Each panel's content sits in a FillingColumn inside a FitToBox,
 * so it fills its box when there is room and is scaled down as a whole when there is not. A slider
 * drag is held in _dragFrequency and sent through onFrequency only on release, while keys, groove
 * clicks, search buttons, knob steps and station chips call their callbacks at once.
 */
#include "app/pages/fm_radio/view/fm_dashboard.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/menu_rows.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/accessible_value.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/framed_panel.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/fm_radio/view/fm_controls.h"
#include "app/pages/fm_radio/view/fm_scan_painters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

namespace zelvo {

namespace {

// One slider position and one knob detent are 0.05 MHz; a position p stands for kFmMinFrequency +
// p * 0.05.
constexpr double kSliderStep = 0.05;
// Positions run 0..410, so the slider covers 410 * 0.05 = 20.5 MHz above kFmMinFrequency; apply
// clamps the shown frequency to the band before converting it to a position.
constexpr int kSliderDivisions = 410;
// Passed to FitToBox as the width argument, a value far above any window width.
constexpr int kNoMaxWidth = 1 << 20;
// Full-scale value of the RSSI bar: an RSSI of 45 fills 45 / 100 = 0.45 of the track.
constexpr double kRssiFull = 100;
// Full-scale value of the SNR bar: an SNR of 25 fills half the track; values above 50 are clamped
// to a full bar.
constexpr double kSnrFull = 50;
// Chip width in the scrolling strip, where it is fixed, and the width of a chip's size hint.
constexpr int kChipWidth = 104;
// Spacing between chips and between chip rows.
constexpr int kChipGap = 8;
constexpr int kWideChipHeight = 66;
// The digits are scaled against this text as well as the shown one, so every frequency and the
// placeholder are drawn at one size in a given box.
const QString kWidestFrequency = QStringLiteral("108.00");
// The notice is wrapped to this many lines at most.
constexpr int kNoticeLines = 2;
// Pixels between the floating drag label's bottom and the slider's top.
constexpr int kSliderLabelGap = 4;

// Application font at the given pixel size and weight, through scaledPixelFont.
QFont uiFont(double pixels, QFont::Weight weight = QFont::Normal) {
    return scaledPixelFont(QApplication::font(), pixels, weight);
}

} // namespace

namespace fm_detail {

// A column whose height follows the box it is scaled in: with at least its
// minimum height in the box it is laid out at the box's height and its
// stretch children share the free height; with less, it keeps its natural
// height and the box scales it down as a whole.
class FillingColumn : public QVBoxLayout {
public:
    // Zero margins, so the height it reports is only that of its children and their spacing.
    FillingColumn(QWidget* parent, double minimumHeight) : QVBoxLayout(parent), _minimum(minimumHeight) {
        setContentsMargins(0, 0, 0, 0);
    }
    // The box whose height the column follows; until it is set heightForWidth sees no free height
    // and gives the natural height.
    void setBox(const QWidget* box) { _box = box; }
    void setMinimum(double minimumHeight) {
        // Invalidates only on a real change, since apply sets the tuner column's minimum on every
        // call.
        if (minimumHeight != _minimum) {
            _minimum = minimumHeight;
            invalidate();
        }
    }
    // Claims height-for-width so the enclosing layout asks heightForWidth, which is what lets the
    // column follow its box.
    bool hasHeightForWidth() const override { return true; }
    // With a minimum of 180 and a box 500 high and a natural height of 300, it reports 500 and the
    // stretch children share the extra 200; with a box 150 high it reports 300 and the box scales
    // the column down.
    int heightForWidth(int width) const override {
        const int natural = naturalHeight(width);
        const int available = _box ? _box->height() : 0;
        // Never squeezed below what its children need: a box that is lower
        // scales the column down rather than cutting it.
        return available >= minimumHeight() ? std::max(available, natural) : natural;
    }
    int naturalHeight(int width) const {
        // The base layout's height-for-width when a child has one; a non-positive answer falls
        // back to the size hint's height.
        const int natural = QVBoxLayout::hasHeightForWidth() ? QVBoxLayout::heightForWidth(width) : -1;
        return natural > 0 ? natural : QVBoxLayout::sizeHint().height();
    }
    // The height from which the column fills its box instead of being scaled.
    int minimumHeight() const {
        // The stored minimum times the text scale, rounded up: 180 at a scale of 1.25 gives 225.
        return static_cast<int>(std::ceil(_minimum * Responsive::textScale(nullptr)));
    }

private:
    double _minimum;
    const QWidget* _box = nullptr;
};

// The framed panel: diagonal gradient, thin border, rounded corners, and a
// faint drop under it.
PanelLook fmPanelLook(const AppPalette& palette, bool) {
    // Look shared by every panel: rounded frame, surface-to-accent gradient, translucent outline
    // and a drop shadow.
    PanelLook look;
    look.radius = 8;
    look.inset = 1;
    // The shadow is darker on a dark palette (0.18) than on a light one (0.04), where a light drop
    // would not show.
    look.shadow = withOpacity(Qt::black, palette.isLight() ? 0.04 : 0.18);
    look.shadowDrop = 1.5;
    look.fill = palette.surface();
    // Gradient end: surface with 4% of the accent mixed in.
    look.fillEnd = mixColors(palette.accent(), 0.04, palette.surface());
    look.border = withOpacity(palette.outline(), 0.85);
    return look;
}

class Panel : public FramedPanel {
public:
    // The object name is the panel key, which control() and relayout (for "fm-presets-panel")
    // search for.
    Panel(const QString& key, int margin, QWidget* parent)
        : FramedPanel(fmPanelLook, QMargins(margin, margin, margin, margin), 0, parent) {
        setObjectName(key);
    }
};

// The box of the big frequency: filled, accent-edged, with a faint glow.
class FrequencyDisplay : public QFrame {
public:
    explicit FrequencyDisplay(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("fm-frequency-display"));
        // It answers with the frequency it shows; the value comes first, as
        // it decides which accessible node the widget gets.
        setAccessibleValue(this, QString());
        setAccessibleName(QString::fromUtf8("Частота, МГц"));
    }
    // Scan background drawn behind the digits; set by tunerContent after construction, hence the
    // null check in resizeEvent.
    FmScanBackground* background = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QFrame::resizeEvent(e);
        if (background)
            background->setGeometry(rect().adjusted(1, 1, -1, -1));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette palette = appColors(this);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        // A faint 4-pixel accent stroke makes the glow; the same rounded rectangle is then stroked
        // again with a 1-pixel accent edge.
        p.setPen(QPen(withOpacity(palette.accent(), 0.08), 4));
        // Filled with the page background so the box reads as recessed into the panel.
        p.setBrush(palette.pageBackground());
        p.drawRoundedRect(box, 6, 6);
        p.setPen(QPen(withOpacity(palette.accent(), 0.3), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 6, 6);
    }
};

// The big frequency: light accent digits scaled to fit the box, growing with
// it when it may scale up.
class BigFrequency : public QWidget {
public:
    explicit BigFrequency(QWidget* parent) : QWidget(parent) {
        setAccessibleValue(this, QString(), true);
        setObjectName(QStringLiteral("fm-frequency-text"));
        // Expanding in both directions, so it takes the stretch of the display's layout.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void set(const QString& text, double pixels) {
        // Unchanged text and size return early, since apply calls this on every input.
        if (text == _text && pixels == _pixels)
            return;
        _text = text;
        _pixels = pixels;
        // The shown text is also the accessible value, so a placeholder is announced as shown.
        setAccessibleValue(this, text, true);
        updateGeometry();
        update();
    }
    const QString& text() const { return _text; }
    double pixels() const { return _pixels; }
    // Natural size at the unscaled pixel size: text advance plus 4 pixels of padding by one line
    // height.
    QSize sizeHint() const override {
        const QFontMetricsF m(digits(_pixels));
        return QSize(static_cast<int>(std::ceil(m.horizontalAdvance(_text))) + 4,
                     static_cast<int>(std::ceil(m.height())));
    }
    // The factor the digits are drawn at in this box: that of the widest
    // frequency, so a short placeholder ("—.—") is not blown up to fill it.
    double scale() const {
        const QFontMetricsF m(digits(_pixels));
        const double wide = std::max(m.horizontalAdvance(_text), m.horizontalAdvance(kWidestFrequency)) + 4;
        // A 300 x 80 box with a width reference of 150 and a line height of 40 gives min(2, 2) =
        // 2; the smaller ratio always wins, so the digits never overflow either direction.
        return std::min(width() / wide, height() / std::ceil(m.height()));
    }
    QSize minimumSizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent*) override {
        // The font is the base size times the box scale, so the digits grow and shrink with the
        // box.
        const double scale = this->scale();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(digits(_pixels * scale));
        const QColor accent = appColors(this).accent();
        p.setPen(withOpacity(accent, 0.18));
        // Four copies offset by 1.5 pixels at 18% opacity form the glow before the solid digits
        // are drawn on top.
        for (const QPointF shift : {QPointF(-1.5, 0), QPointF(1.5, 0), QPointF(0, -1.5), QPointF(0, 1.5)})
            p.drawText(QRectF(rect()).translated(shift), Qt::AlignCenter, _text);
        p.setPen(accent);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    static QFont digits(double pixels) {
        QFont f = QApplication::font();
        // The pixel size follows the global text scale and never drops below 1.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * Responsive::textScale(nullptr)))));
        f.setWeight(QFont::Light);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        return f;
    }
    QString _text;
    double _pixels = 48;
};

// A one-line label that ends in an ellipsis when it does not fit; its text
// stays whole.
class ElidingLabel : public ToneLabel {
public:
    using ToneLabel::ToneLabel;
    // A minimum width of 40 lets layouts squeeze the label; painting then elides instead of
    // clipping.
    QSize minimumSizeHint() const override { return {40, ToneLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics m(font());
        // Only the painted text is elided, against the widget's width; text() and the accessible
        // name keep the full string.
        p.drawText(contentsRect(), static_cast<int>(alignment()),
                   m.elidedText(text(), Qt::ElideRight, width()));
    }
};

// A small framed word, accent when active.
class Badge : public QWidget {
public:
    // The font is set once here; sizeHint measures with it.
    explicit Badge(QWidget* parent) : QWidget(parent) { setFont(uiFont(11, QFont::DemiBold)); }
    void set(const QString& text, bool active) {
        // Skips unchanged text and state, as apply sets all badges on every call.
        if (text == _text && active == _active)
            return;
        _text = text;
        _active = active;
        setAccessibleName(text);
        // The active state is also given to assistive tools through the accessible description.
        setAccessibleDescription(QString::fromUtf8(active ? "активно" : "неактивно"));
        updateGeometry();
        update();
    }
    const QString& text() const { return _text; }
    bool active() const { return _active; }
    QSize sizeHint() const override {
        // Text advance plus 16 pixels by line height plus 6 pixels of padding.
        const QFontMetrics m(QWidget::font());
        return {m.horizontalAdvance(_text) + 16, m.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette palette = appColors(this);
        // Active badges use the accent at a stronger border and fill; inactive ones use the
        // secondary text color, fainter.
        const QColor color = _active ? palette.accent() : palette.secondaryText();
        p.setPen(QPen(withOpacity(color, _active ? 0.7 : 0.4), 1));
        p.setBrush(withOpacity(color, _active ? 0.12 : 0.04));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(color);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    bool _active = false;
};

// A bar showing a fraction of its track.
class MetricBar : public QWidget {
public:
    explicit MetricBar(QWidget* parent) : QWidget(parent) { setFixedHeight(4); }
    void setFraction(double f) {
        // The fraction is clamped first, so an RSSI of 120 out of 100 shows as a full bar, and a
        // repeat value skips the repaint.
        f = std::clamp(f, 0.0, 1.0);
        if (f == _fraction)
            return;
        _fraction = f;
        update();
    }
    double fraction() const { return _fraction; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette palette = appColors(this);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(palette.outline(), 0.3));
        p.drawRoundedRect(rect(), 2, 2);
        p.setBrush(palette.accent());
        // The accent fill covers the fraction of the width over the track, both with 2-pixel
        // rounding.
        p.drawRoundedRect(QRectF(0, 0, width() * _fraction, height()), 2, 2);
    }

private:
    double _fraction = 0;
};

// The small filled circle of the RDS header.
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }
    void setLit(bool lit) {
        // Repaints only on a change of state.
        if (lit != _lit) {
            _lit = lit;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette palette = appColors(this);
        p.setPen(Qt::NoPen);
        // Lit uses the accent, unlit the outline color.
        p.setBrush(_lit ? palette.accent() : palette.outline());
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool _lit = false;
};

// One stored station: its name (or number) over its frequency (or
// "Свободно"), framed in the accent while it is the current one.
class StationChip : public QAbstractButton {
public:
    StationChip(int slot, QWidget* parent) : QAbstractButton(parent) {
        // The object name carries the slot number, for example "fm-preset-3".
        setObjectName(QStringLiteral("fm-preset-%1").arg(slot));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // No early return: the chip is repainted on every apply, and the accessible name joins the
    // name and value lines.
    void set(const QString& name, const QString& value, bool valid, bool current) {
        _name = name;
        _value = value;
        _valid = valid;
        _current = current;
        setAccessibleName(name + QLatin1Char(' ') + value);
        update();
    }
    const QString& name() const { return _name; }
    const QString& value() const { return _value; }
    bool current() const { return _current; }
    // Natural size is always one chip width by the wide-row height; the narrow strip fixes the
    // width and the wide grid only sets a minimum height.
    QSize sizeHint() const override { return {kChipWidth, kWideChipHeight}; }
    QSize minimumSizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette palette = appColors(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The current chip gets an accent edge and an accent-tinted fill, stronger on dark
        // palettes.
        if (_current) {
            p.setPen(QPen(palette.accent(), 1.2));
            p.setBrush(mixColors(palette.accent(), palette.isLight() ? 0.12 : 0.16, palette.surface()));
        } else {
            p.setPen(QPen(withOpacity(palette.outline(), 0.55), 1));
            p.setBrush(palette.surface());
        }
        p.drawRoundedRect(box, 8, 8);
        // The focus ring is drawn over the border in the accent at 2 pixels.
        if (hasFocus()) {
            p.setPen(QPen(palette.accent(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 8, 8);
        }
        const double pad = 8;
        const QRectF inner = box.adjusted(pad, 6, -pad, -6);
        QFont nameFont = uiFont(11, QFont::Medium);
        p.setFont(nameFont);
        p.setPen(_current ? palette.accent() : palette.secondaryText());
        const QFontMetricsF nm(nameFont);
        const QRectF nameRect(inner.left(), inner.top(), inner.width(), nm.height());
        // The name line is elided to the inner width.
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                   nm.elidedText(_name, Qt::ElideRight, inner.width()));
        // The second line is scaled down to fit what is left of the chip.
        QFont valueFont = uiFont(_valid ? 21 : 13);
        const QFontMetricsF vm(valueFont);
        const QRectF valueRect(inner.left(), nameRect.bottom() + 2, inner.width(),
                               std::max(1.0, inner.bottom() - nameRect.bottom() - 2));
        // Shrink factor capped at 1: a value 100 pixels wide in an 80-pixel row gives 0.8, and 21
        // pixels become 16 after truncation to an int, floored at 1.
        const double scale = std::min({1.0, valueRect.width() / std::max(1.0, vm.horizontalAdvance(_value)),
                                       valueRect.height() / std::max(1.0, vm.height())});
        valueFont.setPixelSize(std::max(1, static_cast<int>(valueFont.pixelSize() * scale)));
        p.setFont(valueFont);
        p.setPen(_valid ? palette.primaryText() : palette.secondaryText());
        p.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter, _value);
        // A disabled chip gets a 25% wash of the page background over its whole face.
        if (!isEnabled()) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(palette.pageBackground(), 0.25));
            p.drawRoundedRect(box, 8, 8);
        }
    }

private:
    QString _name;
    QString _value;
    bool _valid = false;
    bool _current = false;
};

// The notice: at most two lines of the width it is given, the last one cut
// with an ellipsis; the whole text stays its accessible name.
class NoticeLabel : public ToneLabel {
public:
    explicit NoticeLabel(QWidget* parent)
        : ToneLabel(QString(), TextTone::warning, 13, QFont::Normal, parent) {
        setObjectName(QStringLiteral("fm-notice"));
        // Ignored horizontal policy, so a long notice never widens the dashboard; the text is
        // rewrapped to whatever width it gets.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setNotice(const QString& text) {
        // Same text returns early; otherwise the full text becomes the accessible name and tooltip
        // before it is wrapped.
        if (text == _notice)
            return;
        _notice = text;
        setAccessibleName(text);
        setToolTip(text);
        refit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ToneLabel::resizeEvent(event);
        // The wrap depends on width, so each resize refits the text.
        refit();
    }

private:
    void refit() {
        // wrapTitle gives at most kNoticeLines lines at the current width (at least 1), joined
        // with line breaks.
        setText(wrapTitle(_notice, font(), std::max(1, width()), kNoticeLines).join(QLatin1Char('\n')));
    }

    QString _notice;
};

} // namespace fm_detail

using namespace fm_detail;

// Only the scroll area is built here; the body and every panel come from rebuild, first called by
// relayout on the first resize, so _built stays false and setInputs only stores values until then.
FmRadioDashboard::FmRadioDashboard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fm-layout"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("fm-layout-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // The body always takes the viewport's width, so there is never a horizontal scroll bar.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area and its viewport are transparent so the page background shows through.
    _scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(_scroll);
}

FmRadioDashboard::~FmRadioDashboard() = default;

double FmRadioDashboard::shownFrequency() const {
    // While a drag is held, its frequency is shown instead of the model's.
    return _dragFrequency ? *_dragFrequency : fmDisplayedFrequency(_inputs.data);
}

QString FmRadioDashboard::frequencyText() const {
    // Empty until the body is built.
    return _frequency ? _frequency->text() : QString();
}

double FmRadioDashboard::frequencyPixels() const {
    // The pixel size the digits are actually drawn at: base size times the box scale, or 0 before
    // the body exists.
    return _frequency ? _frequency->pixels() * _frequency->scale() : 0;
}

std::vector<std::pair<QString, bool>> FmRadioDashboard::badges() const {
    std::vector<std::pair<QString, bool>> shown;
    // Hidden badges are left out, so the busy badge counts only while tuning or seeking.
    for (const Badge* badge : _badges)
        if (badge && !badge->isHidden())
            shown.emplace_back(badge->text(), badge->active());
    return shown;
}

QWidget* FmRadioDashboard::control(const QString& key) const {
    // Looks up a widget by object name: the dashboard itself, then its own children.
    if (objectName() == key)
        return const_cast<FmRadioDashboard*>(this);
    if (auto* found = findChild<QWidget*>(key))
        return found;
    // Then each FitToBox's content and that content's children, for keys the plain search did not
    // find.
    for (FitToBox* box : findChildren<FitToBox*>())
        if (box->content()->objectName() == key)
            return box->content();
        else if (auto* found = box->content()->findChild<QWidget*>(key))
            return found;
    return nullptr;
}

void FmRadioDashboard::setInputs(FmRadioDashboardInputs inputs) {
    // Compared before the inputs are replaced, as the old target is needed.
    const bool sameTarget = fmDisplayedFrequency(_inputs.data) == fmDisplayedFrequency(inputs.data);
    _inputs = std::move(inputs);
    // A dragged slider keeps its place only while the tuner stays where it was.
    if (!(fmAvailable(_inputs.data, _inputs.connected) && sameTarget))
        _dragFrequency.reset();
    // Widgets exist only after the first rebuild; before it the inputs just wait for the first
    // relayout.
    if (_built)
        apply();
}

void FmRadioDashboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void FmRadioDashboard::relayout() {
    const FmDashboardLayout next = fmDashboardLayout(width(), height(), Responsive::textScale(this));
    // Chips per row come from the width less the outer margins on both sides and 16 more pixels.
    const int chipsPerRow = fmStationChipsPerRow(width() - 2 * next.margin - 16);
    // A rebuild is needed only when any of these layout classes differ; other changes reuse the
    // widgets and only margins, spacing and strip height are updated.
    const bool sameClass = _built && next.wide == _layout.wide && next.compact == _layout.compact &&
                           next.stationRows == _layout.stationRows && chipsPerRow == _chipsPerRow;
    _layout = next;
    _chipsPerRow = chipsPerRow;
    if (!sameClass)
        rebuild();
    // rebuild always gives the body a QVBoxLayout, so the cast to QBoxLayout holds.
    auto* outer = static_cast<QBoxLayout*>(_body->layout());
    outer->setContentsMargins(int(_layout.margin), int(_layout.margin), int(_layout.margin),
                              int(_layout.margin));
    outer->setSpacing(int(_layout.gap));
    if (auto* strip = _body->findChild<QWidget*>(QStringLiteral("fm-presets-panel")))
        strip->setFixedHeight(std::max(1, static_cast<int>(std::lround(_layout.stationStrip))));
    // Applied after each relayout so sizes that depend on the layout, such as knob size and digit
    // pixels, follow it.
    apply();
}

void FmRadioDashboard::holdNaturalHeights() {
    // The wide row layout always fits its area, so only the scrolling column needs the panels held
    // at their natural heights.
    if (_layout.wide)
        return;
    const int margin = _layout.compact ? 8 : 14;
    // Room for the scroll bar, which shows once the panels need it.
    constexpr int kScrollBarRoom = 12;
    // Width left for panel content: a 400-pixel dashboard with an outer margin of 12 and a panel
    // margin of 14 leaves 400 - 24 - 28 - 12 = 336.
    const int inner = width() - 2 * static_cast<int>(_layout.margin) - 2 * margin - kScrollBarRoom;
    // Each frame's minimum is the larger of its column's minimum and its natural height at that
    // width, plus both margins, so the scroll area scrolls instead of squeezing the panels.
    for (const FilledPanel& panel : _panels)
        panel.frame->setMinimumHeight(
            std::max(panel.column->minimumHeight(), panel.column->naturalHeight(std::max(1, inner))) +
            2 * margin);
}

// The content's layout must be a FillingColumn, as the static_cast assumes; each content builder
// creates one.
QWidget* FmRadioDashboard::panel(const QString& key, QWidget* content) {
    auto* frame = new Panel(key, _layout.compact ? 8 : 14, nullptr);
    auto* column = static_cast<FillingColumn*>(content->layout());
    // The FitToBox becomes the column's box, so heightForWidth follows the box height.
    auto* box = new FitToBox(content, kNoMaxWidth, frame);
    box->setObjectName(key + QStringLiteral("-fit"));
    column->setBox(box);
    frame->layout()->addWidget(box);
    // Recorded for holdNaturalHeights; the list is cleared on each rebuild with the widgets it
    // points at.
    _panels.push_back({frame, column});
    return frame;
}

void FmRadioDashboard::rebuild() {
    // Deleting the old body deletes all widgets built in it; every widget pointer is reassigned
    // below before apply runs.
    delete _body;
    _panels.clear();
    _body = new QWidget;
    // Only the column layout scrolls; the row layout always fits its area.
    _scroll->setVerticalScrollBarPolicy(_layout.wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Object names of the new widgets repeat those of the old ones, so control() keeps finding
    // them.
    _scroll->setWidget(_body);
    _body->setAutoFillBackground(false);
    // From here on setInputs also applies.
    _built = true;
    auto* outer = new QVBoxLayout(_body);

    // The notice sits first, above the panels; apply shows it only when it has text.
    _notice = new fm_detail::NoticeLabel(_body);
    outer->addWidget(_notice);

    const int gap = static_cast<int>(_layout.gap);
    QWidget* tuner = panel(QStringLiteral("fm-tuner-panel"), tunerContent());
    QWidget* rds = panel(QStringLiteral("fm-rds-panel"), rdsContent());
    QWidget* quality = panel(QStringLiteral("fm-quality-panel"), qualityContent());
    auto* main = new QWidget(_body);
    // Wide: the tuner takes 9 shares of the width and a side column 5, in which the RDS and
    // quality panels split the height evenly.
    if (_layout.wide) {
        auto* row = new QHBoxLayout(main);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(gap);
        row->addWidget(tuner, 9);
        auto* side = new QVBoxLayout;
        side->setSpacing(gap);
        side->addWidget(rds, 1);
        side->addWidget(quality, 1);
        row->addLayout(side, 5);
    } else {
        // Narrow: one column with height stretch 5:2:3 for tuner, RDS and quality.
        auto* column = new QVBoxLayout(main);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(gap);
        column->addWidget(tuner, 5);
        column->addWidget(rds, 2);
        column->addWidget(quality, 3);
    }
    // The panel area takes all free height; the station strip below keeps its fixed height.
    outer->addWidget(main, 1);
    outer->addWidget(presetsPanel());
    _body->show();
}

QWidget* FmRadioDashboard::tunerContent() {
    const bool compact = _layout.compact;
    auto* content = new QWidget;
    // Its minimum height follows the knob size, which follows the window.
    _tunerColumn = new FillingColumn(content, 0);
    auto* column = _tunerColumn;
    column->setSpacing(compact ? 6 : 10);
    _display = new FrequencyDisplay(content);
    // The scan background is a child of the display box, lowered so the status, digits and badges
    // draw over it.
    _background = new FmScanBackground(_display);
    _display->background = _background;
    _background->lower();
    auto* display = new QVBoxLayout(_display);
    display->setContentsMargins(10, 8, 10, 8);
    display->setSpacing(0);
    _status =
        new ToneLabel(QStringLiteral("Ожидание данных"), TextTone::secondary, 13, QFont::Normal, _display);
    _status->setObjectName(QStringLiteral("fm-frequency-status"));
    _status->setAlignment(Qt::AlignCenter);
    display->addWidget(_status);
    // Spacer above the digits; apply makes it 12 or 22 pixels high with a scan background and 6
    // without.
    _topSpace = new QWidget(_display);
    display->addWidget(_topSpace);
    _frequency = new BigFrequency(_display);
    display->addWidget(_frequency, 1);
    display->addSpacing(5);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    badges->addStretch(1);
    // The order fixes the indices apply uses: 0 FM, 1 stereo, 2 RDS, 3 busy.
    const char* badgeKeys[4] = {"fm-badge-fm", "fm-badge-stereo", "fm-badge-rds", "fm-badge-busy"};
    for (int i = 0; i < 4; ++i) {
        _badges[i] = new Badge(_display);
        _badges[i]->setObjectName(QString::fromUtf8(badgeKeys[i]));
        badges->addWidget(_badges[i]);
    }
    badges->addStretch(1);
    display->addLayout(badges);
    column->addWidget(_display, 1);

    _ruler = new FmFrequencyRuler(content);
    _ruler->setFixedHeight(compact ? 28 : 38);
    column->addWidget(_ruler);

    _slider = new QSlider(Qt::Horizontal, content);
    _slider->setObjectName(QStringLiteral("fm-frequency"));
    _slider->setRange(0, kSliderDivisions);
    _slider->setAccessibleName(QStringLiteral("Частота"));
    // Moves only update the drag frequency; a release sends it.
    connect(_slider, &QSlider::sliderMoved, this, &FmRadioDashboard::onSliderMoved);
    connect(_slider, &QSlider::sliderReleased, this, &FmRadioDashboard::onSliderReleased);
    // Keys and clicks on the groove tune at once; a drag tunes on release.
    connect(_slider, &QSlider::valueChanged, this, [this](int position) {
        if (!_slider->isSliderDown() && _inputs.onFrequency)
            _inputs.onFrequency(kFmMinFrequency + position * kSliderStep);
    });
    column->addWidget(_slider);
    // The slider's value stands over its thumb while it is dragged.
    _sliderValue = new ToneLabel(QString(), TextTone::inverse, 12, QFont::DemiBold, content);
    _sliderValue->setObjectName(QStringLiteral("fm-frequency-value"));
    _sliderValue->setAutoFillBackground(true);
    _sliderValue->setContentsMargins(8, 3, 8, 3);
    _sliderValue->hide();

    auto* search = new QHBoxLayout;
    search->setSpacing(8);
    struct Search {
        const char* tip;
        const char* key;
        AppGlyph glyph;
        // A pointer to a callback member of the inputs, read when clicked, so the callback of the
        // latest setInputs runs.
        std::function<void()> FmRadioDashboardInputs::*action;
    };
    const Search searches[4] = {
        {"Поиск назад", "fm-seek-down", AppGlyph::skipPrevious, &FmRadioDashboardInputs::onSeekDown},
        {"Шаг назад", "fm-manual-down", AppGlyph::chevronLeft, &FmRadioDashboardInputs::onStepDown},
        {"Шаг вперёд", "fm-manual-up", AppGlyph::chevronRight, &FmRadioDashboardInputs::onStepUp},
        {"Поиск вперёд", "fm-seek-up", AppGlyph::skipNext, &FmRadioDashboardInputs::onSeekUp},
    };
    for (int i = 0; i < 4; ++i) {
        _search[i] = new QPushButton(content);
        setThemedIcon(_search[i], searches[i].glyph, 20);
        _search[i]->setObjectName(QString::fromUtf8(searches[i].key));
        _search[i]->setToolTip(QString::fromUtf8(searches[i].tip));
        _search[i]->setAccessibleName(QString::fromUtf8(searches[i].tip));
        _search[i]->setMinimumHeight(36);
        _search[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const auto action = searches[i].action;
        connect(_search[i], &QPushButton::clicked, this, [this, action] {
            // An empty callback makes the click do nothing.
            if (const auto& run = _inputs.*action)
                run();
        });
        search->addWidget(_search[i], 1);
    }
    column->addLayout(search);

    auto* controls = new QWidget(content);
    controls->setObjectName(QStringLiteral("fm-tuning-controls"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 10 : 16);
    row->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    _scannerButton = new QToolButton(controls);
    _scannerButton->setObjectName(QStringLiteral("fm-open-scanner"));
    _scannerButton->setText(QStringLiteral("Сканер\nэфира"));
    setThemedIcon(_scannerButton, AppGlyph::statistics, 22);
    _scannerButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    _scannerButton->setMinimumHeight(48);
    _scannerButton->setMinimumWidth(84);
    // apply enables the scanner button only while onScanner is set.
    connect(_scannerButton, &QToolButton::clicked, this, [this] {
        if (_inputs.onScanner)
            _inputs.onScanner();
    });
    buttons->addWidget(_scannerButton);
    _saveButton = new QPushButton(QStringLiteral("Сохранить"), controls);
    setThemedIcon(_saveButton, AppGlyph::bookmark, 18);
    _saveButton->setObjectName(QStringLiteral("fm-save"));
    _saveButton->setFlat(true);
    connect(_saveButton, &QPushButton::clicked, this, [this] {
        if (_inputs.onSave)
            _inputs.onSave();
    });
    buttons->addWidget(_saveButton);
    row->addLayout(buttons);
    // Starts with default parameters; apply sets size, range, step, formatter and the step
    // callback.
    _knob = new EncoderKnob(EncoderKnob::Params{}, controls);
    row->addWidget(_knob);
    auto* notes = new QVBoxLayout;
    notes->setSpacing(4);
    notes->addStretch(1);
    notes->addWidget(
        new ToneLabel(QStringLiteral("Точная настройка"), TextTone::primary, 14, QFont::Normal, controls));
    notes->addWidget(
        new ToneLabel(QStringLiteral("Энкодер · 0,05 МГц"), TextTone::accent, 12, QFont::Normal, controls));
    // Text set by apply from the model's button spacing.
    _spacing = new ToneLabel(QString(), TextTone::secondary, 12, QFont::Normal, controls);
    notes->addWidget(_spacing);
    notes->addStretch(1);
    row->addLayout(notes);
    row->addStretch(1);
    column->addWidget(controls);
    return content;
}

QWidget* FmRadioDashboard::rdsContent() {
    const bool compact = _layout.compact;
    auto* content = new QWidget;
    // Holds at least 180 pixels (times the text scale) before the box scales it down.
    auto* column = new FillingColumn(content, 180);
    column->setSpacing(compact ? 4 : 6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new GlyphLabel(AppGlyph::sensors, 16, TextTone::secondary, content));
    _rdsState = new ToneLabel(QString(), TextTone::secondary, 12, QFont::Medium, content);
    header->addWidget(_rdsState, 1);
    auto* dot = new Dot(content);
    _rdsDot = dot;
    header->addWidget(dot);
    column->addLayout(header);
    // Captions are small, secondary and letter-spaced by 1.3 pixels.
    auto caption = [content](const QString& text) {
        auto* label = new ToneLabel(text, TextTone::secondary, 10, QFont::Medium, content);
        QFont f = label->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
        label->setFont(f);
        return label;
    };
    column->addWidget(caption(QStringLiteral("НАЗВАНИЕ СТАНЦИИ")));
    _stationName = new ElidingLabel(QString(), TextTone::accent, compact ? 22 : 28, QFont::Medium, content);
    // Ignored horizontal policy, so a long station name elides rather than widening the panel.
    _stationName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _stationName->setObjectName(QStringLiteral("fm-station-name"));
    column->addWidget(_stationName, 2);
    column->addWidget(caption(QStringLiteral("РАДИОТЕКСТ")));
    auto* box = new QFrame(content);
    box->setObjectName(QStringLiteral("fm-radiotext-display"));
    box->setMinimumHeight(compact ? 40 : 72);
    box->setStyleSheet(
        QStringLiteral("#fm-radiotext-display { background: palette(base); border-radius: 6px; }"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 6, 10, 6);
    _radioText = new QLabel(box);
    _radioText->setObjectName(QStringLiteral("fm-radiotext"));
    _radioText->setWordWrap(true);
    // The radio text can be selected with the mouse but not edited.
    _radioText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _radioText->setFont(uiFont(compact ? 14 : 16));
    _radioText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boxLayout->addWidget(_radioText);
    _radioTextBox = box;
    column->addWidget(box, 3);
    return content;
}

QWidget* FmRadioDashboard::qualityContent() {
    auto* content = new QWidget;
    // Holds at least 210 pixels (times the text scale) before the box scales it down.
    auto* column = new FillingColumn(content, 210);
    column->setSpacing(_layout.compact ? 4 : 8);
    auto* title =
        new ToneLabel(QStringLiteral("Качество приёма"), TextTone::primary, 15, QFont::Medium, content);
    title->setObjectName(QStringLiteral("fm-quality-title"));
    column->addWidget(title);
    auto* metrics = new QWidget(content);
    metrics->setObjectName(QStringLiteral("fm-quality-metrics"));
    auto* row = new QHBoxLayout(metrics);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    const QString captions[2] = {QStringLiteral("Сигнал · RSSI"), QStringLiteral("Сигнал / шум")};
    for (int i = 0; i < 2; ++i) {
        auto* metric = new QVBoxLayout;
        metric->setSpacing(2);
        metric->addStretch(1);
        metric->addWidget(new ToneLabel(captions[i], TextTone::secondary, 11, QFont::Normal, metrics));
        // Values read "—" until apply has a measurement.
        _metricValues[i] = new ToneLabel(QStringLiteral("—"), TextTone::accent, 21, QFont::Normal, metrics);
        metric->addWidget(_metricValues[i]);
        _metricBars[i] = new MetricBar(metrics);
        metric->addWidget(_metricBars[i]);
        metric->addStretch(1);
        row->addLayout(metric, 1);
    }
    column->addWidget(metrics, 3);
    auto* details = new QWidget(content);
    // Flow layout, so the detail labels wrap onto further lines when the panel is narrow.
    auto* flow = new FlowLayout(details, 12, 2);
    flow->setContentsMargins(0, 0, 0, 0);
    for (auto*& label : _details) {
        label = new ToneLabel(QString(), TextTone::secondary, 12, QFont::Normal, details);
        flow->addWidget(label);
    }
    column->addWidget(details, 2);
    column->addWidget(new Divider(content));
    column->addWidget(
        new ToneLabel(QStringLiteral("Аудиосигнал FM"), TextTone::secondary, 12, QFont::Medium, content));
    // The dashboard, not the content, is given as the meters' context, as the content is shown
    // inside a FitToBox.
    _meters = new FmAudioMeters(this, content);
    _meters->setObjectName(QStringLiteral("fm-quality-audio"));
    column->addWidget(_meters);
    return content;
}

QWidget* FmRadioDashboard::presetsPanel() {
    auto* frame = new Panel(QStringLiteral("fm-presets-panel"), 8, _body);
    for (int n = 1; n <= kFmPresetSlots; ++n) {
        // Chips are made without a parent and reparented below to the grid or the strip of the
        // current layout.
        _chips[n - 1] = new StationChip(n, nullptr);
        // The slot number passed to onPreset is 1-based.
        connect(_chips[n - 1], &QAbstractButton::clicked, this, [this, n] {
            if (_inputs.onPreset)
                _inputs.onPreset(n);
        });
    }
    if (_layout.wide) {
        // Chips per row follow the strip's inner width; the strip is scaled
        // as a whole when its share of the height is smaller than it needs.
        auto* content = new QWidget;
        auto* grid = new QVBoxLayout(content);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(kChipGap);
        const int perRow = _chipsPerRow;
        QHBoxLayout* row = nullptr;
        for (int i = 0; i < kFmPresetSlots; ++i) {
            // A new row starts every perRow chips: with, say, 10 slots and 4 per row, rows hold 4,
            // 4 and 2.
            if (i % perRow == 0) {
                row = new QHBoxLayout;
                row->setSpacing(kChipGap);
                grid->addLayout(row);
            }
            _chips[i]->setParent(content);
            _chips[i]->setMinimumHeight(kWideChipHeight);
            row->addWidget(_chips[i], 1);
        }
        // The last row is padded with stretches to a full row, so its chips keep the width of
        // those above; in that example i = 10 and 11 add two.
        for (int i = kFmPresetSlots; i % perRow != 0; ++i)
            row->addStretch(1);
        frame->layout()->addWidget(new FitToBox(content, kNoMaxWidth, frame));
    } else {
        // Narrow: one horizontally scrolling row of fixed-width chips, with no vertical scroll
        // bar.
        auto* scroll = new QScrollArea(frame);
        scroll->setObjectName(QStringLiteral("fm-presets-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("fm-presets-row"));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kChipGap);
        for (auto* chip : _chips) {
            chip->setParent(strip);
            chip->setFixedWidth(kChipWidth);
            row->addWidget(chip);
        }
        scroll->setWidget(strip);
        frame->layout()->addWidget(scroll);
    }
    return frame;
}

void FmRadioDashboard::apply() {
    // Every widget is set from the current inputs and the drag state on each call, so calling it
    // again with the same inputs changes nothing.
    const FmRadioDashboardInputs& in = _inputs;
    const FmRadioModel& data = in.data;
    const bool connected = in.connected;
    // Availability gates the slider, knob, FM and RDS badges, the current chip and the metrics;
    // idleness gates the search buttons, saving and chip clicks.
    const bool available = fmAvailable(data, connected);
    const bool idle = fmIdle(data, connected);
    const bool known = connected && data.frequencyKnown;
    const double shown = shownFrequency();

    const QString notice = fmNotice(data, connected);
    _notice->setNotice(notice);
    _notice->setVisible(!notice.isEmpty());

    // The scan background shows only if it has at least one measured point.
    const bool withBackground =
        in.scanBackground && std::any_of(in.scanBackground->points->begin(), in.scanBackground->points->end(),
                                         [](const auto& p) { return p.has_value(); });
    if (withBackground)
        _background->setData(*in.scanBackground);
    _background->setVisible(withBackground);
    // The status text shows only while the frequency is unknown or the link is down.
    _status->setVisible(!known);
    _topSpace->setFixedHeight(withBackground ? (_layout.compact ? 12 : 22) : 6);
    // "—.—" is shown unless the frequency is known or the tuner is tuning; the shown value
    // includes a held drag.
    _frequency->set(known || data.tuning ? fmFrequencyText(shown) : QStringLiteral("—.—"),
                    _layout.frequencyPixels);
    setAccessibleValue(_display, _frequency->text());
    _badges[0]->set(QStringLiteral("FM"), available);
    _badges[1]->set(fmStereoBadge(data), fmStereoActive(data, connected));
    _badges[2]->set(QStringLiteral("RDS"), available && data.rds.synced);
    // The busy badge is always drawn active; its text says seeking or tuning, and it is hidden
    // when neither.
    _badges[3]->set(data.seeking ? QStringLiteral("ПОИСК…") : QStringLiteral("НАСТРОЙКА…"), true);
    _badges[3]->setVisible(data.tuning || data.seeking);

    _ruler->setFrequency(shown);
    // The slider is not moved under the user's hand; otherwise it is set under a signal blocker so
    // this does not call onFrequency, for example 1.0 MHz above the minimum gives position 20.
    if (!_slider->isSliderDown()) {
        const QSignalBlocker quiet(_slider);
        const double clamped = std::clamp(shown, kFmMinFrequency, kFmMaxFrequency);
        _slider->setValue(static_cast<int>(std::lround((clamped - kFmMinFrequency) / kSliderStep)));
    }
    _slider->setEnabled(available);
    placeSliderValue();
    for (auto* button : _search)
        button->setEnabled(idle);
    _scannerButton->setEnabled(static_cast<bool>(in.onScanner));
    _saveButton->setEnabled(idle && data.frequencyKnown);

    // The tuner column's fill threshold grows with the knob.
    _tunerColumn->setMinimum(_layout.knobSize + (_layout.compact ? 285 : 320));
    EncoderKnob::Params knob;
    knob.size = _layout.knobSize;
    knob.value = shown;
    knob.min = kFmMinFrequency;
    knob.max = kFmMaxFrequency;
    knob.step = kSliderStep;
    knob.caption = QStringLiteral("ЧАСТОТА");
    knob.label = QStringLiteral("Настройка частоты FM");
    knob.decimals = 2;
    knob.detentsPerTurn = 60;
    knob.formatter = [](double v) -> std::optional<QString> {
        return fmFrequencyText(v) + QStringLiteral(" МГц");
    };
    knob.gestureKey = QStringLiteral("fm-encoder");
    // Without FM available the knob gets no step callback.
    if (available)
        knob.onStep = in.onStep;
    _knob->setParams(knob);
    // The spacing is divided by 100 to give MHz: a spacing of 20 shows as 0.2 MHz through
    // fmFrequencyText.
    _spacing->setText(QStringLiteral("Шаг кнопок: %1 МГц").arg(fmFrequencyText(data.spacing / 100.0)));

    const bool synced = available && data.rds.synced;
    _rdsState->setText(synced ? QStringLiteral("RDS синхронизирован") : QStringLiteral("Ожидание RDS"));
    setTextTone(_rdsState, synced ? TextTone::accent : TextTone::secondary);
    static_cast<Dot*>(_rdsDot)->setLit(synced);
    const QString ps = QString::fromStdString(data.rds.ps);
    // The station name shows only while RDS is synced and the name is not empty.
    const QString name = synced && !ps.isEmpty() ? ps : QStringLiteral("—");
    _stationName->setText(name);
    _radioText->setText(fmRadioText(data, connected));
    setTextTone(_radioText, synced && !data.rds.radioText.empty() ? TextTone::primary : TextTone::secondary);

    // Measurements show only when FM is available and the quality is known; otherwise values read
    // "—" and bars drop to zero.
    const bool measured = available && data.qualityKnown;
    _metricValues[0]->setText(measured ? QStringLiteral("%1 дБµВ").arg(data.rssi) : QStringLiteral("—"));
    _metricValues[1]->setText(measured ? QStringLiteral("%1 дБ").arg(data.snr) : QStringLiteral("—"));
    // RSSI 45 fills 0.45 of its bar; SNR 25 fills 0.5.
    _metricBars[0]->setFraction(measured ? data.rssi / kRssiFull : 0);
    _metricBars[1]->setFraction(measured ? data.snr / kSnrFull : 0);
    auto value = [measured](int v, const char* unit) {
        return measured ? QStringLiteral("%1 %2").arg(v).arg(QString::fromUtf8(unit)) : QStringLiteral("—");
    };
    _details[0]->setText(QStringLiteral("Multipath: ") + value(data.mult, "%"));
    _details[1]->setText(QStringLiteral("Stereo blend: ") + value(data.stereoBlend, "%"));
    _details[2]->setText(QStringLiteral("Смещение: ") + value(data.freqOff, "кГц"));

    for (int n = 1; n <= kFmPresetSlots; ++n) {
        const FmPreset& slot = data.presetList[static_cast<size_t>(n - 1)];
        const bool valid = fmSlotValid(slot);
        // A valid slot without a name shows its 1-based number; an invalid one shows its number
        // over "Свободно".
        const QString slotName =
            valid && !slot.name.empty() ? QString::fromStdString(slot.name) : QString::number(n);
        _chips[n - 1]->set(slotName, valid ? fmFrequencyText(slot.frequency) : QStringLiteral("Свободно"),
                           valid, available && data.preset == n && valid);
        // Chips can be clicked only while the tuner is idle and the slot holds a station.
        _chips[n - 1]->setEnabled(idle && valid);
    }
    // Run last, after all texts are set, because the natural heights depend on them.
    holdNaturalHeights();
}

void FmRadioDashboard::onSliderMoved(int position) {
    // Only the drag frequency changes; nothing is tuned until release.
    _dragFrequency = kFmMinFrequency + position * kSliderStep;
    apply();
}

void FmRadioDashboard::placeSliderValue() {
    // The label shows only while the slider is held and a drag frequency exists.
    if (!_slider->isSliderDown() || !_dragFrequency) {
        _sliderValue->hide();
        return;
    }
    QPalette look = _sliderValue->palette();
    // The label's background is the accent color, refreshed on each drag move.
    look.setColor(QPalette::Window, appColors(this).accent());
    _sliderValue->setPalette(look);
    _sliderValue->setText(fmFrequencyText(*_dragFrequency) + QStringLiteral(" МГц"));
    _sliderValue->adjustSize();
    // Thumb offset within the slider: sliderPosition maps to 0..width.
    const int thumb = QStyle::sliderPositionFromValue(_slider->minimum(), _slider->maximum(),
                                                      _slider->sliderPosition(), _slider->width());
    const QWidget* parent = _sliderValue->parentWidget();
    // Centered on the thumb and kept inside the parent: with the slider at x 10, the thumb at 120
    // and a label 80 wide, x = 90, clamped to 0..(parent width - 80).
    const int x = std::clamp(_slider->x() + thumb - _sliderValue->width() / 2, 0,
                             std::max(0, parent->width() - _sliderValue->width()));
    // Placed the gap above the slider's top, never above the parent's top edge.
    _sliderValue->move(x, std::max(0, _slider->y() - _sliderValue->height() - kSliderLabelGap));
    _sliderValue->show();
    _sliderValue->raise();
}

void FmRadioDashboard::onSliderReleased() {
    // The released value is read from the slider's position, not from _dragFrequency.
    const double released = kFmMinFrequency + _slider->value() * kSliderStep;
    // The drag is cleared before the callback so the following apply shows the model's frequency
    // again.
    _dragFrequency.reset();
    if (_inputs.onFrequency)
        _inputs.onFrequency(released);
    apply();
}

} // namespace zelvo
