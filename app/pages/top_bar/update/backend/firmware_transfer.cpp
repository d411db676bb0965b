/*
 * Runs one HTTPS GET per readFirmwareResource call on a FirmwareTransfer that owns its own network
 * client and deletes itself. The reply's signals drive three checks in order. head() checks the
 * status and declared length, chunk() checks and keeps each piece of the body, and finished()
 * checks the error and the final length before handing the body over. Two UI-clock timers bound
 * the whole transfer and the waits for data. Every outcome goes through end(), which takes the
 * callback, closes the transfer and only then calls it. The _closed flag makes every later signal,
 * timer or second failure a no-op.
 */
#include "app/pages/top_bar/update/backend/firmware_transfer.h"

#include "app/components/clock/ui_clock.h"
#include "app/firmware/release_url.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

namespace zelvo {

namespace {

FirmwareFailure failure(FirmwareFailure::Kind kind, const std::string& message) {
    return FirmwareFailure(kind, message);
}

// One transfer with its own client. It deletes itself once it has ended and
// been closed; nothing of it calls back after `close`.
class FirmwareTransfer : public QObject {
public:
    FirmwareTransfer(std::shared_ptr<clock::UiClock> clock, FirmwareRead request, QSslConfiguration tls)
        : _clock(std::move(clock)), _request(std::move(request)), _tls(std::move(tls)) {}

    void start(FirmwareCallback<FirmwareBody> done) {
        _done = std::move(done);
        // A cancel only closes the transfer here, so no result for it comes from this object.
        if (_request.cancellation)
            _cancelled = _request.cancellation->onCancel([this] { close(); });

        // The client is a child of the transfer, so the transfer's deferred deletion also removes
        // the client and its reply.
        _client = new QNetworkAccessManager(this);
        QNetworkRequest request(_request.address);
        request.setSslConfiguration(_tls);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kFirmwareRedirectLimit);
        // The transfer always goes to the network, and nothing is stored in Qt's cache.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // The declared length must be the length of what is kept.
        request.setRawHeader("Accept-Encoding", "identity");

        _total = _clock->singleShot(kFirmwareTransferLimit, [this] {
            fail(failure(FirmwareFailure::Kind::timeout, "Загрузка не уложилась в 60 с."));
        });
        // The head timer is held in _wait, the same field armGap() later reassigns for the gap
        // limit.
        _wait = _clock->singleShot(kFirmwareHeadLimit, [this] {
            fail(failure(FirmwareFailure::Kind::timeout, "Сервер прошивок не ответил за 20 с."));
        });
        _reply = _client->get(request);
        // This bounds only Qt's internal buffer. The size of the kept body is checked in chunk().
        _reply->setReadBufferSize(kFirmwareReadBuffer);
        // metaDataChanged can fire once per redirect hop, and head() skips 3xx heads.
        connect(_reply, &QNetworkReply::metaDataChanged, this, [this] { head(); });
        connect(_reply, &QNetworkReply::readyRead, this, [this] { chunk(); });
        connect(_reply, &QNetworkReply::finished, this, [this] { finished(); });
    }

    // Ends the transfer without a word to the caller and aborts what is under
    // way. The abort waits for the event loop: the client may be in the middle
    // of telling us something, and an abort inside that makes it report a
    // second error.
    void close() {
        if (_closed)
            return;
        // Set first, so re-entry from the cancel subscription or a late signal returns at once.
        _closed = true;
        _total.cancel();
        _wait.cancel();
        _cancelled.cancel();
        if (_reply)
            disconnect(_reply, nullptr, this, nullptr);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_reply && !_reply->isFinished())
                    _reply->abort();
                deleteLater();
            },
            Qt::QueuedConnection);
    }

private:
    // Waits until a status is known. _headSeen is set on the first non-3xx status only, so later
    // metadata updates are ignored.
    void head() {
        if (_headSeen || _closed)
            return;
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        // The head of a redirect is not the response: the client follows it
        // (to https only) or ends with an error. The head limit still counts
        // from the first request.
        if (status.toInt() / 100 == 3)
            return;
        _headSeen = true;
        if (status.toInt() != 200) {
            fail(failure(FirmwareFailure::Kind::state,
                         "Сервер вернул HTTP " + std::to_string(status.toInt()) + "."));
            return;
        }
        const QVariant declared = _reply->header(QNetworkRequest::ContentLengthHeader);
        // A missing Content-Length is allowed, and the size is then enforced chunk by chunk. For
        // example, limit 2 MiB with a declared 3 MiB fails before any body is read.
        if (declared.isValid()) {
            const qint64 length = declared.toLongLong();
            if (length > _request.limit || (_request.expected && length != *_request.expected)) {
                fail(failure(FirmwareFailure::Kind::format,
                             "Размер ответа не совпадает с каталогом прошивок."));
                return;
            }
        }
        armGap();
    }

    void chunk() {
        if (_closed)
            return;
        // readyRead can arrive before the head has been handled, so the head is checked before any
        // byte is kept.
        head();
        if (_closed)
            return;
        const qint64 available = _reply->bytesAvailable();
        if (available <= 0)
            return;
        if (!_headSeen) {
            _reply->skip(available); // the body of a redirect
            return;
        }
        if (_request.cancellation && _request.cancellation->isCancelled()) {
            fail(Q40DownloadCancelled());
            return;
        }
        // Checked before allocating. With expected 1000, 960 held and 64 available, 1024 exceeds
        // 1000 and the transfer fails without growing the buffer.
        const int64_t held = static_cast<int64_t>(_body.size());
        if (held + available > _request.limit ||
            (_request.expected && held + available > *_request.expected)) {
            fail(failure(FirmwareFailure::Kind::format, "Файл прошивки превышает допустимый размер."));
            return;
        }
        _body.resize(static_cast<size_t>(held + available));
        const qint64 read = _reply->read(reinterpret_cast<char*>(_body.data() + held), available);
        // Shrinks back to what read actually returned. A negative result counts as zero bytes.
        _body.resize(static_cast<size_t>(held + std::max<qint64>(read, 0)));
        armGap();
        // For example, 500 bytes of an expected 1000 reports 0.5. Without an expected length there
        // is no progress report.
        if (_request.expected && _request.progress && *_request.expected > 0)
            _request.progress(static_cast<double>(_body.size()) / static_cast<double>(*_request.expected));
    }

    void finished() {
        if (_closed)
            return;
        // A network or redirect error wins over any bytes already kept.
        if (_reply->error() != QNetworkReply::NoError) {
            fail(failure(FirmwareFailure::Kind::network, _reply->errorString().toStdString()));
            return;
        }
        // Drains bytes that arrived with the finish signal and no readyRead.
        chunk();
        if (_closed)
            return;
        if (!_headSeen) {
            // A redirect the client did not follow, or no response at all.
            const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            fail(status.isValid()
                     ? failure(FirmwareFailure::Kind::state,
                               "Сервер вернул HTTP " + std::to_string(status.toInt()) + ".")
                     : failure(FirmwareFailure::Kind::network, "Сервер прошивок не прислал ответа."));
            return;
        }
        // A body that ends short, such as 990 of 1000 bytes, fails here. Overlong bodies already
        // failed in chunk().
        if (_request.expected && static_cast<int64_t>(_body.size()) != *_request.expected) {
            fail(failure(FirmwareFailure::Kind::format, "Файл прошивки скачан не полностью."));
            return;
        }
        FirmwareBody body{std::move(_body),
                          _reply->header(QNetworkRequest::ContentTypeHeader).toString().toStdString()};
        // Falls back to the raw header when Qt does not parse the content type into its typed
        // header.
        if (body.contentType.empty())
            body.contentType = _reply->rawHeader("Content-Type").toStdString();
        end(std::move(body));
    }

    // The next chunk must come within the gap limit of the head or of the last one.
    void armGap() {
        _wait = _clock->singleShot(kFirmwareChunkGapLimit, [this] {
            fail(failure(FirmwareFailure::Kind::timeout, "Передача прошивки прервалась: 20 с без данных."));
        });
    }

    void fail(FirmwareFailure why) { end(std::move(why)); }

    void end(FirmwareResult<FirmwareBody> result) {
        if (_closed)
            return;
        // The callback is moved out before close() so that it runs once, after every timer and
        // signal of this transfer is cut off.
        FirmwareCallback<FirmwareBody> done = std::move(_done);
        close();
        done(std::move(result));
    }

    std::shared_ptr<clock::UiClock> _clock;
    FirmwareRead _request;
    QSslConfiguration _tls;
    FirmwareCallback<FirmwareBody> _done;
    QNetworkAccessManager* _client = nullptr;
    QNetworkReply* _reply = nullptr;
    clock::Timer _total;
    clock::Timer _wait;
    state::Subscription _cancelled;
    std::vector<uint8_t> _body;
    bool _headSeen = false;
    // Once true, the transfer is finished. Only the queued abort and deletion from close() still
    // run.
    bool _closed = false;
};

} // namespace

// Failures found before any transfer exists are posted to the event loop, so done never runs
// inside this call.
void readFirmwareResource(state::ProviderContainer& container, FirmwareRead request,
                          FirmwareCallback<FirmwareBody> done) {
    // Captures done by reference and moves it out. Each path calls early at most once and then
    // returns.
    auto early = [&done](FirmwareFailure why) {
        detail::postToEventLoop([done = std::move(done), why = std::move(why)] { done(why); });
    };
    const QUrl& address = request.address;
    if (!isReleaseDownloadUrl(address)) {
        early(failure(FirmwareFailure::Kind::format, "Адрес прошивки должен быть адресом https."));
        return;
    }
    // Read per transfer, so a changed certificate setting applies to the next request.
    FirmwareResult<QSslConfiguration> tls = container.read(firmwareServerProvider).tlsConfiguration();
    if (!tls.ok()) {
        early(tls.failure());
        return;
    }
    auto* transfer =
        new FirmwareTransfer(container.readShared(clock::uiClockProvider), request, std::move(tls.value()));
    // The QPointer turns null once the transfer is deleted. The completion closes it only if it
    // still exists, and close() ignores repeats.
    QPointer<FirmwareTransfer> guard(transfer);
    Q40DownloadCancellation::run<FirmwareBody>(
        request.cancellation, [transfer](FirmwareCallback<FirmwareBody> inner) { transfer->start(inner); },
        [guard, done = std::move(done)](FirmwareResult<FirmwareBody> result) {
            if (guard)
                guard->close();
            done(std::move(result));
        });
}

} // namespace zelvo
