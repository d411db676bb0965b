#pragma once

#include "app/components/glyphs/app_glyphs.h"

#include <QAbstractButton>
#include <QColor>

namespace zelvo {

// A round button that shows one glyph in the secondary text colour, or in
// the accent or alert colour; its tooltip is also its accessible name.
class GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    GlyphButton(AppGlyph glyph, const QString& tooltip, int side, QWidget* parent);

    AppGlyph glyph() const { return _glyph; }
    void setGlyph(AppGlyph glyph);
    bool accent() const { return _accent; }
    void setAccent(bool accent);
    // The alert colour while enabled (a destructive action); the muted one
    // while disabled.
    void setAlert(bool alert);
    // A colour of the owner's in place of the tone colours; an invalid colour
    // goes back to them.
    void setInk(const QColor& ink);
    // A tooltip that changes with the button's state; also its accessible name.
    void setTip(const QString& tooltip);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Turns the glyph about its centre, clockwise, in degrees.
    void setGlyphRotation(double degrees);

private:
    AppGlyph _glyph;
    double _rotation = 0;
    bool _accent = false;
    bool _alert = false;
    QColor _ink;
};

} // namespace zelvo
