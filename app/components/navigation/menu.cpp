/*
 * Two frames around a MenuPanel. Menu is a drawer of fixed width that paints the surface colour
 * behind its panel. DesktopMenu's width follows the app-wide sidebar-collapsed controller: it
 * reads the controller once to set its starting width without animation, then animates each later
 * change.
 */
#include "app/components/navigation/menu.h"

#include "app/components/navigation/sidebar_controller.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace zelvo {

Menu::Menu(MenuFields fields, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drawer-menu"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new MenuPanel(false, std::move(fields), this);
    layout->addWidget(_panel);
}

void Menu::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), appColors(this).surface());
}

DesktopMenu::DesktopMenu(MenuFields fields, QWidget* parent)
    : QWidget(parent), _resize(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("desktop-menu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new MenuPanel(true, std::move(fields), this);
    layout->addWidget(_panel);
    _resize->setDuration(kResizeMs);
    connect(_resize, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setFixedWidth(v.toInt()); });
    SidebarController& sidebar = state::ProviderScope::containerOf(this).read(sidebarCollapsedProvider);
    // The first width is set directly, so a menu created collapsed does not animate in from its
    // expanded width.
    setFixedWidth(sidebar.state() ? kCollapsedWidth : kExpandedWidth);
    _subscription = sidebar.listen([this](const bool& collapsed) { follow(collapsed); });
}

DesktopMenu::~DesktopMenu() = default;

void DesktopMenu::follow(bool collapsed) {
    // Stopping the animation and starting again from the current width lets a toggle made halfway
    // reverse smoothly, with no jump.
    _resize->stop();
    _resize->setStartValue(width());
    _resize->setEndValue(collapsed ? kCollapsedWidth : kExpandedWidth);
    _resize->start();
}

} // namespace zelvo
