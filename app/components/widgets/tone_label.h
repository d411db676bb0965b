#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"

#include <QFont>
#include <QLabel>

namespace zelvo {

// A label in one of the theme's text colours at a size in layout pixels
// (scaled with the user's text scale), kept in step with the theme.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    ToneLabel(const QString& text, TextTone tone, double pixelSize, QFont::Weight weight = QFont::Normal,
              QWidget* parent = nullptr);
    void setTone(TextTone tone) {
        _tone = tone;
        setTextTone(this, tone);
    }
    TextTone tone() const { return _tone; }

private:
    TextTone _tone;
};

// A line-art glyph of the application's set in one of the theme's text
// colours, or in the colour an ink gives for the theme; drawn in the theme it
// is shown in, so it follows a live switch.
class GlyphLabel : public QWidget {
    Q_OBJECT
public:
    GlyphLabel(AppGlyph glyph, int size, TextTone tone, QWidget* parent = nullptr);
    GlyphLabel(AppGlyph glyph, int size, GlyphInk ink, QWidget* parent = nullptr);
    void setGlyph(AppGlyph glyph);
    void setTone(TextTone tone);
    TextTone tone() const { return _tone; }
    QColor ink() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppGlyph _glyph;
    TextTone _tone;
    GlyphInk _ink; // in place of the tone's colour when set
};

} // namespace zelvo
