#pragma once

#include <string>

namespace zelvo {

// What a log of the USB exchange may show of the output transfers made on this
// thread while the scope lives. A message that carries a secret (an unlock
// code) is written under a mask: the device gets the whole message, a log of
// the exchange (the simulated platform's) only the mask. Transfers are
// synchronous on the writing thread, so the scope covers exactly the message
// being written. Scopes nest; the innermost one counts.
class TransferLogMask {
public:
    // No mask (nullptr): the message may be logged as it is.
    explicit TransferLogMask(const std::string* mask);
    ~TransferLogMask();
    TransferLogMask(const TransferLogMask&) = delete;
    TransferLogMask& operator=(const TransferLogMask&) = delete;

    // The mask of the transfer running on this thread, or nullptr.
    static const std::string* current();

private:
    const std::string* _outer;
};

} // namespace zelvo
