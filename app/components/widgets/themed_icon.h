#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_palette.h"
#include "app/components/widgets/text_tone.h"

#include <functional>

class QAbstractButton;
class QAction;
class QTabBar;
class QWidget;

namespace zelvo {

// The colour of a glyph in the palette it is shown in.
using GlyphInk = std::function<QColor(const AppPalette&)>;
// The colour of a text tone, for a glyph beside such text.
GlyphInk toneInk(TextTone tone);

// Icons that follow the theme: each is drawn again in the colour its ink
// gives for the palette its widget is shown in, at once and on every live
// switch of the theme, so that no icon keeps the colours of the theme its
// page was built in. Without an ink an icon takes the accent. Calling one
// again for the same icon replaces the glyph and the ink. (A glyph shown as
// a picture of its own is a GlyphLabel, painted in the theme it is shown in.)

// A button's icon. Without an ink: the text colour on the accent for a
// filled button (property "filled", followed too), else the accent.
void setThemedIcon(QAbstractButton* button, AppGlyph glyph, int size, GlyphInk ink = {});
// An action shown inside `owner` (the leading icon of a field).
void setThemedIcon(QAction* action, QWidget* owner, AppGlyph glyph, int size, GlyphInk ink = {});
// The icon of tab `index`.
void setThemedTabIcon(QTabBar* tabs, int index, AppGlyph glyph, int size, GlyphInk ink = {});

} // namespace zelvo
