#pragma once

// Public API
// - `FilterValueButton(parent)` with `setParams({key, text, color, pixels,
//   minHeight, action})`: the text button under the filter page's knobs; the
//   value in semibold in the given colour, shrunk to fit its width; without
//   an action it is disabled.
// - `FilterElidedLabel`: a one-line label cut with an ellipsis; `text()`
//   keeps the whole text.

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>

namespace zelvo {

// The largest pixel size not above `pixels` at which `text` fits `width`
// (never below a readable floor).
double filterFittedPixels(const QFont& font, const QString& text, double pixels, double width);

class FilterValueButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Params {
        QString key{};
        QString text{};
        QColor color{};
        double pixels = 13; // before the user's text scaling
        int minHeight = 24;
        std::function<void()> action{};
    };

    explicit FilterValueButton(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont valueFont() const;
    Params _params;
};

class FilterElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit FilterElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    // The colour the text is painted in (an output's colour, say); until one
    // is given, the theme's text colour.
    void setColor(const QColor& color);
    QColor color() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
};

} // namespace zelvo
