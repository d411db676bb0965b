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

void GlyphLabel::setGlyph(AppGlyph glyph) {
    if (_glyph == glyph)
        return;
    _glyph = glyph;
    update();
}

void GlyphLabel::setTone(TextTone tone) {
    if (_tone == tone)
        return;
    _tone = tone;
    update();
}

void GlyphLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintAppGlyph(p, _glyph, QRectF(rect()), toneColor(appColors(this), _tone));
}

} // namespace zelvo
