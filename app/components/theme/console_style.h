#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QFont>

namespace zelvo {

// Protocol text (console messages, quick commands, packet details) is set in
// "Consolas"; where that family is not installed, in the installed monospace
// "DejaVu Sans Mono". Design size in logical pixels, times the text scale.
QFont protocolFont(double pixels, QFont::Weight weight = QFont::Normal);

// Messages the tool sent are coded amber, received ones in the accent teal.
QColor sentColor(const AppPalette& palette);
QColor receivedColor(const AppPalette& palette);
// Problems: an invalid packet, a message that was never sent.
QColor errorColor(const AppPalette& palette);

} // namespace zelvo
