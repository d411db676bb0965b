/*
 * Feeds thousands of pseudo-random and bit-flipped protocol messages through the FM receiver.
 * After each message that decodes to section 7, it checks that the tuner state and the band-scan
 * state still keep their range rules. SetUp builds a fresh provider container on a manual clock
 * with an idle sender, registers it in appRef and marks the link connected; TearDown undoes this
 * in reverse. feed() is the only path: decode, filter, dispatch to the receiver, advance the
 * clock, then assert on both notifiers. Fixed seeds make every run replay the same input.
 */
#include "app/components/state/app_ref.h"
#include "app/driver/connection_state.h"
#include "app/pages/fm_radio/backend/radio_provider.h"
#include "app/pages/fm_radio/backend/radio_receiver.h"
#include "app/pages/fm_radio/backend/scan_provider.h"

#include "tests/app/protocol/inspection/fuzz_messages.h"
#include "tests/support/sent_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace zelvo;

namespace {

// A fixed seed makes any failure reproducible, because the maker yields the same bytes on every
// run.
constexpr unsigned kSeed = 0x5EED1234;
// Each iteration feeds three messages, so up to three times this many reach feed().
constexpr int kMessages = 4000;

// The section-7 messages of the inspector's random input, through the
// receiver into connected notifiers.
class FmRadioFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        // Releases whatever container an earlier test left registered before a new one takes its
        // place.
        appRef.releaseForTests();
        container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
            state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, clock),
            zelvo::testing::senderOverride(zelvo::testing::idleSender()),
        });
        appRef.set(container.get());
        // The link is marked connected so the notifiers act on replies; the scan tests show that a
        // disconnected notifier ignores them.
        container->read(connectionState).copyWith({.generalStatus = WorkState::connected});
    }
    void TearDown() override {
        // Unregistering before the reset keeps appRef from pointing at a destroyed container.
        appRef.releaseForTests();
        container.reset();
    }

    void feed(const std::string& bytes) {
        const CommandMsg msg = byteToCommandMsg(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                                ExchangeInterface::usbHid);
        // Messages of other sections are dropped here and do not count toward fed.
        if (msg.section != 7)
            return;
        ++fed;
        receiver.receiver(msg);
        // Advancing 50 ms between messages lets debounce, watchdog and keep-alive timers on the
        // manual clock fire, so timer paths are fuzzed as well.
        clock->advance(std::chrono::milliseconds(50));
        expectSound(container->read(fmRadioPrdr).state());
        expectSound(container->read(fmScanProvider).state());
    }

    // What holds for the tuner whatever it was given.
    static void expectSound(const FmRadioModel& m) {
        ASSERT_TRUE(std::isfinite(m.freqency) && m.freqency >= kFmMinFrequency &&
                    m.freqency <= kFmMaxFrequency);
        ASSERT_TRUE(m.spacing == 5 || m.spacing == 10 || m.spacing == 20);
        ASSERT_TRUE(m.module >= kFmModuleUnknown && m.module <= kFmModuleMax);
        // Zero is accepted: the simulated-platform test expects preset 0 after a tune away from a
        // stored station.
        ASSERT_TRUE(m.preset >= 0 && m.preset <= kFmPresetSlots);
        ASSERT_LE(m.rds.ps.size(), 24u);
        ASSERT_LE(m.rds.radioText.size(), 192u);
        for (const FmPreset& p : m.presetList) {
            // A frequency of exactly 0.0 marks an unused slot, matching the empty FmPreset{} the
            // simulated test expects in slot 9.
            ASSERT_TRUE(p.frequency == 0.0 ||
                        (p.frequency >= kFmMinFrequency && p.frequency <= kFmMaxFrequency));
            ASSERT_LE(p.name.size(), 24u);
        }
    }

    // What holds for the band scan whatever it was given: every list fits the
    // scan's range.
    static void expectSound(const FmScanData& s) {
        // Both lists are either empty or exactly total long, so the index in a point reply can
        // never address past their end.
        ASSERT_TRUE(s.points->empty() || s.points->size() == static_cast<size_t>(s.total));
        ASSERT_TRUE(s.maxima->empty() || s.maxima->size() == static_cast<size_t>(s.total));
        ASSERT_LE(s.history->size(), FmScanNotifier::kHistoryPasses);
        ASSERT_LE(s.count, s.total);
        for (size_t i = 0; i < s.points->size(); ++i) {
            const auto& p = (*s.points)[i];
            // Each stored point must sit on its own channel: with first 8750 and step 10, index 3
            // must hold 8780.
            ASSERT_TRUE(!p || p->frequency == s.first + s.step * static_cast<int>(i));
        }
    }

    std::shared_ptr<clock::ManualClock> clock = std::make_shared<clock::ManualClock>();
    std::unique_ptr<state::ProviderContainer> container;
    FmRadio receiver;
    int fed = 0;
};

TEST_F(FmRadioFuzz, RandomAndShapedSectionSevenMessages) {
    zelvo::testing::MessageMaker maker(kSeed);
    // Both notifiers are made active first, so replies drive their state rather than being
    // ignored.
    container->read(fmRadioPrdr).startMonitoring();
    container->read(fmScanProvider).open();
    for (int i = 0; i < kMessages; ++i) {
        feed(maker.randomBytes(96));
        feed(maker.shaped());
        // Shaped messages of section 7 with a real command head.
        feed("7 " + std::to_string(maker.below(17)) + " " + maker.shaped().substr(2));
    }
    // The assertion counts on the forced-head messages decoding as section 7, since random bytes
    // alone rarely do.
    EXPECT_GT(fed, kMessages);
}

TEST_F(FmRadioFuzz, TruncatedAndFlippedSamples) {
    zelvo::testing::MessageMaker maker(kSeed + 1);
    for (const auto& sample : zelvo::testing::samples()) {
        // The length runs from 0 up to the full size, so every prefix is fed, the empty one
        // included.
        for (size_t length = 0; length <= sample.size(); ++length) {
            std::string cut = sample.substr(0, length);
            feed(cut);
            // The empty prefix is skipped here, because it has no byte to flip.
            if (!cut.empty()) {
                // Flips one randomly chosen bit in one randomly chosen byte of the prefix, and
                // then feeds the damaged copy.
                cut[static_cast<size_t>(maker.below(static_cast<int>(cut.size())))] ^=
                    static_cast<char>(1 << maker.below(8));
                feed(cut);
            }
        }
    }
}

} // namespace
