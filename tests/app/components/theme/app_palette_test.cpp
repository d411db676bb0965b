/*
 * Checks AppPalette colours. In the light palette, resolve maps a fixed set of dark design colours
 * to light counterparts, matching the RGB part exactly and carrying the input's alpha over, and
 * returns other colours unchanged. The dark palette resolves every tested colour to itself. Each
 * design role gives its own colour in each palette, and isLight tells the two palettes apart.
 */
#include "app/components/theme/app_palette.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

struct ResolveCase {
    const char* name;
    AppPalette palette;
    QRgb given;
    QRgb expected;
};

} // namespace

TEST(AppPalette, ResolveMapsDarkDesignColoursOnlyInTheLightTheme) {
    // Alpha differs from opaque only where the case name says so; a colour one step off a key is
    // left as it is.
    const ResolveCase cases[] = {
        {"light key", kLightPalette, 0xFF111A23, 0xFFE2EAF0},
        {"light key keeps half opacity", kLightPalette, 0x80111A23, 0x80E2EAF0},
        {"light key keeps zero opacity", kLightPalette, 0x00FFFFFF, 0x00182C38},
        {"light accent is not a key", kLightPalette, 0xFF007580, 0xFF007580},
        {"near miss of a key", kLightPalette, 0xFF111A24, 0xFF111A24},
        {"dark accent to light accent", kLightPalette, 0xFF86E3E9, 0xFF007580},
        {"warning amber", kLightPalette, 0xFFECC777, 0xFF926000},
        {"overload red", kLightPalette, 0xFFFF6269, 0xFFB72E48},
        {"good green", kLightPalette, 0xFF58D69E, 0xFF18734A},
        {"dark theme key", kDarkPalette, 0xFF111A23, 0xFF111A23},
        {"dark theme translucent key", kDarkPalette, 0x80111A23, 0x80111A23},
        {"dark theme white", kDarkPalette, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        QColor out = c.palette.resolve(QColor::fromRgba(c.given));
        // The failure message prints the result in hex for the named case.
        EXPECT_EQ(out.rgba(), c.expected) << c.name << ": got " << std::hex << out.rgba();
    }
}

TEST(AppPalette, SixtyTwoDarkColoursHaveALightCounterpart) {
    // Number of dark colours that have a light mapping.
    EXPECT_EQ(resolvedColorCount(), 62);
}

TEST(AppPalette, DesignColoursFollowTheTheme) {
    struct Role {
        const char* name;
        // A pointer to a const getter, so one table checks every role on both palettes.
        QColor (AppPalette::*get)() const;
        QRgb light, dark;
    };
    const Role roles[] = {
        {"accent", &AppPalette::accent, 0xFF007580, 0xFF86E3E9},
        {"on accent", &AppPalette::onAccent, 0xFFFFFFFF, 0xFF10151D},
        {"page background", &AppPalette::pageBackground, 0xFFEDF2F5, 0xFF10151D},
        {"surface", &AppPalette::surface, 0xFFF8FAFC, 0xFF171F28},
        {"primary text", &AppPalette::primaryText, 0xFF182C38, 0xFFE3EDF0},
        {"secondary text", &AppPalette::secondaryText, 0xFF536773, 0xFFA6B3BD},
        {"outline", &AppPalette::outline, 0xFFA4B6C1, 0xFF56606A},
    };
    for (const auto& r : roles) {
        EXPECT_EQ((kLightPalette.*r.get)().rgba(), r.light) << r.name;
        EXPECT_EQ((kDarkPalette.*r.get)().rgba(), r.dark) << r.name;
    }
    EXPECT_TRUE(kLightPalette.isLight());
    EXPECT_FALSE(kDarkPalette.isLight());
}
