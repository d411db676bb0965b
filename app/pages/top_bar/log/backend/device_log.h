#pragma once

namespace zelvo {

// The section-1 router's place for the platform's exchange log. The log's
// replies are collected from the broadcast of received messages by the log
// screen's own exchange, so nothing is routed here.
class RxEchangeLog {};

} // namespace zelvo
