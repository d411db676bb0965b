#pragma once

#include <QFont>

namespace zelvo {

// The user's text scale: every design text size is multiplied by it, and a
// few screens change their layout above a threshold of it. 1 unless start-up
// (or a test) sets another; values that are not a positive number count as 1.
// UI thread only.
double textScaleFactor();
void setTextScaleFactor(double factor);

// `base` at a design size in logical pixels, times the text scale, with a weight.
QFont scaledFont(const QFont& base, double pixels, QFont::Weight weight = QFont::Normal);

} // namespace zelvo
