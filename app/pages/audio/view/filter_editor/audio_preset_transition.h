#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/pages/audio/backend/dsp_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace zelvo {

// The card shown over the page when a preset load failed: the message says
// whether the link is still up; "Повторить" asks for the preset again (only
// while connected), "Закрыть" dismisses the failed load.
class PresetLoadError : public QWidget {
    Q_OBJECT
public:
    PresetLoadError(DspPresetLoad load, QWidget* parent = nullptr);
    static QString message(bool connected);

    QPushButton* closeButton() const { return _close; }
    QPushButton* retryButton() const { return _retry; }
    QLabel* messageLabel() const { return _message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DspPresetLoad _load;
    QWidget* _card;
    QLabel* _message;
    QPushButton* _close;
    QPushButton* _retry;
};

// Wraps the filter page's content while a preset loads: the content stops
// taking input and is covered by the scan picture with the preset's number
// for at least `kHold` once the cover is fully up; the cover withdraws when
// the load has ended, or turns into the error card when it failed. Only the
// cover repaints per animation frame; the content is left alone until the
// reveal, when `onReveal` lets the page show what changed meanwhile.
class AudioPresetTransition : public QWidget {
    Q_OBJECT
public:
    static constexpr clock::milliseconds kHold{1500};
    static constexpr int kForwardMs = 220;
    static constexpr int kReverseMs = 360;
    static constexpr int kPulseMs = 1100;

    AudioPresetTransition(QWidget* content, std::optional<DspPresetLoad> load, QWidget* parent = nullptr);
    ~AudioPresetTransition() override;

    // The page passes the current load on every change of it.
    void setLoad(std::optional<DspPresetLoad> load);
    void setOnReveal(std::function<void()> onReveal) { _onReveal = std::move(onReveal); }

    bool busy() const { return _busy; }
    // The content may change: no cover, or the cover already withdrawing.
    bool contentFree() const { return !_busy || _direction == Direction::reverse; }
    bool holdDone() const { return _holdDone; }
    bool holding() const { return _holdTimer.active(); }
    int presetNumber() const { return _presetNumber; }
    double coverValue() const { return _value; }
    double opacity() const;
    double pulse() const;
    const std::optional<DspPresetLoad>& failedLoad() const { return _failedLoad; }
    QWidget* cover() const { return _cover; }
    PresetLoadError* errorCard() const { return _error; }
    QWidget* content() const { return _content; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Direction { forward, reverse, none };
    void forward();
    void reverse();
    void animateTo(double target, int fullMs);
    void onStatusCompleted();
    void onStatusDismissed();
    void beginHold();
    void reveal();
    void requestReveal();
    void showError(const DspPresetLoad& load);
    void syncLayers();
    bool completed() const { return _value >= 1.0 && _direction != Direction::reverse; }

    QWidget* _content;
    QWidget* _cover;
    PresetLoadError* _error = nullptr;
    QVariantAnimation* _controller;
    QVariantAnimation* _pulse;
    std::optional<DspPresetLoad> _load;
    double _value = 0;
    Direction _direction = Direction::none;
    bool _busy = false;
    int _presetNumber = 1;
    clock::Timer _holdTimer;
    bool _holdDone = false;
    std::optional<DspPresetLoad> _failedLoad;
    std::function<void()> _onReveal;
};

} // namespace zelvo
