#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>

class QWidget;

namespace zelvo {

// Colour roles of texts: `good` for what went well, `warning` for what
// needs a look without having failed.
enum class TextTone { primary, secondary, accent, error, good, warning };

QColor toneColor(const AppPalette& palette, TextTone tone);

// Gives a widget's text (window text and text roles) a colour role of the
// palette it is drawn in, and keeps it when the theme changes.
void setTextTone(QWidget* widget, TextTone tone);

} // namespace zelvo
