#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace zelvo {

// The overlay shown while a preset loads: a wipe from the left that reveals
// the page background with a faint grid, and in the last part of the fade-in
// a card with a travelling wave of bars, the preset's title and a caption.
// `opacity` and `pulse` are the overlay's two animation values (0..1); the
// owner repaints on every tick of either.
class PresetScanPainter {
public:
    PresetScanPainter(double opacity, double pulse, int preset, AppPalette palette, QString fontFamily);

    // "ПРЕСЕТ 02".
    static QString title(int preset);
    // How far the card shows (0..1) at an opacity of the fade-in.
    static double cardOpacity(double opacity);
    static QRectF cardRect(QSizeF size);
    static constexpr int kBars = 17;
    // Bar i at a pulse value, and its height share k (0..1) that sets its
    // opacity too.
    static QRectF barRect(int bar, double pulse, QSizeF size);
    static double barLevel(int bar, double pulse);
    static constexpr double kEdgeHalfWidth = 22;

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const PresetScanPainter& old) const;

private:
    double _opacity;
    double _pulse;
    int _preset;
    AppPalette _palette;
    QString _fontFamily;
    QStaticText _title;
    QStaticText _caption;
    QFont _titleFont;
    QFont _captionFont;
};

} // namespace zelvo
