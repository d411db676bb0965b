/*
 * Checks FM scan ranges and RDS flag words against the wire rules set out by the constants of the
 * section's header.
 */
#include "app/protocol/fm_wire.h"

namespace zelvo {

bool fmScanStepValid(int64_t step) {
    return step == 5 || step == 10 || step == 20;
}

bool fmScanRangeValid(int64_t first, int64_t last, int64_t step) {
    // Worked example: 8750 to 10800 is a span of 2050. With step 10 that is 205 whole steps, so
    // the range passes. With step 20 the remainder is 10, so it fails. Checking last >= first
    // first keeps the remainder from being taken on a negative span.
    return first >= kFmScanFirstChannel && last <= kFmScanLastChannel && last >= first &&
           fmScanStepValid(step) && (last - first) % step == 0;
}

bool rdsFlagsConsistent(int64_t flags, int64_t psLength, int64_t radioTextLength) {
    if (!(flags & kRdsSynchronised) && flags != 0)
        return false;
    if (!(flags & kRdsPsReady) && psLength != 0)
        return false;
    return (flags & kRdsRadioTextReady) || radioTextLength == 0;
}

} // namespace zelvo
