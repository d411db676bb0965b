#include "app/pages/top_bar/connection/view/connection_glyphs.h"

#include "app/components/theme/app_theme_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

namespace zelvo {

namespace {

constexpr double kDesignBox = 24;
constexpr double kStroke = 2;

QPainterPath usbPath() {
    QPainterPath path;
    path.moveTo(12, 18);
    path.lineTo(12, 5.5);
    path.moveTo(12, 15.5);
    path.lineTo(7, 12.5);
    path.lineTo(7, 10);
    path.moveTo(12, 13);
    path.lineTo(17, 10);
    path.lineTo(17, 8.5);
    return path;
}

// The solid ends of the USB trident: the tip, the two branch ends, the plug.
QPainterPath usbDots() {
    QPainterPath path;
    path.moveTo(12, 2);
    path.lineTo(14.6, 6.2);
    path.lineTo(9.4, 6.2);
    path.closeSubpath();
    path.addEllipse(QPointF(7, 8.6), 1.9, 1.9);
    path.addRect(QRectF(15.2, 5.6, 3.6, 3.4));
    path.addEllipse(QPointF(12, 19.6), 2.4, 2.4);
    return path;
}

QPainterPath bluetoothPath() {
    QPainterPath path;
    path.moveTo(6.5, 7.5);
    path.lineTo(17, 16);
    path.lineTo(12, 20.5);
    path.lineTo(12, 3.5);
    path.lineTo(17, 8);
    path.lineTo(6.5, 16.5);
    return path;
}

// Two chain links along the rising diagonal; broken, they stand apart.
QPainterPath linkPath(bool broken) {
    QPainterPath path;
    if (broken) {
        path.addRoundedRect(QRectF(1.5, 9, 8.5, 6), 3, 3);
        path.addRoundedRect(QRectF(14, 9, 8.5, 6), 3, 3);
    } else {
        path.addRoundedRect(QRectF(2, 9, 11, 6), 3, 3);
        path.addRoundedRect(QRectF(11, 9, 11, 6), 3, 3);
    }
    QTransform turn;
    turn.translate(12, 12);
    turn.rotate(-45);
    turn.translate(-12, -12);
    path = turn.map(path);
    if (broken) {
        path.moveTo(5, 5);
        path.lineTo(19, 19);
    }
    return path;
}

QPainterPath exchangePath() {
    QPainterPath path;
    path.moveTo(4, 8);
    path.lineTo(19, 8);
    path.moveTo(15.5, 4.5);
    path.lineTo(19, 8);
    path.lineTo(15.5, 11.5);
    path.moveTo(20, 16);
    path.lineTo(5, 16);
    path.moveTo(8.5, 12.5);
    path.lineTo(5, 16);
    path.lineTo(8.5, 19.5);
    return path;
}

QPainterPath statisticsPath() {
    QPainterPath path;
    path.moveTo(4, 20);
    path.lineTo(20, 20);
    for (auto [x, top] : {std::pair{7.0, 13.0}, {12.0, 6.0}, {17.0, 10.0}}) {
        path.moveTo(x, 17.5);
        path.lineTo(x, top);
    }
    return path;
}

QPainterPath chevronPath(bool down) {
    QPainterPath path;
    const double y0 = down ? 9.5 : 14.5;
    const double y1 = down ? 14.5 : 9.5;
    path.moveTo(7, y0);
    path.lineTo(12, y1);
    path.lineTo(17, y0);
    return path;
}

QPainterPath refreshPath() {
    QPainterPath path;
    path.arcMoveTo(QRectF(5, 5, 14, 14), 60);
    path.arcTo(QRectF(5, 5, 14, 14), 60, 290);
    path.moveTo(15, 3.8);
    path.lineTo(15.6, 6.9);
    path.lineTo(12.4, 7.6);
    return path;
}

QPainterPath checkPath() {
    QPainterPath path;
    path.moveTo(5, 12.5);
    path.lineTo(9.8, 17);
    path.lineTo(19, 7.5);
    return path;
}

QPainterPath glyphPath(ConnectionGlyph glyph) {
    QPainterPath path;
    switch (glyph) {
    case ConnectionGlyph::usb:
        return usbPath();
    case ConnectionGlyph::bluetooth:
        return bluetoothPath();
    case ConnectionGlyph::link:
        return linkPath(false);
    case ConnectionGlyph::linkOff:
        return linkPath(true);
    case ConnectionGlyph::exchange:
        return exchangePath();
    case ConnectionGlyph::statistics:
        return statisticsPath();
    case ConnectionGlyph::expand:
        return chevronPath(true);
    case ConnectionGlyph::collapse:
        return chevronPath(false);
    case ConnectionGlyph::refresh:
        return refreshPath();
    case ConnectionGlyph::check:
        return checkPath();
    }
    return path;
}

} // namespace

void paintConnectionGlyph(QPainter& painter, ConnectionGlyph glyph, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = std::min(box.width(), box.height()) / kDesignBox;
    painter.translate(box.center().x() - kDesignBox * scale / 2, box.center().y() - kDesignBox * scale / 2);
    painter.scale(scale, scale);
    QPen pen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glyphPath(glyph));
    if (glyph == ConnectionGlyph::usb) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(usbDots());
    }
    painter.restore();
}

QIcon connectionGlyphIcon(ConnectionGlyph glyph, const QColor& color, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintConnectionGlyph(painter, glyph, QRectF(0, 0, size, size), color);
    painter.end();
    return QIcon(pixmap);
}

AccentGlyph::AccentGlyph(ConnectionGlyph glyph, int size, QWidget* parent) : QWidget(parent), _glyph(glyph) {
    setFixedSize(size, size);
}

void AccentGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintConnectionGlyph(painter, _glyph, rect(), appColors(this).accent());
}

} // namespace zelvo
