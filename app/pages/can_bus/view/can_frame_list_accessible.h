#pragma once

class QListView;

namespace zelvo {

// Makes the accessible node of a frame list's view (a QListView on a
// CanFrameListModel) offer the rows the delegate paints as its children, and
// each row its byte cells: with their read-out, their element keys (under
// kAccessibleKeyText), their place on the screen, and a row's press action,
// which selects its frame as a tap does. Called once the view has its model.
void installCanFrameListAccessible(QListView* view);

} // namespace zelvo
