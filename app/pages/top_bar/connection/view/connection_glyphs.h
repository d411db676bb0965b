#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace zelvo {

// The connection screen's glyphs, drawn from the application's glyph set.
enum class ConnectionGlyph {
    usb,
    bluetooth,
    link,
    linkOff,
    exchange,
    statistics,
    expand,
    collapse,
    refresh,
    check,
};

void paintConnectionGlyph(QPainter& painter, ConnectionGlyph glyph, const QRectF& box, const QColor& color);
QIcon connectionGlyphIcon(ConnectionGlyph glyph, const QColor& color, int size);

// A glyph in the accent colour of the theme the widget is drawn in.
class AccentGlyph : public QWidget {
    Q_OBJECT
public:
    AccentGlyph(ConnectionGlyph glyph, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ConnectionGlyph _glyph;
};

} // namespace zelvo
