/*
 * Builds the settings page from a page frame whose menu lists the sections and whose content is
 * the settings list, keeping both on the same section. A text route argument overrides the section
 * passed in. The first time the page is shown, it asks the platform for its clock and temperature.
 */
#include "app/pages/settings/base_settings.h"

#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/navigation/route_names.h"
#include "app/components/state/view/provider_scope.h"
#include "app/pages/settings/backend/settings_provider.h"
#include "app/pages/settings/view/settings_content.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace zelvo {

GeneralSettingsPage::GeneralSettingsPage(QString section, QWidget* parent)
    : QWidget(parent), _section(std::move(section)) {
    setObjectName(QStringLiteral("settings-page"));
    const RouteArguments selection = appSectionSelection(this);
    if (const auto* chosen = std::any_cast<QString>(&selection))
        _section = *chosen;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MenuFields menu;
    menu.route = QString::fromLatin1(routes::baseSettings);
    menu.section = _section;
    // The menu and the content both report a chosen section through _select, which keeps the
    // frame's menu, the content and _section in step.
    menu.onSectionSelected = [this](const QString& id) { _select(id); };
    _frame = new PageFrame(this, menu, true);
    reopenDrawerWhileChoosing(_frame);
    _content = new SettingsContent(
        _section, [this](const QString& id) { _select(id); }, _frame);
    _frame->setContent(_content);
    layout->addWidget(_frame);
}

void GeneralSettingsPage::_select(const QString& section) {
    _section = section;
    MenuFields menu = _frame->menuFields();
    menu.section = section;
    _frame->setMenuFields(menu);
    _content->setSection(section);
}

void GeneralSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_firstFrameSeen)
        return;
    _firstFrameSeen = true;
    // The request is deferred to the next event-loop turn. The QPointer and the visibility test
    // skip it if the page was destroyed or hidden before then.
    QTimer::singleShot(0, this, [self = QPointer<GeneralSettingsPage>(this)] {
        if (self && self->isVisible())
            state::ProviderScope::containerOf(self).read(rtcPrdr).getTemperatureAndDataTime();
    });
}

} // namespace zelvo
