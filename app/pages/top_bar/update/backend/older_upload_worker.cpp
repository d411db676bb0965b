/*
 * Runs an OlderUploadSession on a Qt thread of its own and bridges it to callbacks on the UI
 * thread. OlderUploadThread creates the thread and the worker, and connects the worker's signals
 * to guarded callbacks through a receiver object on the constructing thread. It then queues begin
 * with the file, and post queues notice codes the same way. begin makes the clock and the session
 * on the worker thread and turns the session's Output into signals. When a frame or unlock
 * callback answers false, refused is queued back to the worker, which ends the waiting step at
 * once.
 */
#include "app/pages/top_bar/update/backend/older_upload_worker.h"

#include "app/components/clock/thread_clock.h"
#include "app/pages/top_bar/update/backend/older_upload_session.h"

#include <QMetaObject>
#include <QThread>

namespace zelvo {

const state::Provider<OlderUploadClock>
    olderUploadClockProvider("olderUploadClockProvider", [](state::ProviderContainer&) {
        // The factory, not a clock, is shared: threadClock runs only when begin calls it on the
        // worker thread.
        return std::make_shared<OlderUploadClock>([] { return clock::threadClock(); });
    });

OlderUploadWorker::OlderUploadWorker(OlderUploadClock clock) : _makeClock(std::move(clock)) {}

// The session's timers belong to the clock: the session goes first.
OlderUploadWorker::~OlderUploadWorker() {
    _session.reset();
    _clock.reset();
}

void OlderUploadWorker::runOnWorker(const std::function<void()>& fn) {
    // A blocking queued call to the object's own thread would wait on itself, so a call already on
    // that thread runs directly.
    if (thread() == QThread::currentThread())
        fn();
    else
        QMetaObject::invokeMethod(this, fn, Qt::BlockingQueuedConnection);
}

void OlderUploadWorker::begin(QByteArray file) {
    // One session per worker: a second begin is ignored, and notice or refused before begin do
    // nothing.
    if (_session)
        return;
    _clock = _makeClock();
    OlderUploadSession::Output output{
        .status = [this](UpdateStatus s) { emit statusReported(static_cast<int>(s)); },
        .progress = [this](double p) { emit progressReported(p); },
        .frame =
            [this](std::vector<uint8_t> bytes) {
                // The bytes are copied into a QByteArray, so the signal carries a plain value
                // across threads.
                emit frameReady(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
            },
        .unlock = [this] { emit unlockRequested(); },
    };
    _session = std::make_unique<OlderUploadSession>(std::vector<uint8_t>(file.begin(), file.end()), *_clock,
                                                    std::move(output));
    _session->start();
}

void OlderUploadWorker::notice(qint64 code) {
    if (_session)
        _session->notice(code);
}

void OlderUploadWorker::refused() {
    if (_session)
        _session->refused();
}

namespace {

// A callback that does nothing once its handle is stopped.
template <class... Args>
std::function<void(Args...)> guarded(const std::shared_ptr<bool>& active, std::function<void(Args...)> fn) {
    // The flag is shared, so a call queued before the handle stopped still finds it false and does
    // nothing; an empty fn is skipped as well.
    return [active, fn = std::move(fn)](Args... args) {
        if (*active && fn)
            fn(std::move(args)...);
    };
}

} // namespace

OlderUploadThread::OlderUploadThread(std::vector<uint8_t> file, const OlderUploadClock& clock,
                                     Callbacks callbacks)
    : _receiver(new QObject()) {
    _thread = new QThread();
    _thread->setObjectName(QStringLiteral("zelvo-older-upload"));
    _worker = new OlderUploadWorker(clock);
    _worker->moveToThread(_thread);
    // The worker is deleted on its own thread once that thread finishes after the destructor's
    // quit.
    QObject::connect(_thread, &QThread::finished, _worker, &QObject::deleteLater);
    const auto status = guarded(_active, std::move(callbacks.status));
    const auto progress = guarded(_active, std::move(callbacks.progress));
    // A message the link did not take is reported back to the worker.
    const auto sent = [worker = _worker](bool taken) {
        if (!taken)
            QMetaObject::invokeMethod(worker, &OlderUploadWorker::refused, Qt::QueuedConnection);
    };
    const auto frame =
        guarded(_active, std::function<void(std::vector<uint8_t>)>(
                             [sent, send = std::move(callbacks.frame)](std::vector<uint8_t> bytes) {
                                 // The message is sent first; the worker hears of it only when the
                                 // link did not take it.
                                 sent(send(std::move(bytes)));
                             }));
    const auto unlock =
        guarded(_active, std::function<void()>([sent, send = std::move(callbacks.unlock)] { sent(send()); }));
    // With the receiver as context and a queued connection, each callback runs on the thread that
    // made the handle.
    QObject::connect(_worker, &OlderUploadWorker::statusReported, _receiver, status, Qt::QueuedConnection);
    QObject::connect(_worker, &OlderUploadWorker::progressReported, _receiver, progress,
                     Qt::QueuedConnection);
    QObject::connect(
        _worker, &OlderUploadWorker::frameReady, _receiver,
        [frame](const QByteArray& bytes) { frame(std::vector<uint8_t>(bytes.begin(), bytes.end())); },
        Qt::QueuedConnection);
    QObject::connect(_worker, &OlderUploadWorker::unlockRequested, _receiver, unlock, Qt::QueuedConnection);
    _thread->start();
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    // begin is queued after the thread started, so it runs on the worker thread, where the session
    // and its clock live.
    QMetaObject::invokeMethod(
        _worker, [worker = _worker, bytes] { worker->begin(bytes); }, Qt::QueuedConnection);
}

OlderUploadThread::~OlderUploadThread() {
    // Nothing the worker reported meanwhile reaches the callbacks. The handle
    // may be dropped from inside one of them, so the receiver goes later.
    *_active = false;
    _receiver->deleteLater();
    // Once wait returns, the worker's thread has stopped and anything it had not handled is
    // dropped.
    _thread->quit();
    _thread->wait();
    delete _thread;
}

void OlderUploadThread::post(int64_t code) {
    // Queued after begin, so a notice reaches a started session; code 8 is the user's cancel.
    QMetaObject::invokeMethod(
        _worker, [worker = _worker, code] { worker->notice(code); }, Qt::QueuedConnection);
}

} // namespace zelvo
