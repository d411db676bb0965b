#pragma once

#include <QFont>

namespace zelvo {

// `base` at a size in logical pixels and a weight: screens size their text in
// the same units as their layout.
QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal);
// The same at the user's text scale (`Responsive::textScale`).
QFont scaledPixelFont(const QFont& base, double pixels, QFont::Weight weight = QFont::Normal);

} // namespace zelvo
