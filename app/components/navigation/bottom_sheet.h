#pragma once

#include "app/components/navigation/modal_popup.h"

namespace zelvo {

// A modal bottom sheet: a route of its own over the page (the page under it is
// no longer the current one), a scrim that closes it when tapped, and a panel
// in the surface colour with rounded top corners that holds the content.
// Escape closes it too. A sheet with a drag handle follows the handle between
// its lowest and highest height; let go well below the lowest, it closes.
class BottomSheet : public ModalPopup {
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 20;
    // Let go this far (of the navigator's height) below its lowest height, a
    // dragged sheet closes.
    static constexpr double kDismissSlack = 0.1;

    // Heights as fractions of the navigator's height.
    struct Options {
        double heightFraction = 0.5;
        double minFraction = 0; // with maxFraction: the range a drag may leave it in
        double maxFraction = 1;
        bool dragHandle = false;
    };

    // Shows `content` in a sheet `heightFraction` of the navigator's height
    // tall, over the navigator that holds `context`; none when it lies under none.
    static BottomSheet* show(QWidget* context, QWidget* content, double heightFraction);
    static BottomSheet* show(QWidget* context, QWidget* content, const Options& options);

    double heightFraction() const { return _heightFraction; }
    // Moves the sheet to a height within its range.
    void setHeightFraction(double fraction);

protected:
    QRect panelRect() const override;

private:
    friend class SheetHandle;
    BottomSheet(QWidget* content, const Options& options);
    void dragBy(int pixels);
    void dragEnded();

    Options _options;
    double _heightFraction;
    double _dragStart = 0;
};

} // namespace zelvo
