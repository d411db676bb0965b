/*
 * Simulates the platform's sound section (4). A SimSoundState holds the registers, settings,
 * loudness, filters, delays, phases, groups and names, and the constructor installs one handler
 * per command. Reads answer from the state; writes check every argument first, drop the request
 * unanswered on any bad value, then store it and answer as a read would. Filter writes go through
 * members(), so one write reaches a whole output group while only the written output is answered.
 * Setting the level detector to 1 starts a periodic stream of levelFrame messages, and any other
 * value stops it.
 */
#include "sim/features/sound.h"

#include "app/driver/decimal_words.h"

#include <cmath>
#include <optional>
#include <string>

namespace zelvo::sim {

namespace {

constexpr int64_t kSound = 4;
constexpr int64_t kSettingCommand = 2;
constexpr int64_t kVolume = 3;
constexpr int64_t kLoudness = 4;
constexpr int64_t kSourceCommand = 6;
constexpr int64_t kDelay = 21;
constexpr int64_t kPhase = 24;
constexpr int64_t kGroup = 44;
constexpr int64_t kGroupName = 16;
constexpr int64_t kChannelName = 17;
constexpr int kVolumeMax = 60;
constexpr int kMaxDelay = 3000;
constexpr int kDigitalGroup = 7;
constexpr int kLevelFrameLength = 50;
const std::string kLevelStream = "sound-levels";

// Formats hundredths as the whole part, a dot and two digits: 150 gives "1.50" and 5 gives "0.05".
// The delay handler keeps stored values within 0 to kMaxDelay, so the sign never matters.
std::string delayText(int hundredths) {
    const int part = hundredths % 100;
    return std::to_string(hundredths / 100) + "." + (part < 10 ? "0" : "") + std::to_string(part);
}

// "1.5" → 150 hundredths; nothing for text that is not a plain decimal.
std::optional<int> readHundredths(const std::string& word) {
    const std::optional<double> value = readDecimal(word);
    // The 1e6 bound keeps the scaled value well inside int before lround, which rounds halves away
    // from zero.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e6)
        return std::nullopt;
    return static_cast<int>(std::lround(*value * 100.0));
}

bool inRange(std::optional<int64_t> v, int64_t low, int64_t high) {
    // An absent value fails every range.
    return v && *v >= low && *v <= high;
}

std::optional<double> readNumber(const std::vector<std::string>& args, size_t index) {
    // Gain and q accept any finite decimal, so this checks only that the argument is present and
    // finite.
    if (index >= args.size())
        return std::nullopt;
    const std::optional<double> value = readDecimal(args[index]);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::string twoDecimals(double value) {
    // A value that formatDecimal cannot format is reported as "0.00".
    return formatDecimal(value, 2).value_or("0.00");
}

// The arguments from `from` on, as they were written.
std::string joinedFrom(const std::vector<std::string>& args, size_t from) {
    // Names may hold spaces and arrive split into arguments, so they are rejoined with one space
    // each; no arguments give an empty name.
    std::string text;
    for (size_t i = from; i < args.size(); ++i) {
        if (i > from)
            text += ' ';
        text += args[i];
    }
    return text;
}

} // namespace

SimSoundState SimSoundState::initial() {
    SimSoundState s;
    // Register defaults: register 0 is 20 and 1 to 9 are 0. Every third register from 14 to 28
    // (14, 17, ... 26) is 0. Registers 50 to 217 form a checkerboard in rows of 14, so 50 is 60
    // while 51 and 64 are 0. All others are 60.
    for (int r = 0; r < kRegisters; ++r) {
        int v = 60;
        if (r == 0)
            v = 20;
        else if (r <= 9)
            v = 0;
        else if (r >= 14 && r <= 28)
            v = (r - 14) % 3 == 0 ? 0 : 60;
        else if (r >= 50 && r <= 217)
            v = ((r - 50) % 14 + (r - 50) / 14) % 2 == 0 ? 60 : 0;
        s.registers[static_cast<size_t>(r)] = v;
    }
    // Every setting starts at 1 except the ones overridden below.
    s.settings.fill(1);
    s.settings[0] = 0;
    s.settings[1] = 0;
    s.settings[2] = 2;
    s.settings[3] = 0;
    s.settings[5] = 0;
    s.settings[32] = 0;
    s.settings[33] = 20;
    s.settings[34] = 60;
    s.settings[35] = 70;
    for (auto& l : s.loudness)
        l = {15, 50, 14000, 50};
    // Consecutive outputs are paired: 0 and 1 go to group 1, 2 and 3 to group 2, and so on, so
    // outputs 12 and 13 land in group 7, the value of kDigitalGroup.
    for (int o = 0; o < kOutputs; ++o)
        s.groups[static_cast<size_t>(o)] = o / 2 + 1;
    constexpr int kBandFrequencies[15] = {25,   40,   60,   96,   160,  260,   425,  700,
                                          1100, 1700, 2700, 4300, 7300, 12000, 18000};
    // Each band gets its fixed frequency, type 1, no gain, order 2 and q 2.5. Both crossovers
    // start off, at 70 and 5000, with order 2 and q 0.71.
    for (auto& f : s.filters) {
        for (size_t b = 0; b < f.bands.size(); ++b)
            f.bands[b] = Stage{true, 1, 0.0, kBandFrequencies[b], 2, 2.5};
        f.crossovers[0] = Stage{false, 5, 0.0, 70, 2, 0.71};
        f.crossovers[1] = Stage{false, 4, 0.0, 5000, 2, 0.71};
    }
    // Groups 1 to 6 get numbered Russian labels, and the seventh, the digital group, is named for
    // the SPDIF output.
    for (int g = 0; g < 6; ++g)
        s.groupNames[static_cast<size_t>(g)] = "Группа " + std::to_string(g + 1);
    s.groupNames[6] = "SPDIF OUT";
    for (int o = 0; o < kOutputs; ++o)
        s.channelNames[static_cast<size_t>(o)] =
            o < 12 ? "Channel " + std::to_string(o + 1) : (o == 12 ? "SPDIF L" : "SPDIF R");
    return s;
}

std::vector<std::string> SimSound::groupList() const {
    // The list opens with "4 44 255 1" and closes with "4 44 255 0". Between them comes one "4 44
    // output group" line for each output.
    std::vector<std::string> list{simWords({kSound, kGroup, 255, 1})};
    for (int o = 0; o < SimSoundState::kOutputs; ++o)
        list.push_back(simWords({kSound, kGroup, o, state.groups[static_cast<size_t>(o)]}));
    list.push_back(simWords({kSound, kGroup, 255, 0}));
    return list;
}

std::vector<uint8_t> SimSound::levelFrame(uint64_t tick) {
    // Bytes 0 to 3 carry the header "4 0 ", bytes 4 to 7 and 34 to 49 stay zero, and the 26 bytes
    // 8 to 33 hold levels.
    std::vector<uint8_t> frame(kLevelFrameLength, 0);
    const char header[] = "4 0 ";
    std::copy(header, header + 4, frame.begin());
    // Each tick advances the wave by 0.05, and every byte has its own rate and phase. The level
    // stays within 0.05 to 0.95, so the bytes run from 13 to 242.
    const double t = static_cast<double>(tick) * 0.05;
    for (size_t i = 8; i < 34; ++i) {
        // Left and right of each source, then each output, drifting apart.
        const double level =
            0.5 + 0.45 * std::sin(t * (1.0 + 0.07 * static_cast<double>(i)) + static_cast<double>(i));
        frame[i] = static_cast<uint8_t>(std::lround(level * 255.0));
    }
    return frame;
}

std::vector<int> SimSound::members(int output) const {
    // An output is always its own member. With a nonzero group, every output sharing that group
    // joins, so with the initial groups members(2) is {2, 3}; group 0 leaves the output alone.
    const int group = state.groups[static_cast<size_t>(output)];
    std::vector<int> list;
    for (int o = 0; o < SimSoundState::kOutputs; ++o)
        if (o == output || (group != 0 && state.groups[static_cast<size_t>(o)] == group))
            list.push_back(o);
    return list;
}

std::string SimSound::bandReply(int output, int band) const {
    const auto& b = state.filters[static_cast<size_t>(output)].bands[static_cast<size_t>(band)];
    // The reply is "4 18 output band enabled type gain frequency q", with gain and q in two
    // decimals. It has no order field, and bands always store order 2.
    return "4 18 " + std::to_string(output) + " " + std::to_string(band) + " " + (b.enabled ? "1" : "0") +
           " " + std::to_string(b.type) + " " + twoDecimals(b.gain) + " " + std::to_string(b.frequency) +
           " " + twoDecimals(b.q);
}

std::string SimSound::crossoverReply(int output, int side) const {
    const auto& c = state.filters[static_cast<size_t>(output)].crossovers[static_cast<size_t>(side)];
    // Unlike the band reply, this one carries the order and no gain.
    return "4 20 " + std::to_string(output) + " " + std::to_string(side) + " " + (c.enabled ? "1" : "0") +
           " " + std::to_string(c.type) + " " + std::to_string(c.frequency) + " " + std::to_string(c.order) +
           " " + twoDecimals(c.q);
}

std::string SimSound::gainReply(int output) const {
    return "4 13 " + std::to_string(output) + " " +
           twoDecimals(state.filters[static_cast<size_t>(output)].gain);
}

std::string SimSound::bypassReply(int output) const {
    return "4 19 " + std::to_string(output) + " " +
           std::to_string(state.filters[static_cast<size_t>(output)].eqBypassed);
}

std::string SimSound::settingReply(int index) const {
    return simWords({kSound, kSettingCommand, index, state.settings[static_cast<size_t>(index)]});
}

std::string SimSound::volumeReply(int reg) const {
    return simWords({kSound, kVolume, reg, state.registers[static_cast<size_t>(reg)]});
}

std::string SimSound::loudnessReply(int source) const {
    const auto& l = state.loudness[static_cast<size_t>(source)];
    return simWords({kSound, kLoudness, source, l[0], l[1], l[2], l[3]});
}

std::string SimSound::sourceReply() const {
    return simWords({kSound, kSourceCommand, state.source});
}

std::string SimSound::delayReply(int output) const {
    return std::to_string(kSound) + " " + std::to_string(kDelay) + " " + std::to_string(output) + " " +
           delayText(state.delays[static_cast<size_t>(output)]);
}

std::string SimSound::phaseReply(int channel) const {
    return simWords({kSound, kPhase, channel, state.phases[static_cast<size_t>(channel)] ? 1 : 0});
}

std::vector<std::string> SimSound::nameReplies(int64_t command) const {
    // Each name is answered as "4 command index name", in index order.
    std::vector<std::string> replies;
    auto add = [&](const auto& list) {
        for (size_t i = 0; i < list.size(); ++i)
            replies.push_back("4 " + std::to_string(command) + " " + std::to_string(i) + " " + list[i]);
    };
    if (command == kGroupName)
        add(state.groupNames);
    else
        add(state.channelNames);
    return replies;
}

void SimSound::installFilters() {
    constexpr int64_t kGain = 13, kBand = 18, kBypass = 19, kCrossover = 20;
    // A write reaches every member of the output's group; the platform answers
    // for the written output.
    on(kSound, kBand, [this](const SimCommand& c, SimContext& context) {
        auto output = c.intArg(0);
        if (!inRange(output, 0, SimSoundState::kOutputs - 1))
            return;
        const int o = static_cast<int>(*output);
        // The '*' form reports all 15 bands of the output and needs no band argument.
        if (c.op == '*') {
            for (int b = 0; b < 15; ++b)
                context.reply(bandReply(o, b));
            return;
        }
        auto band = c.intArg(1);
        if (!inRange(band, 0, 14))
            return;
        // Any op other than '*' and '=' is answered as a read.
        if (c.op == '=') {
            auto en = c.intArg(2);
            auto type = c.intArg(3);
            auto gain = readNumber(c.args, 4);
            auto frequency = c.intArg(5);
            auto q = readNumber(c.args, 6);
            // A single invalid field drops the whole write: nothing changes and no reply is sent.
            if (!inRange(en, 0, 1) || !inRange(type, 0, 15) || !gain || !inRange(frequency, 1, 24000) || !q)
                return;
            // Bands carry no order in the protocol, so every written band stores order 2.
            for (int m : members(o))
                state.filters[static_cast<size_t>(m)].bands[static_cast<size_t>(*band)] =
                    SimSoundState::Stage{
                        *en == 1, static_cast<int>(*type), *gain, static_cast<int>(*frequency), 2, *q};
        }
        context.reply(bandReply(o, static_cast<int>(*band)));
    });
    on(kSound, kCrossover, [this](const SimCommand& c, SimContext& context) {
        auto output = c.intArg(0);
        if (!inRange(output, 0, SimSoundState::kOutputs - 1))
            return;
        const int o = static_cast<int>(*output);
        if (c.op == '*') {
            context.reply(crossoverReply(o, 0));
            context.reply(crossoverReply(o, 1));
            return;
        }
        auto side = c.intArg(1);
        if (!inRange(side, 0, 1))
            return;
        if (c.op == '=') {
            auto en = c.intArg(2);
            auto type = c.intArg(3);
            auto frequency = c.intArg(4);
            auto order = c.intArg(5);
            auto q = readNumber(c.args, 6);
            if (!inRange(en, 0, 1) || !inRange(type, 0, 15) || !inRange(frequency, 1, 24000) ||
                !inRange(order, 0, 8) || !q)
                return;
            // Crossovers carry no gain in the protocol, so 0.0 is stored.
            for (int m : members(o))
                state.filters[static_cast<size_t>(m)].crossovers[static_cast<size_t>(*side)] =
                    SimSoundState::Stage{*en == 1,
                                         static_cast<int>(*type),
                                         0.0,
                                         static_cast<int>(*frequency),
                                         static_cast<int>(*order),
                                         *q};
        }
        context.reply(crossoverReply(o, static_cast<int>(*side)));
    });
    on(kSound, kGain, [this](const SimCommand& c, SimContext& context) {
        auto output = c.intArg(0);
        if (!inRange(output, 0, SimSoundState::kOutputs - 1))
            return;
        const int o = static_cast<int>(*output);
        if (c.op == '=') {
            auto gain = readNumber(c.args, 1);
            if (!gain)
                return;
            // Gain accepts any finite value and, like the other filter writes, reaches every
            // member of the group.
            for (int m : members(o))
                state.filters[static_cast<size_t>(m)].gain = *gain;
        }
        context.reply(gainReply(o));
    });
    on(kSound, kBypass, [this](const SimCommand& c, SimContext& context) {
        auto output = c.intArg(0);
        if (!inRange(output, 0, SimSoundState::kOutputs - 1))
            return;
        const int o = static_cast<int>(*output);
        if (c.op == '=') {
            auto v = c.intArg(1);
            if (!inRange(v, 0, 1))
                return;
            for (int m : members(o))
                state.filters[static_cast<size_t>(m)].eqBypassed = static_cast<int>(*v);
        }
        context.reply(bypassReply(o));
    });
}

void SimSound::installNames() {
    auto names = [this](int64_t command, auto& list) {
        // The handler keeps a reference to the name list inside state, so writes change the names
        // that nameReplies and later reads report.
        on(kSound, command, [this, command, &list](const SimCommand& c, SimContext& context) {
            if (c.op == '*') {
                for (const auto& reply : nameReplies(command))
                    context.reply(reply);
                return;
            }
            auto index = c.intArg(0);
            // The index must lie inside that list. Only the '*' form goes without one, and it
            // reports every name.
            if (!inRange(index, 0, static_cast<int64_t>(list.size()) - 1))
                return;
            // The new name is every argument after the index, and it may be empty.
            if (c.op == '=')
                list[static_cast<size_t>(*index)] = joinedFrom(c.args, 1);
            context.reply(nameReplies(command)[static_cast<size_t>(*index)]);
        });
    };
    names(kGroupName, state.groupNames);
    names(kChannelName, state.channelNames);
}

bool SimSound::groupAllowed(int output, int group) const {
    // Outputs outside the table and groups outside 0 to kDigitalGroup are refused; the group
    // handler checks the output nowhere else.
    if (output < 0 || output >= SimSoundState::kOutputs || group < 0 || group > kDigitalGroup)
        return false;
    // Group 0 ungroups the output and is always allowed.
    if (group == 0)
        return true;
    // Outputs 0 to 11 may join only groups 1 to 6, and the other outputs only the digital group.
    if ((output < 12) != (group < kDigitalGroup))
        return false;
    int others = 0;
    for (int o = 0; o < SimSoundState::kOutputs; ++o)
        if (o != output && state.groups[static_cast<size_t>(o)] == group)
            ++others;
    // A group holds at most two outputs. Moving output 4 into group 1, which holds outputs 0 and
    // 1, finds two others and is refused. Setting output 0 to group 1 again finds only one other
    // and passes.
    return others < 2;
}

void SimSound::setSetting(int index, int value, SimContext& context) {
    // Any integer is stored and echoed, because the caller checks only the index.
    state.settings[static_cast<size_t>(index)] = value;
    context.reply(settingReply(index));
    if (index != kLevelDetectorSetting)
        return;
    // For the level detector, only the value 1 starts the stream and any other value stops it.
    // _levelTick is never reset, so a restarted stream continues the wave.
    if (value == 1)
        context.startStream(kLevelStream, kLevelPeriod,
                            [this] { return std::vector<SimMessage>{levelFrame(_levelTick++)}; });
    else
        context.stopStream(kLevelStream);
}

SimSound::SimSound() {
    installFilters();
    installNames();
    on(kSound, kSettingCommand, [this](const SimCommand& c, SimContext& context) {
        auto index = c.intArg(0);
        if (!inRange(index, 0, SimSoundState::kSettings - 1))
            return;
        const int i = static_cast<int>(*index);
        if (c.op == '=') {
            // A write without a value is dropped unanswered; accepted writes answer through
            // setSetting.
            if (auto value = c.intArg(1))
                setSetting(i, static_cast<int>(*value), context);
            return;
        }
        context.reply(settingReply(i));
    });
    on(kSound, kVolume, [this](const SimCommand& c, SimContext& context) {
        auto reg = c.intArg(0);
        if (!inRange(reg, 0, SimSoundState::kRegisters - 1))
            return;
        if (c.op == '=') {
            auto v = c.intArg(1);
            // Volume registers take values from 0 to kVolumeMax (60).
            if (!inRange(v, 0, kVolumeMax))
                return;
            state.registers[static_cast<size_t>(*reg)] = static_cast<int>(*v);
        }
        context.reply(volumeReply(static_cast<int>(*reg)));
    });
    on(kSound, kLoudness, [this](const SimCommand& c, SimContext& context) {
        // The '*' form reports every source, so the source argument is needed only for the other
        // forms.
        auto report = [&](int s) { context.reply(loudnessReply(s)); };
        if (c.op == '*') {
            for (int s = 0; s < SimSoundState::kSources; ++s)
                report(s);
            return;
        }
        auto source = c.intArg(0);
        if (!inRange(source, 0, SimSoundState::kSources - 1))
            return;
        if (c.op == '=') {
            auto parameter = c.intArg(1);
            auto value = c.intArg(2);
            // Each source has four loudness parameters, each within 0 to 32767.
            if (!inRange(parameter, 0, 3) || !inRange(value, 0, 32767))
                return;
            state.loudness[static_cast<size_t>(*source)][static_cast<size_t>(*parameter)] =
                static_cast<int>(*value);
        }
        report(static_cast<int>(*source));
    });
    on(kSound, kSourceCommand, [this](const SimCommand& c, SimContext& context) {
        if (c.op == '=') {
            auto source = c.intArg(0);
            if (!inRange(source, 0, SimSoundState::kSources - 1))
                return;
            state.source = static_cast<int>(*source);
            // The source is also written into setting 5, so reading that setting reports it;
            // writing setting 5 does not change the source.
            state.settings[5] = state.source;
        }
        // Any op other than '=', '*' included, is answered with the current source.
        context.reply(sourceReply());
    });
    on(kSound, kDelay, [this](const SimCommand& c, SimContext& context) {
        auto output = c.intArg(0);
        if (!inRange(output, 0, SimSoundState::kOutputs - 1))
            return;
        if (c.op == '=') {
            // The delay arrives as a decimal: "1.5" becomes 150 hundredths and is answered as
            // "1.50". At most kMaxDelay (3000) hundredths are accepted.
            auto hundredths = c.args.size() > 1 ? readHundredths(c.args[1]) : std::nullopt;
            if (!hundredths || *hundredths < 0 || *hundredths > kMaxDelay)
                return;
            state.delays[static_cast<size_t>(*output)] = *hundredths;
        }
        context.reply(delayReply(static_cast<int>(*output)));
    });
    on(kSound, kPhase, [this](const SimCommand& c, SimContext& context) {
        auto channel = c.intArg(0);
        // Phase channels are counted separately from outputs, up to kPhaseChannels.
        if (!inRange(channel, 0, SimSoundState::kPhaseChannels - 1))
            return;
        if (c.op == '=') {
            auto v = c.intArg(1);
            if (!inRange(v, 0, 1))
                return;
            state.phases[static_cast<size_t>(*channel)] = *v == 1;
        }
        context.reply(phaseReply(static_cast<int>(*channel)));
    });
    on(kSound, kGroup, [this](const SimCommand& c, SimContext& context) {
        if (c.op == '=') {
            auto output = c.intArg(0);
            auto group = c.intArg(1);
            // A refused group change gets no answer at all.
            if (!output || !group || !groupAllowed(static_cast<int>(*output), static_cast<int>(*group)))
                return;
            state.groups[static_cast<size_t>(*output)] = static_cast<int>(*group);
        }
        // A read or an accepted write is answered with the whole group list, not only the written
        // output.
        for (const auto& line : groupList())
            context.reply(line);
    });
}

} // namespace zelvo::sim
