#pragma once

#include "sim/sim_feature.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zelvo::sim {

// The platform's FM tuner (section 7). Frequencies are kept in 10 kHz units.
//
// "7 6" reports the radio module, "7 2" the radio settings, "7 4" the ten
// stored stations with their names, "7 5" the frequency and "7 3" the current
// stored station. "7 5=f", "7 3=n", the automatic search "7 7=d" and the
// manual step "7 8=d" tune after a short delay and confirm with the new
// frequency; "7 9=n" stores the current station. Once a station is tuned the
// platform pushes its reception quality ("7 0") and its RDS ("7 13").
class SimFmRadio : public SimFeature {
public:
    // The tuner's band in 10 kHz units, both ends included.
    static constexpr int kBandFirst = 8750;
    static constexpr int kBandLast = 10800;

    struct Station {
        int channel; // 10 kHz units
        std::string name;
        std::string radioText;
        int rssi;
    };
    struct Preset {
        int channel = 0; // 0: a free slot
        std::string name;
    };

    static constexpr std::chrono::milliseconds kTuneDelay{40};
    static constexpr std::chrono::milliseconds kQualityPeriod{300};
    static constexpr std::chrono::milliseconds kRdsPeriod{500};

    SimFmRadio();

    // The stations on the air of this simulated band; the scanner hears them too.
    static const std::vector<Station>& band();
    // The station on `channel`, or null.
    static const Station* stationAt(int channel);

    int module = 2; // 0 none, 1 RDA5807FP, 2 SI4741
    int channel = 10130;
    int spacing = 10;
    int currentPreset = 0;
    bool tuned = false;
    std::array<Preset, 10> presets;
    // Fault: tunes are carried out but never confirmed.
    bool confirmTunes = true;

private:
    void tune(int to, SimContext& context, std::string confirmation = {});
    std::string frequencyReply() const;
    std::string presetReply(size_t slot) const;
    std::vector<SimMessage> quality() const;
    std::vector<SimMessage> rds() const;
};

// The platform's band scanner (section 7, commands 14 to 16), which measures
// the simulated band with the tuner's stations over a noise floor.
//
// "7 14" reports the state "7 14 id status first last step repeat pass count
// total code". "7 14=1 first last step r" starts scan id `nextId` (then
// counts on) and streams one point "7 15 id pass index frequency rssi snr
// multipath offset flags" per channel, `pointsPerTick` every `period`; a pass ends
// with the state of the next pass (repeat) or with status 2 and then 3. "7
// 14=0" stops with status 4; "7 14=2" is the keep-alive. A start the
// scanner cannot take is refused with "7 16 14 code".
class SimFmScanner : public SimFeature {
public:
    // The receiver tunes to a channel, lets it settle and measures it: one
    // point per channel at this pace.
    static constexpr std::chrono::milliseconds kPointPeriod{25};

    SimFmScanner();

    // The level the scanner measures on `channel` in pass `pass`.
    static int rssiAt(int channel, int64_t pass);

    int nextId = 1;
    // Tests that run whole passes may run the scanner faster than the platform.
    std::chrono::milliseconds period = kPointPeriod;
    int pointsPerTick = 1;
    // A tuner that stalls: with a value, the pass measures no channel beyond
    // that many until the value is cleared (or the scan stopped).
    std::optional<int> holdAt;
    // Faults: refuse every start with this code, or take starts without a word.
    std::optional<int> refuseWith;
    bool silent = false;

    int id = 0;
    int status = 0;
    int first = SimFmRadio::kBandFirst, last = SimFmRadio::kBandLast, step = 10;
    bool repeat = false;
    int64_t pass = 0;
    int count = 0;
    int total = 0;
    int keepAlives = 0;
    int starts = 0;

private:
    std::string stateReply() const;
    std::vector<SimMessage> tick();
};

} // namespace zelvo::sim
