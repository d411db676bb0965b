#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace zelvo {

class OlderUploadSession;

// Makes the upload worker's clock. It is called on the worker's thread, which
// alone uses the clock: steady time and timers of that thread in the program;
// a manual clock in tests.
using OlderUploadClock = std::function<std::shared_ptr<clock::UiClock>()>;
extern const state::Provider<OlderUploadClock> olderUploadClockProvider;

// The upload worker: an `OlderUploadSession` on a thread of its own, with its
// own timers. It shares nothing with the UI thread; both sides exchange plain
// values through queued signals and slots.
class OlderUploadWorker : public QObject {
    Q_OBJECT

public:
    explicit OlderUploadWorker(OlderUploadClock clock);
    ~OlderUploadWorker() override;

    // Runs `fn` on the worker's thread, and waits for it: how tests move the
    // worker's manual clock.
    void runOnWorker(const std::function<void()>& fn);

signals:
    void statusReported(int status);
    void progressReported(double progress);
    void frameReady(QByteArray bytes);
    void unlockRequested();

public slots:
    void begin(QByteArray file);
    void notice(qint64 code);
    void refused();

private:
    OlderUploadClock _makeClock;
    std::shared_ptr<clock::UiClock> _clock;
    std::unique_ptr<OlderUploadSession> _session;
};

// The UI side's handle on one running worker and its thread. Each handle
// starts one upload; what the worker reports reaches the callbacks on the UI
// thread, and nothing reaches them once the handle is stopped. `frame` and
// `unlock` send, and answer whether the link took the message; the worker
// hears of one it did not take.
class OlderUploadThread {
public:
    struct Callbacks {
        std::function<void(int status)> status;
        std::function<void(double)> progress;
        std::function<bool(std::vector<uint8_t>)> frame;
        std::function<bool()> unlock;
    };

    OlderUploadThread(std::vector<uint8_t> file, const OlderUploadClock& clock, Callbacks callbacks);
    // Stops the worker at once: what it has not handled yet is dropped.
    ~OlderUploadThread();
    OlderUploadThread(const OlderUploadThread&) = delete;
    OlderUploadThread& operator=(const OlderUploadThread&) = delete;

    void post(int64_t code);
    OlderUploadWorker& worker() { return *_worker; }

private:
    std::shared_ptr<bool> _active = std::make_shared<bool>(true);
    QObject* _receiver; // on the UI thread: the callbacks' context
    QThread* _thread = nullptr;
    OlderUploadWorker* _worker = nullptr;
};

} // namespace zelvo
