#pragma once

#include "app/components/theme/app_palette.h"
#include "app/components/widgets/framed_panel.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

class QBoxLayout;
class QScrollArea;

namespace zelvo {

// The colours of the filter page: the theme's roles (the secondary text for
// hidden outputs, "no group" texts and idle tabs, the outline for default
// borders) and the colour of a muted output.
struct FilterPageColors : AppPalette {
    explicit FilterPageColors(const AppPalette& palette) : AppPalette(palette) {}
    QColor muted() const;
};

// The frame of every section of the filter page (see `filterPanelLook`),
// its border the dimmed line at 40 % unless given.
class FilterPanel : public FramedPanel {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget* parent = nullptr, int margin = 6);
    FilterPanel(QWidget* parent, int marginAcross, int marginUpDown);
    // An invalid colour goes back to the default border.
    void setBorder(const QColor& border);
    QColor border() const;

private:
    QColor _border;
};

// A text of the filter page: size in pixels (after text scaling), weight
// 600 when bold, the given colour or the page's text colour; one line cut
// with "…" when `elide` is set.
class FilterLabel : public QLabel {
    Q_OBJECT
public:
    FilterLabel(const QString& text, double size, bool bold = false, QColor color = {},
                QWidget* parent = nullptr);
    void setColor(const QColor& color);
    void setElide(bool elide) { _elide = elide; }
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor _color;
    bool _elide = false;
};

// A row that scrolls sideways and never wraps or squeezes: `inner`, already
// filled, keeps at least its natural width, and the view is as high as the
// row plus its scroll bar.
QScrollArea* filterSidewaysScroll(QWidget* inner, QWidget* parent);

} // namespace zelvo
