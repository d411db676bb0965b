/*
 * Builds the home dashboard's two forms, a desktop layout at its design size and a narrow layout,
 * from volume previews, source tiles, meters, playback keys and switches that all share one
 * DashboardScope. The previews and tiles read their data and callbacks from the scope, redraw on
 * its changed signal, and accept input only while the data says connected and the matching
 * callback is set. HomeDashboard chooses a form from its size and text scale on every resize and
 * show, builds a form's FitToBox the first time that form is chosen while visible, and hides
 * whichever built box is not chosen. Each box paints the dashboard's backdrop itself, mapped into
 * its viewport.
 */
#include "app/pages/home/view/home_dashboard.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/components/widgets/focus_ring.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/home/view/home_dashboard_keys.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kMarkPixels = 10;
constexpr double kValueGap = 3;
// The value line's height is the font height times this factor, rounded up.
constexpr double kValueLineHeight = 1.05;
constexpr QRgb kTileTop = 0xFF18212A;
constexpr QRgb kTileBottom = 0xFF111A23;
constexpr QRgb kTileSelectedTop = 0xFF1E4149;
constexpr QRgb kTileSelectedBottom = 0xFF132A33;
constexpr double kTileRadius = 6;
// Glow ring k is drawn at this opacity divided by k: ring 1 at 0.16, ring 5 at 0.032.
constexpr double kTileGlowOpacity = 0.16;
constexpr int kTileGlowRings = 5;
constexpr int kWideTileGap = 10;
constexpr int kCompactTileGap = 6;

double textScale(const QWidget* w) {
    return Responsive::textScale(w);
}

struct SourceOption {
    const char* label;
    AppGlyph icon;
};
// Entry i is tile i and i is the code passed to onSource, so the order fixes both; SourceTile
// indexes this array directly, so an index must lie within the six entries.
constexpr SourceOption kSourceOptions[] = {
    {"USB", AppGlyph::usb},        {"Bluetooth", AppGlyph::bluetooth},  {"AUX", AppGlyph::cable},
    {"FM Radio", AppGlyph::radio}, {"SPDIF", AppGlyph::inputComponent}, {"MIC", AppGlyph::microphone}};

// The 0 and 60 marks beside the ends of the knob's arc.
class PreviewMarks : public QWidget {
public:
    explicit PreviewMarks(QWidget* parent) : QWidget(parent) {
        // The marks are raised above the knob, so they let presses fall through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    double knobSize = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        // Before any holder sets a size there is no arc, so nothing is drawn.
        if (knobSize <= 0)
            return;
        QPainter p(this);
        const QFont font = scaledPixelFont(this->font(), kMarkPixels);
        p.setFont(font);
        p.setPen(appColors(this).secondaryText());
        const double top = home_layout::previewMarkTop(knobSize);
        const double inset = home_layout::previewMarkInset(knobSize);
        const double h = QFontMetricsF(font).height();
        // Both marks use the width of "60", so each box is the same width and centred on its inset
        // point.
        const double w = QFontMetricsF(font).horizontalAdvance(QStringLiteral("60"));
        p.drawText(QRectF(inset - w / 2, top, w, h), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("0"));
        p.drawText(QRectF(knobSize - inset - w / 2, top, w, h), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("60"));
    }
};

} // namespace

VolumePreview::VolumePreview(DashboardScope* scope, HomeVolume volume, const QString& label, bool primary,
                             std::optional<double> valueTextSize, QWidget* parent)
    : QWidget(parent), _scope(scope), _volume(volume), _label(label), _primary(primary),
      _valueTextSize(valueTextSize) {
    setObjectName(QStringLiteral("home-volume-preview-") +
                  QString::fromLatin1(homeVolumeName(volume).data()));
    registerSteppedControlAccessibility();
    _box = new QWidget(this);
    VolumeKnob::Params params;
    params.size = 0;
    // The knob starts at size 0 and stays hidden until a holder or cell gives it a size.
    _knob = new VolumeKnob(params, _box);
    _marks = new PreviewMarks(_box);
    connect(scope, &DashboardScope::changed, this, &VolumePreview::refresh);
    refresh();
}

int VolumePreview::value() const {
    const auto& d = _scope->data();
    switch (_volume) {
    case HomeVolume::master:
        return d.master;
    case HomeVolume::subwoofer:
        return d.subwoofer;
    case HomeVolume::tweeter:
        return d.tweeter;
    }
    return 0;
}

bool VolumePreview::accessibleActive() const {
    // Input needs both a live link and an onVolume callback; every focus, step and callback choice
    // below hangs on this.
    return _scope->data().connected && static_cast<bool>(_scope->functions().onVolume);
}

QString VolumePreview::accessibleValue() const {
    return QString::number(value());
}

QString VolumePreview::accessibleIncreasedValue() const {
    // Clamped like the real write, so at 60 the increased value reads "60" as well.
    return QString::number(std::clamp(value() + 1, 0, kVolumeMax));
}

QString VolumePreview::accessibleDecreasedValue() const {
    return QString::number(std::clamp(value() - 1, 0, kVolumeMax));
}

void VolumePreview::step(int steps) const {
    if (accessibleActive())
        _scope->functions().onVolume(_volume, steps);
}

QFont VolumePreview::valueFont() const {
    return scaledPixelFont(font(), home_layout::previewValueTextSize(_primary, _valueTextSize),
                           QFont::Medium);
}

void VolumePreview::setKnobSize(double size) {
    // Sizes are floored and kept non-negative, e.g. 143.7 becomes 143; an unchanged size is
    // skipped unless the widget has no size yet, so the first call still lays it out.
    size = std::max(0.0, std::floor(size));
    if (size == _size && !this->size().isEmpty())
        return;
    _size = size;
    refresh();
}

void VolumePreview::refresh() {
    VolumeKnob::Params params;
    params.size = _size;
    params.value = value();
    params.max = kVolumeMax;
    params.label = QStringLiteral("Громкость");
    params.color = QColor::fromRgba(kKnobDefaultAccent);
    params.showValue = true;
    // The knob's formatter yields an empty text for every value; the number on screen is the one
    // paintEvent draws under the box.
    params.formatter = [](double) { return std::optional<QString>(QString()); };
    params.gestureKey = QStringLiteral("home-volume-") + QString::fromLatin1(homeVolumeName(_volume).data());
    // Offline the knob gets no onStep, so dragging it sends nothing.
    if (accessibleActive()) {
        const HomeVolume volume = _volume;
        auto onVolume = _scope->functions().onVolume;
        params.onStep = [onVolume, volume](int steps) { onVolume(volume, steps); };
    }
    _knob->setParams(params);
    _knob->setVisible(_size > 0);
    // The preview is the one node and focus of the volume: the knob takes
    // pointer input, and keys reach it through the preview.
    _knob->setFocusPolicy(Qt::NoFocus);
    _knob->setFocusProxy(this);
    setFocusPolicy(accessibleActive() ? Qt::StrongFocus : Qt::NoFocus);
    // Losing activity while focused drops focus, so keys stop reaching a control that would ignore
    // them.
    if (!accessibleActive() && hasFocus())
        clearFocus();

    const double s = textScale(this);
    const int boxHeight = static_cast<int>(std::ceil(home_layout::previewBoxHeight(_size, s)));
    const int width = static_cast<int>(_size);
    _box->setGeometry(0, 0, width, boxHeight);
    _knob->setGeometry(0, 0, width, _knob->sizeHint().height());
    auto* marks = static_cast<PreviewMarks*>(_marks);
    marks->knobSize = _size;
    marks->setGeometry(_box->rect());
    marks->raise();
    marks->update();

    const QFontMetricsF metrics(valueFont());
    const int valueHeight = static_cast<int>(std::ceil(metrics.height() * kValueLineHeight));
    const int valueWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("60"))));
    // The width is at least the width of "60" in the value font, so two digits fit under a small
    // knob; the height is the box, a 3 px gap and one value line.
    const QSize total(std::max(width, valueWidth), boxHeight + static_cast<int>(kValueGap) + valueHeight);
    // setFixedSize runs only on a real change, and the box is re-centred in the wider widget then.
    if (total != size()) {
        setFixedSize(total);
        _box->move((total.width() - width) / 2, 0);
    }
    update();
}

void VolumePreview::keyPressEvent(QKeyEvent* event) {
    // The knob has no focus of its own, so keys and wheel turns arrive here and are handed to it.
    QCoreApplication::sendEvent(_knob, event);
}

void VolumePreview::wheelEvent(QWheelEvent* event) {
    QCoreApplication::sendEvent(_knob, event);
}

void VolumePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The ring follows the square knob area inside the box, not the whole widget with its number.
    paintRoundFocusRing(p, *this, QRectF(_box->x(), 0, _size, _size));
    p.setFont(valueFont());
    p.setPen(appColors(this).accent());
    const double top = _box->height() + kValueGap;
    p.drawText(QRectF(0, top, width(), height() - top), Qt::AlignHCenter | Qt::AlignTop,
               QString::number(value()));
}

SourceTile::SourceTile(DashboardScope* scope, int index, bool wide, QWidget* parent)
    : QAbstractButton(parent), _scope(scope), _index(index), _wide(wide) {
    setObjectName(QStringLiteral("home-source-%1").arg(index));
    setText(QString::fromLatin1(kSourceOptions[index].label));
    setAccessibleName(text());
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    const double s = textScale(this);
    setFixedHeight(static_cast<int>(std::lround(home_layout::sourceTileHeight(wide, s))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (wide && scope->functions().sourceMetersBuilder) {
        auto* layout = new QVBoxLayout(this);
        const int labelHeight = static_cast<int>(std::ceil(14 * s));
        // The top margin clears the face drawn in paintFace: 8 above the icon, 28 of icon, 7 of
        // gap, the label and 8 more; at scale 1 that is 65 px.
        layout->setContentsMargins(4, 8 + 28 + 7 + labelHeight + 8, 4, 8);
        QWidget* meters = scope->functions().sourceMetersBuilder(index, this);
        meters->setObjectName(QStringLiteral("home-source-meters-%1").arg(index));
        meters->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(meters, 0, Qt::AlignBottom);
    }
    // The state is read at click time, so a tile built while connected does nothing once the data
    // says offline.
    connect(this, &QAbstractButton::clicked, this, [this] {
        const auto& state = _scope->current();
        if (state.data.connected && state.functions.onSource)
            state.functions.onSource(_index);
    });
    connect(scope, &DashboardScope::changed, this, &SourceTile::refresh);
    refresh();
}

void SourceTile::refresh() {
    const auto& state = _scope->current();
    setChecked(state.data.source == _index);
    const bool active = state.data.connected && static_cast<bool>(state.functions.onSource);
    // No input while offline; the tile keeps its look, the selection included.
    setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    if (!active && hasFocus())
        clearFocus();
    setEnabled(active);
    update();
}

void SourceTile::paintEvent(QPaintEvent* event) {
    const AppPalette palette = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = paintPixelRatio(p);
    // Drawn once for each look: the tile shows through its meters' readings,
    // which change many times a second.
    const QPixmap& face = _face.get(TileFace{isChecked(), palette, font(), textScale(this)}, size(), ratio,
                                    [this](QPainter& p, const TileFace& look) { paintFace(p, look); });
    drawLayerRegion(p, face, event->region(), ratio);
    paintFocusRing(p, *this, QRectF(rect()).adjusted(1, 1, -1, -1), kTileRadius);
}

void SourceTile::paintFace(QPainter& p, const TileFace& look) const {
    const AppPalette palette = look.palette;
    const bool on = look.selected;
    const QColor accent = palette.accent();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (on) {
        // A soft accent glow just outside the border.
        p.setBrush(Qt::NoBrush);
        // Rings are drawn from the outermost, each grown by k/2 on every side, so the faint wide
        // rings lie under the brighter inner ones.
        for (int k = kTileGlowRings; k >= 1; --k) {
            p.setPen(QPen(withOpacity(accent, kTileGlowOpacity / k), 2));
            p.drawRoundedRect(frame.adjusted(-k / 2.0, -k / 2.0, k / 2.0, k / 2.0), kTileRadius, kTileRadius);
        }
    }
    QLinearGradient fill(frame.topLeft(), frame.bottomRight());
    fill.setColorAt(0, palette.resolve(QColor::fromRgb(on ? kTileSelectedTop : kTileTop)));
    fill.setColorAt(1, palette.resolve(QColor::fromRgb(on ? kTileSelectedBottom : kTileBottom)));
    p.setBrush(fill);
    p.setPen(on ? QPen(accent, 1.5) : QPen(palette.outline(), 1));
    p.drawRoundedRect(frame, kTileRadius, kTileRadius);

    const QColor tone = on ? accent : palette.secondaryText();
    const double s = textScale(this);
    if (_wide) {
        const QRectF icon(width() / 2.0 - 14, 8, 28, 28);
        paintAppGlyph(p, kSourceOptions[_index].icon, icon, tone);
        p.setPen(tone);
        drawShrunkText(p, QRectF(4, icon.bottom() + 7, width() - 8, std::ceil(14 * s)),
                       scaledPixelFont(font(), 14, QFont::Medium), text(), Qt::AlignCenter);
    } else {
        const QFont font = scaledPixelFont(this->font(), 11, QFont::Medium);
        // The text is capped to the width less 8 margin and 21 for the 17 px icon and 4 px gap,
        // and the icon-plus-text group is centred: width 100 with text 60 gives left 9.5.
        const double textWidth = std::min(QFontMetricsF(font).horizontalAdvance(text()), width() - 8 - 21.0);
        const double left = (width() - (17 + 4 + textWidth)) / 2;
        paintAppGlyph(p, kSourceOptions[_index].icon, QRectF(left, (height() - 17) / 2.0, 17, 17), tone);
        p.setPen(tone);
        drawShrunkText(p, QRectF(left + 21, 3, textWidth, height() - 6), font, text(),
                       Qt::AlignLeft | Qt::AlignVCenter);
    }
}

namespace {

// The widget that holds the panels; it casts their shadows.
class PanelHost : public QWidget {
public:
    explicit PanelHost(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        HomePanel::paintShadows(p, this, event->region());
    }
};

HomePanel* sourcesPanel(DashboardScope* scope, bool wide, QWidget* parent) {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    const int gap = wide ? kWideTileGap : kCompactTileGap;
    layout->setHorizontalSpacing(gap);
    layout->setVerticalSpacing(gap);
    // Wide puts all six tiles in one row; narrow puts three per row, giving two rows, and each
    // used column gets stretch 1 so the tiles share the width.
    const int perRow = wide ? kDspSourceCount : 3;
    for (int i = 0; i < kDspSourceCount; ++i) {
        layout->addWidget(new SourceTile(scope, i, wide, grid), i / perRow, i % perRow);
        layout->setColumnStretch(i % perRow, 1);
    }
    auto* panel = new HomePanel(wide ? QString() : QStringLiteral("Источник звука"), !wide, grid, parent);
    panel->setObjectName(QStringLiteral("home-sources"));
    return panel;
}

// Keeps one preview centred and sized by a rule of the space it has.
class PreviewHolder : public QWidget {
public:
    using Rule = std::function<double(QSize)>;
    PreviewHolder(VolumePreview* preview, Rule rule, QWidget* parent = nullptr)
        : QWidget(parent), _preview(preview), _rule(std::move(rule)) {
        // The holder takes ownership of the preview, which is built without a parent.
        preview->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The rule turns the holder's space into a knob size; setKnobSize then fixes the preview's
        // size, which the centring on the next line uses.
        _preview->setKnobSize(_rule(size()));
        _preview->move((width() - _preview->width()) / 2, (height() - _preview->height()) / 2);
    }

private:
    VolumePreview* _preview;
    Rule _rule;
};

// A stretch before, between and after the parts splits the free height into equal gaps, one more
// than the parts.
QVBoxLayout* spreadEvenly(QWidget* host, std::initializer_list<QWidget*> parts) {
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    for (QWidget* part : parts) {
        column->addWidget(part);
        column->addStretch(1);
    }
    return column;
}

// The trims' column: each trim's label over its preview, all knobs one size.
class TrimsBody : public QWidget {
public:
    TrimsBody(DashboardScope* scope, QWidget* parent) : QWidget(parent) {
        auto trim = [this, scope](HomeVolume volume, const QString& label) {
            auto* box = new QWidget(this);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            auto* title = new ToneLabel(label, TextTone::primary, 15, QFont::Normal, box);
            title->setAlignment(Qt::AlignCenter);
            column->addWidget(title);
            auto* preview = new VolumePreview(scope, volume, label, false, std::nullopt, box);
            column->addWidget(preview, 0, Qt::AlignHCenter);
            _previews.push_back(preview);
            return box;
        };
        QWidget* sub = trim(HomeVolume::subwoofer, QStringLiteral("Сабвуфер"));
        QWidget* line = homeSeparator(this);
        QWidget* tweeter = trim(HomeVolume::tweeter, QStringLiteral("Твиттер"));
        spreadEvenly(this, {sub, line, tweeter});
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // One size from the body's whole area goes to both trims, so their knobs always match.
        const double k = home_layout::trimKnobSize(width(), height());
        for (auto* preview : _previews)
            preview->setKnobSize(k);
        QWidget::resizeEvent(event);
    }

private:
    std::vector<VolumePreview*> _previews;
};

// A regulator cell of the narrow layout: the label over a preview that fits.
class VolumeCell : public QWidget {
public:
    VolumeCell(DashboardScope* scope, HomeVolume volume, const QString& label, bool primary, QWidget* parent)
        : QWidget(parent), _primary(primary), _text(label) {
        _preview =
            new VolumePreview(scope, volume, label, primary, home_layout::cellValueTextSize(primary), this);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const double s = textScale(this);
        _preview->setKnobSize(home_layout::cellKnobSize(width(), height(), _primary, s));
        const int label = labelHeight();
        // The label, a 4 px gap and the preview are centred as one block, never starting above the
        // top.
        const int top = std::max(0, (height() - (label + 4 + _preview->height())) / 2);
        _labelTop = top;
        _preview->move((width() - _preview->width()) / 2, top + label + 4);
        update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(appColors(this).primaryText());
        drawShrunkText(p, QRectF(0, _labelTop, width(), labelHeight()), scaledPixelFont(font(), 12), _text,
                       Qt::AlignCenter);
    }

private:
    int labelHeight() const { return static_cast<int>(std::ceil(12 * textScale(this))); }
    bool _primary;
    QString _text;
    VolumePreview* _preview;
    int _labelTop = 0;
};

class MobileRegulators : public QWidget {
public:
    MobileRegulators(DashboardScope* scope, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("home-regulators"));
        _master = new VolumeCell(scope, HomeVolume::master, QStringLiteral("Громкость"), true, this);
        _sub = new VolumeCell(scope, HomeVolume::subwoofer, QStringLiteral("Сабвуфер"), false, this);
        _tweeter = new VolumeCell(scope, HomeVolume::tweeter, QStringLiteral("Твиттер"), false, this);
        _line = homeSeparator(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    bool stacked() const { return home_layout::regulatorsStacked(width(), height()); }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int w = width();
        const int h = height();
        // Stacked: master takes 60% of the width less a 10 px gap, and the trims split the height
        // around a 1 px line; w=400 gives master 234 with the trims at x 244.
        if (stacked()) {
            const int master = (w - 10) * 6 / 10;
            const int x = master + 10;
            const int cell = (h - 1) / 2;
            _master->setGeometry(0, 0, master, h);
            _sub->setGeometry(x, 0, w - x, cell);
            _line->setGeometry(x, cell, w - x, 1);
            _tweeter->setGeometry(x, cell + 1, w - x, h - cell - 1);
            _line->show();
        } else {
            // Side by side: after two 6 px gaps master gets 12/32 and each trim 10/32, the tweeter
            // taking what rounding leaves; w=332 gives 120, 100 at x 126, and 100 at x 232.
            const int unit = w - 12;
            const int master = unit * 12 / 32;
            const int trim = unit * 10 / 32;
            _master->setGeometry(0, 0, master, h);
            _sub->setGeometry(master + 6, 0, trim, h);
            _tweeter->setGeometry(master + 12 + trim, 0, w - (master + 12 + trim), h);
            _line->hide();
        }
    }

private:
    VolumeCell* _master;
    VolumeCell* _sub;
    VolumeCell* _tweeter;
    QWidget* _line;
};

class VerticalLine : public QWidget {
public:
    explicit VerticalLine(QWidget* parent) : QWidget(parent) { setFixedSize(1, 38); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), withOpacity(appColors(this).outline(), 0.4));
    }
};

QWidget* metersSlot(DashboardScope* scope, bool wide, bool compact, QWidget* parent) {
    const auto& build = scope->functions().metersBuilder;
    // Without a metersBuilder an empty widget keeps the slot, so the layouts stay the same shape.
    QWidget* meters = build ? build(wide, compact, parent) : new QWidget(parent);
    meters->setObjectName(QStringLiteral("home-meters"));
    return meters;
}

// The desktop layout, built at its design size.
QWidget* desktopDashboard(DashboardScope* scope) {
    auto* host = new PanelHost;
    host->setObjectName(QStringLiteral("home-desktop"));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(sourcesPanel(scope, true, host));
    column->addSpacing(14);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);

    auto* master = new PreviewHolder(
        new VolumePreview(scope, HomeVolume::master, QStringLiteral("Общая громкость"), true),
        [](QSize space) { return std::min<double>(space.width(), home_layout::kMasterKnobMax); });
    auto* masterPanel = new HomePanel(QStringLiteral("Общая громкость"), false, master, host);
    masterPanel->setObjectName(QStringLiteral("home-master"));

    auto* level = new QWidget;
    spreadEvenly(level, {metersSlot(scope, true, false, level), new HomePlayback(scope, false, level),
                         homeSeparator(level), new HomeSwitches(scope, true, level)});
    auto* levelPanel = new HomePanel(QStringLiteral("Уровень сигнала"), false, level, host);
    levelPanel->setObjectName(QStringLiteral("home-level"));

    auto* trimsPanel =
        new HomePanel(QStringLiteral("Регулировки"), false, new TrimsBody(scope, nullptr), host);
    trimsPanel->setObjectName(QStringLiteral("home-trims"));

    // The three panels share the row's width in the ratio 32:38:28.
    row->addWidget(masterPanel, 32);
    row->addWidget(levelPanel, 38);
    row->addWidget(trimsPanel, 28);
    column->addLayout(row, 1);
    return host;
}

// The narrow layout (`_MobileDashboard`).
QWidget* mobileDashboard(DashboardScope* scope) {
    auto* host = new PanelHost;
    host->setObjectName(QStringLiteral("home-mobile"));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* metersPanel = new HomePanel(QString(), true, metersSlot(scope, false, true, nullptr), host);
    metersPanel->setObjectName(QStringLiteral("home-meters-panel"));
    // The meters panel is not stretched: its height follows the text scale alone.
    metersPanel->setFixedHeight(
        static_cast<int>(std::lround(home_layout::narrowMetersPanelHeight(textScale(host)))));
    column->addWidget(metersPanel);
    auto* regulators = new HomePanel(QString(), true, new MobileRegulators(scope, nullptr), host);
    column->addWidget(regulators, 1);
    column->addWidget(sourcesPanel(scope, false, host));
    auto* keys = new QWidget;
    auto* row = new QHBoxLayout(keys);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The playback keys and the switches split the row 11:10 around a short divider.
    row->addWidget(new HomePlayback(scope, true, keys), 11);
    row->addSpacing(8);
    row->addWidget(new VerticalLine(keys), 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(new HomeSwitches(scope, false, keys), 10);
    auto* keysPanel = new HomePanel(QString(), true, keys, host);
    keysPanel->setObjectName(QStringLiteral("home-keys"));
    column->addWidget(keysPanel);
    return host;
}

} // namespace

HomeDashboard::HomeDashboard(clock::UiClock& clock, QWidget* parent)
    : HomeBackdrop(clock, parent), _scope(new DashboardScope(this)) {
    setObjectName(QStringLiteral("home-dashboard"));
}

void HomeDashboard::setDashboard(std::shared_ptr<const HomeDashboardState> dashboard) {
    _scope->set(std::move(dashboard));
}

FitToBox* HomeDashboard::shownBox() const {
    switch (_choice.form) {
    case home_layout::Form::desktop:
        return _desktop;
    case home_layout::Form::narrow:
        return _narrow;
    case home_layout::Form::none:
        break;
    }
    return nullptr;
}

void HomeDashboard::resizeEvent(QResizeEvent* event) {
    HomeBackdrop::resizeEvent(event);
    relayout();
}

void HomeDashboard::showEvent(QShowEvent* event) {
    HomeBackdrop::showEvent(event);
    relayout();
}

FitToBox* HomeDashboard::box(QWidget* content, const char* name) {
    auto* box = new FitToBox(content, _choice.design, 1, this);
    box->setObjectName(QString::fromLatin1(name));
    // The box covers the dashboard and draws its background itself: a
    // meter's reading then repaints the meter alone, not the page behind it.
    box->setBackdrop([this, box](QPainter& painter, const QRegion& area) {
        // The viewport's origin in dashboard coordinates; the painter is shifted back by it and
        // the area shifted forward, so the backdrop is drawn exactly where it lies behind the box.
        const QPoint offset = box->viewport()->mapTo(this, QPoint(0, 0));
        painter.save();
        painter.translate(-offset);
        paintBackdrop(painter, area.translated(offset));
        painter.restore();
    });
    return box;
}

void HomeDashboard::backdropChanged() {
    HomeBackdrop::backdropChanged();
    // The boxes draw the backdrop themselves, so a change of backdrop must repaint their viewports
    // too.
    for (FitToBox* box : {_desktop, _narrow})
        if (box)
            box->viewport()->update();
}

void HomeDashboard::relayout() {
    // The choice is stored even while hidden, so showEvent's call finds it current; boxes are only
    // built and placed once visible.
    _choice = home_layout::choose(width(), height(), textScale(this));
    if (!isVisible())
        return;
    // Each form is built at most once; after the form changes the old box is kept but hidden.
    if (_choice.form == home_layout::Form::desktop && !_desktop)
        _desktop = box(desktopDashboard(_scope), "home-desktop-fit");
    if (_choice.form == home_layout::Form::narrow && !_narrow)
        _narrow = box(mobileDashboard(_scope), "home-narrow-fit");
    for (FitToBox* box : {_desktop, _narrow}) {
        if (!box)
            continue;
        const bool shown = box == shownBox();
        if (shown) {
            box->setGeometry(rect());
            // The design size is applied again on each relayout, since the chosen design can
            // change with size and text scale.
            box->setDesignSize(_choice.design, 1);
        }
        box->setVisible(shown);
    }
}

} // namespace zelvo
