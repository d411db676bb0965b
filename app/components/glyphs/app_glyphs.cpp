/*
 * Builds each app glyph as a small SVG document on a 24-unit grid and renders it through
 * QSvgRenderer into a square pixmap kept in the shared QPixmapCache. glyphBody picks a glyph's
 * shapes. glyphSvg wraps them in a root element that sets the stroke colour, opacity, width, caps
 * and joins for all of them. paintAppGlyph renders that document only when no cached pixmap
 * matches the glyph, colour and pixel size, then draws it centred in the caller's box.
 * appGlyphIcon reaches the same drawing code through paintedIcon.
 */
#include "app/components/glyphs/app_glyphs.h"

#include "app/components/controls/cached_layer.h"
#include "app/components/glyphs/painted_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

namespace zelvo {

namespace {

// Used only to space the gear's teeth evenly round a full turn of 2π radians.
constexpr double kPi = 3.14159265358979323846;
// Teeth sit 360 / 8 = 45 degrees apart, and changing the count respaces them with no other edit.
// From 12 teeth on they touch at the ring, since 12 × 3.2 = 38.4 units is more than the ring's
// circumference of about 37.7.
constexpr int kGearTeeth = 8;

// A gear: a ring with short, wide teeth.
QString gearBody() {
    // The outer circle of radius 6 is where each tooth starts, so the teeth grow straight out of
    // the rim; the circle of radius 2.4 is the hub hole. Both are stroked at the root's width of
    // 2, not filled.
    QString body = QStringLiteral("<circle cx='12' cy='12' r='6'/><circle cx='12' cy='12' r='2.4'/>");
    for (int i = 0; i < kGearTeeth; ++i) {
        // Angle of tooth i in radians, starting on the positive x axis. SVG's y axis points down,
        // so growing angles turn clockwise on screen: for i = 2, a = π/2, and the tooth runs from
        // (12, 18) down to (12, 21.3).
        const double a = i * 2 * kPi / kGearTeeth;
        body += QStringLiteral("<path stroke-width='3.2' stroke-linecap='butt' d='M%1 %2L%3 %4'/>")
                    .arg(12 + 6 * std::cos(a), 0, 'f', 2)
                    .arg(12 + 6 * std::sin(a), 0, 'f', 2)
                    .arg(12 + 9.3 * std::cos(a), 0, 'f', 2)
                    .arg(12 + 9.3 * std::sin(a), 0, 'f', 2);
    }
    return body;
}

// Each glyph on a 24-unit grid, stroked; a path "Mx yh.01" is a dot.
QString glyphBody(AppGlyph glyph) {
    // Every case returns its own body, so a value added to AppGlyph without a case here ends at
    // the empty body after the switch.
    switch (glyph) {
    case AppGlyph::dashboard:
        return QStringLiteral("<rect x='3' y='3' width='7' height='9' rx='1.5'/>"
                              "<rect x='14' y='3' width='7' height='5' rx='1.5'/>"
                              "<rect x='14' y='12' width='7' height='9' rx='1.5'/>"
                              "<rect x='3' y='16' width='7' height='5' rx='1.5'/>");
    case AppGlyph::hearing:
        return QStringLiteral("<path d='M6 9a6 6 0 0 1 12 0c0 3.5-3 4.5-3 7a3.5 3.5 0 0 1-6.5 1.8'/>"
                              "<path d='M9.5 9.5a2.5 2.5 0 0 1 5 0c0 1.5-1.5 2-2 3'/>");
    case AppGlyph::equalizer:
        // Five bars that all end on y = 19: the lowercase v gives a length relative to the start,
        // and the uppercase V gives an absolute end point, and both forms are mixed in one path.
        return QStringLiteral("<path d='M4 19v-6M8 19V7M12 19V4M16 19V9M20 19v-4'/>");
    case AppGlyph::radio:
        return QStringLiteral("<rect x='3' y='8' width='18' height='12' rx='2'/><path d='M7 8l10-4'/>"
                              "<circle cx='8.5' cy='14' r='2.5'/><path d='M14 12h4M14 16h4'/>");
    case AppGlyph::car:
        return QStringLiteral("<path d='M5 11l1.8-4.6A2 2 0 0 1 8.7 5h6.6a2 2 0 0 1 1.9 1.4L19 11'/>"
                              "<rect x='3' y='11' width='18' height='6' rx='2'/><path d='M6 17v2M18 17v2'/>"
                              "<path d='M7.5 14h.01M16.5 14h.01'/>");
    case AppGlyph::tune:
        return QStringLiteral("<path d='M4 6h9M17 6h3M4 12h3M11 12h9M4 18h11M19 18h1'/>"
                              "<circle cx='15' cy='6' r='2'/><circle cx='9' cy='12' r='2'/>"
                              "<circle cx='17' cy='18' r='2'/>");
    case AppGlyph::heartMonitor:
        return QStringLiteral(
            "<path d='M20 10.5A5 5 0 0 0 12 6.2 5 5 0 0 0 4 10.5c.5 4 8 9.5 8 9.5s3-2 5.5-4.5'/>"
            "<path d='M2 13h5l2-3 3 6 2-3h8'/>");
    case AppGlyph::circuitBoard:
        return QStringLiteral(
            "<rect x='5' y='5' width='14' height='14' rx='2'/><rect x='9' y='9' width='6' height='6'/>"
            "<path d='M9 2v3M15 2v3M9 19v3M15 19v3M2 9h3M2 15h3M19 9h3M19 15h3'/>");
    case AppGlyph::gear:
        // The only body built in code rather than written out, because its teeth sit at computed
        // angles.
        return gearBody();
    case AppGlyph::palette:
        return QStringLiteral(
            "<path d='M12 3a9 9 0 1 0 0 18c1.2 0 2-.8 2-2 0-.6-.3-1-.6-1.4-.3-.4-.6-.8-.6-1.4 "
            "0-1.1.9-2 2-2h2.2A5 5 0 0 0 21 9.5C21 5.9 17 3 12 3z'/>"
            "<path d='M7.5 11h.01M10 7h.01M15 7h.01'/>");
    case AppGlyph::playCircle:
        return QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M10 8.5v7l5.5-3.5z'/>");
    case AppGlyph::tablet:
        return QStringLiteral("<rect x='3' y='5' width='18' height='14' rx='2'/><path d='M11 16h2'/>");
    case AppGlyph::usb:
        return QStringLiteral(
            "<path d='M12 18V5M9.8 6L12 3l2.2 3z'/><path d='M12 15.5l-5-3V10M12 13l5-2.5V8.5'/>"
            "<circle cx='7' cy='9' r='1.2'/><rect x='16' y='6.5' width='2' height='2'/>"
            "<circle cx='12' cy='19.5' r='1.5'/>");
    case AppGlyph::videoCamera:
        return QStringLiteral(
            "<rect x='2' y='6' width='14' height='12' rx='2'/><path d='M16 10l6-3.5v11L16 14z'/>");
    case AppGlyph::toggle:
        return QStringLiteral(
            "<rect x='2' y='7' width='20' height='10' rx='5'/><circle cx='17' cy='12' r='2.5'/>");
    case AppGlyph::desktop:
        return QStringLiteral("<rect x='2' y='4' width='20' height='13' rx='2'/><path d='M8 21h8M12 17v4'/>");
    case AppGlyph::batteryCharging:
        return QStringLiteral("<rect x='7' y='4' width='10' height='17' rx='2'/><path d='M10 2h4'/>"
                              "<path d='M12.8 8l-2.5 4.5h3.4L11.2 17'/>");
    case AppGlyph::swapArrows:
        return QStringLiteral("<path d='M4 8h14M14 4l4 4-4 4'/><path d='M20 16H6M10 12l-4 4 4 4'/>");
    case AppGlyph::hub:
        return QStringLiteral("<circle cx='12' cy='13' r='2.5'/><circle cx='12' cy='4.5' r='1.8'/>"
                              "<circle cx='4.5' cy='19' r='1.8'/><circle cx='19.5' cy='19' r='1.8'/>"
                              "<path d='M12 6.3v4.2M6 17.8l4-3M18 17.8l-4-3'/>");
    // linkOff repeats these two paths character for character, so any change to the link shape has
    // to be made in both cases to keep the pair alike.
    case AppGlyph::link:
        return QStringLiteral("<path d='M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1'/>"
                              "<path d='M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1'/>");
    case AppGlyph::info:
        return QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M12 11v6M12 7.5h.01'/>");
    case AppGlyph::systemUpdate:
        return QStringLiteral(
            "<path d='M12 3v12M7 10l5 5 5-5'/><path d='M4 17v2a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-2'/>");
    case AppGlyph::build:
        return QStringLiteral(
            "<path d='M14.5 3.5a5 5 0 0 0-4.3 6.8l-6.4 6.4a2 2 0 0 0 2.8 2.8l6.4-6.4a5 5 0 0 0 6.8-4.3"
            "l-3 3-3-.8-.8-3z'/>");
    case AppGlyph::terminal:
        return QStringLiteral(
            "<rect x='2' y='4' width='20' height='16' rx='2'/><path d='M6 9l3 3-3 3M12 15h6'/>");
    case AppGlyph::memory:
        return QStringLiteral(
            "<rect x='4' y='6' width='16' height='12' rx='1.5'/>"
            "<path d='M8 6V3M12 6V3M16 6V3M8 21v-3M12 21v-3M16 21v-3'/><path d='M8 10h8v4H8z'/>");
    case AppGlyph::receipt:
        return QStringLiteral("<path d='M6 3h12v18l-3-2-3 2-3-2-3 2z'/><path d='M9 8h6M9 12h6M9 16h3'/>");
    case AppGlyph::menu:
        return QStringLiteral("<path d='M4 7h16M4 12h16M4 17h16'/>");
    case AppGlyph::close:
        return QStringLiteral("<path d='M6 6l12 12M18 6L6 18'/>");
    case AppGlyph::chevronLeft:
        return QStringLiteral("<path d='M15 6l-6 6 6 6'/>");
    case AppGlyph::chevronRight:
        return QStringLiteral("<path d='M9 6l6 6-6 6'/>");
    case AppGlyph::expandMore:
        return QStringLiteral("<path d='M6 9l6 6 6-6'/>");
    // Besides the gear teeth, this is the only body that overrides the root stroke width, making
    // its two bars 3.2 units wide instead of 2.
    case AppGlyph::pause:
        return QStringLiteral("<path stroke-width='3.2' d='M8.5 5.5v13M15.5 5.5v13'/>");
    // The path closes with z, but the root sets fill='none', so the triangle is drawn as an
    // outline; the same holds for every closed shape here, such as bolt, bookmark and warning.
    case AppGlyph::play:
        return QStringLiteral("<path d='M8 5.5v13l10-6.5z'/>");
    case AppGlyph::followLatest:
        return QStringLiteral(
            "<path d='M3.5 6.5h10M3.5 11.5h10M3.5 16.5h6M18.5 5v14M15 15.5l3.5 3.5 3.5-3.5'/>");
    case AppGlyph::deleteBin:
        return QStringLiteral(
            "<path d='M4.5 6.5h15M9.5 6.5V4h5v2.5M6.5 6.5l1 13.5h9l1-13.5M10.5 10v6.5M13.5 10v6.5'/>");
    // searchOff reuses this circle and handle path unchanged, so the two magnifiers must be edited
    // together.
    case AppGlyph::search:
        return QStringLiteral("<circle cx='10.5' cy='10.5' r='5.5'/><path d='M14.6 14.6l4.9 4.9'/>");
    case AppGlyph::arrowUp:
        return QStringLiteral("<path d='M12 19.5V5M6 11l6-6 6 6'/>");
    case AppGlyph::bolt:
        return QStringLiteral("<path d='M13.5 2.5l-8 11h6l-1 8 8-11h-6z'/>");
    case AppGlyph::copy:
        return QStringLiteral(
            "<rect x='9' y='8' width='11' height='13' rx='2'/><path d='M15 4.5H6L4.5 6v11'/>");
    case AppGlyph::dataObject:
        return QStringLiteral(
            "<path d='M9.5 4c-3 0-3 1-3 4v2c0 1.5-1 2-2.5 2 1.5 0 2.5.5 2.5 2v2c0 3 0 4 3 4'/>"
            "<path d='M14.5 4c3 0 3 1 3 4v2c0 1.5 1 2 2.5 2-1.5 0-2.5.5-2.5 2v2c0 3 0 4-3 4'/>"
            "<path d='M12 12h.01'/>");
    case AppGlyph::bluetooth:
        return QStringLiteral("<path d='M6.5 7.5L17 16l-5 4.5v-17L17 8 6.5 16.5'/>");
    // The first two paths are the link glyph's unchanged; the third adds a slash from (4, 4) to
    // (20, 20) across them.
    case AppGlyph::linkOff:
        return QStringLiteral("<path d='M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1'/>"
                              "<path d='M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1'/>"
                              "<path d='M4 4l16 16'/>");
    case AppGlyph::statistics:
        return QStringLiteral("<path d='M4 20h16M7 17.5V13M12 17.5V6M17 17.5V10'/>");
    case AppGlyph::expandLess:
        return QStringLiteral("<path d='M6 15l6-6 6 6'/>");
    case AppGlyph::refresh:
        return QStringLiteral("<path d='M15.5 5.94A7 7 0 1 0 18.89 13.22'/><path d='M15 3.8l.6 3.1-3.2.7'/>");
    case AppGlyph::check:
        return QStringLiteral("<path d='M5 12.5l4.8 4.5L19 7.5'/>");
    case AppGlyph::speedometer:
        return QStringLiteral("<path d='M4.2 17.5a9 9 0 1 1 15.6 0'/><path d='M12 14l4-5'/>"
                              "<circle cx='12' cy='14.5' r='1.3'/><path d='M6.5 12h1M16.5 12h1M12 6.5v1'/>");
    case AppGlyph::rotation:
        return QStringLiteral("<path d='M19 12a7 7 0 1 1-2.05-4.95'/><path d='M17.5 3.5v4h-4'/>");
    case AppGlyph::fuelPump:
        return QStringLiteral("<rect x='4' y='4' width='9' height='16' rx='1.5'/><path d='M3 20h11M6.5 8h4'/>"
                              "<path d='M13 10h2a1.5 1.5 0 0 1 1.5 1.5V16a1.5 1.5 0 0 0 3 0V8l-2.5-2.5'/>");
    case AppGlyph::thermometer:
        return QStringLiteral("<path d='M10 14.5V5a2 2 0 0 1 4 0v9.5a4 4 0 1 1-4 0z'/><path d='M12 9v7'/>");
    case AppGlyph::oilDrop:
        return QStringLiteral("<path d='M12 3.5s6 6.6 6 10.5a6 6 0 0 1-12 0c0-3.9 6-10.5 6-10.5z'/>"
                              "<path d='M9.5 14.5a2.5 2.5 0 0 0 2.5 2.5'/>");
    case AppGlyph::airStream:
        return QStringLiteral("<path d='M3 9h11a3 3 0 1 0-3-3'/><path d='M3 13h15a3 3 0 1 1-3 3'/>"
                              "<path d='M3 17h7'/>");
    case AppGlyph::outdoorTemperature:
        return QStringLiteral("<path d='M13 14.5V6a2 2 0 0 1 4 0v8.5a4 4 0 1 1-4 0z'/>"
                              "<path d='M4 5.5h.01M7 3h.01M4 11h5M6.5 8.5v5'/>");
    case AppGlyph::route:
        return QStringLiteral("<circle cx='6' cy='18' r='2.5'/><circle cx='18' cy='6' r='2.5'/>"
                              "<path d='M8.5 18H16a3 3 0 0 0 0-6H8a3 3 0 0 1 0-6h7.5'/>");
    case AppGlyph::key:
        return QStringLiteral(
            "<circle cx='7.5' cy='15.5' r='4'/><path d='M10.5 12.5L20 3M16 7l2.5 2.5M18.5 4.5L21 7'/>");
    case AppGlyph::power:
        return QStringLiteral("<path d='M12 3v8'/><path d='M7 5.8a8 8 0 1 0 10 0'/>");
    case AppGlyph::parking:
        return QStringLiteral(
            "<circle cx='12' cy='12' r='9'/><path d='M9.5 17V7.5h3.2a2.7 2.7 0 0 1 0 5.4H9.5'/>");
    case AppGlyph::lock:
        return QStringLiteral("<rect x='5' y='10.5' width='14' height='10' rx='2'/>"
                              "<path d='M8 10.5V7.5a4 4 0 0 1 8 0v3M12 14.5v2.5'/>");
    case AppGlyph::headlight:
        return QStringLiteral("<path d='M11 5.5c-4 0-6.5 3-6.5 6.5s2.5 6.5 6.5 6.5z'/>"
                              "<path d='M14.5 7h6M14.5 10.3h6M14.5 13.7h6M14.5 17h6'/>");
    case AppGlyph::upDownArrows:
        return QStringLiteral(
            "<path d='M8 19V5M4.5 8.5L8 5l3.5 3.5'/><path d='M16 5v14M12.5 15.5L16 19l3.5-3.5'/>");
    case AppGlyph::lightMode:
        return QStringLiteral(
            "<circle cx='12' cy='12' r='4'/>"
            "<path d='M12 3v1.5M12 19.5V21M3 12h1.5M19.5 12H21M5.6 5.6l1.1 1.1M17.3 17.3l1.1 1.1"
            "M5.6 18.4l1.1-1.1M17.3 6.7l1.1-1.1'/>");
    case AppGlyph::legroom:
        return QStringLiteral(
            "<path d='M6 3.5v10a2 2 0 0 0 2 2h6l3 5'/><path d='M10 11.5h5'/><path d='M4 20.5h6'/>");
    case AppGlyph::lightBulb:
        return QStringLiteral(
            "<path d='M9 17.5h6M10 21h4'/>"
            "<path d='M8.5 14.5a6 6 0 1 1 7 0c-.6.5-.9 1.2-.9 2v1h-5.2v-1c0-.8-.3-1.5-.9-2z'/>");
    case AppGlyph::night:
        return QStringLiteral("<path d='M19.5 14.5A8 8 0 0 1 9.5 4.5a8 8 0 1 0 10 10z'/>");
    case AppGlyph::sun:
        return QStringLiteral(
            "<circle cx='12' cy='12' r='3.2'/>"
            "<path d='M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1"
            "M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1'/>");
    case AppGlyph::schedule:
        return QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M12 7v5l3.5 2'/>");
    case AppGlyph::warning:
        return QStringLiteral("<path d='M12 3.5L21.5 20h-19z'/><path d='M12 10v4.5M12 17.2h.01'/>");
    case AppGlyph::error:
        return QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M12 7.5v5.5M12 16.3h.01'/>");
    case AppGlyph::timer:
        return QStringLiteral(
            "<circle cx='12' cy='13.5' r='7.5'/><path d='M9.5 2.5h5M12 13.5V9.5M18 7l1.5-1.5'/>");
    case AppGlyph::pending:
        return QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M8 12h.01M12 12h.01M16 12h.01'/>");
    case AppGlyph::downloading:
        return QStringLiteral("<path d='M12 4v10M8 10l4 4 4-4'/><path d='M5 17v2h14v-2'/>");
    case AppGlyph::skipPrevious:
        return QStringLiteral("<path d='M6 6v12'/><path d='M18 6.5v11L9.5 12z'/>");
    case AppGlyph::skipNext:
        return QStringLiteral("<path d='M18 6v12'/><path d='M6 6.5v11l8.5-5.5z'/>");
    case AppGlyph::bookmark:
        return QStringLiteral("<path d='M7 4h10v16l-5-3.5L7 20z'/>");
    case AppGlyph::sensors:
        return QStringLiteral(
            "<circle cx='12' cy='12' r='1.6'/><path d='M8.5 8.5a5 5 0 0 0 0 7M15.5 8.5a5 5 0 0 1 0 "
            "7M5.6 5.6a9 9 0 0 0 0 12.8M18.4 5.6a9 9 0 0 1 0 12.8'/>");
    case AppGlyph::arrowBack:
        return QStringLiteral("<path d='M20 12H5M11 6l-6 6 6 6'/>");
    case AppGlyph::stop:
        return QStringLiteral("<rect x='6.5' y='6.5' width='11' height='11' rx='1.5'/>");
    case AppGlyph::cable:
        return QStringLiteral("<path d='M9 3v3M15 3v3'/><rect x='7' y='6' width='10' height='6' rx='1.5'/>"
                              "<path d='M12 12v3a4 4 0 0 1-4 4H6'/>");
    case AppGlyph::inputComponent:
        return QStringLiteral("<rect x='3' y='6' width='18' height='12' rx='2'/>"
                              "<circle cx='8.5' cy='12' r='2.5'/><circle cx='15.5' cy='12' r='2.5'/>");
    case AppGlyph::microphone:
        return QStringLiteral("<rect x='9' y='3' width='6' height='11' rx='3'/>"
                              "<path d='M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21M9 21h6'/>");
    case AppGlyph::touch:
        return QStringLiteral("<path d='M9.5 12.5V5a1.5 1.5 0 0 1 3 0v6l4.6 1.2a2 2 0 0 1 1.4 2.3L17.5 21H10"
                              "l-3.6-4.6a1.4 1.4 0 0 1 2.1-1.8l1 1.1'/>");
    case AppGlyph::clickRays:
        return QStringLiteral("<path d='M11 11l8.5 3.2-3.6 1.6-1.6 3.6z'/>"
                              "<path d='M7 3.5l.8 2.3M3.5 7l2.3.8M12.5 4.5l-1.4 2M4.5 12.5l2-1.4'/>");
    case AppGlyph::edit:
        return QStringLiteral(
            "<path d='M4 20l1-4.5L15.5 5a2.1 2.1 0 0 1 3 3L8 18.5z'/><path d='M13.5 7l3 3'/>");
    case AppGlyph::restore:
        return QStringLiteral("<path d='M4.5 12a7.5 7.5 0 1 0 2.2-5.3'/><path d='M4.5 3.5v3.8h3.8'/>"
                              "<path d='M12 8v4.5l3 1.8'/>");
    // The search magnifier, with the slash from (4, 4) to (20, 20) appended as a second subpath of
    // the handle's path.
    case AppGlyph::searchOff:
        return QStringLiteral(
            "<circle cx='10.5' cy='10.5' r='5.5'/><path d='M14.6 14.6l4.9 4.9M4 4l16 16'/>");
    case AppGlyph::wave:
        // One path of relative curves: s reflects the previous control point, so each half-period
        // joins the one before it without a corner.
        return QStringLiteral("<path d='M2 12c2.5-7 5.5-7 8 0s5.5 7 8 0c1-2.8 2-4 4-4'/>");
    case AppGlyph::inputConnector:
        return QStringLiteral("<circle cx='14' cy='12' r='7'/><circle cx='14' cy='12' r='2'/>"
                              "<path d='M2 12h6M5.5 9.5L8 12l-2.5 2.5'/>");
    case AppGlyph::speaker:
        return QStringLiteral("<path d='M4 9.5h3.5L12 5.5v13l-4.5-4H4z'/>"
                              "<path d='M15.5 9a4 4 0 0 1 0 6M18 6.5a7.5 7.5 0 0 1 0 11'/>");
    case AppGlyph::help:
        return QStringLiteral(
            "<circle cx='12' cy='12' r='9'/>"
            "<path d='M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7'/><path d='M12 16.5h.01'/>");
    case AppGlyph::visibility:
        return QStringLiteral("<path d='M2 12s3.6-6.5 10-6.5S22 12 22 12s-3.6 6.5-10 6.5S2 12 2 12z'/>"
                              "<circle cx='12' cy='12' r='3'/>");
    // Unlike linkOff and searchOff, this does not reuse the visibility path: the outline is drawn
    // in separate pieces and a slash from (3, 3) to (21, 21) is added, so the two eyes must be
    // kept alike by hand.
    case AppGlyph::visibilityOff:
        return QStringLiteral("<path d='M6.6 6.9C3.7 8.6 2 12 2 12s3.6 6.5 10 6.5c1.9 0 3.5-.6 4.9-1.4'/>"
                              "<path d='M10 5.7c.6-.1 1.3-.2 2-.2 6.4 0 10 6.5 10 6.5a17 17 0 0 1-2.4 3.2'/>"
                              "<path d='M9.9 9.9a3 3 0 0 0 4.2 4.2M3 3l18 18'/>");
    case AppGlyph::save:
        return QStringLiteral("<path d='M5 4h11l3 3v12a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1z'/>"
                              "<path d='M8 4v5h7V4M8 20v-6h8v6'/>");
    case AppGlyph::layers:
        return QStringLiteral("<path d='M12 3.5l9 4.5-9 4.5-9-4.5z'/><path d='M3 12l9 4.5 9-4.5'/>"
                              "<path d='M3 16l9 4.5 9-4.5'/>");
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to
    // AppGlyph. The resulting SVG has no shapes, so the glyph paints as a transparent square.
    return {};
}

// The root element carries all shared styling (no fill, stroke colour, width 2, round caps and
// joins), so bodies state only geometry and their exceptions. The colour is split in two because
// HexRgb drops alpha: red with alpha 97 of 255 becomes stroke='#ff0000' and
// stroke-opacity='0.380'.
QByteArray glyphSvg(AppGlyph glyph, const QColor& color) {
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1' "
               "stroke-opacity='%2' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>"
               "%3</svg>")
        .arg(color.name(QColor::HexRgb))
        .arg(color.alphaF(), 0, 'f', 3)
        .arg(glyphBody(glyph))
        .toUtf8();
}

} // namespace

void paintAppGlyph(QPainter& painter, AppGlyph glyph, const QRectF& box, const QColor& color) {
    // The glyph is always square; in a 40 × 24 box it is 24 units wide and is centred horizontally
    // by target below.
    const double side = std::min(box.width(), box.height());
    // Nothing is drawn for an empty or inverted box, which would otherwise ask for a pixmap of
    // zero or negative size.
    if (side <= 0)
        return;
    const double ratio = paintPixelRatio(painter);
    // The pixmap is made in device pixels: a 16-unit side at ratio 1.5 gives ceil(24.0) = 24
    // pixels, and ceil rounds a 16.5-unit side at ratio 1 up to 17.
    const int pixels = static_cast<int>(std::ceil(side * ratio));
    // The key holds everything that changes the pixels: the glyph's enumerator, the full ARGB
    // colour as eight hex digits, and the pixel size. The gear (enumerator 8) in opaque white at
    // 24 pixels gives zelvo-glyph:8:ffffffff:24. The ratio itself is not in the key, so two ratios
    // that round to the same pixel count share one entry.
    const QString key = QStringLiteral("zelvo-glyph:%1:%2:%3")
                            .arg(static_cast<int>(glyph))
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(pixels);
    QPixmap pixmap;
    // On a miss, whether the entry was never drawn or was evicted by QPixmapCache, the SVG is
    // built, parsed and rendered again; a hit skips all of that.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(pixels, pixels);
        // Filled first because a new QPixmap's contents are undefined and only the strokes are
        // painted over them.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(glyphSvg(glyph, color));
        // The 24-unit viewBox is scaled onto the whole pixmap, so one grid unit is pixels / 24
        // device pixels.
        renderer.render(&p, QRectF(0, 0, pixels, pixels));
        // Painting is finished before the pixmap is handed to the cache.
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    // The ratio is set after the lookup rather than relied on from the entry, because one entry
    // can serve callers with different ratios.
    pixmap.setDevicePixelRatio(ratio);
    // A square of side units centred on box, so a box that is not square leaves equal margins on
    // its longer axis.
    const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The source rectangle in pixels maps the whole pixmap onto target, independent of the logical
    // size its device pixel ratio implies.
    painter.drawPixmap(target, pixmap, QRectF(0, 0, pixels, pixels));
}

QIcon appGlyphIcon(AppGlyph glyph, const QColor& color, int size) {
    // paintedIcon hands the lambda a colour already scaled for each icon mode, so the disabled
    // form is cached under its own colour key.
    return paintedIcon(size, color, [glyph](QPainter& p, const QRectF& box, const QColor& c) {
        paintAppGlyph(p, glyph, box, c);
    });
}

} // namespace zelvo
