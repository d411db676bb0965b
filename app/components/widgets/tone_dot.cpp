/*
 * Paints a fixed-size filled circle in a tone's colour, looked up in the surrounding theme on
 * every paint, so a theme switch shows at the next repaint.
 */
#include "app/components/widgets/tone_dot.h"

#include "app/components/theme/app_theme_scope.h"

#include <QPainter>

namespace zelvo {

ToneDot::ToneDot(int size, TextTone tone, QWidget* parent) : QWidget(parent), _tone(tone) {
    setFixedSize(size, size);
}

void ToneDot::setTone(TextTone tone) {
    if (tone == _tone)
        return;
    _tone = tone;
    update();
}

void ToneDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(toneColor(appColors(this), _tone));
    p.drawEllipse(QRectF(rect()));
}

} // namespace zelvo
