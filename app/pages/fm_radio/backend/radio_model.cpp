/*
 * Builds the next FmRadioModel from the current one and an FmRadioChange: the copy starts as this
 * model, and each field the change carries replaces the copy's, while the others stay.
 */
#include "app/pages/fm_radio/backend/radio_model.h"

#include "app/components/state/copy_with.h"

namespace zelvo {

FmRadioModel FmRadioModel::copyWith(const FmRadioChange& change) const {
    // The receiver stays untouched; every field is listed here in the model's order, and a field
    // left off this list could never change through copyWith.
    FmRadioModel next = *this;
    state::takeChange(next.rssi, change.rssi);
    state::takeChange(next.snr, change.snr);
    state::takeChange(next.mult, change.mult);
    state::takeChange(next.stereo, change.stereo);
    state::takeChange(next.stereoBlend, change.stereoBlend);
    state::takeChange(next.freqOff, change.freqOff);
    state::takeChange(next.preset, change.preset);
    state::takeChange(next.freqency, change.freqency);
    state::takeChange(next.requestedFrequency, change.requestedFrequency);
    state::takeChange(next.frequencyKnown, change.frequencyKnown);
    state::takeChange(next.qualityKnown, change.qualityKnown);
    state::takeChange(next.tuning, change.tuning);
    state::takeChange(next.seeking, change.seeking);
    state::takeChange(next.module, change.module);
    state::takeChange(next.spacing, change.spacing);
    state::takeChange(next.error, change.error);
    state::takeChange(next.rds, change.rds);
    state::takeChange(next.presetList, change.presetList);
    return next;
}

} // namespace zelvo
