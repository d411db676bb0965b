/*
 * Builds the menu content shared by the drawer and the side menu: a header with the logo, product
 * name and link status, above a scroll list of groups whose entries may carry an expandable
 * MenuSubList. Selection is never stored: selected and selectedSection recompute it from the
 * fields and the enclosing route, and refresh sets the highlights from them. One sub-list at most
 * is expanded, the one named by _expanded. In the desktop form a narrow width switches on compact
 * mode, which rebuilds the header and hides the sub-lists.
 */
#include "app/components/navigation/menu_panel.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/menu_rows.h"
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/settings_tools.h"
#include "app/components/navigation/sidebar_connection_status.h"
#include "app/components/navigation/sidebar_controller.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/utilities/responsive.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr int kHeaderMinHeight = 72;
constexpr int kHeaderMaxHeight = 180;
constexpr double kHeaderLineFactor = 1.3;
constexpr int kProductPixels = 20;
constexpr int kStatusPixels = 10;
constexpr int kHeaderExtra = 18;
constexpr int kHeaderPadding = 16;
constexpr int kHeaderEndPadding = 8;
constexpr int kLogoGap = 12;
constexpr int kCloseGap = 4;
constexpr int kLogoSide = 36;
constexpr int kLogoRadius = 10;
constexpr int kLogoGlyph = 22;
constexpr double kLogoTint = 0.16;
constexpr double kProductLetterSpacing = 4;
constexpr int kCloseSide = 40;
constexpr int kGroupGap = 8;
// Opacity of the outline line drawn along the right edge in the desktop form.
constexpr double kEdgeOpacity = 0.40;

// Centres a 36 px box in any area. Example: a 40 × 40 area puts the box at 2,2; the glyph is
// centred in the box the same way.
void paintLogoBox(QPainter& p, const QRectF& area, const AppPalette& colors) {
    const QRectF box(area.center().x() - kLogoSide / 2.0, area.center().y() - kLogoSide / 2.0, kLogoSide,
                     kLogoSide);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(colors.accent(), kLogoTint));
    p.drawRoundedRect(box, kLogoRadius, kLogoRadius);
    const QRectF glyph(box.center().x() - kLogoGlyph / 2.0, box.center().y() - kLogoGlyph / 2.0, kLogoGlyph,
                       kLogoGlyph);
    paintAppGlyph(p, AppGlyph::equalizer, glyph, colors.accent());
}

// The 36 × 36 logo box of the full header.
class LogoBox : public QWidget {
public:
    // The fixed size makes the centred box fill the widget exactly.
    explicit LogoBox(QWidget* parent) : QWidget(parent) { setFixedSize(kLogoSide, kLogoSide); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintLogoBox(p, QRectF(rect()), appColors(this));
    }
};

} // namespace

MenuSubList::MenuSubList(const QString& route, const std::vector<SettingsSection>& sections, QWidget* parent)
    : QWidget(parent), _route(route), _body(new QWidget(this)), _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("menu-children-") + route);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(_body);
    layout->setContentsMargins(0, 2, 0, 6);
    layout->setSpacing(0);
    for (const SettingsSection& section : sections) {
        auto* row = new MenuSectionRow(section, _body);
        layout->addWidget(row);
        _rows.push_back(row);
    }
    // The opacity effect fades the list together with its height, both driven by _progress.
    auto* fade = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fade);
    _animation->setDuration(kAnimationMs);
    _animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _progress = v.toDouble();
        applyProgress();
    });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        // The end snaps to exact values, and opened is sent only when an opening ends, so anything
        // that scrolls the list into view sees it at full height.
        _progress = _open ? 1 : 0;
        applyProgress();
        if (_open)
            emit opened();
    });
    applyProgress();
}

bool MenuSubList::isClosing() const {
    // Closing means the target is closed but part of the list still shows.
    return !_open && _progress > 0;
}

void MenuSubList::setOpen(bool open, bool animate) {
    // Returns early only when the target is unchanged, nothing is animating and progress is
    // already at its end. A call made during an animation toward the same target restarts it from
    // the current progress with the full duration.
    if (open == _open && _animation->state() != QAbstractAnimation::Running && _progress == (open ? 1 : 0))
        return;
    _open = open;
    _animation->stop();
    // Without animation the list jumps to its end, and opened is sent at once.
    if (!animate) {
        _progress = open ? 1 : 0;
        applyProgress();
        if (open)
            emit opened();
        return;
    }
    // Starting from the current progress lets a reversal made halfway carry on from the current
    // height.
    _animation->setStartValue(_progress);
    _animation->setEndValue(open ? 1.0 : 0.0);
    _animation->start();
}

void MenuSubList::applyProgress() {
    const int full = _body->sizeHint().height();
    // Example: a body hint of 120 px at progress 0.5 gives a height of 60 px.
    setFixedHeight(static_cast<int>(std::lround(_progress * full)));
    auto* fade = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    fade->setOpacity(_progress);
    // The effect draws through an off-screen copy: only while it fades.
    fade->setEnabled(_progress < 1);
    // A closing list ignores the mouse, so a tap on a row that is fading out does nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents, isClosing());
    // Suppression hides the list but leaves _open and _progress alone, so the list comes back as
    // it was when compact mode ends.
    setVisible(_progress > 0 && !_suppressed);
}

void MenuSubList::setSuppressed(bool suppressed) {
    _suppressed = suppressed;
    applyProgress();
}

void MenuSubList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _body->setGeometry(0, 0, width(), _body->sizeHint().height());
    // Below kMinimumWidth the rows are hidden, not squeezed.
    _body->setVisible(width() >= kMinimumWidth);
}

// Example at textScale 1: 1.3 × 20 + 1.3 × 10 + 18 = 57, which is clamped up to 72. At textScale
// 3: 78 + 39 + 18 = 135, which stays inside 72..180. The compact header is always 72.
int MenuPanel::headerHeight(double textScale, bool compact) {
    if (compact)
        return kHeaderMinHeight;
    const double height = kHeaderLineFactor * kProductPixels * textScale +
                          kHeaderLineFactor * kStatusPixels * textScale + kHeaderExtra;
    return std::clamp(static_cast<int>(std::lround(height)), kHeaderMinHeight, kHeaderMaxHeight);
}

MenuPanel::MenuPanel(bool desktop, MenuFields fields, QWidget* parent)
    : QWidget(parent), _desktop(desktop), _fields(std::move(fields)) {
    setObjectName(desktop ? QStringLiteral("desktop-menu-panel") : QStringLiteral("drawer-menu-panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    // The list takes all the stretch, so the header and the toggle keep their own heights.
    layout->addWidget(buildList(), 1);
    if (_desktop) {
        _toggle = new MenuToggleButton(this);
        layout->addWidget(_toggle);
        layout->addSpacing(6);
        SidebarController& sidebar = state::ProviderScope::containerOf(this).read(sidebarCollapsedProvider);
        // Keeps the toggle's look in step with the collapsed flag.
        state::bindRecord(_toggle, sidebar, [this](bool collapsed) { _toggle->setCollapsed(collapsed); });
        connect(_toggle, &QAbstractButton::clicked, this,
                [this] { state::ProviderScope::containerOf(this).read(sidebarCollapsedProvider).toggle(); });
    }
    // setUp expands the selected entry's sub-list, with animation, before refresh sets the first
    // highlights.
    setUp();
    refresh();
}

MenuPanel::~MenuPanel() = default;

QWidget* MenuPanel::buildHeader() {
    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("menu-header"));
    auto* stack = new QVBoxLayout(_header);
    stack->setContentsMargins(0, 0, 0, 0);
    fillHeader();
    return _header;
}

void MenuPanel::fillHeader() {
    // One form at a time, so that the header's controls are found by their
    // identifiers alone.
    delete _headerContent;
    _headerContent = new QWidget(_header);
    if (_compact) {
        auto* centre = new QHBoxLayout(_headerContent);
        centre->setContentsMargins(0, 0, 0, 0);
        // The compact status uses the logo painter and stands centred. Each fill creates a new
        // _status and deletes the old one with the old content, so a pointer from
        // connectionStatus() goes stale after a compact switch.
        _status = new SidebarConnectionStatus(
            true, [this](QPainter& p, const QRectF& box) { paintLogoBox(p, box, appColors(this)); },
            [this] { tapStatus(); }, _headerContent);
        centre->addWidget(_status, 0, Qt::AlignCenter);
    } else {
        // The words take all the room the logo and the close button leave:
        // the longest link status stands whole beside its dot.
        auto* row = new QHBoxLayout(_headerContent);
        row->setContentsMargins(kHeaderPadding, 0, kHeaderEndPadding, 0);
        row->setSpacing(0);
        row->addWidget(new LogoBox(_headerContent), 0, Qt::AlignVCenter);
        row->addSpacing(kLogoGap);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        auto* product = new QLabel(QStringLiteral("ZELVO"), _headerContent);
        product->setObjectName(QStringLiteral("menu-product"));
        QFont productFont = product->font();
        productFont.setPixelSize(kProductPixels);
        productFont.setWeight(QFont::Bold);
        productFont.setLetterSpacing(QFont::AbsoluteSpacing, kProductLetterSpacing);
        product->setFont(productFont);
        words->addStretch();
        words->addWidget(product);
        _status = new SidebarConnectionStatus(
            false, {}, [this] { tapStatus(); }, _headerContent);
        words->addWidget(_status);
        words->addStretch();
        row->addLayout(words, 1);
        // Only the drawer form gets a close button; the side menu is never closed from its header.
        if (!_desktop) {
            auto* close =
                new GlyphButton(AppGlyph::close, QStringLiteral("Свернуть меню"), kCloseSide, _headerContent);
            close->setObjectName(QStringLiteral("mobile-menu-collapse"));
            connect(close, &QAbstractButton::clicked, this, [this] { closeDrawer(); });
            // The glyph stands in the middle of its square: the square's own
            // margin parts it from the words.
            row->addSpacing(kCloseGap);
            row->addWidget(close, 0, Qt::AlignVCenter);
        }
    }
    _header->layout()->addWidget(_headerContent);
    _headerContent->show();
    // The height is recomputed on each fill, because compact mode and the text scale change it.
    _header->setFixedHeight(headerHeight(Responsive::textScale(this), _compact));
}

QWidget* MenuPanel::buildList() {
    _sections = new QScrollArea(this);
    _sections->setObjectName(QStringLiteral("menu-sections"));
    _sections->setFrameShape(QFrame::NoFrame);
    _sections->setWidgetResizable(true);
    _sections->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _sections->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(_sections);
    content->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, kGroupGap);
    list->setSpacing(0);
    // The first flag puts kGroupGap only between groups; the list's bottom margin adds one more
    // gap after the last group.
    bool first = true;
    for (const MenuGroup& group : menuGroups()) {
        if (!first)
            list->addSpacing(kGroupGap);
        first = false;
        auto* header = new MenuGroupHeader(group.title, content);
        list->addWidget(header);
        _groupHeaders.push_back(header);
        for (const MenuEntry& entry : group.entries) {
            // An entry without children gets a plain row and no sub-list, so a click on it opens
            // its route directly.
            const std::vector<SettingsSection> children = menuChildren(entry.route);
            auto* row = new MenuEntryRow(entry, !children.empty(), content);
            list->addWidget(row);
            _entries[entry.route] = row;
            // The entry is captured by value, so the lambda keeps its own copy of the title and
            // route.
            connect(row, &QAbstractButton::clicked, this, [this, entry] { openEntry(entry); });
            if (children.empty())
                continue;
            connect(row->expandButton(), &QAbstractButton::clicked, this,
                    [this, route = entry.route] { toggleGroup(route); });
            auto* sub = new MenuSubList(entry.route, children, content);
            list->addWidget(sub);
            _subLists[entry.route] = sub;
            for (MenuSectionRow* child : sub->rows())
                connect(child, &QAbstractButton::clicked, this,
                        [this, route = entry.route, id = child->section().id] { openChild(route, id); });
            // When a sub-list finishes opening, it is scrolled into view only if its entry is the
            // selected one.
            connect(sub, &MenuSubList::opened, this, [this, sub] {
                if (sub->route() == selected())
                    revealGroup();
            });
        }
    }
    list->addStretch();
    _sections->setWidget(content);
    // The list shows the panel's own surface through it.
    content->setAutoFillBackground(false);
    return _sections;
}

void MenuPanel::setUp() {
    const QString route = selected();
    // Only a selected route that has a sub-list gets expanded.
    if (_subLists.count(route))
        setExpanded(route, true);
}

void MenuPanel::setFields(MenuFields fields) {
    _fields = std::move(fields);
    refresh();
}

QString MenuPanel::selected() const {
    Route* route = Navigator::routeOf(this);
    // Without an enclosing route the name is empty, so menuRouteFor falls back to the panel's
    // route, then to home.
    return menuRouteFor(_fields.route, route ? std::optional<QString>(route->name()) : std::nullopt);
}

QString MenuPanel::selectedSection() const {
    Route* route = Navigator::routeOf(this);
    return selectedMenuSection(_fields.section, appSectionSelection(this),
                               route ? std::optional<QString>(route->name()) : std::nullopt, selected());
}

MenuEntryRow* MenuPanel::entryRow(const QString& route) const {
    auto it = _entries.find(route);
    return it == _entries.end() ? nullptr : it->second;
}

MenuSubList* MenuPanel::subList(const QString& route) const {
    auto it = _subLists.find(route);
    return it == _subLists.end() ? nullptr : it->second;
}

SidebarConnectionStatus* MenuPanel::connectionStatus() const {
    return _status;
}

void MenuPanel::refresh() {
    const QString menuRoute = selected();
    const QString section = selectedSection();
    // A section row is highlighted only under the selected entry, so the same id under another
    // group stays off.
    for (auto& [route, row] : _entries)
        row->setSelected(route == menuRoute);
    for (auto& [route, sub] : _subLists)
        for (MenuSectionRow* row : sub->rows())
            row->setSelected(route == menuRoute && row->section().id == section);
}

void MenuPanel::setCompact(bool compact) {
    // Skipping an unchanged value avoids rebuilding the header on every resize.
    if (_compact == compact)
        return;
    _compact = compact;
    fillHeader();
    for (MenuGroupHeader* header : _groupHeaders)
        header->setCompact(compact);
    for (auto& [route, row] : _entries)
        row->setCompact(compact);
    for (auto& [route, sub] : _subLists)
        sub->setSuppressed(compact);
    if (_toggle)
        _toggle->setCompact(compact);
}

void MenuPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the desktop form goes compact; the drawer always shows in full.
    setCompact(_desktop && width() < kCompactWidthLimit);
}

void MenuPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette colors = appColors(this);
    p.fillRect(rect(), colors.surface());
    if (_desktop) {
        p.setPen(withOpacity(colors.outline(), kEdgeOpacity));
        // The 1 px line lies at width − 1, so it falls inside the widget's rect.
        p.drawLine(width() - 1, 0, width() - 1, height());
    }
}

void MenuPanel::setExpanded(std::optional<QString> route, bool animate) {
    _expanded = std::move(route);
    for (auto& [r, sub] : _subLists) {
        // An empty _expanded matches no route, so every sub-list closes.
        const bool open = _expanded == r;
        sub->setOpen(open, animate);
        if (MenuEntryRow* row = entryRow(r); row && row->expandButton())
            row->expandButton()->setExpanded(open, animate);
    }
}

void MenuPanel::openEntry(const MenuEntry& entry) {
    // An entry with a sub-list opens as a group instead of navigating directly.
    if (_subLists.count(entry.route)) {
        openGroup(entry.route);
        return;
    }
    openAppSection(this, entry.route);
}

void MenuPanel::openGroup(const QString& route) {
    dropKeyboardFocus();
    setExpanded(route, true);
    if (_desktop) {
        SidebarController& sidebar = state::ProviderScope::containerOf(this).read(sidebarCollapsedProvider);
        // Opening a group in a collapsed sidebar expands the sidebar first, so the sub-list can be
        // seen.
        if (sidebar.state())
            sidebar.toggle();
    }
    // When the group's route is already shown and a callback exists, the page switches to the
    // default section in place and the group is scrolled into view; otherwise the app navigates.
    if (route == selected() && _fields.onSectionSelected) {
        _fields.onSectionSelected(defaultMenuSection(route));
        revealGroup();
        return;
    }
    openAppSection(this, route, {}, !_desktop);
}

void MenuPanel::toggleGroup(const QString& route) {
    if (_expanded == route)
        setExpanded(std::nullopt, true);
    else
        setExpanded(route, true);
}

void MenuPanel::openChild(const QString& route, const QString& id) {
    dropKeyboardFocus();
    // The CAN bus row always navigates to its own route, even from the diagnostics page, because
    // its id names no tool.
    if (id == kCanBusSection) {
        openAppSection(this, routes::canBus);
        return;
    }
    if (route == selected() && _fields.onSectionSelected) {
        _fields.onSectionSelected(id);
        // After a switch in place the drawer closes; the side menu stays open.
        if (!_desktop)
            closeDrawer();
        return;
    }
    // An id that names a tool is passed on as the tool and any other id as text;
    // selectedMenuSection reads them back in the same order.
    if (auto tool = SettingsTool::fromSection(id))
        openAppSection(this, route, *tool);
    else
        openAppSection(this, route, id);
}

void MenuPanel::tapStatus() {
    // Only the platform-tools page of "/platform" switches to its connection tool in place.
    if (selected() == routes::platform && _fields.onSectionSelected) {
        // Going through openChild reuses its switch in place and its drawer close.
        openChild(routes::platform, SettingsTool(SettingsTool::connection).section());
        return;
    }
    openAppSection(this, routes::platform, SettingsTool(SettingsTool::connection));
}

void MenuPanel::revealGroup() {
    // Deferred to the next turn of the event loop, so the layout has applied the new heights
    // before scrolling. With this panel as the context, the call is dropped if the panel is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;
        const QString route = selected();
        QWidget* target = nullptr;
        // The sub-list is preferred while it shows, so its rows come into view; otherwise, for
        // example in compact mode, the entry row is used.
        if (MenuSubList* sub = subList(route); sub && sub->isVisible())
            target = sub;
        else
            target = entryRow(route);
        if (target)
            _sections->ensureWidgetVisible(target, 0, 0);
    });
}

void MenuPanel::closeDrawer() {
    // Without an enclosing page frame the call does nothing.
    if (PageFrame* frame = PageFrame::of(this))
        frame->closeDrawer();
}

} // namespace zelvo
