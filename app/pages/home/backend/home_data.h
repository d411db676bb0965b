#pragma once

#include "app/components/state/provider.h"
#include "app/pages/audio/backend/audio_out_model.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_settings.h"

#include <optional>
#include <string_view>
#include <utility>

namespace zelvo {

// The three volumes of the dashboard, each bound to one volume register.
enum class HomeVolume { master, subwoofer, tweeter };

// "master", "subwoofer", "tweeter": the tail of the knobs' identity keys.
std::string_view homeVolumeName(HomeVolume volume);
// Registers 0, 29 and 32.
int homeVolumeRegister(HomeVolume volume);

// The volume a register shows: the saved volume while it is muted.
int shownVolume(const AudioOutParam& param);

// What the dashboard shows; one record per change of the state it is made of.
struct HomeDashboardData {
    int master = 0;
    int subwoofer = 0;
    int tweeter = 0;
    int source = 0; // index of the current source, in tile order
    bool loudness = false;
    bool level = false; // the level detector is on
    bool connected = false;
    bool operator==(const HomeDashboardData&) const = default;
};

HomeDashboardData homeDashboardData(const VolumeMap& volumes, int source, const SoundSettingsModel& settings,
                                    bool connected);

// The volume `steps` detents away from `current`, held to 0..60; nothing when
// that is `current` itself.
std::optional<int> homeVolumeTarget(int current, int steps);

// Left and right level of source s (0..5) as fractions of full scale.
std::pair<double, double> homeSourceLevels(const LevelDetectorBuffer& buffer, int source);

// For each output i whose preference "visabylityPref" + i is stored, its
// filter model's `visibility` takes the stored flag. Nothing is read while the
// preferences are not ready.
void readOutputVisibility(state::ProviderContainer& container);

// The dashboard's actions. Each reads the link state when it runs and does
// nothing unless the platform is connected, since a dashboard built while
// connected may still be on screen for a moment after the link went down.
class HomeActions {
public:
    // Codes of the platform's action catalogue that the transport keys run.
    static constexpr int kPrevious = 20;
    static constexpr int kPlayPause = 18;
    static constexpr int kNext = 19;

    explicit HomeActions(state::ProviderContainer& container) : _container(container) {}

    void changeVolume(HomeVolume volume, int steps) const;
    void selectSource(int index) const;
    void toggleLoudness() const;
    void toggleLevel() const;
    // Sends "1 16=" and the code.
    void playback(int code) const;

    bool connected() const;

private:
    state::ProviderContainer& _container;
};

} // namespace zelvo
