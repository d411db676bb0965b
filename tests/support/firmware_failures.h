#pragma once

#include "app/pages/top_bar/update/backend/firmware_failure.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace zelvo::testing {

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
