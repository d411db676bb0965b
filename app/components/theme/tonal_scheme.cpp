/*
 * Converts colours between sRGB and CIE LCh(ab) and uses that conversion to build tonal families
 * and whole colour schemes. toLch measures a seed; each TonalPalette turns a tone back into sRGB
 * through Lab and linear RGB, lowering chroma by bisection when the colour would leave the gamut.
 * ColorScheme::fromSeed derives six families from the seed's hue and picks one fixed tone per
 * role, with separate light and dark tones. The helpers are stateless, so every call gives the
 * same colour for the same input.
 */
#include "app/components/theme/tonal_scheme.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// D65 white point of sRGB.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;

// Chroma of each family, after the usual tonal-scheme recipe.
constexpr double kPrimaryMinChroma = 48.0;
constexpr double kSecondaryChroma = 16.0;
constexpr double kTertiaryChroma = 24.0;
constexpr double kTertiaryHueTurn = 60.0;
constexpr double kNeutralChroma = 4.0;
constexpr double kNeutralVariantChroma = 8.0;
constexpr double kErrorHue = 25.0;
constexpr double kErrorChroma = 84.0;

// Steps of the search for the largest chroma that fits into sRGB.
constexpr int kGamutSearchSteps = 24;

// The sRGB transfer curve: a linear segment below 0.04045, the 2.4 power curve above it;
// delinearise is its inverse.
double linearise(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double delinearise(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// CIE Lab's companding function: a cube root above the threshold 216/24389, a straight line of
// slope 24389/27 below it, so very dark colours do not hit the cube root's steep slope at zero.
double labF(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double labFInverse(double f) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    double cube = f * f * f;
    return cube > e ? cube : (116.0 * f - 16.0) / k;
}

// Components slightly outside 0..1 by rounding error still count as inside, so colours on the
// gamut's edge are not rejected.
struct LinearRgb {
    double r, g, b;
    bool inGamut() const {
        constexpr double eps = 1e-9;
        return r >= -eps && r <= 1 + eps && g >= -eps && g <= 1 + eps && b >= -eps && b <= 1 + eps;
    }
};

// Lab to XYZ relative to the D65 white, then the standard XYZ-to-linear-sRGB matrix; components
// may fall outside 0..1 when the colour is out of gamut.
LinearRgb labToLinearRgb(double l, double a, double b) {
    double fy = (l + 16.0) / 116.0;
    double fx = fy + a / 500.0;
    double fz = fy - b / 200.0;
    double x = labFInverse(fx) * kWhiteX;
    double y = labFInverse(fy) * kWhiteY;
    double z = labFInverse(fz) * kWhiteZ;
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

LinearRgb lchToLinearRgb(double l, double c, double hueDegrees) {
    double h = hueDegrees * kPi / 180.0;
    return labToLinearRgb(l, c * std::cos(h), c * std::sin(h));
}

QColor fromLinear(const LinearRgb& rgb) {
    // Clamping before delinearise keeps pow away from negative inputs; clamping after it absorbs
    // rounding just above 1.
    auto channel = [](double v) { return std::clamp(delinearise(std::clamp(v, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(channel(rgb.r)), static_cast<float>(channel(rgb.g)),
                            static_cast<float>(channel(rgb.b)));
}

} // namespace

// atan2 gives -180..180 degrees; adding 360 to a negative hue maps -90 to 270. A grey has a = b =
// 0, so its chroma is 0 and its hue 0.
Lch toLch(const QColor& color) {
    double r = linearise(color.redF()), g = linearise(color.greenF()), b = linearise(color.blueF());
    double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    double fx = labF(x / kWhiteX), fy = labF(y / kWhiteY), fz = labF(z / kWhiteZ);
    double l = 116.0 * fy - 16.0;
    double a = 500.0 * (fx - fy);
    double bb = 200.0 * (fy - fz);
    double hue = std::atan2(bb, a) * 180.0 / kPi;
    if (hue < 0)
        hue += 360.0;
    return {l, std::hypot(a, bb), hue};
}

TonalPalette TonalPalette::fromColor(const QColor& color) {
    Lch lch = toLch(color);
    return {lch.hue, lch.chroma};
}

// Tones 0 and 100 return exact black and white with no chroma at all.
QColor TonalPalette::tone(double tone) const {
    tone = std::clamp(tone, 0.0, 100.0);
    if (tone <= 0.0)
        return QColor(0, 0, 0);
    if (tone >= 100.0)
        return QColor(255, 255, 255);
    // A chroma that fits is kept unchanged, so only out-of-gamut colours pay for the search.
    if (lchToLinearRgb(tone, _chroma, _hue).inGamut())
        return fromLinear(lchToLinearRgb(tone, _chroma, _hue));
    // Chroma 0 is a grey and always fits, so low stays in gamut; 24 halvings narrow the answer to
    // chroma / 2^24 below the largest fitting value.
    double low = 0.0, high = _chroma;
    for (int i = 0; i < kGamutSearchSteps; ++i) {
        double mid = (low + high) / 2.0;
        (lchToLinearRgb(tone, mid, _hue).inGamut() ? low : high) = mid;
    }
    return fromLinear(lchToLinearRgb(tone, low, _hue));
}

ColorScheme ColorScheme::fromSeed(const QColor& seed, bool isLight) {
    Lch lch = toLch(seed);
    // The primary family is never duller than chroma 48: a seed of chroma 30 is raised to 48, one
    // of chroma 60 keeps 60.
    TonalPalette p(lch.hue, std::max(lch.chroma, kPrimaryMinChroma));
    TonalPalette s(lch.hue, kSecondaryChroma);
    // fmod keeps the turned hue in 0..360: a seed hue of 330 gives 390, wrapped to 30.
    TonalPalette t(std::fmod(lch.hue + kTertiaryHueTurn, 360.0), kTertiaryChroma);
    TonalPalette n(lch.hue, kNeutralChroma);
    TonalPalette nv(lch.hue, kNeutralVariantChroma);
    TonalPalette e(kErrorHue, kErrorChroma);

    // Tones of each role: light theme first, dark theme second.
    auto pick = [isLight](const TonalPalette& family, double light, double dark) {
        // Each role names its light tone first: primary takes tone 40 in a light scheme and 80 in
        // a dark one.
        return family.tone(isLight ? light : dark);
    };
    ColorScheme c;
    c.isLight = isLight;
    c.primary = pick(p, 40, 80);
    c.onPrimary = pick(p, 100, 20);
    c.primaryContainer = pick(p, 90, 30);
    c.onPrimaryContainer = pick(p, 10, 90);
    c.secondary = pick(s, 40, 80);
    c.onSecondary = pick(s, 100, 20);
    c.secondaryContainer = pick(s, 90, 30);
    c.onSecondaryContainer = pick(s, 10, 90);
    c.tertiary = pick(t, 40, 80);
    c.onTertiary = pick(t, 100, 20);
    c.tertiaryContainer = pick(t, 90, 30);
    c.onTertiaryContainer = pick(t, 10, 90);
    c.error = pick(e, 40, 80);
    c.onError = pick(e, 100, 20);
    c.errorContainer = pick(e, 90, 30);
    c.onErrorContainer = pick(e, 10, 90);
    c.background = pick(n, 99, 10);
    c.onBackground = pick(n, 10, 90);
    c.surface = pick(n, 99, 10);
    c.onSurface = pick(n, 10, 90);
    c.surfaceVariant = pick(nv, 90, 30);
    c.onSurfaceVariant = pick(nv, 30, 80);
    c.outline = pick(nv, 50, 60);
    c.outlineVariant = pick(nv, 80, 30);
    // Shadow and scrim skip pick: tone 0 is black in both brightnesses.
    c.shadow = n.tone(0);
    c.scrim = n.tone(0);
    c.inverseSurface = pick(n, 20, 90);
    c.onInverseSurface = pick(n, 95, 20);
    c.inversePrimary = pick(p, 80, 40);
    return c;
}

} // namespace zelvo
