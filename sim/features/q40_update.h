#pragma once

#include "app/pages/top_bar/update/backend/q40_update_client.h"
#include "sim/sim_feature.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvo::sim {

// The newer model's update protocol, on the platform's side, in its
// application firmware (product 9) and its bootloader (product 8) alike.
// Requests are raw frames of section 0 command 20: the text "0 20 ", the
// command byte, the run id, the payload's offset in the package and its
// length (little-endian), the payload. Every request is answered
// "0 20 1 <command> <status> <run id> <accepted> <pending> <backup state>
// <application CRC>", the application CRC being 0 while the bootloader runs.
//
// Status (0) reports; begin (1) takes the package's length and CRC and drops
// what was held; data (2) holds the chunk at its offset (a chunk sent again
// replaces itself) and reports the bytes held; finish (3) checks length, CRC
// and the package's own rules; commit (4) installs it: the platform answers,
// restarts and comes back as product 9 running the new program; abort (5)
// drops the transfer; enter bootloader (6) and return to application (7)
// answer and come back as product 8 and 9.
class SimQ40Update : public SimFeature {
public:
    // The stage a fault hits: one command, or every one.
    using Stage = std::optional<Q40Command>;
    static constexpr Stage kEveryCommand{};
    static constexpr std::chrono::milliseconds kSwitchDowntime{300};
    static constexpr std::chrono::milliseconds kInstallDowntime{600};
    // The program the platform runs when it leaves the factory.
    static constexpr uint32_t kFactoryProgramCrc = 0x5EED'F00D;

    // The platform's error codes.
    static constexpr uint32_t kNoTransfer = 1;  // data, finish or commit without a begun transfer
    static constexpr uint32_t kBadLength = 2;   // a length outside the package or the update bank
    static constexpr uint32_t kBadOffset = 3;   // a chunk that leaves a gap
    static constexpr uint32_t kBadChecksum = 4; // finish: the bytes held are not the package begun
    static constexpr uint32_t kBadPackage = 6;  // finish: the package breaks its own rules
    static constexpr uint32_t kUnknownCommand = 7;

    // One request as the platform read it.
    struct Frame {
        uint8_t command;
        uint32_t runId;
        uint32_t offset;
        std::vector<uint8_t> payload;
    };

    SimQ40Update();

    // Every request received, in order, and those of one command.
    std::vector<Frame> frames;
    std::vector<Frame> framesOf(Q40Command command) const;

    // The CRC of the program it runs.
    uint32_t applicationCrc = kFactoryProgramCrc;
    // What the status reply reports.
    uint32_t backupState = 0;
    uint32_t pending = 0;
    // The package bytes held since the last begin.
    std::vector<uint8_t> received;

    // Faults, each until cleared.
    // Replies to the stage carry this status and change nothing.
    void answerWithStatus(Stage stage, uint32_t status);
    // The stage gets no answer.
    void dropReplies(Stage stage);
    // Replies to the stage carry another run id, as if meant for an earlier
    // client.
    void staleRunId(Stage stage);
    // Data replies report one byte fewer than held, with status 0.
    void misreportAccepted(bool on);
    // The next commit ends in the platform rolling back: it comes back running
    // a program with this CRC instead of the new one.
    void rollBackTo(uint32_t crc);
    void clearFaults();

private:
    struct Transfer {
        uint32_t length;
        uint32_t crc;
        bool finished = false;
        uint32_t programCrc = 0;
        std::string versionText;
    };

    void handle(std::span<const uint8_t> frame, SimContext& context);
    // The status of the answer and what the command does; nothing: no answer.
    uint32_t perform(const Frame& frame, SimContext& context);
    static bool hits(const std::vector<Stage>& stages, uint8_t command);

    std::optional<Transfer> _transfer;
    std::vector<std::pair<Stage, uint32_t>> _forcedStatus;
    std::vector<Stage> _silent;
    std::vector<Stage> _stale;
    bool _misreportAccepted = false;
    std::optional<uint32_t> _rollBackTo;
};

// The faults a demonstration run can switch on by name: "rollback" (the next
// installation comes back running the old program) and "stage-error" (every
// data chunk is refused with error 5). False for any other name, which
// changes nothing.
bool switchQ40DemoFault(SimQ40Update& update, std::string_view name);

} // namespace zelvo::sim
