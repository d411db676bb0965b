#pragma once

// Public API (pure): the texts, option lists and sizes of the band, crossover
// and gain controls of the filter page.
// - `filterFrequencyText` (`_frequency`), `filterCrossoverLabel`
//   (`_crossoverLabel`), `filterBandTypeOptions` (`_bandTypeOptions`).
// - Band knobs: `filterBandGainText`, `filterBandQText`, `filterBandQLabel`,
//   `filterBandUsesGain`, `filterFrequencyStep`, `filterBandKnobSize`.
// - Crossovers: `filterCrossoverType`, `filterCrossoverTypeOptions`,
//   `filterCrossoverSlopes`, `filterCrossoverSlopeFor`, `filterSlopeText`,
//   `filterCrossoverKnobSize`.
// - Gain fader: `filterGainInsets`.

#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/filter_preview_model.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace zelvo {

// The ranges the editor's knobs, fader and value dialogs keep to.
inline constexpr double kEditMinFrequency = 20;
inline constexpr double kEditMaxFrequency = 20000;
inline constexpr double kEditMaxGain = 12;
inline constexpr double kEditMinQ = 0.1;
inline constexpr double kEditMaxQ = 10;

// The frequency as whole hertz (halves away from zero) and " Гц".
QString filterFrequencyText(double frequency);
QString filterTypeText(DspFilterType type);
QString filterCrossoverLabel(DspFilterType type);
// The base types, then `current` when it is none of them; never a crossover,
// band-pass or band-stop type.
std::vector<DspFilterType> filterBandTypeOptions(DspFilterType current);

bool filterBandUsesGain(DspFilterType type);
QString filterBandGainText(const PreviewBand& band);
QString filterBandQText(const PreviewBand& band);
QString filterBandQLabel(DspFilterType type);
// One knob movement of `detents` on a frequency: a 48th of an octave each.
double filterFrequencyStep(double frequency, int detents);
// The three band knobs' edge in a row of `width` × `height`; `textSize` is
// the caption's 9 pt after the user's text scaling.
double filterBandKnobSize(double width, double height, double textSize);

// The crossover's type, or the Butterworth type of its side when it has none.
DspFilterType filterCrossoverType(const PreviewCrossover& crossover, bool highPass);
std::vector<DspFilterType> filterCrossoverTypeOptions(bool highPass, DspFilterType current);
std::vector<int> filterCrossoverSlopes(DspFilterType type);
// The slope a crossover keeps when it takes `type`: a Linkwitz–Riley type
// takes 24 dB/oct unless the slope is one of its own.
int filterCrossoverSlopeFor(DspFilterType type, int slope);
QString filterSlopeText(int slope);
double filterCrossoverKnobSize(double width, double height);

// Top and bottom insets that line the fader's travel up with the graph's
// +12..−12 dB axis in a column of this size.
QMarginsF filterGainInsets(QSizeF column);

} // namespace zelvo
