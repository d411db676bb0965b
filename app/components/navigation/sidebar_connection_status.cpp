/*
 * Turns the link state published by a provider into the menu header's status. Free functions
 * derive the text, tooltip and colour from SidebarConnectionFields. SidebarConnectionStatus binds
 * to sidebarConnectionProvider, so each new record goes through setFields. The button draws the
 * text itself beside a child dot widget in the full form, or draws a logo with a ringed dot in the
 * compact form. The dot's colour is refreshed on each record and again on each paint, so it
 * follows a theme change. A tap runs the caller's callback or opens the platform route on the
 * connection tool.
 */
#include "app/components/navigation/sidebar_connection_status.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/settings_tools.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/text_tone.h"

#include <QPainter>

namespace zelvo {

namespace {

constexpr int kFullDot = 7;
constexpr int kCompactSide = 44;
constexpr int kCompactDot = 14;
constexpr int kCompactRing = 2;
constexpr int kLogoGlyph = 24;
constexpr int kTextGap = 8;
constexpr int kTextPixels = 12;
constexpr int kFullHeight = 20;

// The dot: a disc in the status colour, ringed in the surface colour in the
// compact form.
class StatusDot : public QWidget {
public:
    StatusDot(bool ringed, QWidget* parent) : QWidget(parent), _ringed(ringed) {
        setObjectName(QStringLiteral("sidebar-connection-dot"));
        // Mouse events pass through the dot to the button beneath, so a press on the dot still
        // counts as a tap.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set by the owning button before it repaints; the dot never derives the colour itself.
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF box = QRectF(rect());
        // The ring is a surface-coloured disc drawn first, then the status disc shrunk by
        // kCompactRing on every side. With kCompactDot at 14, the inner disc is 10 pixels across.
        if (_ringed) {
            p.setPen(Qt::NoPen);
            p.setBrush(appColors(this).surface());
            p.drawEllipse(box);
            box.adjust(kCompactRing, kCompactRing, -kCompactRing, -kCompactRing);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(box);
    }

private:
    bool _ringed;
};

// Away on purpose, the link is down as the step expects, not lost.
bool sidebarAwayOnPurpose(const SidebarConnectionFields& fields) {
    // Only a link that is down or failed counts. While it is connected, connecting or
    // disconnecting, the real status shows even if platformAway is set.
    return fields.platformAway && fields.generalStatus != WorkState::connected &&
           fields.generalStatus != WorkState::connecting && fields.generalStatus != WorkState::disconnecting;
}

} // namespace

QString sidebarInterfaceLabel(const SidebarConnectionFields& fields) {
    // The sending interface wins; the receiving one is shown only when nothing sends.
    const ExchangeInterface shown =
        fields.txInterface != ExchangeInterface::none ? fields.txInterface : fields.rxinterface;
    return QString::fromUtf8(exchangeInterfaceTitle(shown));
}

QString sidebarStatusText(const SidebarConnectionFields& fields) {
    // Checked before the switch, so an expected outage reads as a restart rather than as "Нет
    // подключения" or an error.
    if (sidebarAwayOnPurpose(fields))
        return QStringLiteral("Перезапуск платформы…");
    switch (fields.generalStatus) {
    case WorkState::connected: {
        const QString label = sidebarInterfaceLabel(fields);
        // With no interface title the separator is dropped, leaving just "Подключено".
        return label.isEmpty() ? QStringLiteral("Подключено") : QStringLiteral("Подключено · ") + label;
    }
    case WorkState::connecting:
        return QStringLiteral("Подключение…");
    case WorkState::disconnecting:
        return QStringLiteral("Отключение…");
    case WorkState::error:
        return QStringLiteral("Ошибка подключения");
    // Every state not listed above, disconnected included, lands here.
    default:
        return QStringLiteral("Нет подключения");
    }
}

QString sidebarStatusTooltip(const SidebarConnectionFields& fields) {
    QString text = sidebarStatusText(fields);
    // Both interface lines are added only when connected. A side that is none still gets a line,
    // with whatever exchangeInterfaceLabel returns for none.
    if (fields.generalStatus == WorkState::connected) {
        text += QStringLiteral("\nПередача: ") +
                QString::fromUtf8(exchangeInterfaceLabel(fields.txInterface).data(),
                                  static_cast<int>(exchangeInterfaceLabel(fields.txInterface).size()));
        text += QStringLiteral("\nПриём: ") +
                QString::fromUtf8(exchangeInterfaceLabel(fields.rxinterface).data(),
                                  static_cast<int>(exchangeInterfaceLabel(fields.rxinterface).size()));
    }
    return text;
}

QColor sidebarStatusColor(WorkState generalStatus, bool light) {
    // The palette is built from the light flag alone, so this overload needs no widget.
    const AppPalette palette(light);
    switch (generalStatus) {
    case WorkState::connected:
        return toneColor(palette, TextTone::good);
    case WorkState::connecting:
    case WorkState::disconnecting:
        return toneColor(palette, TextTone::warning);
    default:
        return toneColor(palette, TextTone::error);
    }
}

SidebarConnectionStatus::SidebarConnectionStatus(bool compact, LogoPainter logo, std::function<void()> onTap,
                                                 QWidget* parent)
    : QAbstractButton(parent), _compact(compact), _logo(std::move(logo)), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("sidebar-connection-status"));
    setAccessibleName(QStringLiteral("Подключение к аудиоплатформе"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setPixelSize(kTextPixels);
    f.setWeight(QFont::Medium);
    setFont(f);
    // _dot is stored as a plain QWidget*. The later casts to StatusDot hold because the dot is
    // only ever created here.
    auto* dot = new StatusDot(_compact, this);
    _dot = dot;
    if (_compact) {
        setFixedSize(kCompactSide, kCompactSide);
        // The dot sits in the lower right corner: from 30,30 to 44,44, since 44 − 14 = 30.
        dot->setGeometry(kCompactSide - kCompactDot, kCompactSide - kCompactDot, kCompactDot, kCompactDot);
    } else {
        setFixedHeight(kFullHeight);
        // The Ignored horizontal policy lets a layout give less width than the text needs;
        // paintEvent then elides the text.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Centred vertically: (20 − 7) / 2 = 6 with integer division.
        dot->setGeometry(0, (kFullHeight - kFullDot) / 2, kFullDot, kFullDot);
    }
    // With StrongFocus, clicked comes from the keyboard as well as the mouse, and it leads to
    // tapped.
    connect(this, &QAbstractButton::clicked, this, &SidebarConnectionStatus::tapped);
    // Each record the provider publishes reaches setFields. The container is the one ProviderScope
    // finds for this widget.
    state::bindRecord(this, state::ProviderScope::containerOf(this).read(sidebarConnectionProvider),
                      [this](const SidebarConnectionFields& fields) { setFields(fields); });
}

SidebarConnectionStatus::~SidebarConnectionStatus() = default;

void SidebarConnectionStatus::setFields(const SidebarConnectionFields& fields) {
    // Stored first, because statusColor derives the colour from _fields.
    _fields = fields;
    const QString text = sidebarStatusText(fields);
    setText(text);
    setToolTip(sidebarStatusTooltip(fields));
    // The accessible description carries the same text as the tooltip, so the compact form's
    // status stays readable to assistive tools.
    setAccessibleDescription(sidebarStatusTooltip(fields));
    // The dot's colour is pushed here rather than computed inside the dot.
    static_cast<StatusDot*>(_dot)->color = statusColor();
    _dot->update();
    // The button repaints too, because in the full form the text colour also comes from
    // statusColor.
    update();
}

QColor sidebarStatusColor(const SidebarConnectionFields& fields, bool light) {
    // While the platform is away on purpose, this shows the amber of connecting, matching the
    // restart text.
    return sidebarAwayOnPurpose(fields) ? sidebarStatusColor(WorkState::connecting, light)
                                        : sidebarStatusColor(fields.generalStatus, light);
}

QColor SidebarConnectionStatus::statusColor() const {
    // The lightness is read from the widget's current theme on each call.
    return sidebarStatusColor(_fields, appColors(this).isLight());
}

QSize SidebarConnectionStatus::sizeHint() const {
    if (_compact)
        return {kCompactSide, kCompactSide};
    // The full form wants the dot, the gap and the whole text: a text 100 pixels wide gives 7 + 8
    // + 100 = 115.
    return {kFullDot + kTextGap + fontMetrics().horizontalAdvance(text()), kFullHeight};
}

QSize SidebarConnectionStatus::minimumSizeHint() const {
    if (_compact)
        return sizeHint();
    // The minimum leaves room for the dot and gap only, so the text can shrink away through
    // elision.
    return {kFullDot + kTextGap, kFullHeight};
}

void SidebarConnectionStatus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette colors = appColors(this);
    // The colour follows the theme, which may have changed since the last state.
    static_cast<StatusDot*>(_dot)->color = statusColor();
    // The compact form draws no text; the status stays reachable through the tooltip and
    // accessible description.
    if (_compact) {
        const QRectF box(0, 0, kCompactSide, kCompactSide);
        // A given logo painter gets the whole 44-pixel square. Otherwise a 24-pixel equalizer
        // glyph is centred in the accent colour.
        if (_logo) {
            _logo(p, box);
        } else {
            const QRectF glyph(box.center().x() - kLogoGlyph / 2.0, box.center().y() - kLogoGlyph / 2.0,
                               kLogoGlyph, kLogoGlyph);
            paintAppGlyph(p, AppGlyph::equalizer, glyph, colors.accent());
        }
        return;
    }
    const QRect box = textBox();
    p.setPen(statusColor());
    p.setFont(font());
    // Elided at the right to the box width, so a narrow sidebar ends the text with an ellipsis
    // instead of cutting it off.
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}

QRect SidebarConnectionStatus::textBox() const {
    if (_compact)
        return {};
    // Starts after the dot and gap, at x = 15, and takes the rest of the width.
    return {kFullDot + kTextGap, 0, width() - kFullDot - kTextGap, height()};
}

void SidebarConnectionStatus::tapped() {
    if (_onTap) {
        _onTap();
        return;
    }
    // By default this opens the platform route with the connection tool selected.
    openAppSection(this, routes::platform, SettingsTool(SettingsTool::connection));
}

} // namespace zelvo
