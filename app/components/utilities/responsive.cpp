/*
 * Answers the two layout questions, mobile width and text scale, as static functions; the text
 * scale is a file-local value that only `setTextScale` changes.
 */
#include "app/components/utilities/responsive.h"

#include <QWidget>
#include <cmath>

namespace zelvo {

bool Responsive::isMobileWidth(double width) {
    // With the 600 limit, a window 599 wide is mobile and one 600 wide is not.
    return !std::isnan(width) && width < kMobileWidthLimit;
}

bool Responsive::isMobile(const QWidget* context) {
    if (!context)
        return false;
    return isMobileWidth(context->window()->width());
}

namespace {
double gTextScale = 1.0;
} // namespace

// The widget is ignored; every caller gets the same process-wide value.
double Responsive::textScale(const QWidget*) {
    return gTextScale;
}

void Responsive::setTextScale(double scale) {
    gTextScale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

} // namespace zelvo
