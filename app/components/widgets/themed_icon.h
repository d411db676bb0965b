#pragma once

#include "app/components/glyphs/app_glyphs.h"

class QAbstractButton;
class QAction;
class QWidget;

namespace zelvo {

// Gives `button` the glyph as its icon in the colour its look calls for in the
// theme shown: the text colour on the accent for a filled button (property
// "filled"), else the accent. The icon follows every switch of the theme and
// of the property. Calling it again replaces the glyph.
void setThemedIcon(QAbstractButton* button, AppGlyph glyph, int size);

// The same for an action shown inside `owner` (the leading icon of a field),
// always in the accent.
void setThemedIcon(QAction* action, QWidget* owner, AppGlyph glyph, int size);

} // namespace zelvo
