#include "app/components/utilities/responsive.h"

#include <QWidget>
#include <cmath>

namespace zelvo {

bool Responsive::isMobileWidth(double width) {
    return !std::isnan(width) && width < kMobileWidthLimit;
}

bool Responsive::isMobile(const QWidget* context) {
    if (!context)
        return false;
    return isMobileWidth(context->window()->width());
}

double Responsive::textScale(const QWidget*) {
    return 1.0;
}

} // namespace zelvo
