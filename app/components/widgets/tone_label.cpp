/*
 * ToneLabel is text whose colour setTextTone keeps in step with the theme; GlyphLabel paints an
 * application glyph in an ink's colour when one is set, else in its tone's, read from the palette
 * at paint time.
 */
#include "app/components/widgets/tone_label.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"

#include <QApplication>
#include <QPainter>

namespace zelvo {

ToneLabel::ToneLabel(const QString& text, TextTone tone, double pixelSize, QFont::Weight weight,
                     QWidget* parent)
    : QLabel(text, parent), _tone(tone) {
    setFont(scaledPixelFont(QApplication::font(), pixelSize, weight));
    setTextTone(this, tone);
}

GlyphLabel::GlyphLabel(AppGlyph glyph, int size, TextTone tone, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _tone(tone) {
    setFixedSize(size, size);
}

GlyphLabel::GlyphLabel(AppGlyph glyph, int size, GlyphInk ink, QWidget* parent)
    : GlyphLabel(glyph, size, TextTone::accent, parent) {
    _ink = std::move(ink);
}

void GlyphLabel::setGlyph(AppGlyph glyph) {
    if (_glyph == glyph)
        return;
    _glyph = glyph;
    update();
}

void GlyphLabel::setTone(TextTone tone) {
    // After an ink was given, any tone call repaints, because it drops the ink so the tone takes
    // over.
    if (_tone == tone && !_ink)
        return;
    _tone = tone;
    _ink = nullptr;
    update();
}

QColor GlyphLabel::ink() const {
    const AppPalette palette = appColors(this);
    return _ink ? _ink(palette) : toneColor(palette, _tone);
}

void GlyphLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintAppGlyph(p, _glyph, QRectF(rect()), ink());
}

} // namespace zelvo
