#pragma once

#include "app/components/theme/app_palette.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/glyphs/app_glyphs.h"

#include <QAbstractButton>
#include <QFrame>

class QScrollArea;

namespace zelvo {

// A card in the surface colour with a thin outline and rounded corners. Its
// content keeps inside the corners (padding, transparent backgrounds), so the
// shape stays smooth where a mask would cut it jagged.
class SurfaceCard : public QFrame {
    Q_OBJECT
public:
    explicit SurfaceCard(int radius, double borderOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _radius;
    double _borderOpacity;
};

// A vertical scroll area named `name` with an empty content widget
// (`widget()`), both see-through so the card beneath shows.
QScrollArea* cardScrollArea(const QString& name, QWidget* parent);

// A one-pixel rule in the outline colour.
class ThinDivider : public QWidget {
    Q_OBJECT
public:
    explicit ThinDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A choice chip: rounded, filled with an accent tint while selected.
class ConsoleChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit ConsoleChip(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The column heads of the console's table layout, at the columns of its rows.
class ConsoleTableHeader : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleTableHeader(QWidget* parent = nullptr);
    // Width taken from the right of the rows (the list's scroll bar).
    void setRightInset(int inset);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _rightInset = 0;
};

// A line-art glyph drawn in the accent colour (headers) or a muted one.
class GlyphLabel : public QWidget {
    Q_OBJECT
public:
    GlyphLabel(AppGlyph glyph, int size, bool accent, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppGlyph _glyph;
    bool _accent;
};

} // namespace zelvo
