#pragma once

#include <QString>
#include <QWidget>

#include <chrono>

namespace zelvo {

// A short notice at the bottom of the window ("snack-bar"), gone after
// `duration`; a newer one replaces the one shown. Returns the notice.
QWidget* showSnackBar(QWidget* context, const QString& text, std::chrono::milliseconds duration);

// The notice shown in `context`'s window, or none.
QWidget* currentSnackBar(const QWidget* context);

} // namespace zelvo
