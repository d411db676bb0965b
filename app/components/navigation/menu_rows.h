#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/menu_model.h"

#include <QAbstractButton>
#include <QStringList>

class QVariantAnimation;

namespace zelvo {

// A title in at most `maxLines` lines of `width`, the last one cut with an ellipsis.
QStringList wrapTitle(const QString& text, const QFont& font, int width, int maxLines);

// The arrow at the right of an entry with sub-sections: it points down and
// turns half a turn while its group is expanded.
class MenuExpandButton : public GlyphButton {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 220;

    MenuExpandButton(const QString& route, QWidget* parent);
    void setExpanded(bool expanded, bool animate);
    bool isExpanded() const { return _expanded; }
    // Degrees: 0 collapsed, 180 expanded.
    double angle() const { return _angle; }

private:
    bool _expanded = false;
    double _angle = 0;
    QVariantAnimation* _turn;
};

// One entry of the menu: its icon and title (up to two lines), or, in the
// compact layout, the icon alone. The entry of the shown page is selected.
class MenuEntryRow : public QAbstractButton {
    Q_OBJECT
public:
    MenuEntryRow(const MenuEntry& entry, bool hasChildren, QWidget* parent);

    const MenuEntry& entry() const { return _entry; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    void setCompact(bool compact);
    MenuExpandButton* expandButton() const { return _expand; }
    // The title as drawn: bold while selected, on as many lines as the
    // normal weight takes.
    const QFont& titleFont() const { return _titleFont; }
    int titleLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textBox() const;
    void fitHeight();

    MenuEntry _entry;
    MenuExpandButton* _expand = nullptr;
    bool _selected = false;
    bool _compact = false;
    QFont _titleFont;
};

// One sub-section under an entry: its icon and title (no subtitle).
class MenuSectionRow : public QAbstractButton {
    Q_OBJECT
public:
    MenuSectionRow(const SettingsSection& section, QWidget* parent);

    const SettingsSection& section() const { return _section; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    // As for an entry: bold while selected, on the normal weight's lines.
    const QFont& titleFont() const { return _titleFont; }
    int titleLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textBox() const;
    void fitHeight();

    SettingsSection _section;
    bool _selected = false;
    QFont _titleFont;
};

// The 28 px row that starts a group: its title in capitals, or a short line
// in the compact layout.
class MenuGroupHeader : public QWidget {
    Q_OBJECT
public:
    MenuGroupHeader(const QString& title, QWidget* parent);
    void setCompact(bool compact);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _title;
    bool _compact = false;
};

// The side menu's full-width collapse button at the bottom of the panel.
class MenuToggleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuToggleButton(QWidget* parent);
    void setCollapsed(bool collapsed);
    void setCompact(bool compact);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _collapsed = false;
    bool _compact = false;
};

// Row colours shared by the painted controls of the menu.
void paintRowBackground(QPainter& painter, const QRectF& box, const QWidget& row, bool selected,
                        double selectedTint);

} // namespace zelvo
