#include "app/pages/firmware_maker/backend/firmware_builder.h"

#include <QThreadPool>
#include <QtConcurrentRun>

namespace zelvo {

namespace {

FirmwareBuildOutcome build(const FirmwarePackageRequest& request) {
    // Nothing may escape the task: the outcome carries the error to the UI
    // thread, which words it.
    try {
        return {buildFirmwarePackage(request), nullptr};
    } catch (...) {
        return {std::nullopt, std::current_exception()};
    }
}

} // namespace

FirmwareBuilder firmwareBuilderOn(QThreadPool* pool) {
    return
        [pool](FirmwarePackageRequest request) { return QtConcurrent::run(pool, build, std::move(request)); };
}

const state::Provider<FirmwareBuilder>
    firmwareBuilderProvider("firmwareBuilderProvider", [](state::ProviderContainer&) {
        return std::make_shared<FirmwareBuilder>(firmwareBuilderOn(QThreadPool::globalInstance()));
    });

} // namespace zelvo
