#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace zelvo {

// `base` at a size in logical pixels and a weight: screens size their text in
// the same units as their layout.
QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal);
// The same at the user's text scale (`Responsive::textScale`).
QFont scaledPixelFont(const QFont& base, double pixels, QFont::Weight weight = QFont::Normal);

// Draws a one-line text in `box`, shrunk (never enlarged) to fit its width.
void drawShrunkText(QPainter& painter, const QRectF& box, QFont font, const QString& text,
                    Qt::Alignment align);

} // namespace zelvo
