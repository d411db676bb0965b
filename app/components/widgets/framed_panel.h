#pragma once

#include "app/components/controls/cached_layer.h"
#include "app/components/theme/app_palette.h"
#include "app/components/widgets/text_tone.h"

#include <QColor>
#include <QFrame>
#include <QMargins>

#include <functional>

class QVBoxLayout;

namespace zelvo {

// How a panel's face is painted: a rounded box with a one-pixel outline over a
// plain or diagonally graded fill, optionally over a shadow of its own shape.
// Concrete colours: a style makes one for the theme the panel is drawn in.
struct PanelLook {
    double radius = 16;
    // The outline; none when invalid.
    QColor border;
    // The fill; with `fillEnd` valid, the top-left end of a gradient to the
    // bottom-right corner. None when invalid.
    QColor fill;
    QColor fillEnd;
    // From the widget's edge to the middle of the outline.
    double inset = 0.5;
    // The shape once more, filled with `shadow` and `shadowDrop` lower, under
    // the face; none when invalid.
    QColor shadow;
    double shadowDrop = 0;

    bool operator==(const PanelLook& other) const = default;
};

// A kind of panel: its look in a palette, highlighted or not. Called at every
// paint, so it may read state of the panel's owner.
using PanelStyle = std::function<PanelLook(const AppPalette& palette, bool highlighted)>;

// A message box: filled and outlined in faint tints of `tone`'s colour, its
// corners rounded at 12.
PanelStyle tintedMessageStyle(TextTone tone);

// Paints a panel's face filling `box`.
void paintPanel(QPainter& painter, const QRectF& box, const PanelLook& look);

// The one framed panel of the interface: every card and page panel is one of
// these with a style of its own. Its content keeps inside the corners
// (padding, see-through backgrounds), so the shape stays smooth where a mask
// would cut it jagged.
class FramedPanel : public QFrame {
    Q_OBJECT
public:
    // A panel whose content goes into `content()`: a column `padding` in from
    // the edges, its items `spacing` apart.
    FramedPanel(PanelStyle style, QMargins padding, int spacing = 0, QWidget* parent = nullptr);
    // A panel that lays out or paints its content itself: no column.
    explicit FramedPanel(PanelStyle style, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return _content; }

    void setStyle(PanelStyle style);
    // Highlighting only changes what the style makes of it.
    void setHighlighted(bool highlighted);
    bool highlighted() const { return _highlighted; }
    // The look in the theme the panel is drawn in.
    PanelLook look() const;

    // Keeps the face as a picture per size and look: for a panel under
    // controls that repaint many times a second, whose repaints then copy
    // what shows through from it.
    void setFaceCached(bool cached) { _faceCached = cached; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelStyle _style;
    QVBoxLayout* _content = nullptr;
    bool _highlighted = false;
    bool _faceCached = false;
    CachedLayer<PanelLook> _face;
};

} // namespace zelvo
