#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>

class QWidget;

namespace zelvo {

// Colour roles of texts: `good` for what went well, `warning` for what
// needs a look without having failed, `inverse` for text on the inverse
// surface (snack bars, tool tips).
enum class TextTone { primary, secondary, accent, error, good, warning, inverse };

// The colour of a tone in a theme; what painted text is drawn in.
QColor toneColor(const AppPalette& palette, TextTone tone);

// The one way a widget's text gets its colour: the tone's colour in the theme
// the widget is drawn in, kept when the theme or the widget's place changes.
// Sets the window text, text and button text roles, so labels, fields and
// buttons alike show it (a disabled button keeps the theme's disabled text).
void setTextTone(QWidget* widget, TextTone tone);

} // namespace zelvo
