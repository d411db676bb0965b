#pragma once

#include <QColor>

namespace zelvo {

// Which of the two interface themes is active. Screens are drawn with the
// fixed colours of the dark design; in the light theme `resolve` maps those
// colours to their light counterparts. Plain value: copy it freely.
class AppPalette {
public:
    constexpr explicit AppPalette(bool isLight) : _isLight(isLight) {}

    constexpr bool isLight() const { return _isLight; }

    // Dark palette: the colour itself. Light palette: the light counterpart of
    // a dark design colour, keeping the given alpha; colours outside the map
    // come back unchanged.
    QColor resolve(const QColor& color) const;

    // The design colours of the active theme.
    QColor accent() const;
    QColor onAccent() const;
    QColor pageBackground() const;
    QColor surface() const;
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor outline() const;

    constexpr bool operator==(const AppPalette& other) const { return _isLight == other._isLight; }

private:
    bool _isLight;
};

inline constexpr AppPalette kLightPalette{true};
inline constexpr AppPalette kDarkPalette{false};

// The colour at another opacity (0..1).
QColor withOpacity(QColor color, double opacity);
// The opaque colour that `top` at `opacity` (0..1) makes over `under`.
QColor mixColors(const QColor& top, double opacity, const QColor& under);
// The colour a fraction `t` (0..1) of the way from `from` to `to`, opacity
// included.
QColor interpolateColors(const QColor& from, const QColor& to, double t);

// Number of dark design colours that have a light counterpart.
int resolvedColorCount();

} // namespace zelvo
