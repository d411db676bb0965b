#pragma once

class QWidget;

namespace zelvo {

// The width rule of the two layouts: below 600 logical pixels the mobile
// layout with the drawer menu, from 600 the desktop layout with the side menu.
class Responsive {
public:
    static constexpr double kMobileWidthLimit = 600;

    // A width that is not a number counts as not mobile.
    static bool isMobileWidth(double width);
    // Measured on the whole window that shows the context, not on the space
    // the caller was given.
    static bool isMobile(const QWidget* context);
    static bool hasSideMenu(const QWidget* context) { return !isMobile(context); }

    // The user's text scaling on top of the display scaling. The toolkit
    // reports none apart from the display scaling, which logical pixels
    // already carry, so it is 1 unless start-up (or a test) sets another.
    static double textScale(const QWidget* context);
    // Values that are not a positive number count as 1.
    static void setTextScale(double scale);
};

} // namespace zelvo
