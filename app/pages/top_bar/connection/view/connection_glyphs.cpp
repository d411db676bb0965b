/*
 * Maps the connection screen's glyph enum onto the application glyph set, so both painting and
 * icons go through paintAppGlyph and appGlyphIcon. AccentGlyph is a fixed square widget that
 * paints its glyph across its whole rect, in the accent colour of the theme it is shown under.
 */
#include "app/pages/top_bar/connection/view/connection_glyphs.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"

#include <QPainter>

namespace zelvo {

namespace {

AppGlyph appGlyphOf(ConnectionGlyph glyph) {
    switch (glyph) {
    case ConnectionGlyph::usb:
        return AppGlyph::usb;
    case ConnectionGlyph::bluetooth:
        return AppGlyph::bluetooth;
    case ConnectionGlyph::link:
        return AppGlyph::link;
    case ConnectionGlyph::linkOff:
        return AppGlyph::linkOff;
    case ConnectionGlyph::exchange:
        return AppGlyph::swapArrows;
    case ConnectionGlyph::statistics:
        return AppGlyph::statistics;
    case ConnectionGlyph::expand:
        return AppGlyph::expandMore;
    case ConnectionGlyph::collapse:
        return AppGlyph::expandLess;
    case ConnectionGlyph::refresh:
        return AppGlyph::refresh;
    case ConnectionGlyph::check:
        return AppGlyph::check;
    }
    // Reached only for a value outside the named cases, which falls back to the link glyph.
    return AppGlyph::link;
}

} // namespace

void paintConnectionGlyph(QPainter& painter, ConnectionGlyph glyph, const QRectF& box, const QColor& color) {
    paintAppGlyph(painter, appGlyphOf(glyph), box, color);
}

QIcon connectionGlyphIcon(ConnectionGlyph glyph, const QColor& color, int size) {
    return appGlyphIcon(appGlyphOf(glyph), color, size);
}

AccentGlyph::AccentGlyph(ConnectionGlyph glyph, int size, QWidget* parent) : QWidget(parent), _glyph(glyph) {
    // The glyph box is the widget's whole rect, so this size sets both the widget and the glyph.
    setFixedSize(size, size);
}

void AccentGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is read on every paint, so a theme change shows at the next repaint.
    paintConnectionGlyph(painter, _glyph, rect(), appColors(this).accent());
}

} // namespace zelvo
