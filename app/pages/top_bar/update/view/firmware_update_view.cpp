/*
 * The firmware update page. A stacked layout holds the page for older platforms and, once first
 * needed, a separate page for the newer model. The view binds to device versions, the update
 * model, the platform-away flag, the connection status and the newer-model busy flag, and each
 * change runs `refresh`. `refresh` picks the page, follows the catalog provider only after the
 * user asked for it and while connected, and redraws the platform and action panels. The action
 * panel is rebuilt only when a key made of its inputs changes; otherwise only the progress widget
 * is updated. Buttons lead to `_check`, `_cancel`, `_confirm` and a bootloader update.
 */
#include "app/pages/top_bar/update/view/firmware_update_view.h"

#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/firmware_widgets.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/driver/platform_away.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/update/backend/firmware_install.h"
#include "app/pages/top_bar/update/backend/firmware_repository.h"
#include "app/pages/top_bar/update/backend/update_view.h"
#include "app/pages/top_bar/update/view/firmware_progress.h"
#include "app/pages/top_bar/update/view/newer_model_update_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>

namespace zelvo {

namespace {

constexpr int kWideGap = 18;
constexpr int kWideMargin = 20;
constexpr int kNarrowGap = 14;
constexpr int kNarrowMargin = 12;
constexpr double kVersionSize = 30;
constexpr double kTextSize = 14;
constexpr double kSmallSize = 12;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Matches anywhere in the model text, ignoring case.
bool isNewerModel(const std::string& model) {
    return qs(model).toLower().contains(QLatin1String("q40"));
}

ToneLabel* wrapped(const QString& text, TextTone tone, double size, QWidget* parent) {
    auto* label = new ToneLabel(text, tone, size, QFont::Normal, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

FirmwareUpdateView::FirmwareUpdateView(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(this)) {
    setObjectName(QStringLiteral("firmware-update-view"));
    _pages = new QStackedLayout(this);
    _olderPage = new QWidget(this);
    _pages->addWidget(_olderPage);
    auto* outer = new QVBoxLayout(_olderPage);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = cardScrollArea(QStringLiteral("firmware-scroll"), _olderPage);
    outer->addWidget(_scroll);
    auto* centre = new QHBoxLayout(_scroll->widget());
    centre->setContentsMargins(0, 0, 0, 0);
    _content = new QWidget(_scroll->widget());
    // The content is capped at kContentWidth; the stretches on either side take any width beyond
    // that.
    _content->setMaximumWidth(kContentWidth);
    // The content fills the width up to its limit, centred beyond it.
    centre->addStretch(1);
    centre->addWidget(_content, kContentWidth, Qt::AlignTop);
    centre->addStretch(1);

    // The platform panel is filled once here. Only its texts change later, in `presentPlatform`.
    _platformPanel = new FirmwarePanel(_content, true);
    _platformPanel->setObjectName(QStringLiteral("firmware-platform"));
    QBoxLayout* platform = _platformPanel->content();
    platform->addWidget(new FirmwareBrand(_platformPanel));
    _link = new FirmwareMessage(QString(), QString(), false, AppGlyph::link, _platformPanel);
    _link->setObjectName(QStringLiteral("firmware-connection"));
    platform->addWidget(_link);
    platform->addWidget(new ToneLabel(QStringLiteral("Установленная прошивка"), TextTone::secondary,
                                      kSmallSize, QFont::Normal, _platformPanel));
    _version = new ToneLabel(QString(), TextTone::primary, kVersionSize, QFont::Bold, _platformPanel);
    _version->setObjectName(QStringLiteral("firmware-installed"));
    platform->addWidget(_version);
    _firmwareName = new SelectableText(QString(), scaledPixelFont(QApplication::font(), kTextSize),
                                       TextTone::secondary, 1.2, _platformPanel);
    _firmwareName->setObjectName(QStringLiteral("firmware-name"));
    platform->addWidget(_firmwareName);
    auto* values = new QHBoxLayout;
    values->setSpacing(FirmwarePanel::kSpacing);
    _bootloader = new FirmwareValue(QStringLiteral("Загрузчик"), QString(), _platformPanel);
    _bootloader->setObjectName(QStringLiteral("firmware-bootloader"));
    _revision = new FirmwareValue(QStringLiteral("Ревизия платы"), QString(), _platformPanel);
    _revision->setObjectName(QStringLiteral("firmware-revision"));
    values->addWidget(_bootloader, 1);
    values->addWidget(_revision, 1);
    platform->addLayout(values);

    // The action panel starts empty; `presentActions` adds a fresh `_actions` widget to it on each
    // rebuild.
    _actionPanel = new FirmwarePanel(_content, false);
    _actionPanel->setObjectName(QStringLiteral("firmware-actions"));
    // A narrow layout exists before the first resize. Because this sets `_arranged`, `resizeEvent`
    // rearranges only when the width crosses kWideWidth.
    arrange(false);

    // Each bound source leads to a full `refresh`. The connection binding selects `generalStatus`,
    // so other connection fields do not trigger it.
    auto changed = [this](const auto&) { refresh(); };
    state::bindRecord(this, _container.read(deviceVersionPrdr), changed);
    state::bindRecord(this, _container.read(frimwareUpdateViewPrdr), changed);
    state::bindRecord(this, _container.read(platformAwayProvider), changed);
    state::bind(
        this, _container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        [this](WorkState) { refresh(); });
    onNewerModelUpdateBusyChanged(this, [this] { refresh(); });
}

FirmwareUpdateView::~FirmwareUpdateView() = default;

bool FirmwareUpdateView::showsNewerModel() const {
    // When `_newerPage` is still null, the current widget is the older page, so the result is
    // false.
    return _pages->currentWidget() == _newerPage && _newerPage;
}

void FirmwareUpdateView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of exactly kWideWidth already counts as wide.
    const bool wide = width() >= kWideWidth;
    if (wide == _wide && _arranged)
        return;
    arrange(wide);
    // Stacked anew, an update under way stays in view.
    if (_showedProgress)
        bringIntoView(_scroll, _actionPanel);
}

void FirmwareUpdateView::arrange(bool wide) {
    _wide = wide;
    _arranged = true;
    // Deleting a layout leaves its widgets alone, so both panels stay children of `_content` and
    // are added to the new layout below.
    delete _content->layout();
    QBoxLayout* layout = wide ? static_cast<QBoxLayout*>(new QHBoxLayout(_content))
                              : static_cast<QBoxLayout*>(new QVBoxLayout(_content));
    const int margin = wide ? kWideMargin : kNarrowMargin;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(wide ? kWideGap : kNarrowGap);
    if (wide) {
        // Wide mode fixes the platform panel's width and lets the action panel take the remaining
        // width.
        _platformPanel->setFixedWidth(kPlatformPanelWidth);
        layout->addWidget(_platformPanel, 0, Qt::AlignTop);
        layout->addWidget(_actionPanel, 1, Qt::AlignTop);
    } else {
        // setFixedWidth sets both the minimum and the maximum width, so both are reset to free the
        // panel again.
        _platformPanel->setMinimumWidth(0);
        _platformPanel->setMaximumWidth(QWIDGETSIZE_MAX);
        layout->addWidget(_platformPanel);
        layout->addWidget(_actionPanel);
        // The stretch keeps the stacked panels at the top in narrow mode.
        layout->addStretch(1);
    }
}

void FirmwareUpdateView::refresh() {
    const bool connected = _container.read(connectionState).state().generalStatus == WorkState::connected;
    const DeviceVersionModel& versions = _container.read(deviceVersionPrdr).state();
    const UpdateViewModel& update = _container.read(frimwareUpdateViewPrdr).state();
    // When the connection drops, the catalog request and the chosen version are forgotten. A
    // reconnect then starts again from the check button.
    if (_wasConnected && !connected) {
        _catalogRequested = false;
        _selectedVersion.reset();
    }
    _wasConnected = connected;
    // A model of "-" means it is not known yet. The last decision is kept until a real model
    // arrives, and also while disconnected.
    if (connected && versions.model != "-")
        _newerModelSeen = isNewerModel(versions.model);

    // The newer-model page also stays up while its own update is busy, even if the model check
    // says otherwise.
    if (_newerModelSeen || newerModelUpdateBusy(this)) {
        // The older page's catalog watch is dropped while the other page is shown.
        followCatalog(false);
        if (!_newerPage) {
            _newerPage = createNewerModelUpdateView(this);
            _pages->addWidget(_newerPage);
        }
        _pages->setCurrentWidget(_newerPage);
        return;
    }
    _pages->setCurrentWidget(_olderPage);
    followCatalog(_catalogRequested && connected);
    presentPlatform(versions, connected);
    presentActions(update, versions, connected);
}

void FirmwareUpdateView::followCatalog(bool follow) {
    if (!follow) {
        _catalogWatch.cancel();
        return;
    }
    // An active watch is kept, so repeated refreshes do not subscribe twice.
    if (_catalogWatch.active())
        return;
    // The first call tells the current state at once, inside `watch`, while
    // this refresh is still under way: only later changes redraw.
    auto watching = std::make_shared<bool>(false);
    _catalogWatch = _container.read(frimwareInfoPrdr).watch([this, watching](const auto&) {
        if (*watching)
            refresh();
    });
    *watching = true;
}

void FirmwareUpdateView::presentPlatform(const DeviceVersionModel& v, bool connected) {
    // Off the link for the restart into an installed update, the platform is
    // not missing: the panel names the step and asks for nothing.
    if (!connected && _container.read(platformAwayProvider).state()) {
        _link->setTitle(firmwareRestartTitle());
        _link->setText(firmwareRestartText());
        _link->setIcon(AppGlyph::systemUpdate);
    } else {
        _link->setTitle(connected ? QStringLiteral("Платформа подключена")
                                  : QStringLiteral("Нет соединения"));
        // A connected platform whose model is still "-" shows an empty line.
        _link->setText(connected ? (v.model == "-" ? QString() : qs(v.model))
                                 : QStringLiteral("Подключите аудиоплатформу, чтобы проверить обновления."));
        _link->setIcon(connected ? AppGlyph::link : AppGlyph::linkOff);
    }
    // A dash stands in when disconnected or when the version is "-".
    _version->setText(connected && v.verFrimware != "-" ? QStringLiteral("v") + qs(v.verFrimware)
                                                        : QStringLiteral("—"));
    _firmwareName->setVisible(connected && v.firmwareName != "-");
    // The text is replaced only when the name actually changed; an unchanged name is left as it
    // is.
    if (_firmwareName->toPlainText() != qs(v.firmwareName))
        _firmwareName->setPlainText(qs(v.firmwareName));
    _bootloader->setValue(connected ? qs(v.verBootloader) : QString());
    _revision->setValue(connected ? qs(v.revPCB) : QString());
}

void FirmwareUpdateView::presentActions(const UpdateViewModel& update, const DeviceVersionModel& versions,
                                        bool connected) {
    // The catalog is consulted only after a check was requested and while connected; otherwise the
    // panel offers the check button.
    const auto* catalog =
        _catalogRequested && connected ? &_container.read(frimwareInfoPrdr).state() : nullptr;
    // The key holds every input the panel's structure depends on. The catalog value's address
    // tells a newly loaded catalog apart even when the phase is the same. Progress is left out, so
    // progress changes alone go through `present` instead of a rebuild.
    const QString key = QStringList{QString::number(static_cast<int>(update.status)),
                                    QString::number(connected),
                                    QString::number(_catalogRequested),
                                    catalog ? QString::number(static_cast<int>(catalog->phase)) : QString(),
                                    catalog && catalog->value
                                        ? QString::number(reinterpret_cast<quintptr>(catalog->value.get()))
                                        : QString(),
                                    qs(_selectedVersion.value_or("")),
                                    qs(versions.verFrimware),
                                    qs(versions.verBootloader),
                                    qs(versions.newBootlodaeFrimware)}
                            .join(u'|');
    if (key == _actionsKey && _actions) {
        if (_progress)
            _progress->present(update);
        return;
    }
    _actionsKey = key;
    if (_actions) {
        // A button of the old panel may be the one whose click got here:
        // it goes once that click is over.
        _actions->hide();
        _actions->setParent(nullptr);
        _actions->deleteLater();
    }
    // The progress widget belongs to the old panel, so the pointer is cleared before a new one may
    // be made.
    _progress = nullptr;
    _actions = new QWidget(_actionPanel);
    auto* column = new QVBoxLayout(_actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(FirmwarePanel::kSpacing);
    _actionPanel->content()->addWidget(_actions);

    const bool showsProgress = isBusyStatus(update.status);
    // An update that starts, or runs when the page opens, is shown in view.
    if (showsProgress && !_showedProgress)
        bringIntoView(_scroll, _actionPanel);
    // Remembering the last state makes only a switch into progress scroll the page; `resizeEvent`
    // reads the same flag.
    _showedProgress = showsProgress;
    if (showsProgress) {
        _progress = new FirmwareProgress(update, _actions);
        column->addWidget(_progress);
        // No cancel button is offered during a bootloader update or the appDone countdown.
        if (update.status != UpdateStatus::appUpdateBootloader && update.status != UpdateStatus::appDone) {
            QPushButton* cancel =
                firmwareButton(QStringLiteral("Отменить обновление"), QStringLiteral("firmware-cancel"),
                               false, AppGlyph::close, _actions);
            connect(cancel, &QPushButton::clicked, this, [this] { _cancel(); });
            column->addWidget(cancel, 0, Qt::AlignLeft);
        }
        return;
    }
    // Without a catalog the panel shows the last result for failure, success or bootloader
    // statuses, and a hint otherwise. Its check button is enabled only when connected.
    if (!catalog) {
        column->addWidget(
            new FirmwareHeading(QStringLiteral("Доступные обновления"), AppGlyph::downloading, _actions));
        if (isFailureStatus(update.status) || update.status == UpdateStatus::uploadSucces ||
            isBootloaderResult(update.status))
            statusMessage(update, column, _actions);
        else
            column->addWidget(
                wrapped(QStringLiteral("Проверьте доступные версии, выберите прошивку и ознакомьтесь "
                                       "с изменениями перед установкой."),
                        TextTone::secondary, kTextSize, _actions));
        column->addWidget(checkButton(connected, false, _actions), 0, Qt::AlignLeft);
        return;
    }
    // While the catalog loads there is no button, so a second check cannot start from here.
    if (catalog->isLoading()) {
        column->addWidget(
            new FirmwareHeading(QStringLiteral("Проверка обновлений"), AppGlyph::refresh, _actions));
        column->addWidget(firmwareRunningBar(_actions));
        column->addWidget(wrapped(QStringLiteral("Получаем список доступных версий…"), TextTone::secondary,
                                  kTextSize, _actions));
        return;
    }
    if (catalog->hasError()) {
        auto* failed =
            new FirmwareMessage(QStringLiteral("Не удалось получить список прошивок"),
                                QStringLiteral("Проверьте подключение к интернету и повторите попытку."),
                                true, AppGlyph::linkOff, _actions);
        failed->setObjectName(QStringLiteral("firmware-catalog-error"));
        column->addWidget(failed);
        auto* details = new QToolButton(_actions);
        details->setObjectName(QStringLiteral("firmware-error-details"));
        details->setText(QStringLiteral("Подробности ошибки"));
        // The details button is checkable, and its toggled state shows or hides the error text.
        details->setCheckable(true);
        details->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        details->setArrowType(Qt::RightArrow);
        details->setAutoRaise(true);
        column->addWidget(details, 0, Qt::AlignLeft);
        auto* text = new SelectableText(qs(catalog->error), scaledPixelFont(QApplication::font(), kSmallSize),
                                        TextTone::secondary, 1.2, _actions);
        text->setObjectName(QStringLiteral("firmware-error-text"));
        text->setVisible(false);
        column->addWidget(text);
        // The slot's context is `text`, so the connection goes away together with that text.
        connect(details, &QToolButton::toggled, text, [details, text](bool open) {
            details->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            text->setVisible(open);
        });
        column->addWidget(checkButton(connected, true, _actions), 0, Qt::AlignLeft);
        return;
    }
    // An empty available-bootloader version means the platform has not reported it yet, so the
    // catalog waits.
    if (versions.newBootlodaeFrimware.empty()) {
        column->addWidget(
            new FirmwareMessage(QStringLiteral("Ожидаем сведения о загрузчике"),
                                QStringLiteral("Версия доступного загрузчика ещё не получена от платформы."),
                                false, AppGlyph::pending, _actions));
        column->addWidget(checkButton(connected, false, _actions), 0, Qt::AlignLeft);
        return;
    }
    // A bootloader differing from the available one must be updated before the catalog is offered.
    if (versions.newBootlodaeFrimware != versions.verBootloader) {
        bootloaderPanel(versions, update, connected, column, _actions);
        return;
    }
    // By this point the catalog is neither loading nor failed, and its value is passed on.
    catalogPanel(*catalog->value, versions, update, column, _actions);
}

QWidget* FirmwareUpdateView::checkButton(bool enabled, bool retry, QWidget* parent) {
    // The retry form changes only the label and icon; the click always runs `_check`.
    QPushButton* check = firmwareButton(
        retry ? QStringLiteral("Повторить проверку") : QStringLiteral("Проверить обновления"),
        QStringLiteral("firmware-check"), true, retry ? AppGlyph::refresh : AppGlyph::downloading, parent);
    check->setEnabled(enabled);
    connect(check, &QPushButton::clicked, this, [this] { _check(); });
    return check;
}

// Bootloader results come first. Then failures, a cancel or a successful upload get their own
// message, and every other status adds nothing.
void FirmwareUpdateView::statusMessage(const UpdateViewModel& update, QBoxLayout* column, QWidget* parent) {
    // A bootloader update's result stays on whichever panel follows its offer
    // (the catalog, once the platform reports the new version) until the
    // user's next operation or a disconnect replaces it.
    if (FirmwareMessage* result = bootloaderResult(update, parent)) {
        column->addWidget(result);
        return;
    }
    FirmwareMessage* message = nullptr;
    if (isFailureStatus(update.status))
        message = new FirmwareMessage(QStringLiteral("Обновление не завершено"),
                                      updateStatusLabel(update.status), true, AppGlyph::error, parent);
    else if (update.status == UpdateStatus::cancel)
        message = new FirmwareMessage(QStringLiteral("Обновление отменено"), QString(), false, AppGlyph::info,
                                      parent);
    else if (update.status == UpdateStatus::uploadSucces)
        message = new FirmwareMessage(QStringLiteral("Прошивка загружена"),
                                      QStringLiteral("Платформа перезапускается с новой версией."), false,
                                      AppGlyph::check, parent);
    if (!message)
        return;
    message->setObjectName(QStringLiteral("firmware-update-result"));
    column->addWidget(message);
}

FirmwareMessage* FirmwareUpdateView::bootloaderResult(const UpdateViewModel& update, QWidget* parent) {
    if (!isBootloaderResult(update.status))
        return nullptr;
    // Of the bootloader results, only bootloaderUpdateFail is drawn as an error.
    const bool failed = update.status == UpdateStatus::bootloaderUpdateFail;
    auto* result = new FirmwareMessage(updateStatusLabel(update.status), QString(), failed,
                                       failed ? AppGlyph::error : AppGlyph::check, parent);
    result->setObjectName(QStringLiteral("firmware-bootloader-result"));
    return result;
}

void FirmwareUpdateView::catalogPanel(const FirmwareModel& catalog, const DeviceVersionModel& versions,
                                      const UpdateViewModel& update, QBoxLayout* column, QWidget* parent) {
    // An empty list still offers a check button, enabled even though this method is given no
    // connection state.
    if (catalog.frimwareList.empty()) {
        column->addWidget(
            new FirmwareMessage(QStringLiteral("Нет доступных прошивок"),
                                QStringLiteral("В списке обновлений пока нет версий для установки."), false,
                                AppGlyph::info, parent));
        column->addWidget(checkButton(true, true, parent), 0, Qt::AlignLeft);
        return;
    }
    const auto& list = catalog.frimwareList;
    // The chosen version is looked up in the current list. No choice, or a choice missing from a
    // newly loaded list, falls back to the first entry.
    auto shown = std::find_if(list.begin(), list.end(),
                              [&](const FirmwareInfoModel& e) { return e.version == _selectedVersion; });
    if (shown == list.end())
        shown = list.begin();
    // The entry is copied because the install button's slot keeps it after the catalog state may
    // have changed.
    const FirmwareInfoModel entry = *shown;
    const bool installed = entry.version == versions.verFrimware;

    column->addWidget(
        new FirmwareHeading(QStringLiteral("Доступная прошивка"), AppGlyph::systemUpdate, parent));
    statusMessage(update, column, parent);

    auto* select = new FirmwareVersionSelect(parent);
    select->setObjectName(QStringLiteral("firmware-version-select"));
    for (const FirmwareInfoModel& e : list)
        select->addEntry(e);
    select->setCurrentIndex(static_cast<int>(shown - list.begin()));
    // `activated` fires only on the user's choice, not on the setCurrentIndex call above, so
    // building the list does not trigger a refresh.
    connect(select, &QComboBox::activated, this, [this, select](int index) {
        _selectedVersion = select->versionAt(index).toStdString();
        // The list is rebuilt with the panel: leave its own signal first.
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    column->addWidget(select);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(FirmwarePanel::kSpacing);
    grid->setVerticalSpacing(FirmwarePanel::kSpacing);
    // "stable" in any letter case gets a Russian label; any other release name is shown as it is.
    const QString release = qs(catalog.release).toLower() == QLatin1String("stable")
                                ? QStringLiteral("Стабильный")
                                : qs(catalog.release);
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("Устройство"), qs(catalog.device)},
        {QStringLiteral("Дата выпуска"), qs(entry.date)},
        {QStringLiteral("Размер"), formatFirmwareSize(qs(entry.size))},
        {QStringLiteral("Выпуск"), release},
    };
    // The four values fill a 2×2 grid, row by row.
    for (int i = 0; i < 4; ++i)
        grid->addWidget(new FirmwareValue(values[i].first, values[i].second, parent), i / 2, i % 2);
    column->addLayout(grid);

    column->addWidget(new Divider(parent));
    column->addWidget(new ToneLabel(QStringLiteral("Что изменилось"), TextTone::primary, kTextSize + 1,
                                    QFont::DemiBold, parent));
    const QString description = qs(entry.description);
    // A blank or whitespace-only description is replaced by a fixed notice.
    auto* notes = new SelectableText(
        description.trimmed().isEmpty() ? QStringLiteral("Описание для этой версии не предоставлено.")
                                        : description,
        scaledPixelFont(QApplication::font(), kTextSize), TextTone::secondary, 1.3, parent);
    notes->setObjectName(QStringLiteral("firmware-description"));
    column->addWidget(notes);
    if (installed)
        column->addWidget(
            new FirmwareMessage(QStringLiteral("Эта версия уже установлена"),
                                QStringLiteral("При необходимости её можно установить повторно."), false,
                                AppGlyph::check, parent));
    // The buttons wrap rather than cut or widen the page.
    auto* row = new FlowLayout(nullptr, FirmwarePanel::kSpacing, FirmwarePanel::kSpacing);
    QPushButton* install = firmwareButton(
        installed ? QStringLiteral("Переустановить") : QStringLiteral("Установить v") + qs(entry.version),
        QStringLiteral("firmware-install"), true, AppGlyph::systemUpdate, parent);
    // The installed version is taken when the panel is built and then shown in the confirmation
    // dialog.
    const std::string installedVersion = versions.verFrimware;
    connect(install, &QPushButton::clicked, this,
            [this, entry, installedVersion] { _confirm(entry, installedVersion); });
    QPushButton* refreshList =
        firmwareButton(QStringLiteral("Обновить список"), QStringLiteral("firmware-refresh"), false,
                       AppGlyph::refresh, parent);
    refreshList->setFlat(true);
    connect(refreshList, &QPushButton::clicked, this, [this] { _check(); });
    row->addWidget(install);
    row->addWidget(refreshList);
    column->addLayout(row);
}

void FirmwareUpdateView::bootloaderPanel(const DeviceVersionModel& versions, const UpdateViewModel& update,
                                         bool connected, QBoxLayout* column, QWidget* parent) {
    column->addWidget(new FirmwareHeading(QStringLiteral("Обновление загрузчика"), AppGlyph::memory, parent));
    column->addWidget(
        new FirmwareMessage(QStringLiteral("Доступен загрузчик v") + qs(versions.newBootlodaeFrimware),
                            QStringLiteral("Перед установкой прошивки обновите загрузчик платформы."), false,
                            AppGlyph::info, parent));
    // The last bootloader update's result stays until another status replaces it.
    FirmwareMessage* result = bootloaderResult(update, parent);
    // Here an appUnlockCodeBroken status also counts as a failed bootloader update.
    if (!result && update.status == UpdateStatus::appUnlockCodeBroken) {
        result = new FirmwareMessage(QStringLiteral("Загрузчик не обновлён"),
                                     updateStatusLabel(update.status), true, AppGlyph::error, parent);
        result->setObjectName(QStringLiteral("firmware-bootloader-result"));
    }
    if (result)
        column->addWidget(result);
    QPushButton* start =
        firmwareButton(QStringLiteral("Обновить загрузчик"), QStringLiteral("firmware-update-bootloader"),
                       true, AppGlyph::memory, parent);
    start->setEnabled(connected);
    // The click checks the connection again, since the button may be left from an older state. It
    // sets the bootloader status before starting, so the next refresh already shows progress.
    connect(start, &QPushButton::clicked, this, [this] {
        if (_container.read(connectionState).state().generalStatus != WorkState::connected)
            return;
        auto& view = _container.read(frimwareUpdateViewPrdr);
        view.update({.status = UpdateStatus::appUpdateBootloader});
        view.updateBootloader();
    });
    column->addWidget(start, 0, Qt::AlignLeft);
}

// The old watch is cancelled before the provider is invalidated, so the reload does not reach a
// stale subscription. `refresh` then starts a new watch, whose immediate first call is ignored,
// and shows the loading panel.
void FirmwareUpdateView::_check() {
    _catalogRequested = true;
    _selectedVersion.reset();
    _container.read(frimwareUpdateViewPrdr).backToCatalog(0.0);
    _catalogWatch.cancel();
    _container.read(frimwareInfoPrdr).invalidate();
    refresh();
}

void FirmwareUpdateView::_cancel() {
    // The model leaves the progress state first, then the cancel status is posted to the install
    // provider as an integer code.
    _container.read(frimwareUpdateViewPrdr)
        .update({.btnAction = UpdateBtnAction::download, .progress = 0.0, .status = UpdateStatus::cancel});
    _container.read(firmwareInstallProvider).post(static_cast<int64_t>(UpdateStatus::cancel));
}

void FirmwareUpdateView::_confirm(const FirmwareInfoModel& entry, const std::string& installed) {
    // The dialog's answer may come after this view is gone; the guarded pointer turns that case
    // into a no-op.
    QPointer<FirmwareUpdateView> self(this);
    confirmFirmwareInstall(this, QStringLiteral("Установить прошивку?"),
                           QStringLiteral("Текущая версия: v") + qs(installed) +
                               QStringLiteral("\nНовая версия: v") + qs(entry.version) +
                               QStringLiteral("\n\nПлатформа перезапустится после установки."),
                           QStringLiteral("firmware-confirm"), [self, entry](bool yes) {
                               if (!yes || !self)
                                   return;
                               state::ProviderContainer& c = self->_container;
                               // Installation starts only if the platform is still connected when
                               // the user confirms.
                               if (c.read(connectionState).state().generalStatus != WorkState::connected)
                                   return;
                               // The status is set to appDownload, with the cancel action, before
                               // the install call, so the progress panel appears at once.
                               c.read(frimwareUpdateViewPrdr)
                                   .update({.btnAction = UpdateBtnAction::cancellation,
                                            .progress = 0.0,
                                            .status = UpdateStatus::appDownload});
                               c.read(firmwareInstallProvider)(entry);
                           });
}

} // namespace zelvo
