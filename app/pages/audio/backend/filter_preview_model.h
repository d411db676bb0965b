#pragma once

#include "app/pages/audio/backend/biquad_filter.h"
#include "app/pages/audio/backend/dsp_filter.h"

#include <memory>
#include <optional>
#include <vector>

namespace zelvo {

// The warped logarithmic frequency axis of the response graph and the filter
// editor: 20 Hz at 0, 20 kHz at 1, low frequencies given more room.
double previewPosition(double frequency);
double previewFrequency(double position);

inline constexpr int kPreviewPoints = 721;

// A frequency as whole hertz, halves away from zero; 0 when not finite.
int wholeHertz(double frequency);

// The editor's records. Immutable and shared by pointer; a holder compares
// them by identity, so an edit always makes new records.
struct PreviewBand;
struct PreviewCrossover;
class PreviewChannel;
using PreviewBandRef = std::shared_ptr<const PreviewBand>;
using PreviewCrossoverRef = std::shared_ptr<const PreviewCrossover>;
using PreviewChannelRef = std::shared_ptr<const PreviewChannel>;

struct PreviewBand {
    double frequency = 0; // Hz
    double gain = 0;      // dB
    double q = 0;
    DspFilterType type = DspFilterType::peak;
    bool enabled = true;

    struct Change {
        std::optional<double> frequency{}, gain{}, q{};
        std::optional<DspFilterType> type{};
        std::optional<bool> enabled{};
    };
    // Frequency held to 20..20000 Hz, gain to ±12 dB, Q to 0.1..10.
    PreviewBandRef copyWith(const Change& change) const;
};

struct PreviewCrossover {
    double frequency = 0; // Hz
    int slope = 12;       // dB per octave
    // None: the Butterworth type of the crossover's side.
    std::optional<DspFilterType> type;
    double q = 0.71;
    // As the platform reported it; none for a crossover described by its slope.
    std::optional<int> order;
    bool enabled = false;

    struct Change {
        std::optional<bool> enabled{};
        std::optional<double> frequency{};
        std::optional<int> slope{};
        std::optional<DspFilterType> type{};
    };
    // Frequency held to 20..20000 Hz; a present order follows the slope.
    PreviewCrossoverRef copyWith(const Change& change) const;
};

// One output as the editor sees it. Its filter sections and its 721-point
// response are built on first use and kept for the record's life.
class PreviewChannel {
public:
    PreviewChannel(std::vector<PreviewBandRef> bands, PreviewCrossoverRef highPass,
                   PreviewCrossoverRef lowPass, bool eqEnabled = true, double gain = 0.0);

    const std::vector<PreviewBandRef>& bands() const { return _bands; }
    const PreviewCrossoverRef& highPass() const { return _highPass; }
    const PreviewCrossoverRef& lowPass() const { return _lowPass; }
    bool eqEnabled() const { return _eqEnabled; }
    double gain() const { return _gain; }

    struct Change {
        std::optional<std::vector<PreviewBandRef>> bands{};
        std::optional<bool> eqEnabled{};
        std::optional<double> gain{}; // held to ±12 dB
        std::optional<PreviewCrossoverRef> highPass{};
        std::optional<PreviewCrossoverRef> lowPass{};
    };
    PreviewChannelRef copyWith(const Change& change) const;
    PreviewChannelRef resetCrossovers() const;
    PreviewChannelRef resetEqualizer() const;

    static PreviewChannelRef demo(int output);

    // The sections whose responses add up to the channel's.
    const std::vector<BiQuadraticFilter>& filters() const;
    double responseAt(double frequency) const;
    const std::vector<double>& response() const;

private:
    std::vector<PreviewBandRef> _bands;
    PreviewCrossoverRef _highPass;
    PreviewCrossoverRef _lowPass;
    bool _eqEnabled;
    double _gain;
    mutable std::optional<std::vector<BiQuadraticFilter>> _filters;
    mutable std::optional<std::vector<double>> _response;
};

PreviewCrossoverRef defaultPreviewHighPass();
PreviewCrossoverRef defaultPreviewLowPass();
std::vector<PreviewBandRef> defaultPreviewBands();

// The sections of one crossover; `highPassSide` picks the Butterworth and
// first-order types of its side.
std::vector<BiQuadraticFilter> previewCrossoverSections(const PreviewCrossover& crossover, bool highPassSide);

} // namespace zelvo
