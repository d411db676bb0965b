#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace zelvo {

// The line-art glyphs of the console, its quick commands and packet details.
enum class ConsoleGlyph {
    pause,
    play,
    follow, // arrow down onto a base line: keep to the newest message
    clear,  // waste bin
    search,
    close,
    arrowUp,  // send
    bolt,     // quick commands
    terminal, // empty log
    copy,
    dataObject, // braces: a packet
};

// Draws a glyph into a square (the glyphs are designed on a 24 by 24 grid).
void paintConsoleGlyph(QPainter& painter, ConsoleGlyph glyph, const QRectF& box, const QColor& color);

// The glyph as an icon of `size` logical pixels, drawn sharp at double density;
// the disabled mode is drawn in the same colour at 38 % opacity.
QIcon consoleGlyphIcon(ConsoleGlyph glyph, const QColor& color, int size);

} // namespace zelvo
