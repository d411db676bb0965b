#pragma once

#include "app/pages/audio/backend/dsp_filter.h"

#include <optional>
#include <vector>

namespace zelvo {

// Magnitude response of one filter stage at the platform's sample rate: one
// second-order section for a filter type, or for the Linkwitz–Riley types a
// cascade of them. Coefficients follow the usual audio cookbook formulas and
// are computed once per configuration.
class BiQuadraticFilter {
public:
    static constexpr double kSampleRate = 48000.0;
    // The platform's first-order sections place their pole at base^(-w0) with
    // this base rather than e; the preview draws what the platform does.
    static constexpr double kFirstOrderPoleBase = 2.7;
    // The level a response that is not a number is drawn at.
    static constexpr double kSilentDb = -100.0;

    struct Options {
        double q = 1.41;
        int order = 2;
        std::optional<double> butterworthSectionQ{};
        double boost = 0.0; // dB
    };

    // Throws std::invalid_argument for a Linkwitz–Riley type whose order is
    // odd or outside 2..10.
    BiQuadraticFilter(int frequency, DspFilterType type, Options options);
    BiQuadraticFilter(int frequency, DspFilterType type) : BiQuadraticFilter(frequency, type, Options{}) {}

    void reconfigure();

    // Linear magnitude at `frequency` Hz.
    double result(double frequency) const;
    // Magnitude in dB; -100 dB where it is zero or not finite.
    double logResult(double frequency) const;

    // The trigonometry of one frequency, shared by every section evaluated there.
    struct Point {
        double cosW, cos2W, sinW, sin2W;
        static Point at(double frequency);
    };
    // |H|² at a point, by the same arithmetic as `result`.
    double powerAt(const Point& point) const;

    int frequency = 0;
    DspFilterType type = DspFilterType::off;
    double q = 1.41;
    double gain = 0.0;
    int order = 2;
    std::optional<double> butterworthSectionQ;

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::vector<BiQuadraticFilter> cascade;

private:
    BiQuadraticFilter() = default;
    void computeSection();
};

} // namespace zelvo
