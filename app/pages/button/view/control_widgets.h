#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_palette.h"
#include "app/components/widgets/framed_panel.h"
#include "app/pages/button/backend/button_model.h"

#include <QFrame>

#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace zelvo {

class GlyphButton;

// The kind icon of an input: a rotation for an encoder, a hub for a CAN
// button, a touch for an ADC button.
AppGlyph inputKindGlyph(const OneButton& button);

// The look of a `ControlPanel`: outlined in the accent and tinted with it
// while selected, filled from the surface to the page background.
PanelLook controlPanelLook(const AppPalette& palette, bool selected);

// The framed panel of the external-control screens. Its content goes into
// `content()`, `inset` in from the border.
class ControlPanel : public FramedPanel {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    ControlPanel(bool selected, int inset, QWidget* parent = nullptr);
    void setSelected(bool selected) { setHighlighted(selected); }
    bool selected() const { return highlighted(); }
};

// One event line of a card: the event with its icon and time, the main
// action, and the action that follows it when there is one.
class ControlActionSummary : public QWidget {
    Q_OBJECT
public:
    ControlActionSummary(const QString& title, AppGlyph icon, int64_t action, int64_t then,
                         std::optional<int64_t> time, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Whether a card's event lines stand side by side.
bool controlEventsSideBySide(int cardWidth, double textScale);

// The card of one input: kind, title, id, the edit and delete buttons and
// the event lines. A tap outside the buttons calls `onTap`; without
// `onDelete` the delete button is disabled.
class ControlButtonCard : public ControlPanel {
    Q_OBJECT
public:
    ControlButtonCard(const OneButton& button, bool selected, std::function<void()> onTap,
                      std::function<void()> onEdit, std::function<void()> onDelete,
                      QWidget* parent = nullptr);

    void setSelected(bool selected);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> _onTap;
    QBoxLayout* _events;
};

} // namespace zelvo
