#pragma once

#include "app/components/navigation/menu_model.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QScrollArea;
class QVariantAnimation;

namespace zelvo {

class MenuEntryRow;
class MenuGroupHeader;
class MenuSectionRow;
class MenuToggleButton;
class SidebarConnectionStatus;

// The three optional fields of both menu forms: the menu route the page
// belongs to, the selected sub-section, and the page's own selection of a
// sub-section (a page that shows its sub-sections in place gives all three).
struct MenuFields {
    std::optional<QString> route;
    std::optional<QString> section;
    std::function<void(const QString&)> onSectionSelected;
};

// The sub-sections under one entry. It opens and closes by growing or
// shrinking in height and fading; closed, it takes no space; closing, it
// ignores taps; narrower than 140 px, it shows nothing.
class MenuSubList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 240;
    static constexpr int kMinimumWidth = 140;

    MenuSubList(const QString& route, const std::vector<SettingsSection>& sections, QWidget* parent);

    const QString& route() const { return _route; }
    const std::vector<MenuSectionRow*>& rows() const { return _rows; }
    void setOpen(bool open, bool animate);
    bool isOpen() const { return _open; }
    bool isClosing() const;
    double progress() const { return _progress; }
    // The compact layout shows no sub-sections, whatever the list's state.
    void setSuppressed(bool suppressed);

signals:
    // An opening has ended.
    void opened();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyProgress();

    QString _route;
    QWidget* _body;
    std::vector<MenuSectionRow*> _rows;
    QVariantAnimation* _animation;
    bool _open = false;
    bool _suppressed = false;
    double _progress = 0;
};

// The menu panel shared by the drawer and the side menu: a header with the
// product word and the link status, the three groups of entries with the
// sub-sections of platform tools, diagnostic tools and settings, and, in the
// side menu, the collapse button. Narrower than 180 px (the collapsed side
// menu, or on its way there), it shows its compact layout: icons only.
class MenuPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactWidthLimit = 180;

    MenuPanel(bool desktop, MenuFields fields, QWidget* parent);
    ~MenuPanel() override;

    // The header's height: 72 in the compact layout; else 1.3 × the scaled
    // 20 px plus 1.3 × the scaled 10 px plus 18, within 72..180.
    static int headerHeight(double textScale, bool compact);

    bool isDesktop() const { return _desktop; }
    bool isCompact() const { return _compact; }
    const MenuFields& fields() const { return _fields; }
    void setFields(MenuFields fields);

    // The menu route of the shown page and its selected sub-section, derived
    // from the fields and the current route every time they are asked.
    QString selected() const;
    QString selectedSection() const;
    std::optional<QString> expandedGroup() const { return _expanded; }

    MenuEntryRow* entryRow(const QString& route) const;
    MenuSubList* subList(const QString& route) const;
    QScrollArea* sections() const { return _sections; }
    SidebarConnectionStatus* connectionStatus() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    void fillHeader();
    QWidget* buildList();
    void setUp();
    void refresh();
    void setCompact(bool compact);
    void setExpanded(std::optional<QString> route, bool animate);

    void openEntry(const MenuEntry& entry);
    void openGroup(const QString& route);
    void toggleGroup(const QString& route);
    void openChild(const QString& route, const QString& id);
    void tapStatus();
    void revealGroup();
    void closeDrawer();

    bool _desktop;
    MenuFields _fields;
    bool _compact = false;
    std::optional<QString> _expanded;

    QWidget* _header = nullptr;
    QWidget* _headerContent = nullptr;
    SidebarConnectionStatus* _status = nullptr;
    QScrollArea* _sections = nullptr;
    std::vector<MenuGroupHeader*> _groupHeaders;
    std::map<QString, MenuEntryRow*> _entries;
    std::map<QString, MenuSubList*> _subLists;
    MenuToggleButton* _toggle = nullptr;
};

} // namespace zelvo
