#pragma once

#include "app/protocol/fm_wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zelvo {

// Radio chips the platform reports (`FmRadioModel::module`).
inline constexpr int kFmModuleUnknown = -1;
inline constexpr int kFmModuleNone = 0;
inline constexpr int kFmModuleMax = 2;

// The last RDS snapshot of the platform. The default is the empty snapshot:
// nothing received.
struct FmRds {
    bool received = false;
    bool synced = false;
    bool radioTextReady = false;
    std::string ps{};        // programme service name, at most 8 characters, kept as sent
    std::string radioText{}; // at most 64 characters, kept as sent

    bool operator==(const FmRds&) const = default;
};

// One stored station. A free slot has frequency 0.0 and no name.
struct FmPreset {
    double frequency = 0.0; // MHz
    std::string name{};     // at most 8 characters; empty when the platform gave none

    bool operator==(const FmPreset&) const = default;
};

using FmPresetList = std::array<FmPreset, kFmPresetSlots>; // slot n at index n - 1

struct FmRadioChange;

// The platform's FM receiver as far as the tool knows it. Immutable: every
// change is a new record made by `copyWith`.
struct FmRadioModel {
    int rssi = 0;        // dBµV, 0..255
    int snr = 0;         // dB, 0..127
    int mult = 0;        // multipath %, 0..100
    int stereo = 0;      // 1 stereo, 0 mono
    int stereoBlend = 0; // %, 0..100
    int freqOff = 0;     // kHz, -128..127
    int preset = 0;      // current stored-station slot 1..10; 0 none
    double freqency = kFmMinFrequency;
    double requestedFrequency = 0.0; // target of a tuning in progress; 0.0 none
    bool frequencyKnown = false;
    bool qualityKnown = false;
    bool tuning = false;           // a tune, recall or manual step awaits confirmation
    bool seeking = false;          // an automatic search awaits confirmation
    int module = kFmModuleUnknown; // -1 not reported, 0 none, 1 RDA5807FP, 2 SI4741
    int spacing = 10;              // receiver step in 10 kHz units: 5, 10 or 20
    std::string error{};
    FmRds rds{};
    FmPresetList presetList{};

    FmRadioModel copyWith(const FmRadioChange& change) const;
    bool operator==(const FmRadioModel&) const = default;
};

// The fields a `copyWith` replaces, in the model's order; absent ones keep
// their values.
struct FmRadioChange {
    std::optional<int> rssi{};
    std::optional<int> snr{};
    std::optional<int> mult{};
    std::optional<int> stereo{};
    std::optional<int> stereoBlend{};
    std::optional<int> freqOff{};
    std::optional<int> preset{};
    std::optional<double> freqency{};
    std::optional<double> requestedFrequency{};
    std::optional<bool> frequencyKnown{};
    std::optional<bool> qualityKnown{};
    std::optional<bool> tuning{};
    std::optional<bool> seeking{};
    std::optional<int> module{};
    std::optional<int> spacing{};
    std::optional<std::string> error{};
    std::optional<FmRds> rds{};
    std::optional<FmPresetList> presetList{};
};

} // namespace zelvo
