#pragma once

#include "app/protocol/fm_wire.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// One measured channel.
struct FmScanPoint {
    int frequency = 0; // 10 kHz units
    int rssi = 0;      // 0..127
    int snr = 0;       // 0..127
    int multipath = 0; // %, 0..100
    int offset = 0;    // -128..127
    int flags = 0;     // bit 0 the receiver marks the channel valid, bit 1 its AFCRL indicator

    bool operator==(const FmScanPoint&) const = default;
};

// Lists of a scan, shared by pointer and never changed once made: a change
// makes a new list, so "the same list" is one pointer compare.
using FmScanPoints = std::shared_ptr<const std::vector<std::optional<FmScanPoint>>>;
using FmScanMaxima = std::shared_ptr<const std::vector<std::optional<int>>>;
using FmScanHistory = std::shared_ptr<const std::vector<FmScanPoints>>;

// Scan status as the platform reports it.
enum FmScanStatus : int {
    fmScanIdle = 0,
    fmScanScanning = 1,
    fmScanRestoring = 2, // the station tuned before the scan is being restored
    fmScanComplete = 3,  // pass complete
    fmScanStopped = 4,   // the station tuned before the scan is restored
    fmScanError = 5,
};

struct FmScanChange;

// A band scan as the tool knows it. Immutable: `copy` makes a changed one.
struct FmScanData {
    int id = 0; // given by the platform, 0..65535
    int status = fmScanIdle;
    int first = kFmScanFirstChannel;
    int last = kFmScanLastChannel;
    int step = 10; // 5, 10 or 20
    int64_t pass = 0;
    int count = 0; // points received in the current pass
    int total = 0; // (last - first) / step + 1
    bool repeat = false;
    bool supported = false; // the platform has answered a scan-state request
    bool pending = false;   // a start awaits a state reply or a refusal
    std::string error{};
    // The current pass: `total` entries, entry i is channel first + i x step.
    FmScanPoints points = emptyPoints();
    // The highest rssi of each channel over every pass of this scan id.
    FmScanMaxima maxima = emptyMaxima();
    // The completed passes of this scan id, oldest first, at most 32.
    FmScanHistory history = emptyHistory();

    // Status 1 or 2, or a start pending.
    bool busy() const;
    // Non-empty entries of `points`.
    int received() const;
    FmScanData copy(const FmScanChange& change) const;

    static FmScanPoints emptyPoints();
    static FmScanMaxima emptyMaxima();
    static FmScanHistory emptyHistory();
};

// The fields `copy` replaces, in the record's order; absent ones stay.
struct FmScanChange {
    std::optional<int> id{};
    std::optional<int> status{};
    std::optional<int> first{};
    std::optional<int> last{};
    std::optional<int> step{};
    std::optional<int64_t> pass{};
    std::optional<int> count{};
    std::optional<int> total{};
    std::optional<bool> repeat{};
    std::optional<bool> supported{};
    std::optional<bool> pending{};
    std::optional<std::string> error{};
    std::optional<FmScanPoints> points{};
    std::optional<FmScanMaxima> maxima{};
    std::optional<FmScanHistory> history{};
};

} // namespace zelvo
