/*
 * A per-thread pointer holds the innermost mask. Each scope saves the outer pointer and restores
 * it when it is destroyed.
 */
#include "app/brimlet/transfer_log_mask.h"

namespace zelvo {

namespace {
thread_local const std::string* currentMask = nullptr;
} // namespace

TransferLogMask::TransferLogMask(const std::string* mask) : _outer(currentMask) {
    currentMask = mask;
}

TransferLogMask::~TransferLogMask() {
    currentMask = _outer;
}

const std::string* TransferLogMask::current() {
    return currentMask;
}

} // namespace zelvo
