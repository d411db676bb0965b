/*
 * Maps dark design colours to light ones and supplies each theme's fixed design colours. A lookup
 * table is built once from rows, each pairing one light colour with the dark keys that turn into
 * it. `resolve` uses that table, matching on red, green and blue alone and keeping the caller's
 * alpha. `design` picks one of two constant colour sets for the named accessors. Free helpers
 * blend colours, either by an opacity weight or by interpolating in RGB with alpha.
 */
#include "app/components/theme/app_palette.h"

#include <cstdint>
#include <initializer_list>
#include <unordered_map>

namespace zelvo {

namespace {

// One light colour, given with its alpha, and every dark key that maps to it, given as red, green
// and blue without alpha.
struct LightRow {
    QRgb light;
    std::initializer_list<uint32_t> darkKeys;
};

// Light counterpart of each dark design colour, keyed by red, green and blue.
const std::unordered_map<uint32_t, QRgb>& lightCounterparts() {
    // Built on first use, once; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const std::unordered_map<uint32_t, QRgb> map = [] {
        const LightRow rows[] = {
            {0xFF007580, {0x00E1FF, 0x86E3E9}},
            {0xFFE2EAF0, {0x060D13, 0x0B131A, 0x0C141B, 0x0C161E, 0x10151D, 0x111820, 0x111A23}},
            {0xFFD0EBEF,
             {0x12343D, 0x132A33, 0x152835, 0x172731, 0x192B34, 0x1A303D, 0x1E4149, 0x22414B, 0x24434C,
              0x294C58, 0x315664}},
            {0xFFD8E3EB,
             {0x141D25, 0x17222D, 0x212B35, 0x232D37, 0x243746, 0x252C36, 0x252F39, 0x283742, 0x303C47,
              0x34404C, 0x384651}},
            {0xFFF8FAFC,
             {0x171C24, 0x171C25, 0x171E27, 0x171F28, 0x18212A, 0x18232F, 0x1A242E, 0x262C3A, 0x2F2D3E}},
            {0xFFEDF2F5, {0x212332, 0x3F465E}},
            {0xFFF9DEE4, {0x2F1821, 0x301B24, 0x4B242E}},
            {0xFFA4B6C1, {0x33424E, 0x394954, 0x50616B, 0x56606A}},
            {0xFF536773, {0xA6B3BD, 0xB3B2B2}},
            {0xFF182C38, {0xB5C5CE, 0xE3EDF0, 0xEAF1F3, 0xF0F6F8, 0xFFFFFF}},
            {0xFF926000, {0xECC777, 0xFFBE83, 0xFFC878}},
            {0xFFB72E48, {0xFF6269, 0xFF6B7D}},
            {0xFF18734A, {0x58D69E}},
        };
        std::unordered_map<uint32_t, QRgb> m;
        for (const auto& row : rows)
            for (uint32_t key : row.darkKeys)
                m.emplace(key, row.light);
        return m;
    }();
    return map;
}

struct DesignColors {
    QRgb accent, onAccent, pageBackground, surface, primaryText, secondaryText, outline;
};

constexpr DesignColors kLightDesign{0xFF007580, 0xFFFFFFFF, 0xFFEDF2F5, 0xFFF8FAFC,
                                    0xFF182C38, 0xFF536773, 0xFFA4B6C1};
constexpr DesignColors kDarkDesign{0xFF86E3E9, 0xFF10151D, 0xFF10151D, 0xFF171F28,
                                   0xFFE3EDF0, 0xFFA6B3BD, 0xFF56606A};

const DesignColors& design(bool isLight) {
    return isLight ? kLightDesign : kDarkDesign;
}

} // namespace

QColor AppPalette::resolve(const QColor& color) const {
    if (!_isLight)
        return color;
    const auto& map = lightCounterparts();
    // QColor::rgb() carries an opaque alpha byte; the mask keeps only the 24 bits of red, green
    // and blue that the keys use, e.g. 0xFF123456 becomes 0x123456.
    auto it = map.find(color.rgb() & 0xFFFFFFu);
    if (it == map.end())
        return color;
    QColor light = QColor::fromRgb(it->second);
    // A translucent dark colour stays equally translucent in the light theme.
    light.setAlpha(color.alpha());
    return light;
}

QColor AppPalette::accent() const {
    return QColor::fromRgba(design(_isLight).accent);
}
QColor AppPalette::onAccent() const {
    return QColor::fromRgba(design(_isLight).onAccent);
}
QColor AppPalette::pageBackground() const {
    return QColor::fromRgba(design(_isLight).pageBackground);
}
QColor AppPalette::surface() const {
    return QColor::fromRgba(design(_isLight).surface);
}
QColor AppPalette::primaryText() const {
    return QColor::fromRgba(design(_isLight).primaryText);
}
QColor AppPalette::secondaryText() const {
    return QColor::fromRgba(design(_isLight).secondaryText);
}
QColor AppPalette::outline() const {
    return QColor::fromRgba(design(_isLight).outline);
}

QColor withOpacity(QColor color, double opacity) {
    // Replaces the alpha instead of scaling it: a colour at alpha 0.4 passed with 0.5 comes back
    // at 0.5.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QColor mixColors(const QColor& top, double opacity, const QColor& under) {
    // Weights each channel linearly and ignores both alphas, so the result is opaque: red 1.0 at
    // opacity 0.25 over red 0.2 gives 1.0·0.25 + 0.2·0.75 = 0.4.
    return QColor::fromRgbF(static_cast<float>(top.redF() * opacity + under.redF() * (1 - opacity)),
                            static_cast<float>(top.greenF() * opacity + under.greenF() * (1 - opacity)),
                            static_cast<float>(top.blueF() * opacity + under.blueF() * (1 - opacity)));
}

QColor interpolateColors(const QColor& from, const QColor& to, double t) {
    // Both colours are converted to RGB first, so colours given in other specs blend channel by
    // channel; at t = 0.5 an alpha of 0 and 1 gives 0.5.
    const auto towards = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(towards(a.redF(), b.redF()), towards(a.greenF(), b.greenF()),
                            towards(a.blueF(), b.blueF()), towards(a.alphaF(), b.alphaF()));
}

int resolvedColorCount() {
    // Counts distinct dark keys, once duplicates across rows were dropped.
    return static_cast<int>(lightCounterparts().size());
}

} // namespace zelvo
