#pragma once

#include "app/driver/command_msg.h"

#include <memory>

namespace zelvo {

// What the dispatcher calls on the receiver objects of the protocol's sections
// and commands. A receiver checks what it reads and ignores a message that
// fails a check; it never throws. Receivers are made once, with the
// dispatcher, and live as long as it does. UI thread only.
class SectionReceiver {
public:
    virtual ~SectionReceiver() = default;
    SectionReceiver(const SectionReceiver&) = delete;
    SectionReceiver& operator=(const SectionReceiver&) = delete;

    virtual void receiver(const CommandMsg& msg) = 0;

protected:
    SectionReceiver() = default;
};

// A receiver whose models go back to their defaults when a connection is made
// and when it is lost.
class ResettableReceiver : public SectionReceiver {
public:
    virtual void setDefault() = 0;
};

// Routers take their receivers from the caller (tests hand in their own) and
// make, with its plain constructor, each one left out.
template <class T> void makeIfMissing(std::unique_ptr<T>& slot) {
    if (!slot)
        slot = std::make_unique<T>();
}

} // namespace zelvo
