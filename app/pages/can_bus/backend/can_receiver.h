#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of section 3 (CAN bus): frame batches (command 0, subtype 0), the
// CAN state reply (command 3) and the vehicle reply (command 6); everything
// else is ignored. The CAN state and the frame store outlive connections:
// this receiver is never reset. It reaches its state through `appRef`.
class CanBus : public SectionReceiver {
public:
    void receiver(const CommandMsg& msg) override;

    // Stores every well-formed frame of a batch in the frame store and bumps
    // the frame counter once per stored frame (listeners are told once per
    // batch). A frame whose DLC is above 8 or whose identifier lies outside its
    // type's range is dropped: no file the tool writes could hold it.
    static void canFrameParce(const CommandMsg& msg);
    // "3 3 status frames speed tx auto out": all read before anything changes.
    static void canState(const CommandMsg& msg);
    // "3 6 manufacturer model generation".
    static void canCar(const CommandMsg& msg);
};

} // namespace zelvo
