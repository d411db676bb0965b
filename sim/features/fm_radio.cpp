/*
 * Simulates the FM radio section and its band scanner as two features that share one fixed station
 * list. SimFmRadio keeps the tuned channel in 10 kHz units, presets seeded from the station list,
 * and the module type. Each tune starts the periodic quality and RDS streams, whose content
 * depends on whether a station sits on the channel. SimFmScanner starts only when the radio
 * feature is present with the scanning module. It then walks the range pointsPerTick points per
 * tick, sending one measurement per point from a synthetic signal curve and state replies at the
 * end of each pass.
 */
#include "sim/features/fm_radio.h"

#include "app/driver/decimal_words.h"
#include "app/protocol/fm_wire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelvo::sim {

namespace {

constexpr int64_t kRadioSection = 7;
// A station is heard over this many channels on each side of its own.
constexpr int kStationReach = 30;

// The last two digits become the decimals: 10130 gives "101.30" and 8870 gives "88.70".
std::string mhz(int channel) {
    std::string digits = std::to_string(channel);
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

// "7.95" or "101.3" in 10 kHz units, or nothing.
std::optional<int> channelOf(const std::string& word) {
    const std::optional<double> value = readDecimal(word);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // The value rounds to the nearest 10 kHz unit, so "101.3" gives 10130. Out-of-band values are
    // rejected rather than clamped.
    const int channel = static_cast<int>(*value * 100 + 0.5);
    if (channel < SimFmRadio::kBandFirst || channel > SimFmRadio::kBandLast)
        return std::nullopt;
    return channel;
}

// What the scanner takes: a range within the band, a step of 5, 10 or 20
// kHz units and a whole number of steps.
bool scanRangeAccepted(int64_t first, int64_t last, int64_t step) {
    // For example, 8800 to 8905 fails with step 10 because 105 is not a multiple of 10, but passes
    // with step 5.
    return first >= SimFmRadio::kBandFirst && last <= SimFmRadio::kBandLast && first <= last &&
           (step == 5 || step == 10 || step == 20) && (last - first) % step == 0;
}

// The tail's bytes are appended unchanged. The lengths put in the heads are byte counts, which
// matches the multi-byte UTF-8 of the Cyrillic names.
SimMessage withTail(const std::string& head, const std::string& tail) {
    SimMessage message = simText(head);
    message.insert(message.end(), tail.begin(), tail.end());
    return message;
}

} // namespace

const std::vector<SimFmRadio::Station>& SimFmRadio::band() {
    // The stations are sorted by channel, and auto search depends on that order to find the next
    // station in each direction.
    static const std::vector<Station> stations = {
        {8870, "Ретро", "Хиты всех времён", 58},
        {9160, "Jazz", "Smooth jazz all night", 41},
        {9950, "Европа+", "Новости каждый час", 72},
        {10130, "Maximum", "Rock around the clock", 66},
        {10470, "Шансон", "", 47},
        {10620, "Classic", "Mozart: Symphony No. 40", 35},
    };
    return stations;
}

const SimFmRadio::Station* SimFmRadio::stationAt(int at) {
    for (const Station& station : band())
        if (station.channel == at)
            return &station;
    return nullptr;
}

SimFmRadio::SimFmRadio() {
    // Presets are seeded in band order, as many as both lists allow.
    for (size_t i = 0; i < band().size() && i < presets.size(); ++i)
        presets[i] = {band()[i].channel, band()[i].name};

    on(kRadioSection, fmModule, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == 0)
            context.reply("7 6 " + std::to_string(module) + " 0");
    });
    on(kRadioSection, fmSettings, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == 0)
            context.reply("7 2 0 " + std::to_string(spacing) + " 0 1 0 0 0");
    });
    on(kRadioSection, fmStationList, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op != 0)
            return;
        // Each preset slot gets one reply, and an empty slot gets no name tail.
        for (size_t slot = 0; slot < presets.size(); ++slot)
            context.reply(withTail(presetReply(slot), presets[slot].channel ? presets[slot].name : ""));
    });
    on(kRadioSection, fmFrequency, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == 0) {
            context.reply(frequencyReply());
        } else if (cmd.op == '=' && module != 0 && !cmd.args.empty()) {
            if (const auto to = channelOf(cmd.args[0]))
                tune(*to, context);
        }
    });
    on(kRadioSection, fmCurrentStation, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == 0) {
            context.reply("7 3 " + std::to_string(currentPreset) + " " + mhz(channel));
            return;
        }
        const auto slot = cmd.intArg(0);
        // Slots are 1-based on the wire. An empty slot, a slot outside 1 to 10, or module 0 drops
        // the command.
        if (cmd.op != '=' || module == 0 || !slot || *slot < 1 || *slot > 10 ||
            presets[static_cast<size_t>(*slot - 1)].channel == 0)
            return;
        const int to = presets[static_cast<size_t>(*slot - 1)].channel;
        // Here the confirmation names the recalled slot instead of giving the plain frequency
        // reply.
        tune(to, context, "7 3 " + std::to_string(*slot) + " " + mhz(to));
    });
    on(kRadioSection, fmAutoSearch, [this](const SimCommand& cmd, SimContext& context) {
        const auto up = cmd.intArg(0);
        if (cmd.op != '=' || module == 0 || !up)
            return;
        // The next station on the air in that direction, round the band's end.
        const auto& stations = band();
        const Station* next = nullptr;
        // The search wraps round the band: from 10470 upward the next station is 10620, and from
        // 10620 upward it is 8870. Downward from 8870 it is 10620.
        if (*up) {
            auto it = std::find_if(stations.begin(), stations.end(),
                                   [this](const Station& s) { return s.channel > channel; });
            next = it != stations.end() ? &*it : &stations.front();
        } else {
            auto it = std::find_if(stations.rbegin(), stations.rend(),
                                   [this](const Station& s) { return s.channel < channel; });
            next = it != stations.rend() ? &*it : &stations.back();
        }
        tune(next->channel, context);
    });
    on(kRadioSection, fmManualSearch, [this](const SimCommand& cmd, SimContext& context) {
        const auto up = cmd.intArg(0);
        if (cmd.op != '=' || module == 0 || !up)
            return;
        // The search steps by the current spacing and stops at the band edges instead of wrapping.
        tune(std::clamp(channel + (*up ? spacing : -spacing), kBandFirst, kBandLast), context);
    });
    on(kRadioSection, fmStoreStation, [this](const SimCommand& cmd, SimContext& context) {
        const auto slot = cmd.intArg(0);
        // Storing needs an earlier tune. The preset takes the station's name when one sits on the
        // channel, and an empty name otherwise.
        if (cmd.op != '=' || module == 0 || !tuned || !slot || *slot < 1 || *slot > 10)
            return;
        const Station* station = stationAt(channel);
        presets[static_cast<size_t>(*slot - 1)] = {channel, station ? station->name : ""};
        currentPreset = static_cast<int>(*slot);
        context.reply(withTail(presetReply(static_cast<size_t>(*slot - 1)), station ? station->name : ""));
    });
}

// currentPreset ends up as the last slot holding the channel, so when a channel is stored twice
// the higher slot wins; a channel in no slot gives 0. The confirmation, when enabled, is delayed
// by kTuneDelay. startStream is called for both streams on every tune.
void SimFmRadio::tune(int to, SimContext& context, std::string confirmation) {
    channel = to;
    tuned = true;
    currentPreset = 0;
    for (size_t slot = 0; slot < presets.size(); ++slot)
        if (presets[slot].channel == to)
            currentPreset = static_cast<int>(slot + 1);
    if (confirmTunes)
        context.reply(confirmation.empty() ? frequencyReply() : confirmation, kTuneDelay);
    context.startStream("fm.quality", kQualityPeriod, [this] { return quality(); });
    context.startStream("fm.rds", kRdsPeriod, [this] { return rds(); });
}

std::string SimFmRadio::frequencyReply() const {
    return "7 5 " + mhz(channel);
}

std::string SimFmRadio::presetReply(size_t slot) const {
    const Preset& preset = presets[slot];
    const std::string head = "7 4 " + std::to_string(slot + 1) + " ";
    if (preset.channel == 0)
        return head + "0.00";
    return head + mhz(preset.channel) + " " + std::to_string(preset.name.size()) + " ";
}

std::vector<SimMessage> SimFmRadio::quality() const {
    if (!tuned)
        return {};
    const Station* station = stationAt(channel);
    // Off-station channels report fixed weak values. A station reports its RSSI, and half of it,
    // rounded down, as SNR: 41 gives 20.
    const int rssi = station ? station->rssi : 12;
    const int snr = station ? station->rssi / 2 : 3;
    return {simText("7 0 0 " + std::to_string(rssi) + " " + std::to_string(snr) + " " +
                    (station ? "4 1 80 " : "30 0 0 ") + std::to_string(channel % 7 - 3))};
}

std::vector<SimMessage> SimFmRadio::rds() const {
    const Station* station = tuned ? stationAt(channel) : nullptr;
    // With nothing tuned, or no station on the channel, the reply carries zero flags and zero
    // lengths.
    if (!station)
        return {simText("7 13 0 0 0 ")};
    // Bits 0 and 1 are always set for a station, and bit 2 only when it has radio text. The
    // station without text gives 3, and every other station gives 7.
    const int flags = 1 | 2 | (station->radioText.empty() ? 0 : 4);
    return {withTail("7 13 " + std::to_string(flags) + " " + std::to_string(station->name.size()) + " " +
                         std::to_string(station->radioText.size()) + " ",
                     station->name + station->radioText)};
}

namespace {

enum ScanStatus : int {
    scanIdle = 0,
    scanScanning = 1,
    scanRestoring = 2,
    scanComplete = 3,
    scanStopped = 4
};

constexpr int kNoiseFloor = 4; // with its wander it stays below any station peak
constexpr int kValidRssi = 30;
constexpr int kRefusedArguments = 1;
constexpr int kNoScanner = 2;
constexpr int kScanner = 2; // only the SI4741 measures a band
constexpr int kMaxScanId = 65535;

} // namespace

// The floor runs from 4 to 8. Within reach, a station's curve falls from its RSSI by distance
// times RSSI over 40: the 72 station at 9950 reads 72 there, 54 at 9960 and 18 at 9980. Whichever
// is higher wins, capped at 127.
int SimFmScanner::rssiAt(int at, int64_t pass) {
    // A floor that wanders from channel to channel and from pass to pass.
    int level = kNoiseFloor + static_cast<int>((at / 5 * 7 + pass * 3) % 5);
    for (const SimFmRadio::Station& station : SimFmRadio::band()) {
        const int distance = std::abs(at - station.channel);
        if (distance <= kStationReach)
            level = std::max(level, station.rssi - distance * station.rssi / (kStationReach + 10));
    }
    return std::min(level, 127);
}

SimFmScanner::SimFmScanner() {
    on(kRadioSection, fmScanState, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == 0) {
            context.reply(stateReply());
            return;
        }
        if (cmd.op != '=')
            return;
        const auto action = cmd.intArg(0);
        if (action == 2) {
            // Action 2 only counts keep-alives and sends no reply.
            ++keepAlives;
        } else if (action == 0) {
            // A stop is always answered with the state. Only a scanning or restoring scan becomes
            // stopped and loses its stream.
            if (status == scanScanning || status == scanRestoring) {
                status = scanStopped;
                context.stopStream("fm.scan");
            }
            context.reply(stateReply());
        } else if (action == 1) {
            // Start attempts are counted before any silence or refusal.
            ++starts;
            if (silent)
                return;
            const auto from = cmd.intArg(1), to = cmd.intArg(2), by = cmd.intArg(3), again = cmd.intArg(4);
            const auto* radio = context.feature<SimFmRadio>();
            int refusal = 0;
            // The checks run in order: a forced code first, then a missing radio or a module other
            // than the scanning one, then missing or rejected arguments. The refusal reply carries
            // only the code.
            if (refuseWith)
                refusal = *refuseWith;
            else if (!radio || radio->module != kScanner)
                refusal = kNoScanner;
            else if (!from || !to || !by || !again || !scanRangeAccepted(*from, *to, *by))
                refusal = kRefusedArguments;
            if (refusal != 0) {
                context.reply("7 16 14 " + std::to_string(refusal));
                return;
            }
            id = nextId;
            // Ids run from 1 to 65535 and then wrap: after 65535 comes 1.
            nextId = nextId % kMaxScanId + 1;
            first = static_cast<int>(*from);
            last = static_cast<int>(*to);
            step = static_cast<int>(*by);
            repeat = *again == 1;
            // This is the number of points per pass: 8800 to 8900 in steps of 20 gives 6.
            total = (last - first) / step + 1;
            pass = 1;
            count = 0;
            status = scanScanning;
            context.reply(stateReply());
            // The state reply goes out before the first measurement.
            context.startStream("fm.scan", period, [this] { return tick(); });
        }
    });
}

std::string SimFmScanner::stateReply() const {
    return "7 14 " + std::to_string(id) + " " + std::to_string(status) + " " + std::to_string(first) + " " +
           std::to_string(last) + " " + std::to_string(step) + " " + (repeat ? "1" : "0") + " " +
           std::to_string(pass) + " " + std::to_string(count) + " " + std::to_string(total) + " 0";
}

std::vector<SimMessage> SimFmScanner::tick() {
    std::vector<SimMessage> out;
    // The loop ends early when the scan leaves the scanning state. While holdAt is set, the scan
    // freezes once count reaches it, and its status does not change.
    for (int n = 0; n < pointsPerTick && status == scanScanning && !(holdAt && count >= *holdAt); ++n) {
        const int at = first + count * step;
        const int rssi = rssiAt(at, pass);
        const SimFmRadio::Station* nearest = nullptr;
        // If two stations were within reach of a point, the one later in band order would be
        // taken.
        for (const SimFmRadio::Station& station : SimFmRadio::band())
            if (std::abs(at - station.channel) <= kStationReach)
                nearest = &station;
        const int offset = nearest ? std::clamp(nearest->channel - at, -128, 127) : 0;
        // Bit 0 marks a point that is strong enough and within 5 channels of a station's centre.
        // Bit 1 marks a point near a station but off its centre.
        const int flags =
            (rssi >= kValidRssi && std::abs(offset) <= 5 ? 1 : 0) | (nearest && offset != 0 ? 2 : 0);
        out.push_back(simText("7 15 " + std::to_string(id) + " " + std::to_string(pass) + " " +
                              std::to_string(count) + " " + std::to_string(at) + " " + std::to_string(rssi) +
                              " " + std::to_string(std::max(0, rssi - kNoiseFloor - 4)) + " " +
                              std::to_string(nearest ? 5 : 40) + " " + std::to_string(offset) + " " +
                              std::to_string(flags)));
        // After the last point of a pass, a repeating scan starts the next pass and sends a state
        // reply. A single scan sends the restoring state and then the complete state back to back,
        // which also ends the loop.
        if (++count < total)
            continue;
        if (repeat) {
            ++pass;
            count = 0;
            out.push_back(simText(stateReply()));
        } else {
            status = scanRestoring;
            out.push_back(simText(stateReply()));
            status = scanComplete;
            out.push_back(simText(stateReply()));
        }
    }
    return out;
}

} // namespace zelvo::sim
