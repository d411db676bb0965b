#pragma once

#include "app/pages/audio/backend/audio_effects.h"

#include <QPointF>

#include <memory>
#include <vector>

namespace zelvo {

// The platform's loudness compensation of one source, as the tool estimates
// it: the platform does not report its curve. The shelves' frequency
// coefficients are the firmware's; how the boost follows the volume is a
// model. Pure value, no allocation: the graph evaluates it hundreds of times
// per change.
class LoudnessResponse {
public:
    static constexpr int kVolumeMax = 60;
    static constexpr double kAttenuationMaxDb = 50;
    static constexpr double kSampleRate = 48000;
    static constexpr double kFrequencyMin = 20;
    static constexpr double kFrequencyMax = 20000;

    // `enabled`: compensation switched on (sound setting 2 is 2); `volume`:
    // master register 0; `muted`: the master's mute flag.
    LoudnessResponse(bool enabled, const Loundess& loudness, int volume, bool muted = false);

    const Loundess& loudness() const { return _loudness; }
    int volume() const { return _volume; }
    // Switched on, not muted and a volume of at least 1.
    bool active() const { return _active; }

    // What the volume stands for, 0..50 dB.
    double attenuationDb() const;
    // The estimated change of level at the frequency (clamped to 20..20000
    // Hz): the low shelf, the high shelf or (both, the default) their sum.
    double correctionDb(double frequency, bool low = true, bool high = true) const;

private:
    Loundess _loudness;
    int _volume;
    bool _active;
};

// The three curves of the loudness graph and the top of its scale.
struct LoudnessCurves {
    static constexpr int kPoints = 241;
    static constexpr double kScaleStepDb = 6;
    static constexpr double kScaleMinDb = 12;

    using Points = std::shared_ptr<const std::vector<QPointF>>;
    // x: 0..1 on the log axis 20 Hz..20 kHz; y: correction in dB.
    Points low, high, total;
    double maxDb = kScaleMinDb;
};

// The frequency at position 0..1 of the graph's log axis.
double loudnessAxisFrequency(double t);
// New lists of 241 points each. The scale maximum comes from the same
// parameters at volume 1, compensation on, so it stays put while the volume
// moves.
LoudnessCurves computeLoudnessCurves(const LoudnessResponse& response);
// The largest of 12 and the next multiple of 6 at or above the sum's peak at
// volume 1.
double loudnessScaleMax(const Loundess& loudness);
// Whether the curves of `next` differ from those of `previous`: another
// volume, activity or parameter.
bool loudnessCurvesChange(const LoudnessResponse& previous, const LoudnessResponse& next);

} // namespace zelvo
