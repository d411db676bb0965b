/*
 * Fetches the older catalog and firmware files. decodeCatalogText turns a catalog body into text
 * by its Content-Type. getFurmwareInfo reads the catalog from the firmware server, decodes and
 * parses it, and marks the update view as needing an update or not; frimwareInfoPrdr wraps that in
 * an async notifier. downloadFirmware checks an entry's URL, size and CRC, reads the file with a
 * cancellation tied to the view's button, and reports either the bytes or an UpdateStatus.
 */
#include "app/pages/top_bar/update/backend/firmware_repository.h"

#include "app/driver/command_msg.h"
#include "app/engine/file_channels.h"
#include "app/firmware/crc32.h"
#include "app/firmware/release_url.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"
#include "app/pages/top_bar/update/backend/firmware_transfer.h"
#include "app/pages/top_bar/update/backend/update_view.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QUrl>

#include <optional>

namespace zelvo {

namespace {

// The media type (lower case) and the charset parameter of a content type.
std::pair<std::string, std::optional<std::string>> splitContentType(std::string_view contentType) {
    // Example: `Application/JSON; Charset="utf-8"` gives ("application/json", "utf-8"): the media
    // type is lowered, the parameter name is matched in any case, quotes are stripped and the
    // value keeps its case.
    const QString text = QString::fromUtf8(contentType.data(), static_cast<qsizetype>(contentType.size()));
    const QStringList parts = text.split(u';');
    std::pair<std::string, std::optional<std::string>> result{
        parts.value(0).trimmed().toLower().toStdString(), std::nullopt};
    // A later charset parameter replaces an earlier one; an empty value keeps the one before.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf(u'=');
        if (equals < 0 || parts[i].left(equals).trimmed().toLower() != QLatin1String("charset"))
            continue;
        QString value = parts[i].mid(equals + 1).trimmed();
        // Quotes are stripped only when both ends carry one, so a lone quote stays in the name.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (!value.isEmpty())
            result.second = value.toStdString();
    }
    return result;
}

} // namespace

FirmwareResult<std::string> decodeCatalogText(const std::vector<uint8_t>& body,
                                              std::string_view contentType) {
    const auto [mediaType, charset] = splitContentType(contentType);
    // With no charset, bodies are read as Latin-1, except application/json, which is read as
    // UTF-8.
    QStringConverter::Encoding encoding = QStringConverter::Latin1;
    if (charset) {
        const std::optional<QStringConverter::Encoding> named =
            QStringConverter::encodingForName(charset->c_str());
        // The system's own encoding would make the result depend on the machine.
        if (!named || *named == QStringConverter::System)
            return formatFailure("Неизвестная кодировка каталога прошивок: " + *charset + ".");
        encoding = *named;
    } else if (mediaType == "application/json") {
        encoding = QStringConverter::Utf8;
    }
    QStringDecoder decoder(encoding);
    const QString text = decoder(
        QByteArrayView(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size())));
    // toStdString yields UTF-8, whatever encoding the body was in.
    return text.toStdString();
}

void FirmwareRepositiry::getFurmwareInfo(FirmwareCallback<FirmwareModel> done) {
    // A failure to build the address is still delivered through the event loop, so `done` never
    // runs inside this call.
    FirmwareResult<QUrl> address = _container.read(firmwareServerProvider).address(kOlderCatalogPath);
    if (!address.ok()) {
        detail::postToEventLoop([done = std::move(done), why = address.failure()] { done(why); });
        return;
    }
    // Held weakly, so the pending read neither keeps the notifiers alive nor touches ones already
    // destroyed.
    std::weak_ptr<DeviceVersionNotifier> versions = _container.readShared(deviceVersionPrdr);
    std::weak_ptr<UpdateViewNotifier> view = _container.readShared(frimwareUpdateViewPrdr);
    readFirmwareResource(_container,
                         FirmwareRead{.address = address.value(), .limit = engine::kFirmwareCatalogLimit},
                         [versions, view, done = std::move(done)](FirmwareResult<FirmwareBody> body) {
                             if (!body.ok()) {
                                 done(body.failure());
                                 return;
                             }
                             FirmwareResult<std::string> text =
                                 decodeCatalogText(body.value().bytes, body.value().contentType);
                             if (!text.ok()) {
                                 done(text.failure());
                                 return;
                             }
                             std::optional<FirmwareModel> model;
                             // A FirmwareFailure thrown by the parse goes to `done` instead of
                             // escaping the read's callback.
                             try {
                                 model = FirmwareModel::fromJson(text.value());
                             } catch (const FirmwareFailure& failure) {
                                 done(failure);
                                 return;
                             }
                             auto versionNotifier = versions.lock();
                             auto viewNotifier = view.lock();
                             // The view changes only for a non-empty catalog with both notifiers
                             // alive. The first entry's version is compared with the device's as
                             // exact text, so "1.2" and "1.2.0" differ and an update is shown as
                             // required.
                             if (!model->frimwareList.empty() && versionNotifier && viewNotifier) {
                                 const bool current = model->frimwareList.front().version ==
                                                      versionNotifier->state().verFrimware;
                                 viewNotifier->update({.btnAction = UpdateBtnAction::download,
                                                       .status = current ? UpdateStatus::appNoUpdateRequired
                                                                         : UpdateStatus::appUpdateRequired});
                             }
                             // `done` gets the model even when the view was left unchanged.
                             done(std::move(*model));
                         });
}

const state::Provider<state::AsyncNotifier<FirmwareModel>>
    frimwareInfoPrdr("frimwareInfoPrdr", [](state::ProviderContainer& c) {
        // The load captures the container by reference, so the container must outlive the
        // notifier.
        return std::make_shared<state::AsyncNotifier<FirmwareModel>>(
            [&c](state::AsyncNotifier<FirmwareModel>::Completion complete) {
                FirmwareRepositiry(c).getFurmwareInfo([complete](FirmwareResult<FirmwareModel> result) {
                    // A failure reaches the notifier as its message text only; its kind is
                    // dropped.
                    complete(result.ok()
                                 ? state::AsyncValue<FirmwareModel>::data(std::move(result.value()))
                                 : state::AsyncValue<FirmwareModel>::failure(result.failure().message()));
                });
            });
    });

namespace {

// The entry's figures a download needs, each checked before anything is
// requested or allocated.
struct OlderDownloadPlan {
    // Parsed in strict mode and accepted only by isReleaseDownloadUrl.
    QUrl address;
    // Bytes, from 1 to engine::kFirmwareFileLimit; used as both the read limit and the expected
    // length.
    int64_t size = 0;
    // The entry's CRC-32, checked against the whole downloaded file.
    uint32_t crc32 = 0;
};

// Any bad figure returns nullopt, which downloadFirmware reports as appDownloadError without a
// request.
std::optional<OlderDownloadPlan> planOlderDownload(const FirmwareInfoModel& entry) {
    const QUrl address(QString::fromStdString(entry.url), QUrl::StrictMode);
    if (!isReleaseDownloadUrl(address))
        return std::nullopt;
    const std::optional<int64_t> size = readInteger(entry.size);
    if (!size || *size < 1 || *size > static_cast<int64_t>(engine::kFirmwareFileLimit))
        return std::nullopt;
    const std::optional<int64_t> crc = readInteger(entry.crc32);
    // Must fit an unsigned 32-bit value, 0 to 4294967295; a negative or larger number is refused
    // before the cast.
    if (!crc || *crc < 0 || *crc > int64_t{0xFFFFFFFF})
        return std::nullopt;
    return OlderDownloadPlan{address, *size, static_cast<uint32_t>(*crc)};
}

} // namespace

void downloadFirmware(state::ProviderContainer& container, const FirmwareInfoModel& entry,
                      std::function<void(FirmwareDownload)> done) {
    const std::optional<OlderDownloadPlan> plan = planOlderDownload(entry);
    if (!plan) {
        // Posted so that `done` never runs inside downloadFirmware itself, as with every other
        // outcome.
        detail::postToEventLoop([done = std::move(done)] { done(UpdateStatus::appDownloadError); });
        return;
    }
    std::shared_ptr<UpdateViewNotifier> view = container.readShared(frimwareUpdateViewPrdr);
    std::weak_ptr<UpdateViewNotifier> weakView = view;
    // A fresh cancellation per download, shared with the transfer, the view listener and the
    // progress callback.
    auto cancellation = std::make_shared<Q40DownloadCancellation>();
    // The user's cancel sets `btnAction` to `download`: the transfer stops then,
    // not only after the chunk that comes next.
    auto cancelMark =
        std::make_shared<state::Subscription>(view->listen([cancellation](const UpdateViewModel& m) {
            if (m.btnAction == UpdateBtnAction::download)
                cancellation->cancel();
        }));
    const int64_t size = plan->size;
    readFirmwareResource(
        container,
        FirmwareRead{.address = plan->address,
                     .limit = size,
                     .expected = size,
                     .cancellation = cancellation,
                     .progress =
                         [weakView, cancellation](double progress) {
                             // Each progress step also checks the button, a second path to the
                             // same cancel; cancel() ignores repeats.
                             auto v = weakView.lock();
                             if (!v)
                                 return;
                             v->update({.progress = progress});
                             if (v->state().btnAction == UpdateBtnAction::download)
                                 cancellation->cancel();
                         }},
        [weakView, cancelMark, crc = plan->crc32, done = std::move(done)](FirmwareResult<FirmwareBody> body) {
            // The view listener goes first, so no later change of the view can cancel a download
            // that has finished.
            cancelMark->cancel();
            auto v = weakView.lock();
            if (!body.ok()) {
                // The transfer's format failures are a length other than the
                // entry's size.
                if (body.failure().kind() == FirmwareFailure::Kind::format) {
                    done(UpdateStatus::appDownloadDamaged);
                    return;
                }
                // Kinds other than format and cancelled become appDownloadError; only a cancel
                // updates the view here.
                if (body.failure().kind() != FirmwareFailure::Kind::cancelled) {
                    done(UpdateStatus::appDownloadError);
                    return;
                }
                // A cancel resets the view's progress and shows the cancel status here, then
                // reports cancel to `done` as well.
                if (v)
                    v->update({.progress = 0.0, .status = UpdateStatus::cancel});
                done(UpdateStatus::cancel);
                return;
            }
            // A full-length file whose CRC-32 differs from the entry's counts as damaged, the same
            // status as a wrong length.
            if (crc32Ieee(body.value().bytes) != crc) {
                done(UpdateStatus::appDownloadDamaged);
                return;
            }
            // Progress becomes full only if the user has not cancelled; the bytes go to `done`
            // either way, and FirmwareInstall checks the button again before uploading.
            if (v && v->state().btnAction != UpdateBtnAction::download)
                v->update({.progress = 1.0});
            done(std::move(body.value().bytes));
        });
}

} // namespace zelvo
