#include "app/app_routes.h"

#include "app/components/navigation/placeholder_page.h"
#include "app/components/navigation/route_names.h"

namespace zelvo {

namespace {

PageBuilder placeholder(const QString& title) {
    return [title](QWidget* parent) { return new PlaceholderPage(title, parent); };
}

} // namespace

RouteTable appRoutes() {
    RouteTable table;
    table.add(routes::home, placeholder(QStringLiteral("Главная")));
    table.add(routes::loudness, placeholder(QStringLiteral("Тонкомпенсация")));
    table.add(routes::channelFilter, placeholder(QStringLiteral("Аудиоканалы")));
    table.add(routes::volumeAndDelay, placeholder(QStringLiteral("Аудиоканалы")));
    table.add(routes::fmRadio, placeholder(QStringLiteral("FM радио")));
    table.add(routes::myCar, placeholder(QStringLiteral("Моя машина")));
    table.add(routes::externalControl, placeholder(QStringLiteral("Кнопки и энкодеры")));
    table.add(routes::canBus, placeholder(QStringLiteral("CAN-шина")));
    table.add(routes::baseSettings, placeholder(QStringLiteral("Настройки")));
    table.add(routes::rearCamera, placeholder(QStringLiteral("Настройки")));
    table.add(routes::platform, placeholder(QStringLiteral("Платформа")));
    table.add(routes::connection, placeholder(QStringLiteral("Платформа")));
    table.add(routes::diagnostics, placeholder(QStringLiteral("Диагностика")));
    table.add(routes::console, placeholder(QStringLiteral("Диагностика")));
    return table;
}

} // namespace zelvo
