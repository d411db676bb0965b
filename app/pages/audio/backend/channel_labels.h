#pragma once

#include <string>
#include <string_view>

namespace zelvo {

// Titles of an output: "CH 1", "CH1" and "Channel 1" for the analog outputs
// (and any number other than 12 and 13), "SPDIF L" and "SPDIF R" for the
// digital output.
std::string outputChannelLabel(int output);
std::string outputChannelId(int output);
std::string defaultOutputChannelName(int output);

// Identity of each output, in output order.
enum class ChannelId {
    channel_1,
    channel_2,
    channel_3,
    channel_4,
    channel_5,
    channel_6,
    channel_7,
    channel_8,
    channel_9,
    channel_10,
    channel_11,
    channel_12,
    spdifL,
    spdifR,
};
std::string_view channelIdLabel(ChannelId id);

// Identity of the output pairs 0+1, 2+3, ..., 12+13 of the paired layout.
// The labels are the platform's own, spelling included.
enum class GroupId { group_1, group_2, group_3, group_4, group_5, group_6, spdif };
std::string_view groupIdLabel(GroupId id);

} // namespace zelvo
