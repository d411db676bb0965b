#pragma once

#include <QString>

namespace zelvo {

// The layout rules of the vehicle screen, from the space its content is given
// and the user's text scale.
struct VehicleLayout {
    static constexpr double kLargeTextScale = 1.3;
    static constexpr double kWideMinWidth = 900;
    static constexpr double kWideMinHeight = 530;
    static constexpr double kNarrowColumnLimit = 340;
    static constexpr double kThreeColumnWidth = 700;
    static constexpr int kGridGap = 12;
    static constexpr int kTileGap = 10;
    static constexpr int kLightingGap = 16;
    static constexpr int kDrawingHeight = 255;
    static constexpr int kLargeDrawingHeight = 340;
    static constexpr int kMetricRowHeight = 137;
    static constexpr int kLargeMetricRowHeight = 210;

    static bool isLargeText(double textScale) { return textScale > kLargeTextScale; }
    static bool isWide(double width, double height, double textScale) {
        return width >= kWideMinWidth && height >= kWideMinHeight && !isLargeText(textScale);
    }
    // Columns of the value grid and of the state tiles in the scrolling layout.
    static int columns(double width, bool largeText) {
        if (largeText || width < kNarrowColumnLimit)
            return 1;
        return width >= kThreeColumnWidth ? 3 : 2;
    }
    static double tileWidth(double width, int columns) {
        return (width - (columns * kTileGap - kTileGap)) / columns;
    }
    // The nine values fill three rows of the wide layout's height.
    static double wideMetricRowHeight(double height) { return (height - 2 * kGridGap) / 3; }
};

// A brightness level as the nearest whole percent: 42.6 → "43 %".
QString vehiclePercentText(double percent);

} // namespace zelvo
