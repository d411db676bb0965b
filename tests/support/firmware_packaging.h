#pragma once

#include "app/firmware/firmware_failure.h"
#include "app/firmware/firmware_package.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace zelvo::testing {

// Options for a program at the start of sector 2 on the main board, with
// the one sector that holds up to 16 KiB.
inline FirmwarePackageOptions olderLineOptions() {
    FirmwarePackageOptions options;
    options.target = FirmwareTarget::zelvoRBase;
    options.revision = "r2";
    options.version = "1.000";
    options.date = "05.03.2027 09:07:02";
    options.address = 0x08008000;
    options.firstSector = 2;
    options.sectorCount = 1;
    return options;
}

// The text of the format failure `run` ends with, or "accepted" when it passes.
inline QString formatFailureText(const std::function<void()>& run) {
    try {
        run();
    } catch (const FirmwareFailure& failure) {
        EXPECT_EQ(failure.kind(), FirmwareFailure::Kind::format);
        return QString::fromStdString(failure.message());
    }
    return QStringLiteral("accepted");
}

} // namespace zelvo::testing
