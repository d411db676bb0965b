#pragma once

#include "app/components/glyphs/app_glyphs.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace zelvo {

// The application's choice chip: rounded, an accent border and tint with a
// check mark while selected, dimmed while disabled. It keeps no selection of
// its own: a click reports the choice and the owner sets what is selected.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);
    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What a chip of a page's own colour shows; the defaults are the
    // application's accent chip.
    struct Look {
        QColor color{};     // selected border and tint; invalid: the accent
        QColor textColor{}; // invalid: the primary text colour
        QColor border{};    // the border whatever the selection; invalid: by selection
        double borderWidth = 1.0;
        bool checkMark = true;
        std::optional<AppGlyph> glyph{}; // leading icon, in the text colour
        double textSize = 13;
        int height = 34;
    };
    void setLook(const Look& look);
    const Look& look() const { return _look; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    Look _look;
};

} // namespace zelvo
