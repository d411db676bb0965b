/*
 * Gives FmScanData its derived values and its copy-with-change step. received counts measured
 * slots, busy joins the two running statuses with the pending flag, and copy builds a new record
 * from a change through state::takeChange, one field at a time. The empty* functions each return
 * one shared empty vector, so empty records can point at it instead of allocating their own.
 */
#include "app/pages/fm_radio/backend/scan_model.h"

#include "app/components/state/copy_with.h"

#include <algorithm>

namespace zelvo {

bool FmScanData::busy() const {
    // True while a scan or restore runs, or while a request is pending.
    return status == fmScanScanning || status == fmScanRestoring || pending;
}

int FmScanData::received() const {
    // Dereferences points, so every record must hold a vector, even an empty one such as
    // emptyPoints().
    return static_cast<int>(
        std::count_if(points->begin(), points->end(), [](const auto& p) { return p.has_value(); }));
}

FmScanData FmScanData::copy(const FmScanChange& change) const {
    // Works on a copy, so the record it is called on is never changed.
    FmScanData next = *this;
    state::takeChange(next.id, change.id);
    state::takeChange(next.status, change.status);
    state::takeChange(next.first, change.first);
    state::takeChange(next.last, change.last);
    state::takeChange(next.step, change.step);
    state::takeChange(next.pass, change.pass);
    state::takeChange(next.count, change.count);
    state::takeChange(next.total, change.total);
    state::takeChange(next.repeat, change.repeat);
    state::takeChange(next.supported, change.supported);
    state::takeChange(next.pending, change.pending);
    state::takeChange(next.error, change.error);
    state::takeChange(next.points, change.points);
    state::takeChange(next.maxima, change.maxima);
    state::takeChange(next.history, change.history);
    return next;
}

FmScanPoints FmScanData::emptyPoints() {
    // The function-local static is created once, on first use, and every call returns a pointer to
    // that same vector.
    static const FmScanPoints none = std::make_shared<const std::vector<std::optional<FmScanPoint>>>();
    return none;
}

FmScanMaxima FmScanData::emptyMaxima() {
    static const FmScanMaxima none = std::make_shared<const std::vector<std::optional<int>>>();
    return none;
}

FmScanHistory FmScanData::emptyHistory() {
    static const FmScanHistory none = std::make_shared<const std::vector<FmScanPoints>>();
    return none;
}

} // namespace zelvo
