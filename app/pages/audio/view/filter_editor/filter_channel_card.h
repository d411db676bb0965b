#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace zelvo {

class FilterLabel;
class GlyphButton;

// How a channel card is framed: the output's colour (the muted colour while
// muted), a tint and border that mark the active group, the active output
// and a muted output.
struct FilterChannelCardLook {
    QColor color;
    QColor background; // invalid: the neutral panel background
    QColor border;
    double borderWidth;
    bool operator==(const FilterChannelCardLook&) const = default;
};
FilterChannelCardLook filterChannelCardLook(int output, bool active, bool selected, bool muted,
                                            const AppPalette& palette);

// One output's card in the wide channel strip: its label (with a show/hide
// button when ungrouped), its name (with a rename button in the edit mode)
// and its summary. It follows its own output's mute flag and nothing else,
// so a mute change repaints this card alone.
class FilterChannelCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 212;

    struct Params {
        int output = 0;
        QString name{};
        bool active = false;   // the active output or its group
        bool selected = false; // the active output itself
        bool grouped = false;
        bool visible = true;
        bool editing = false;
        double widthScale = 1;
        double textScale = 1;
    };
    FilterChannelCard(Params params, QWidget* parent = nullptr);

    bool muted() const { return _muted; }
    FilterChannelCardLook look() const;
    // Puts the output's summary under the name.
    void setSummary(QWidget* summary);
    // How often the mute flag reached this card.
    int muteChanges() const { return _muteChanges; }

signals:
    void selected();
    void visibilityToggled();
    void renameRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setMuted(bool muted);

    Params _params;
    bool _muted = false;
    int _muteChanges = 0;
    FilterLabel* _label;
    FilterLabel* _name;
    GlyphButton* _eye = nullptr;
    QVBoxLayout* _column;
};

} // namespace zelvo
