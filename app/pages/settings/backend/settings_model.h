#pragma once

#include "app/components/state/copy_with.h"

#include <QDateTime>

#include <optional>

namespace zelvo {

// A change counter of the platform settings table: it rises with every
// change, reset or report. The values themselves stay in the table.
struct SettingsModel {
    int version = 0;

    SettingsModel copyWith(int nextVersion) const { return SettingsModel{nextVersion}; }
    bool operator==(const SettingsModel&) const = default;
};

// The platform's clock and board temperature as last reported.
struct RtcModel {
    QDateTime dataTime;
    double temperature = 0;

    struct Change {
        std::optional<QDateTime> dataTime = std::nullopt;
        std::optional<double> temperature = std::nullopt;
    };
    RtcModel copyWith(const Change& change) const {
        RtcModel next = *this;
        state::takeChange(next.dataTime, change.dataTime);
        state::takeChange(next.temperature, change.temperature);
        return next;
    }
    bool operator==(const RtcModel&) const = default;
};

} // namespace zelvo
