#pragma once

#include "app/components/navigation/modal_popup.h"

namespace zelvo {

// A modal dialog: a route of its own over the page (the page under it is no
// longer the current one), a scrim that closes it when tapped, and a panel in
// the surface colour with rounded corners, centred and kept off the
// navigator's edges, as tall as its content needs up to a limit. Escape
// closes it too. It lives inside the window, so it follows its size.
class ModalDialog : public ModalPopup {
    Q_OBJECT
public:
    struct Placement {
        int margin = 24;                 // kept from the navigator's edges
        int maxWidth = 920;              // of the content
        double maxHeightFraction = 0.88; // of the navigator's height
        int radius = 18;
    };

    // Shows `content` (the dialog takes it) over the navigator that holds
    // `context`; none when it lies under none.
    static ModalDialog* show(QWidget* context, QWidget* content, const Placement& placement);

    using ModalPopup::panel;

protected:
    QRect panelRect() const override;

private:
    ModalDialog(QWidget* content, const Placement& placement);

    Placement _placement;
};

} // namespace zelvo
