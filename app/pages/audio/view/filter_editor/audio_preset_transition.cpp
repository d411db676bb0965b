/*
 * Covers the filter page's content with an animated scan picture while a preset loads, and puts an
 * error card in its place if the load fails. AudioPresetTransition keeps a value from 0 to 1 that
 * `_controller` animates. setLoad() drives it toward 1, and the cover then holds for at least
 * kHold with a looping pulse. Once the load is cleared and the hold is done, reveal() runs
 * `_onReveal` and drives the value back to 0. ScanCover paints a snapshot of the content with the
 * scan on top, so animation frames never repaint the content. syncLayers() stacks content, cover
 * and the optional PresetLoadError at one geometry, and TransitionAccessible hides the content
 * from assistive tools while the cover is up.
 */
#include "app/pages/audio/view/filter_editor/audio_preset_transition.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/framed_panel.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/view/filter_editor/preset_scan_painter.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr int kCardMaxWidth = 360;
constexpr int kCardMargin = 24;
constexpr int kCardRadius = 20;
// From the card's edge to its content: the padding inside the one-pixel outline.
constexpr int kCardInset = 22 + 1;
constexpr int kErrorIcon = 40;
constexpr double kTitleSize = 18;
constexpr double kBorderOpacity = 0.45;

QString transitionText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The scan picture over the content. It is opaque: it draws the content as
// it was when the cover came up (or at the reveal) and the scan over it, so
// an animation frame repaints this layer alone and never the content.
class ScanCover : public QWidget {
public:
    ScanCover(AudioPresetTransition* owner, QWidget* parent) : QWidget(parent), _owner(owner) {
        setObjectName(QStringLiteral("audio-preset-scan"));
        // Opaque painting lets Qt skip drawing whatever lies under the cover; StrongFocus lets
        // syncLayers move the keyboard focus onto it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }
    // grab() renders the content at its current size into a pixmap, which the cover keeps until
    // the next snapshot.
    void snapshot(QWidget* content) { _snapshot = content->grab(); }
    int paintCount() const { return _paints; }

protected:
    void paintEvent(QPaintEvent*) override {
        ++_paints;
        QPainter p(this);
        // The fill covers any area the snapshot does not reach, such as before the first snapshot
        // or after a resize while the cover withdraws.
        p.fillRect(rect(), appColors(this).pageBackground());
        if (!_snapshot.isNull())
            p.drawPixmap(0, 0, _snapshot);
        // Each pulse or controller step calls update() on the cover alone, which ends here.
        PresetScanPainter(_owner->opacity(), _owner->pulse(), _owner->presetNumber(), appColors(this),
                          font().family())
            .paint(p, size());
    }
    // The covered content takes no input: the cover keeps the pointer and
    // the keyboard.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }

private:
    AudioPresetTransition* _owner;
    QPixmap _snapshot;
    int _paints = 0;
};

// The transition as assistive tools see it: while the cover is up the content
// under it is left out, so they can neither read nor change what the user
// cannot reach either; the cover and the error card stay.
class TransitionAccessible : public QAccessibleWidget {
public:
    explicit TransitionAccessible(AudioPresetTransition* transition) : QAccessibleWidget(transition) {}

    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override { return shown().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // While busy, the content is not in shown(), so indexOf gives -1 for it.
        return static_cast<int>(shown().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QList<QAccessibleInterface*> children = shown();
        // The last child is the topmost.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if ((*it)->rect().contains(x, y))
                return *it;
        return nullptr;
    }

private:
    // The widget's own accessible children, minus the content while busy() holds.
    QList<QAccessibleInterface*> shown() const {
        const auto* transition = static_cast<const AudioPresetTransition*>(widget());
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child && !(transition->busy() && child->object() == transition->content()))
                children << child;
        }
        return children;
    }
};

QAccessibleInterface* transitionFactory(const QString&, QObject* object) {
    if (auto* transition = qobject_cast<AudioPresetTransition*>(object))
        return new TransitionAccessible(transition);
    // Any other object gets null, so Qt uses its other factories for it.
    return nullptr;
}

} // namespace

PresetLoadError::PresetLoadError(DspPresetLoad load, QWidget* parent) : QWidget(parent), _load(load) {
    setObjectName(QStringLiteral("audio-preset-error"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    // The scroll area and its viewport are transparent, so the page background from paintEvent
    // shows around the centred card; a short window can scroll to the buttons.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* centre = new QWidget(scroll);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    auto* card = new FramedPanel(
        [](const AppPalette& palette, bool) {
            PanelLook look;
            look.radius = kCardRadius;
            look.border = withOpacity(palette.accent(), kBorderOpacity);
            look.fill = palette.surface();
            return look;
        },
        QMargins(kCardInset, kCardInset, kCardInset, kCardInset), 12, centre);
    _card = card;
    _card->setObjectName(QStringLiteral("audio-preset-error-card"));
    _card->setMaximumWidth(kCardMaxWidth);
    _card->setAccessibleDescription(transitionText("Пресет не загружен"));
    QVBoxLayout* column = card->content();
    auto* icon = new GlyphLabel(AppGlyph::error, kErrorIcon, TextTone::error, _card);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(transitionText("Пресет не загружен"), _card);
    title->setObjectName(QStringLiteral("audio-preset-error-title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(scaledPixelFont(font(), kTitleSize, QFont::DemiBold));
    setTextTone(title, TextTone::primary);
    column->addWidget(title);
    _message = new QLabel(_card);
    _message->setObjectName(QStringLiteral("audio-preset-error-text"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    setTextTone(_message, TextTone::secondary);
    column->addWidget(_message);
    auto* buttons = new QWidget(_card);
    auto* row = new FlowLayout(buttons, 8, 8);
    _close =
        dialogAction(transitionText("Закрыть"), QStringLiteral("audio-preset-error-close"), false, buttons);
    _retry =
        dialogAction(transitionText("Повторить"), QStringLiteral("audio-preset-error-retry"), true, buttons);
    row->addWidget(_close);
    row->addWidget(_retry);
    column->addWidget(buttons, 0, Qt::AlignHCenter);
    centreLayout->addStretch(1);
    centreLayout->addWidget(_card, 0, Qt::AlignHCenter);
    centreLayout->addStretch(1);
    scroll->setWidget(centre);
    outer->addWidget(scroll);

    // The container is looked up from the parent when one is given.
    auto& container = state::ProviderScope::containerOf(parent ? parent : this);
    // Close clears the shared load state; Retry sends a load of the same preset again.
    connect(_close, &QPushButton::clicked, this,
            [&container] { container.read(dspPresetLoadProvider).set(std::nullopt); });
    connect(_retry, &QPushButton::clicked, this, [&container, preset = _load.preset] {
        container.read(audioFiltersPlatformProvider).selectPreset(preset);
    });
    // The message and Retry follow the connection: Retry works only while connected.
    state::bind(
        this, container.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool connected) {
            _message->setText(message(connected));
            _retry->setEnabled(connected);
        });
}

QString PresetLoadError::message(bool connected) {
    return connected ? transitionText("Не удалось получить все параметры. Попробуйте ещё раз.")
                     : transitionText("Соединение с платформой потеряно.");
}

void PresetLoadError::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), appColors(this).pageBackground());
}

AudioPresetTransition::AudioPresetTransition(QWidget* content, std::optional<DspPresetLoad> load,
                                             QWidget* parent)
    : QWidget(parent), _content(content), _controller(new QVariantAnimation(this)),
      _pulse(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("audio-preset-transition"));
    // The factory is installed once per process, when the first transition is built.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(transitionFactory);
        return true;
    }();
    (void)accessibleInstalled;
    // The content becomes a child of the transition, under the cover created right after it.
    _content->setParent(this);
    _content->show();
    _cover = new ScanCover(this, this);
    _cover->hide();
    // With no load the number is 1 until setLoad gives one.
    _presetNumber = load ? load->preset : 1;
    _pulse->setStartValue(0.0);
    _pulse->setEndValue(1.0);
    _pulse->setDuration(kPulseMs);
    // A loop count of -1 repeats the pulse until it is stopped; each value repaints only the
    // cover.
    _pulse->setLoopCount(-1);
    connect(_pulse, &QVariantAnimation::valueChanged, _cover, qOverload<>(&QWidget::update));
    _busy = load.has_value();
    if (load && load->failed)
        _failedLoad = load;
    // A transition built during a load starts with the cover fully up and no snapshot, so the
    // cover shows the page background under the scan until a resize grabs one.
    _value = _busy ? 1.0 : 0.0;
    connect(_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = v.toDouble();
        _cover->update();
    });
    connect(_controller, &QVariantAnimation::finished, this, [this] {
        _direction = Direction::none;
        if (_value >= 1.0)
            onStatusCompleted();
        else if (_value <= 0.0)
            onStatusDismissed();
    });
    _load = load;
    // A failed load goes straight to the error card through syncLayers; a pending one starts its
    // hold now.
    if (_busy && !_failedLoad)
        beginHold();
    syncLayers();
}

AudioPresetTransition::~AudioPresetTransition() {
    // The hold timer and both animations stop first, so none of their callbacks runs during
    // teardown.
    _holdTimer = {};
    _pulse->stop();
    _controller->stop();
}

double AudioPresetTransition::opacity() const {
    // Eases the clamped value: 0.25 gives 4·0.25³ = 0.0625, and 0.5 gives 0.5.
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(_value, 0.0, 1.0));
}

double AudioPresetTransition::pulse() const {
    // Before the pulse first starts, its current value is invalid and this reads 0.
    return _pulse->currentValue().isValid() ? _pulse->currentValue().toDouble() : 0.0;
}

void AudioPresetTransition::animateTo(double target, int fullMs) {
    _controller->stop();
    // The duration scales with the distance left: with a fullMs of 400, going from 0.25 to 1 takes
    // 300 ms, so turning around halfway takes half the full time.
    const int ms = static_cast<int>(std::lround(fullMs * std::abs(target - _value)));
    // A zero-length animation would not run, so the value jumps and the end handler is called
    // here; any target below 1 counts as dismissed.
    if (ms <= 0) {
        _value = target;
        _direction = Direction::none;
        _cover->update();
        if (target >= 1.0)
            onStatusCompleted();
        else
            onStatusDismissed();
        return;
    }
    _direction = target > _value ? Direction::forward : Direction::reverse;
    _controller->setStartValue(_value);
    _controller->setEndValue(target);
    _controller->setDuration(ms);
    _controller->start();
}

void AudioPresetTransition::forward() {
    if (completed())
        return;
    // A running forward animation is left alone rather than restarted with a new duration.
    if (_direction == Direction::forward && _controller->state() == QAbstractAnimation::Running)
        return;
    animateTo(1.0, kForwardMs);
}

void AudioPresetTransition::reverse() {
    animateTo(0.0, kReverseMs);
}

void AudioPresetTransition::onStatusCompleted() {
    // Load cleared: reveal, or wait out the hold. Failed: error card. Still pending: hold and
    // pulse until setLoad clears it.
    if (!_load) {
        requestReveal();
    } else if (_load->failed) {
        _holdTimer = {};
        showError(*_load);
    } else {
        beginHold();
    }
}

void AudioPresetTransition::onStatusDismissed() {
    // A load that returned while the cover withdrew keeps the cover busy.
    if (_load)
        return;
    _busy = false;
    syncLayers();
}

void AudioPresetTransition::beginHold() {
    // Runs once per attempt: a finished hold is not repeated until setLoad starts a new attempt,
    // and a running hold is not restarted.
    if (_holdDone || _holdTimer.active())
        return;
    _pulse->start();
    _holdTimer =
        state::ProviderScope::containerOf(this).read(clock::uiClockProvider).singleShot(kHold, [this] {
            _holdTimer = {};
            _holdDone = true;
            // If the load is still pending when the hold ends, only `_holdDone` is set, and the
            // reveal waits for the load to be cleared.
            if (!_load && completed())
                reveal();
        });
}

void AudioPresetTransition::reveal() {
    _holdTimer = {};
    _pulse->stop();
    _failedLoad.reset();
    // Withdrawing first: the page's build that the reveal runs finds the
    // cover on its way out and asks for nothing more.
    reverse();
    if (_onReveal)
        _onReveal();
    // The snapshot is taken after the build, so the withdrawing cover shows the rebuilt content
    // under the scan rather than the old content.
    static_cast<ScanCover*>(_cover)->snapshot(_content);
    syncLayers();
}

void AudioPresetTransition::requestReveal() {
    // A shown failure or a finished hold reveals at once; otherwise the hold's timer reveals when
    // it ends.
    if (_failedLoad || _holdDone)
        reveal();
    else
        beginHold();
}

void AudioPresetTransition::showError(const DspPresetLoad& load) {
    // A card for the same failure is kept; a different failure replaces it, and syncLayers builds
    // the new card.
    if (_error && _failedLoad != load) {
        _error->hide();
        _error->deleteLater();
        _error = nullptr;
    }
    _failedLoad = load;
    syncLayers();
}

void AudioPresetTransition::setLoad(std::optional<DspPresetLoad> load) {
    // `_load` is replaced first, so the handlers called below read the new value.
    const std::optional<DspPresetLoad> previous = std::exchange(_load, load);
    if (!load) {
        // Cleared load: with the cover fully up, reveal (after the hold); while it still rises,
        // keep it rising; while it withdraws, nothing changes.
        if (_busy && completed())
            requestReveal();
        else if (_busy && _direction != Direction::reverse)
            forward();
        return;
    }
    // A new attempt is a first load, another preset, or a retry after a failure; it resets the
    // hold so the attempt gets its full minimum hold. Example: preset 2 failed, then preset 2
    // comes back pending, so this is true.
    const bool newAttempt =
        !previous || previous->preset != load->preset || (previous->failed && !load->failed);
    if (newAttempt) {
        _holdTimer = {};
        _holdDone = false;
    }
    _presetNumber = load->preset;
    if (load->failed) {
        _pulse->stop();
        _holdTimer = {};
    }
    const bool wasBusy = _busy;
    _busy = true;
    // Clearing the failure makes syncLayers drop the error card, so a retry goes back to the scan.
    _failedLoad.reset();
    // The content is grabbed only as the cover first comes up; a later load keeps the picture
    // taken then.
    if (!wasBusy)
        static_cast<ScanCover*>(_cover)->snapshot(_content);
    syncLayers();
    _cover->update();
    // With the cover already up, forward() below returns at once and no animation ends, so the
    // completed handling runs here.
    if (completed()) {
        if (load->failed)
            showError(*load);
        else
            beginHold();
    }
    forward();
}

void AudioPresetTransition::syncLayers() {
    _content->setGeometry(rect());
    _cover->setGeometry(rect());
    // The check runs before setVisible changes the cover, so the reorder event goes out only when
    // the cover actually appears or disappears.
    if (_cover->isVisibleTo(this) != _busy && QAccessible::isActive()) {
        // The content leaves or rejoins the accessible tree.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    _cover->setVisible(_busy);
    if (_busy) {
        _cover->raise();
        // Focus inside the covered content moves to the cover, which takes the keys.
        if (_content->isAncestorOf(QApplication::focusWidget()))
            _cover->setFocus(Qt::OtherFocusReason);
    }
    // The card is created for a failure and removed once the failure is cleared; deleteLater
    // leaves the delete to the event loop.
    if (_failedLoad && !_error) {
        _error = new PresetLoadError(*_failedLoad, this);
        _error->setGeometry(rect());
        _error->show();
        _error->raise();
    } else if (!_failedLoad && _error) {
        _error->hide();
        _error->deleteLater();
        _error = nullptr;
    }
    // The card stays above the cover, which was raised just before.
    if (_error)
        _error->raise();
}

void AudioPresetTransition::resizeEvent(QResizeEvent*) {
    _content->setGeometry(rect());
    _cover->setGeometry(rect());
    if (_error)
        _error->setGeometry(rect());
    // While the cover is up or rising, the snapshot is taken again at the new size; while it
    // withdraws, the picture from the reveal stays.
    if (_busy && _direction != Direction::reverse)
        static_cast<ScanCover*>(_cover)->snapshot(_content);
}

} // namespace zelvo
