/*
 * Builds the dashboard's transport keys and its LOUDNESS/LEVEL switch pair, all driven by a shared
 * DashboardScope. HomePlayback and HomeSwitches connect to the scope's changed signal and, on
 * every new record, push actions into their children; those actions are present only while the
 * record says the platform is connected. TransportIcon and HomeToggle hold no state of their own
 * beyond what they are given: a click just runs the stored action, and an empty action disables
 * the widget and removes it from tab focus. Each widget paints itself with the current app palette
 * and fades to kDisabledOpacity when it has no action.
 */
#include "app/pages/home/view/home_dashboard_keys.h"

#include "app/components/controls/paint_effects.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/accessible_value.h"
#include "app/components/widgets/focus_ring.h"
#include "app/pages/home/view/home_dashboard_scope.h"
#include "app/pages/home/view/home_layout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace zelvo {

namespace {

// Key and switch faces go through palette.resolve before painting, so the colour actually drawn
// depends on the palette.
constexpr QRgb kKeyFaceLight = 0xFF252F39;
constexpr QRgb kKeyFaceDark = 0xFF111820;
constexpr QRgb kSwitchFaceOff = 0xFF0C141B;
constexpr QRgb kSwitchFaceOn = 0xFF12343D;
constexpr double kRim = 1.5;
constexpr double kShadowDrop = 2;
constexpr double kGlowOpacity = 0.3;
// The pill is 24 high with a 3 inset, leaving an 18 high inner track; the 16 knob sits centred in
// it, 1 from each edge of the track.
constexpr QSize kPill(45, 24);
constexpr int kPillInset = 3;
constexpr int kSwitchKnob = 16;
constexpr double kSwitchLabelPixels = 11;
constexpr int kSwitchLabelGap = 7;
// A key or switch without an action is drawn faded: it does nothing offline.
constexpr double kDisabledOpacity = 0.38;

const QString kOn = QStringLiteral("Включено");
const QString kOff = QStringLiteral("Выключено");

} // namespace

TransportIcon::TransportIcon(AppGlyph glyph, const QString& label, bool primary, bool compact,
                             QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph), _primary(primary), _compact(compact) {
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    // Worked: a primary, non-compact key has diameter 64, so the widget is fixed at 72 by 72.
    const int d = home_layout::transportDiameter(primary, compact);
    // Room for the glow and the drop shadow around the key.
    setFixedSize(d + 8, d + 8);
    // The action is checked when the click happens, because setAction can replace it or clear it
    // at any time.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_action)
            _action();
    });
    // A new key stays inert until setAction gives it a non-empty action.
    setEnabled(false);
}

void TransportIcon::setAction(std::function<void()> action) {
    _action = std::move(action);
    setEnabled(static_cast<bool>(_action));
    setFocusPolicy(_action ? Qt::StrongFocus : Qt::NoFocus);
}

QSize TransportIcon::sizeHint() const {
    return size();
}

void TransportIcon::paintEvent(QPaintEvent*) {
    const AppPalette palette = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    const double d = home_layout::transportDiameter(_primary, _compact);
    // The face is centred and lifted 1 px, so the shadow drawn kShadowDrop lower stays inside the
    // 8 px margin; for d 64 in 72 the face starts at (4, 3).
    const QRectF face((width() - d) / 2, (height() - d) / 2 - 1, d, d);
    const QColor accent = palette.accent();
    if (_primary)
        drawBlurredLine(p, face.center(), face.center(), d, d / 8, withOpacity(accent, kGlowOpacity));
    p.setPen(Qt::NoPen);
    // On a light palette the shadow is much fainter (0.18 against 0.5 alpha).
    p.setBrush(QColor::fromRgbF(0, 0, 0, palette.isLight() ? 0.18 : 0.5));
    p.drawEllipse(face.translated(0, kShadowDrop));
    QLinearGradient fill(face.topLeft(), face.bottomRight());
    fill.setColorAt(0, palette.resolve(QColor::fromRgb(kKeyFaceLight)));
    fill.setColorAt(1, palette.resolve(QColor::fromRgb(kKeyFaceDark)));
    p.setBrush(fill);
    p.setPen(QPen(_primary ? accent : palette.outline(), kRim));
    // The rim is inset by half its pen width so the whole stroke stays inside the face rectangle.
    p.drawEllipse(face.adjusted(kRim / 2, kRim / 2, -kRim / 2, -kRim / 2));
    const double symbol = home_layout::transportSymbolSize(_primary, _compact);
    paintAppGlyph(p, _glyph, QRectF(face.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)),
                  _primary ? accent : palette.primaryText());
    paintRoundFocusRing(p, *this, face);
}

HomePlayback::HomePlayback(DashboardScope* scope, bool compact, QWidget* parent)
    : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("home-playback"));
    struct Key {
        AppGlyph glyph;
        const char* label;
        bool primary;
        const char* name;
    };
    // The order matters: refresh assigns previous, play/pause and next to _keys[0], [1] and [2].
    // Labels are UTF-8 text; object names are plain Latin-1.
    static const Key keys[] = {{AppGlyph::skipPrevious, "Назад", false, "home-previous"},
                               {AppGlyph::play, "Воспроизведение / пауза", true, "home-play-pause"},
                               {AppGlyph::skipNext, "Вперёд", false, "home-next"}};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A stretch before the first key and after each key spreads the three keys evenly across the
    // row.
    row->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        _keys[i] = new TransportIcon(keys[i].glyph, QString::fromUtf8(keys[i].label), keys[i].primary,
                                     compact, this);
        _keys[i]->setObjectName(QString::fromLatin1(keys[i].name));
        row->addWidget(_keys[i], 0, Qt::AlignCenter);
        row->addStretch(1);
    }
    // Refreshed once here and again on each new record, so the keys always match the current
    // connection state.
    connect(scope, &DashboardScope::changed, this, &HomePlayback::refresh);
    refresh();
}

void HomePlayback::refresh() {
    const bool connected = _scope->data().connected;
    const auto& f = _scope->functions();
    // While disconnected every key gets nullptr and is therefore disabled.
    _keys[0]->setAction(connected ? f.onPrevious : nullptr);
    _keys[1]->setAction(connected ? f.onPlayPause : nullptr);
    _keys[2]->setAction(connected ? f.onNext : nullptr);
}

HomeToggle::HomeToggle(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    // First, so that the switch's first accessible node carries the value.
    setAccessibleValue(this, kOff);
    setText(name);
    setAccessibleName(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Because nextCheckState does nothing, a click never flips the checked state; only a later
    // setState from the dashboard does.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_action)
            _action();
    });
    setState(false, nullptr);
}

// Sets the shown state and the tap action together; checked state, enabled state, focus and the
// accessible value all follow these two arguments.
void HomeToggle::setState(bool on, std::function<void()> action) {
    _action = std::move(action);
    setChecked(on);
    setEnabled(static_cast<bool>(_action));
    setFocusPolicy(_action ? Qt::StrongFocus : Qt::NoFocus);
    setAccessibleValue(this, on ? kOn : kOff);
    update();
}

QSize HomeToggle::sizeHint() const {
    const QFont label = scaledPixelFont(font(), kSwitchLabelPixels);
    // Height is label line plus gap plus pill plus 6 of slack; with a 13 px label line that is 13
    // + 7 + 24 + 6 = 50.
    return {kPill.width(), QFontMetrics(label).height() + kSwitchLabelGap + kPill.height() + 6};
}

void HomeToggle::paintEvent(QPaintEvent*) {
    const AppPalette palette = appColors(this);
    const bool on = isChecked();
    const QColor accent = palette.accent();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    const QFont label = scaledPixelFont(font(), kSwitchLabelPixels);
    const int labelHeight = QFontMetrics(label).height();
    // The label, gap and pill are centred vertically as one block.
    const double top = (height() - (labelHeight + kSwitchLabelGap + kPill.height())) / 2.0;
    p.setFont(label);
    p.setPen(palette.secondaryText());
    p.drawText(QRectF(0, top, width(), labelHeight), Qt::AlignCenter, text());
    const QRectF pill((width() - kPill.width()) / 2.0, top + labelHeight + kSwitchLabelGap, kPill.width(),
                      kPill.height());
    const double r = pill.height() / 2;
    // When on, the glow runs between the centres of the pill's two rounded ends.
    if (on)
        drawBlurredLine(p, pill.center() - QPointF(pill.width() / 2 - r, 0),
                        pill.center() + QPointF(pill.width() / 2 - r, 0), pill.height(), 3,
                        withOpacity(accent, kGlowOpacity));
    p.setBrush(palette.resolve(QColor::fromRgb(on ? kSwitchFaceOn : kSwitchFaceOff)));
    p.setPen(QPen(on ? accent : palette.outline(), 1));
    // The half-pixel inset keeps the 1 px outline on whole pixels.
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    const double inner = pill.height() - 2 * kPillInset;
    const double knobTop = pill.top() + kPillInset + (inner - kSwitchKnob) / 2;
    // Off puts the knob at left + 4; on puts it at right − 20, so it spans to right − 4, leaving
    // the same 4 px gap at either end.
    const double knobLeft = on ? pill.right() - kPillInset - (inner + kSwitchKnob) / 2
                               : pill.left() + kPillInset + (inner - kSwitchKnob) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? accent : palette.outline());
    p.drawEllipse(QRectF(knobLeft, knobTop, kSwitchKnob, kSwitchKnob));
    // The focus ring sits 3 px outside the pill, with its radius grown by the same 3.
    paintFocusRing(p, *this, pill.adjusted(-3, -3, 3, 3), r + 3);
}

namespace {

// A 1 px wide vertical rule in the palette's outline colour.
class KeyDivider : public QWidget {
public:
    KeyDivider(int height, QWidget* parent) : QWidget(parent) { setFixedSize(1, height); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), appColors(this).outline()); }
};

} // namespace

HomeSwitches::HomeSwitches(DashboardScope* scope, bool wide, QWidget* parent)
    : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("home-switches"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _loudness = new HomeToggle(QStringLiteral("LOUDNESS"), this);
    _loudness->setObjectName(QStringLiteral("home-toggle-LOUDNESS"));
    _level = new HomeToggle(QStringLiteral("LEVEL"), this);
    _level->setObjectName(QStringLiteral("home-toggle-LEVEL"));
    const int divider =
        static_cast<int>(std::lround(home_layout::switchDividerHeight(wide, Responsive::textScale(this))));
    // Both toggles stretch equally, so each takes half the row around the divider.
    row->addWidget(_loudness, 1);
    auto* line = new KeyDivider(divider, this);
    line->setObjectName(QStringLiteral("home-switches-divider"));
    row->addWidget(line, 0, Qt::AlignVCenter);
    row->addWidget(_level, 1);
    connect(scope, &DashboardScope::changed, this, &HomeSwitches::refresh);
    refresh();
}

// The on/off values are always shown from the record, even offline; only the actions depend on the
// connection.
void HomeSwitches::refresh() {
    const auto& data = _scope->data();
    const auto& f = _scope->functions();
    _loudness->setState(data.loudness, data.connected ? f.onLoudness : nullptr);
    _level->setState(data.level, data.connected ? f.onLevel : nullptr);
}

} // namespace zelvo
