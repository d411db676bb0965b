#pragma once

#include <QString>
#include <chrono>

class QWidget;

namespace zelvo {

// A widget with this property set true (a command field at the foot of a
// page) is never covered by a snack bar: the bar sits above it.
inline constexpr const char* kKeepClearOfSnackBar = "keepClearOfSnackBar";

// How long a snack bar stays when the caller names no time.
inline constexpr std::chrono::milliseconds kSnackBarDuration{4000};

// Shows a short message at the bottom of the application for `duration`. One
// at a time: a message shown while another is up waits for it. Snack bars
// belong to the application, not to a page, so they outlive a page change.
// Nothing is shown for a context under no navigator.
void showSnackBar(QWidget* context, const QString& text,
                  std::chrono::milliseconds duration = kSnackBarDuration);

} // namespace zelvo
