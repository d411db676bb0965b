#pragma once

#include <functional>

class QObject;
class QWidget;

namespace zelvo {

// Where the older line's update screen meets the newer model's: the screen
// it shows in its place, and whether a newer-model update is running (the
// older screen then gives way to the newer one whatever the platform).

// The newer model's update screen.
QWidget* createNewerModelUpdateView(QWidget* parent);
// Whether a newer-model update runs now.
bool newerModelUpdateBusy(const QWidget* context);
// Calls `changed` whenever that flag may have changed, until `owner` goes.
void onNewerModelUpdateBusyChanged(QWidget* owner, std::function<void()> changed);

} // namespace zelvo
