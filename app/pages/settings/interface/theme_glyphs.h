#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace zelvo {

// Small line-art glyphs of the interface settings, drawn into a square.
enum class ThemeGlyph { palette, darkMode, lightMode, autoBrightness, check };

void paintThemeGlyph(QPainter& painter, ThemeGlyph glyph, const QRectF& box, const QColor& color);

} // namespace zelvo
