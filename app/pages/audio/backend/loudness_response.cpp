/*
 * Estimates loudness compensation as two first-order shelves evaluated at 48 kHz. attenuationDb
 * maps the volume step to dB of attenuation. correctionDb scales each shelf's boost by its share
 * of that attenuation and by the parameter level, adds the shelves' complex responses to a unity
 * path and returns the magnitude in dB. The curve builder samples this on a 1000:1 log axis, and
 * the scale top is taken from the same parameters at volume 1.
 */
#include "app/pages/audio/backend/loudness_response.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitudePerStep = 0.9;
constexpr double kGainFloor = 1e-6;
// The bias that shifts the low, middle and high thirds of the volume scale.
constexpr double kLowThirdBias = -0.002;
constexpr double kHighThirdBias = 0.005;
constexpr int kLowThirdTop = 19;
constexpr int kHighThirdBottom = 41;
// At full level the low shelf gives back half of the attenuation, the high
// shelf a quarter.
constexpr double kLowShare = 0.5;
constexpr double kHighShare = 0.25;
constexpr double kLevelFull = Loundess::kLevelMax;
// The firmware's coefficients of the low corner (pole linear, gain factor
// quadratic in the frequency) and of the high corner (the one-pole
// coefficient at 48 kHz).
constexpr double kLowPoleBase = 0.9999951;
constexpr double kLowPoleSlope = 1.304e-4;
constexpr double kLowGainA = -9e-9;
constexpr double kLowGainB = 1.30899e-4;
constexpr double kLowGainC = 4e-9;
constexpr double kHighPoleBase = 0.9998691091;
constexpr double kHighPoleFactor = 1.000000085;
constexpr int kReferenceVolume = 1;
constexpr double kAxisDecades = 1000;

double dbToAmplitude(double db) {
    return std::pow(10.0, db / 20);
}

} // namespace

LoudnessResponse::LoudnessResponse(bool enabled, const Loundess& loudness, int volume, bool muted)
    : _loudness(loudness), _volume(std::clamp(volume, 0, kVolumeMax)),
      _active(enabled && !muted && volume >= 1) {}

double LoudnessResponse::attenuationDb() const {
    double bias = 0;
    if (_volume <= kLowThirdTop)
        bias = kLowThirdBias;
    else if (_volume >= kHighThirdBottom && _volume < kVolumeMax)
        bias = kHighThirdBias;
    // g is 0.9^(60 − volume) plus the third's bias. At volume 50: 0.3487 + 0.005 = 0.3537, about
    // 9.0 dB. At volume 60 the high bias is skipped, giving g = 1 and 0 dB. At volume 1: 0.001998
    // − 0.002 falls below zero, so the floor gives 120 dB, which is clamped to 50.
    const double g = std::max(std::pow(kAmplitudePerStep, kVolumeMax - _volume) + bias, kGainFloor);
    return std::clamp(-20 * std::log10(g), 0.0, kAttenuationMaxDb);
}

double LoudnessResponse::correctionDb(double frequency, bool low, bool high) const {
    // Inactive, or no shelf chosen, means no correction.
    if (!_active || (!low && !high))
        return 0;
    const double f = std::clamp(frequency, kFrequencyMin, kFrequencyMax);
    const double omega = 2 * kPi * f / kSampleRate;
    const double c = std::cos(omega);
    const double s = std::sin(omega);
    const double attenuation = attenuationDb();
    // Starting from 1 + 0j is the direct path; each shelf's response is added to it.
    double re = 1;
    double im = 0;
    if (low) {
        const double fL = std::clamp(_loudness.freqL, Loundess::kFreqLMin, Loundess::kFreqLMax);
        const double level = std::clamp(_loudness.lvlL, Loundess::kLevelMin, Loundess::kLevelMax);
        // Subtracting 1 makes a level of 0 or an attenuation of 0 add nothing. At 20 dB
        // attenuation and full level, the low shelf gets 10 dB: 3.162 − 1 = 2.162.
        const double boost = dbToAmplitude(attenuation * kLowShare * level / kLevelFull) - 1;
        const double p = kLowPoleBase - kLowPoleSlope * fL;
        const double k = kLowGainA * fL * fL + kLowGainB * fL + kLowGainC;
        // k / (1 − p·e^−jω) split into real and imaginary parts: the denominator is l + j·p·s, and
        // m is its squared magnitude.
        const double l = 1 - p * c;
        const double m = l * l + (p * s) * (p * s);
        re += k * boost * l / m;
        im += -k * boost * p * s / m;
    }
    if (high) {
        const double fH = std::clamp(_loudness.freqH, Loundess::kFreqHMin, Loundess::kFreqHMax);
        const double level = std::clamp(_loudness.lvlH, Loundess::kLevelMin, Loundess::kLevelMax);
        const double boost = dbToAmplitude(attenuation * kHighShare * level / kLevelFull) - 1;
        const double q = std::pow(kHighPoleBase, fH) * kHighPoleFactor;
        const double h = 1 - q * c;
        const double n = h * h + (q * s) * (q * s);
        // Real and imaginary parts of q(1 − e^−jω) / (1 − q·e^−jω), a one-pole high-pass, with h +
        // j·q·s as the denominator and n as its squared magnitude.
        re += boost * (q * (1 - c) * h + (q * s) * (q * s)) / n;
        im += boost * (h * q * s - q * (1 - c) * q * s) / n;
    }
    // 10·log10 of the squared magnitude equals 20·log10 of the magnitude.
    return 10 * std::log10(re * re + im * im);
}

double loudnessAxisFrequency(double t) {
    // t = 0 gives 20 Hz, t = 1 gives 20 kHz, and t = 0.5 gives about 632 Hz.
    return LoudnessResponse::kFrequencyMin * std::pow(kAxisDecades, t);
}

double loudnessScaleMax(const Loundess& loudness) {
    // At volume 1 the attenuation always reaches the 50 dB cap, so the scale is set by the largest
    // boost the parameters can give.
    const LoudnessResponse reference(true, loudness, kReferenceVolume);
    double peak = 0;
    for (int i = 0; i < LoudnessCurves::kPoints; ++i) {
        const double t = static_cast<double>(i) / (LoudnessCurves::kPoints - 1);
        peak = std::max(peak, reference.correctionDb(loudnessAxisFrequency(t)));
    }
    // A peak of 13.2 dB gives 6 × ceil(2.2) = 18; a peak of 5 dB gives 6, which is raised to 12.
    return std::max(LoudnessCurves::kScaleMinDb,
                    LoudnessCurves::kScaleStepDb * std::ceil(peak / LoudnessCurves::kScaleStepDb));
}

LoudnessCurves computeLoudnessCurves(const LoudnessResponse& response) {
    std::vector<QPointF> low, high, total;
    low.reserve(LoudnessCurves::kPoints);
    high.reserve(LoudnessCurves::kPoints);
    total.reserve(LoudnessCurves::kPoints);
    for (int i = 0; i < LoudnessCurves::kPoints; ++i) {
        const double t = static_cast<double>(i) / (LoudnessCurves::kPoints - 1);
        const double f = loudnessAxisFrequency(t);
        low.emplace_back(t, response.correctionDb(f, true, false));
        high.emplace_back(t, response.correctionDb(f, false, true));
        total.emplace_back(t, response.correctionDb(f));
    }
    LoudnessCurves curves;
    curves.low = std::make_shared<const std::vector<QPointF>>(std::move(low));
    curves.high = std::make_shared<const std::vector<QPointF>>(std::move(high));
    curves.total = std::make_shared<const std::vector<QPointF>>(std::move(total));
    curves.maxDb = loudnessScaleMax(response.loudness());
    return curves;
}

bool loudnessCurvesChange(const LoudnessResponse& previous, const LoudnessResponse& next) {
    // Only operator== is used on the parameters, so inequality is written as its negation.
    return previous.volume() != next.volume() || previous.active() != next.active() ||
           !(previous.loudness() == next.loudness());
}

} // namespace zelvo
