#pragma once

#include <QColor>

namespace zelvo {

// A family of colours of one hue and chroma that differ only in tone
// (perceived lightness, 0 = black .. 100 = white).
//
// Hue and chroma are measured in CIE LCh(ab) and tone is CIE L*. Where a
// requested chroma does not fit into sRGB at a tone, the largest chroma that
// fits is used, so tone and hue stay exact and only chroma gives way.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}
    static TonalPalette fromColor(const QColor& color);

    QColor tone(double tone) const;
    double hue() const { return _hue; }
    double chroma() const { return _chroma; }

private:
    double _hue;
    double _chroma;
};

// Perceptual measures of a colour, for callers and tests of the palettes.
struct Lch {
    double lightness;
    double chroma;
    double hue; // degrees 0..360
};
Lch toLch(const QColor& color);

// The full set of colour roles of a light or dark interface, generated from one
// seed colour: the seed's hue and chroma give the primary family, quieter
// families of the same hue give secondary and neutral roles, a hue turned by
// 60 degrees the tertiary, and a fixed red the error roles. Each role takes the
// tone of its family that the brightness asks for.
struct ColorScheme {
    bool isLight = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground, surface, onSurface;
    QColor surfaceVariant, onSurfaceVariant, outline, outlineVariant;
    QColor shadow, scrim, inverseSurface, onInverseSurface, inversePrimary;

    static ColorScheme fromSeed(const QColor& seed, bool isLight);
};

} // namespace zelvo
