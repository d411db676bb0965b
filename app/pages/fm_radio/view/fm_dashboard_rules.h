#pragma once

#include "app/pages/fm_radio/backend/radio_model.h"

#include <QString>

namespace zelvo {

// What the tuner dashboard derives from the space it is given and the tuner
// state; no widgets, so each rule is tested alone.

inline constexpr double kFmWideWidth = 800;
inline constexpr double kFmCompactHeight = 750;

struct FmDashboardLayout {
    bool wide = false;
    bool compact = true;
    double margin = 10;
    double gap = 8;
    int stationRows = 1;     // rows of the station strip (wide layout)
    double stationStrip = 0; // height of the station strip
    double knobSize = 84;
    double frequencyPixels = 48;
};
FmDashboardLayout fmDashboardLayout(double width, double height, double textScale);

// Station chips per row of the wide strip, for the strip's inner width.
int fmStationChipsPerRow(double innerWidth);

// Connected and a module that is not "none"; a module not yet reported counts.
bool fmAvailable(const FmRadioModel& data, bool connected);
// Available and neither tuning nor seeking.
bool fmIdle(const FmRadioModel& data, bool connected);
// The tuner's frequency as the dashboard shows it: the target of a tuning in
// progress, else the reported one.
double fmDisplayedFrequency(const FmRadioModel& data);
// A slot holding a frequency within the band.
bool fmSlotValid(const FmPreset& slot);
bool fmFrequencyInBand(double mhz);

QString fmFrequencyText(double mhz); // two decimals
QString fmStereoBadge(const FmRadioModel& data);
bool fmStereoActive(const FmRadioModel& data, bool connected);
// The text of the radio text box, by the first condition that applies.
QString fmRadioText(const FmRadioModel& data, bool connected);
// The line above the panels, or empty when there is none.
QString fmNotice(const FmRadioModel& data, bool connected);

} // namespace zelvo
