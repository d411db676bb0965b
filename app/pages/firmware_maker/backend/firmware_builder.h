#pragma once

#include "app/components/state/provider.h"
#include "app/firmware/firmware_package.h"

#include <QFuture>

#include <exception>
#include <functional>
#include <optional>

class QThreadPool;

namespace zelvo {

// What one build gave: the package, or the error that refused it (a format
// failure with its Russian text, or anything else that went wrong).
struct FirmwareBuildOutcome {
    std::optional<FirmwarePackage> package;
    std::exception_ptr error;
};

// Starts one build of an update file off the UI thread and gives its outcome
// through the future. The build works on its own copy of the request and
// shares nothing with the caller, so the caller may go away meanwhile.
using FirmwareBuilder = std::function<QFuture<FirmwareBuildOutcome>(FirmwarePackageRequest request)>;

// A builder that runs each build as one task of `pool`.
FirmwareBuilder firmwareBuilderOn(QThreadPool* pool);

// The packaging screen's builder: on the application's shared thread pool.
extern const state::Provider<FirmwareBuilder> firmwareBuilderProvider;

} // namespace zelvo
