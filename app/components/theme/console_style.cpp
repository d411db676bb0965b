/*
 * Builds the monospace protocol font and picks message colours by theme; the sent colour goes
 * through the palette's dark-to-light mapping.
 */
#include "app/components/theme/console_style.h"

#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/text_tone.h"

#include <QStringList>

namespace zelvo {

namespace {
constexpr QRgb kSentAmber = 0xFFFFC878;
} // namespace

QFont protocolFont(double pixels, QFont::Weight weight) {
    QFont font;
    // Families are tried in order; the monospace style hint covers machines that have neither.
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    return scaledPixelFont(font, pixels, weight);
}

QColor sentColor(const AppPalette& palette) {
    // Passed through `resolve`, so the light theme can swap this dark design colour.
    return palette.resolve(QColor::fromRgba(kSentAmber));
}

QColor receivedColor(const AppPalette& palette) {
    return palette.accent();
}

QColor errorColor(const AppPalette& palette) {
    return toneColor(palette, TextTone::error);
}

} // namespace zelvo
