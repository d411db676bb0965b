#pragma once

#include "app/components/glyphs/app_glyphs.h"

#include <QAbstractButton>

namespace zelvo {

// A round button that shows one glyph in the secondary text colour; its
// tooltip is also its accessible name.
class GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    GlyphButton(AppGlyph glyph, const QString& tooltip, int side, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Turns the glyph about its centre, clockwise, in degrees.
    void setGlyphRotation(double degrees);

private:
    AppGlyph _glyph;
    double _rotation = 0;
};

} // namespace zelvo
