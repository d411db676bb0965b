#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

class QBoxLayout;
class QScrollArea;

namespace zelvo {

// Colours that carry a meaning on the filter page, light and dark.
struct FilterPageColors {
    static QColor dimmed(const AppPalette& palette);     // hidden outputs, "no group" texts, idle tabs
    static QColor dimmedLine(const AppPalette& palette); // default borders
    static QColor accent(const AppPalette& palette);     // the tab shown
    static QColor muted(const AppPalette& palette);      // a muted output
    static QColor text(const AppPalette& palette);
};

// The frame of every section of the filter page: corner radius 12, a
// 1-pixel border (the dimmed line at 40 % unless given) and a diagonal
// gradient background.
class FilterPanel : public QFrame {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget* parent = nullptr, int margin = 6);
    FilterPanel(QWidget* parent, int marginAcross, int marginUpDown);
    QBoxLayout* content() const { return _content; }
    // An invalid colour goes back to the default border.
    void setBorder(const QColor& border);
    QColor border() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* _content;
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
