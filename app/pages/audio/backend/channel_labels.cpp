/*
 * Maps output numbers and output and group identities to display strings. Output numbers are
 * 0-based: 12 and 13 are the digital left and right outputs, and every other number gets a prefix
 * plus its 1-based number. The enum labels come from fixed tables indexed by the enumerator value,
 * so each table's order must match its enum's order.
 */
#include "app/pages/audio/backend/channel_labels.h"

namespace zelvo {

namespace {
std::string labelOf(int output, std::string_view analogPrefix) {
    if (output == 12)
        return "SPDIF L";
    if (output == 13)
        return "SPDIF R";
    // For example, output 0 becomes "CH 1", "CH1" or "Channel 1", depending on the prefix.
    return std::string(analogPrefix) + std::to_string(output + 1);
}
} // namespace

std::string outputChannelLabel(int output) {
    return labelOf(output, "CH ");
}

std::string outputChannelId(int output) {
    return labelOf(output, "CH");
}

std::string defaultOutputChannelName(int output) {
    return labelOf(output, "Channel ");
}

std::string_view channelIdLabel(ChannelId id) {
    static constexpr std::string_view kLabels[] = {
        "Channel 1", "Channel 2", "Channel 3",  "Channel 4",  "Channel 5",  "Channel 6", "Channel 7",
        "Channel 8", "Channel 9", "Channel 10", "Channel 11", "Channel 12", "SPDIF L",   "SPDIF R"};
    // The cast uses the enumerator's position as the index, so the entries follow the ChannelId
    // order exactly.
    return kLabels[static_cast<size_t>(id)];
}

std::string_view groupIdLabel(GroupId id) {
    static constexpr std::string_view kLabels[] = {"Tweater",   "Front",     "Rear", "Sabwoower",
                                                   "Channel 5", "Channel 6", "SPDIF"};
    // The entries follow the GroupId order: group_1 through group_6, then spdif.
    return kLabels[static_cast<size_t>(id)];
}

} // namespace zelvo
