#pragma once

class QWidget;

namespace zelvo {

// Keeps the keyboard focus inside a modal popup while it is the current
// route of its navigator: focus that leaves for the page beneath (Tab, a
// click the scrim let through) comes back to the popup.
void keepFocusInside(QWidget* popup);

} // namespace zelvo
