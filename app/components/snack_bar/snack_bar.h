#pragma once

#include <QString>

#include <chrono>

class QWidget;

namespace zelvo {

// How long a snack bar stays when its caller names no time.
inline constexpr std::chrono::milliseconds kSnackBarDuration{4000};

// Shows a short message at the bottom of the window that holds `context`,
// over its content, and takes it away after `duration`; a new one replaces
// the one shown. The snack bar carries the identifier "snack-bar".
void showSnackBar(QWidget* context, const QString& text,
                  std::chrono::milliseconds duration = kSnackBarDuration);

} // namespace zelvo
