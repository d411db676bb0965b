/*
 * Builds the newer model's firmware update screen: a device panel with the link status, installed
 * version, bootloader and board revision, and an action column. While the update controller is
 * busy, the column shows a progress panel with a cancel button; otherwise it shows the last
 * result, the online catalog and installing from a file. A change in the update state, the device
 * versions or the connection status tears both panels down and builds them again through rebuild,
 * retire, build and arrange. The one exception is an update-state change that the busy panel can
 * still show, which updateBusy handles in place. The catalog is fetched only after the first
 * check, through a watch that lasts until the destructor, and every install passes a confirmation
 * first.
 */
#include "app/pages/top_bar/update/view/q40_firmware_update_view.h"

#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/disclosure.h"
#include "app/components/widgets/firmware_widgets.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"
#include "app/pages/top_bar/update/backend/q40_update_controller.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr int kWideMargin = 20;
// The content's share of the width against each side's 1, up to its limit.
constexpr int kContentShare = 1000;
constexpr int kWideGap = 18;
constexpr int kNarrowMargin = 12;
constexpr int kNarrowGap = 14;
constexpr int kProgressHeight = 8;
// The bar counts in thousandths, finer than any published step.
constexpr int kProgressScale = 1000;
constexpr double kTextSize = 14;
constexpr double kSmallTextSize = 12;
constexpr double kInstalledSize = 30;
constexpr double kTitleSize = 15;
// Divisor that turns the file's program size from bytes into KiB.
constexpr double kKibi = 1024.0;

// Shown for the bootloader and board revision while the link is down.
const QString kNoValue = QStringLiteral("—");
const QString kUnknown = QStringLiteral("-");

// QString::fromStdString reads the bytes as UTF-8.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// With word wrap, the label grows in height as its column narrows instead of cutting the text.
ToneLabel* wrapped(const QString& text, TextTone tone, double size, QWidget* parent,
                   QFont::Weight weight = QFont::Normal) {
    auto* label = new ToneLabel(text, tone, size, weight, parent);
    label->setWordWrap(true);
    return label;
}

// Text is hidden so the bar stays a thin strip; callers set either a determinate range or (0, 0)
// for a busy indicator.
QProgressBar* progressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setFixedHeight(kProgressHeight);
    return bar;
}

// Clamped before rounding, e.g. 0.456 gives "46 %" and 1.3 gives "100 %".
QString percentText(double progress) {
    return QString::number(std::lround(std::clamp(progress, 0.0, 1.0) * 100)) + QStringLiteral(" %");
}

// Values two to a row.
QGridLayout* valueGrid(const std::vector<std::pair<QString, QString>>& values, QWidget* parent,
                       const char* namePrefix) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    int i = 0;
    for (const auto& [label, value] : values) {
        auto* shown = new FirmwareValue(label, value, parent);
        shown->setObjectName(QString::fromLatin1(namePrefix) + QString::number(i));
        // Index i goes to row i / 2 and column i % 2, so four values fill (0,0), (0,1), (1,0),
        // (1,1), named prefix plus index, e.g. "q40-device-value-1".
        grid->addWidget(shown, i / 2, i % 2);
        ++i;
    }
    // Equal stretch gives both columns the same width whatever their texts.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

void retire(QWidget* widget) {
    // Returning on null lets rebuild call this before any panel has been built.
    if (!widget)
        return;
    // Out of the tree at once, gone once the event that led here has ended:
    // a button may be rebuilt away from under its own click.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

Q40FirmwareUpdateView::Q40FirmwareUpdateView(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(this)) {
    setObjectName(QStringLiteral("q40-firmware-view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = cardScrollArea(QStringLiteral("q40-firmware-scroll"), this);
    outer->addWidget(_scroll);
    auto* centre = new QHBoxLayout(_scroll->widget());
    centre->setContentsMargins(0, 0, 0, 0);
    _content = new QWidget(_scroll->widget());
    _content->setMaximumWidth(kMaxContentWidth);
    // As wide as the window allows up to the limit, whatever its texts ask for;
    // the sides take the rest.
    _content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    centre->addStretch(1);
    // The content takes 1000 parts against 1 for each side, e.g. almost all of a 1000-pixel width,
    // until kMaxContentWidth stops it.
    centre->addWidget(_content, kContentShare);
    centre->addStretch(1);

    // Built once below from all of these; each then rebuilds on a change.
    state::keepWith(this, _container.read(q40UpdateProvider).listen([this](const Q40UpdateState&) {
        // When the busy panel still fits the state, only its text and bar change; otherwise, idle
        // or a new phase, the screen is built anew.
        if (!updateBusy())
            rebuild();
    }));
    state::keepWith(
        this, _container.read(deviceVersionPrdr).listen([this](const DeviceVersionModel&) { rebuild(); }));
    // Only the general status is watched, so other connection details cause no rebuild.
    state::keepWith(this, _container.read(connectionState)
                              .select([](const ConnectionModel& m) { return m.generalStatus; },
                                      [this](WorkState, WorkState) { rebuild(); }));
    // Set before the first rebuild because arrange and buildActions read it.
    _sideBySide = width() >= kSideBySideWidth;
    rebuild();
}

Q40FirmwareUpdateView::~Q40FirmwareUpdateView() {
    // The catalog goes with the last screen that watched it.
    _catalogWatch.cancel();
}

// Only WorkState::connected counts as online; any other status is treated as offline.
bool Q40FirmwareUpdateView::connected() const {
    return _container.read(connectionState).state().generalStatus == WorkState::connected;
}

// Only crossing kSideBySideWidth rearranges; the panels themselves are not rebuilt on a resize.
void Q40FirmwareUpdateView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool side = width() >= kSideBySideWidth;
    if (side != _sideBySide) {
        _sideBySide = side;
        arrange();
        // Stacked anew, an operation under way stays in view.
        if (_busy)
            bringIntoView(_scroll, _actions);
    }
}

void Q40FirmwareUpdateView::arrange() {
    // A widget holds one layout, so the old one goes first; deleting a layout leaves its widgets
    // in place for the new one.
    delete _content->layout();
    QBoxLayout* layout = _sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(_content))
                                     : static_cast<QBoxLayout*>(new QVBoxLayout(_content));
    const int margin = _sideBySide ? kWideMargin : kNarrowMargin;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(_sideBySide ? kWideGap : kNarrowGap);
    // Side by side, the device panel has a fixed width and the actions take the rest; stacked, its
    // width limits are lifted and a trailing stretch keeps both panels at the top.
    if (_sideBySide) {
        _devicePanel->setFixedWidth(kDevicePanelWidth);
        layout->addWidget(_devicePanel, 0, Qt::AlignTop);
        layout->addWidget(_actions, 1, Qt::AlignTop);
    } else {
        _devicePanel->setMinimumWidth(0);
        _devicePanel->setMaximumWidth(QWIDGETSIZE_MAX);
        layout->addWidget(_devicePanel);
        layout->addWidget(_actions);
        layout->addStretch(1);
    }
}

void Q40FirmwareUpdateView::rebuild() {
    // Read before buildActions clears _busy, so the scroll below fires only when a busy panel
    // appears.
    const bool wasBusy = _busy.has_value();
    // Old panels go before the new ones are built, so the object names stay unique within the
    // content.
    retire(_devicePanel);
    retire(_actions);
    buildDevicePanel();
    buildActions();
    arrange();
    // Shown now rather than on the layout's next turn, so that what was built
    // is what the screen shows from here on.
    _devicePanel->show();
    _actions->show();
    // An operation that starts, or runs when the screen opens, is shown in view.
    if (_busy && !wasBusy)
        bringIntoView(_scroll, _actions);
}

void Q40FirmwareUpdateView::_check() {
    // Forgetting the selection makes the refreshed catalog open on its first entry.
    _selectedVersion.reset();
    // From now on buildCatalogArea shows the catalog's state instead of the introduction.
    _catalogRequested = true;
    auto& catalog = _container.read(q40CatalogProvider);
    // Unwatched, this only drops the last result and the watch below fetches.
    catalog.invalidate();
    // Only one watch is made; later checks reuse it.
    if (!_catalogWatch.active())
        _catalogWatch = catalog.watch([this](const state::AsyncValue<FirmwareModel>&) { rebuild(); });
    // Rebuilt at once so the panel shows whatever state the catalog is in after the invalidation.
    rebuild();
}

void Q40FirmwareUpdateView::buildDevicePanel() {
    const DeviceVersionModel& v = _container.read(deviceVersionPrdr).state();
    const bool online = connected();
    // Bootloader mode is taken from a firmware name of "bootloader" in any case, or a version
    // reading "--".
    const bool bootloader =
        qs(v.firmwareName).toLower() == QStringLiteral("bootloader") || v.verFrimware == "--";

    _devicePanel = new FirmwarePanel(_content, true);
    _devicePanel->setObjectName(QStringLiteral("q40-device-panel"));
    QVBoxLayout* column = _devicePanel->content();
    column->addWidget(new FirmwareBrand(_devicePanel));

    // Off the link for the update's own step, the platform is not missing:
    // the panel names the step and asks for nothing.
    const Q40UpdateState& update = _container.read(q40UpdateProvider).state();
    // The platform is treated as away only when the link is down and the controller reports it
    // away; committed then selects the restart text over the bootloader-entry text.
    const bool away = !online && update.platformAway();
    QString title = !online      ? QStringLiteral("Нет соединения")
                    : bootloader ? QStringLiteral("Режим загрузчика")
                                 : QStringLiteral("Платформа подключена");
    QString text = online ? QStringLiteral("Zelvo-Q40")
                          : QStringLiteral("Подключите платформу по USB, чтобы установить прошивку.");
    if (away && update.committed) {
        title = firmwareRestartTitle();
        text = firmwareRestartText();
    } else if (away) {
        title = QStringLiteral("Переход в режим обновления");
        text = QStringLiteral("Платформа перезапускается в загрузчик. Не отключайте USB-кабель.");
    }
    auto* status = new FirmwareMessage(title, text, false,
                                       away     ? AppGlyph::systemUpdate
                                       : online ? AppGlyph::link
                                                : AppGlyph::linkOff,
                                       _devicePanel);
    status->setObjectName(QStringLiteral("q40-device-status"));
    column->addWidget(status);

    column->addWidget(
        wrapped(QStringLiteral("Установленная прошивка"), TextTone::secondary, kSmallTextSize, _devicePanel));
    // Offline, in bootloader mode or with an unknown "-" version, the installed version reads
    // "--"; otherwise "1.2.3" shows as "v1.2.3".
    const bool noVersion = !online || bootloader || v.verFrimware == "-";
    auto* installed = wrapped(noVersion ? QStringLiteral("--") : QStringLiteral("v") + qs(v.verFrimware),
                              TextTone::primary, kInstalledSize, _devicePanel, QFont::Bold);
    installed->setObjectName(QStringLiteral("q40-installed-firmware"));
    installed->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(installed);
    // The firmware name is shown only when online and known.
    if (online && v.firmwareName != "-") {
        auto* name = wrapped(qs(v.firmwareName), TextTone::secondary, kTextSize, _devicePanel);
        name->setObjectName(QStringLiteral("q40-firmware-name"));
        column->addWidget(name);
    }
    // Offline, both values read "—"; FirmwareValue also shows a blank or "-" value as "—".
    column->addLayout(valueGrid({{QStringLiteral("Загрузчик"), online ? qs(v.verBootloader) : kNoValue},
                                 {QStringLiteral("Ревизия платы"), online ? qs(v.revPCB) : kNoValue}},
                                _devicePanel, "q40-device-value-"));
    column->addWidget(
        wrapped(QStringLiteral("Общий пакет обновляет STM32 и полную EEPROM аудиопроцессора ADAU1452."),
                TextTone::secondary, kSmallTextSize, _devicePanel));
}

void Q40FirmwareUpdateView::buildActions() {
    // Cleared so that updateBusy finds no busy panel until buildBusy records one.
    _busy.reset();
    _actions = new QWidget(_content);
    _actions->setObjectName(QStringLiteral("q40-actions"));
    auto* column = new QVBoxLayout(_actions);
    column->setContentsMargins(0, 0, 0, 0);
    // The spacing follows the arrangement in force when the column is built.
    column->setSpacing(_sideBySide ? kWideGap : kNarrowGap);
    if (_container.read(q40UpdateProvider).state().busy)
        buildBusy(column);
    else
        buildIdle(column);
}

void Q40FirmwareUpdateView::buildBusy(QBoxLayout* column) {
    auto& controller = _container.read(q40UpdateProvider);
    const Q40UpdateState& s = controller.state();
    auto* panel = new FirmwarePanel(_actions);
    panel->setObjectName(QStringLiteral("q40-busy"));
    QVBoxLayout* inner = panel->content();
    auto* heading =
        s.downloading
            ? new FirmwareHeading(QStringLiteral("Скачивание прошивки"), AppGlyph::downloading, panel)
            : new FirmwareHeading(QStringLiteral("Обновление Q40"), AppGlyph::systemUpdate, panel);
    heading->setObjectName(QStringLiteral("q40-busy-heading"));
    inner->addWidget(heading);
    // Records the phase the panel was built for; updateBusy compares it with each new state.
    Busy busy{s.downloading, s.committed};
    busy.message = wrapped(qs(s.message), TextTone::secondary, kTextSize, panel);
    busy.message->setObjectName(QStringLiteral("q40-busy-message"));
    inner->addWidget(busy.message);
    busy.bar = progressBar(panel);
    busy.bar->setObjectName(QStringLiteral("q40-progress"));
    // Once committed, a range of (0, 0) makes the bar a busy indicator, and no percent or cancel
    // is offered.
    if (s.committed)
        busy.bar->setRange(0, 0);
    else
        busy.bar->setRange(0, kProgressScale);
    inner->addWidget(busy.bar);
    if (!s.committed) {
        auto* row = new QHBoxLayout;
        busy.percent = new ToneLabel(QString(), TextTone::primary, kTextSize, QFont::DemiBold, panel);
        busy.percent->setObjectName(QStringLiteral("q40-percent"));
        row->addWidget(busy.percent, 1);
        auto* cancel = firmwareButton(QStringLiteral("Отменить обновление"), QStringLiteral("q40-cancel"),
                                      false, AppGlyph::close, panel);
        // Cancel goes to the controller; the screen waits for the state it reports rather than
        // changing anything itself.
        connect(cancel, &QPushButton::clicked, this, [this] { _container.read(q40UpdateProvider).cancel(); });
        row->addWidget(cancel);
        inner->addLayout(row);
    }
    column->addWidget(panel);
    // Stored before updateBusy so the first message, bar value and percent are filled in at once.
    _busy = busy;
    updateBusy();
}

bool Q40FirmwareUpdateView::updateBusy() {
    // Returns false when there is no busy panel, when no update runs, or when the downloading or
    // committed phase changed; the caller then rebuilds.
    const Q40UpdateState& s = _container.read(q40UpdateProvider).state();
    if (!_busy || !s.busy || _busy->downloading != s.downloading || _busy->committed != s.committed)
        return false;
    _busy->message->setText(qs(s.message));
    if (!s.committed)
        _busy->bar->setValue(
            static_cast<int>(std::lround(std::clamp(s.progress, 0.0, 1.0) * kProgressScale)));
    // Percent is null for a committed panel, which has no label.
    if (_busy->percent)
        _busy->percent->setText(percentText(s.progress));
    return true;
}

void Q40FirmwareUpdateView::buildIdle(QBoxLayout* column) {
    const Q40UpdateState& s = _container.read(q40UpdateProvider).state();
    // The result message appears only when the controller has text; success takes precedence over
    // error for the title, error over success for the icon.
    if (!s.message.empty()) {
        const QString title = s.success ? QStringLiteral("Обновление завершено")
                              : s.error ? QStringLiteral("Обновление не завершено")
                                        : QStringLiteral("Прошивка Q40");
        auto* message = new FirmwareMessage(title, qs(s.message), s.error,
                                            s.error     ? AppGlyph::error
                                            : s.success ? AppGlyph::check
                                                        : AppGlyph::info,
                                            _actions);
        message->setObjectName(QStringLiteral("q40-message"));
        column->addWidget(message);
    }
    buildCatalogArea(column);
    buildFilePanel(column);
}

// The panel shows one of four states: an introduction before the first check, a busy bar while
// loading, an error with its details and a retry, or the catalog itself.
void Q40FirmwareUpdateView::buildCatalogArea(QBoxLayout* column) {
    auto* panel = new FirmwarePanel(_actions);
    panel->setObjectName(QStringLiteral("q40-catalog"));
    QVBoxLayout* inner = panel->content();
    const bool online = connected();
    // Captures inner, panel and online by reference, so it is used only within this call; the
    // button stays disabled while offline.
    auto checkButton = [&](bool retry) {
        auto* check = firmwareButton(retry ? QStringLiteral("Повторить проверку")
                                           : QStringLiteral("Проверить обновления"),
                                     QStringLiteral("q40-firmware-check"), true,
                                     retry ? AppGlyph::refresh : AppGlyph::downloading, panel);
        check->setEnabled(online);
        connect(check, &QPushButton::clicked, this, [this] { _check(); });
        inner->addWidget(check, 0, Qt::AlignLeft);
    };
    column->addWidget(panel);
    if (!_catalogRequested) {
        inner->addWidget(
            new FirmwareHeading(QStringLiteral("Доступные обновления"), AppGlyph::downloading, panel));
        inner->addWidget(
            wrapped(QStringLiteral("Проверьте доступные версии, выберите прошивку и ознакомьтесь с "
                                   "изменениями перед установкой."),
                    TextTone::secondary, kTextSize, panel));
        checkButton(false);
        return;
    }
    const state::AsyncValue<FirmwareModel>& catalog = _container.read(q40CatalogProvider).state();
    if (catalog.isLoading()) {
        inner->addWidget(
            new FirmwareHeading(QStringLiteral("Проверка обновлений"), AppGlyph::downloading, panel));
        auto* bar = progressBar(panel);
        bar->setRange(0, 0);
        bar->setObjectName(QStringLiteral("q40-catalog-progress"));
        inner->addWidget(bar);
        // An early return keeps the loaded-value branch from reading a catalog that is still
        // loading.
        inner->addWidget(wrapped(QStringLiteral("Получаем список доступных версий…"), TextTone::secondary,
                                 kTextSize, panel));
        return;
    }
    // The raw error text sits in a collapsed disclosure so it can be selected and copied.
    if (catalog.hasError()) {
        auto* failed =
            new FirmwareMessage(QStringLiteral("Не удалось получить список прошивок"),
                                QStringLiteral("Проверьте подключение к интернету и повторите попытку."),
                                true, AppGlyph::linkOff, panel);
        failed->setObjectName(QStringLiteral("q40-catalog-failed"));
        inner->addWidget(failed);
        auto* details =
            new Disclosure(QStringLiteral("Подробности ошибки"), QString(), AppGlyph::info, panel);
        details->setObjectName(QStringLiteral("q40-catalog-details"));
        auto* text =
            new SelectableText(qs(catalog.error), scaledPixelFont(QApplication::font(), kSmallTextSize),
                               TextTone::secondary, 1.2, details);
        text->setObjectName(QStringLiteral("q40-catalog-error"));
        details->addContent(text);
        inner->addWidget(details);
        checkButton(true);
        return;
    }
    // Reached only when the catalog is neither loading nor failed, so the value is dereferenced
    // here.
    buildCatalog(inner, *catalog.value);
}

void Q40FirmwareUpdateView::buildCatalog(QBoxLayout* inner, const FirmwareModel& catalog) {
    QWidget* panel = inner->parentWidget();
    const bool online = connected();
    inner->addWidget(
        new FirmwareHeading(QStringLiteral("Доступные обновления"), AppGlyph::downloading, panel));
    const auto& entries = catalog.frimwareList;
    // An empty list leaves only the heading.
    if (entries.empty())
        return;
    // The selected version is shown if the list still has it; otherwise, or with nothing selected,
    // the first entry is shown.
    auto shownAt = std::find_if(entries.begin(), entries.end(), [this](const FirmwareInfoModel& e) {
        return _selectedVersion && e.version == *_selectedVersion;
    });
    if (shownAt == entries.end())
        shownAt = entries.begin();
    // A copy, so the install handler below keeps this entry after the catalog or the screen
    // changes.
    const FirmwareInfoModel entry = *shownAt;
    // An exact string match with the device's version marks the entry as already installed.
    const bool installed = entry.version == _container.read(deviceVersionPrdr).state().verFrimware;

    auto* versions = new FirmwareVersionSelect(panel);
    versions->setObjectName(QStringLiteral("q40-firmware-version"));
    for (const FirmwareInfoModel& e : entries)
        versions->addEntry(e);
    versions->setCurrentIndex(static_cast<int>(shownAt - entries.begin()));
    versions->setEnabled(online);
    // activated fires only on the user's choice, so setting the index above does not trigger a
    // rebuild.
    connect(versions, &QComboBox::activated, this, [this, versions](int index) {
        _selectedVersion = versions->versionAt(index).toStdString();
        rebuild();
    });
    inner->addWidget(versions);

    // "stable" in any case gets a translated label; any other release name shows as it is.
    const QString release = qs(catalog.release).toLower() == QStringLiteral("stable")
                                ? QStringLiteral("Стабильный")
                                : qs(catalog.release);
    inner->addLayout(valueGrid({{QStringLiteral("Устройство"), qs(catalog.device)},
                                {QStringLiteral("Дата выпуска"), qs(entry.date)},
                                {QStringLiteral("Размер"), formatFirmwareSize(qs(entry.size))},
                                {QStringLiteral("Выпуск"), release}},
                               panel, "q40-catalog-value-"));
    inner->addWidget(new Divider(panel));
    inner->addWidget(new ToneLabel(QStringLiteral("Что изменилось"), TextTone::primary, kTitleSize,
                                   QFont::DemiBold, panel));
    // Notes that are blank or only whitespace are replaced by a placeholder line.
    const QString description = qs(entry.description).trimmed().isEmpty()
                                    ? QStringLiteral("Описание для этой версии не предоставлено.")
                                    : qs(entry.description);
    auto* notes = new SelectableText(description, scaledPixelFont(QApplication::font(), kTextSize),
                                     TextTone::secondary, 1.3, panel);
    notes->setObjectName(QStringLiteral("q40-firmware-notes"));
    inner->addWidget(notes);
    if (installed) {
        auto* already = new FirmwareMessage(QStringLiteral("Эта версия уже установлена"),
                                            QStringLiteral("При необходимости её можно установить повторно."),
                                            false, AppGlyph::check, panel);
        already->setObjectName(QStringLiteral("q40-firmware-installed"));
        inner->addWidget(already);
    }
    // The buttons wrap rather than cut their texts.
    auto* row = new FlowLayout(nullptr, FirmwarePanel::kSpacing, FirmwarePanel::kSpacing);
    auto* install = firmwareButton(
        installed ? QStringLiteral("Переустановить") : QStringLiteral("Установить v") + qs(entry.version),
        QStringLiteral("q40-firmware-online-install"), true, AppGlyph::systemUpdate, panel);
    install->setEnabled(online);
    // The entry is captured by value; the install runs only through _confirm.
    connect(install, &QPushButton::clicked, this, [this, entry] {
        _confirm(qs(entry.version), [container = &_container, entry] {
            container->read(q40UpdateProvider).installRemote(entry);
        });
    });
    row->addWidget(install);
    auto* refresh = firmwareButton(QStringLiteral("Обновить список"), QStringLiteral("q40-firmware-refresh"),
                                   false, AppGlyph::refresh, panel);
    refresh->setFlat(true);
    refresh->setEnabled(online);
    connect(refresh, &QPushButton::clicked, this, [this] { _check(); });
    row->addWidget(refresh);
    inner->addLayout(row);
}

void Q40FirmwareUpdateView::buildFilePanel(QBoxLayout* column) {
    const Q40UpdateState& s = _container.read(q40UpdateProvider).state();
    auto* panel = new FirmwarePanel(_actions);
    panel->setObjectName(QStringLiteral("q40-file"));
    QVBoxLayout* inner = panel->content();
    inner->addWidget(new FirmwareHeading(QStringLiteral("Установка из файла"), AppGlyph::receipt, panel));
    // What a BIN would be packed with, as the named image's file is now.
    const Q40EepromNote eeprom = q40EepromNote(_container.read(q40EepromSourceProvider));
    auto* binNote = wrapped(QStringLiteral("Можно выбрать готовый пакет Q40 или BIN. ") + qs(eeprom.text),
                            eeprom.refused ? TextTone::error : TextTone::secondary, kTextSize, panel);
    binNote->setObjectName(QStringLiteral("q40-file-note"));
    inner->addWidget(binNote);
    auto* open = firmwareButton(QStringLiteral("Выбрать файл прошивки"), QStringLiteral("q40-open-firmware"),
                                false, AppGlyph::receipt, panel);
    connect(open, &QPushButton::clicked, this, [this] { _container.read(q40UpdateProvider).select(); });
    inner->addWidget(open, 0, Qt::AlignLeft);
    if (s.package) {
        const Q40FirmwarePackage& package = *s.package;
        auto* name = wrapped(qs(s.fileName), TextTone::primary, kTextSize, panel, QFont::DemiBold);
        name->setObjectName(QStringLiteral("q40-file-name"));
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        inner->addWidget(name);
        auto* values = new QHBoxLayout;
        values->setSpacing(18);
        // Program size shows in KiB with one decimal, e.g. 49152 bytes as "48.0 КБ"; an EEPROM
        // size of 0 reads as unchanged, and any other size is shown as a fixed label followed by
        // its CRC text.
        const std::pair<const char*, QString> shown[] = {
            {"q40-file-version", qs(package.versionText())},
            {"q40-file-stm32", QString::number(static_cast<double>(package.programSize()) / kKibi, 'f', 1) +
                                   QStringLiteral(" КБ")},
            {"q40-file-eeprom", package.eepromSize() == 0 ? QStringLiteral("Без изменений")
                                                          : QStringLiteral("128 КБ · ") +
                                                                qs(q40EepromCrcText(package.eepromCrc()))},
        };
        const QString labels[] = {QStringLiteral("Версия"), QStringLiteral("STM32"),
                                  QStringLiteral("EEPROM DSP")};
        for (size_t i = 0; i < std::size(shown); ++i) {
            auto* value = new FirmwareValue(labels[i], shown[i].second, panel);
            value->setObjectName(QString::fromLatin1(shown[i].first));
            values->addWidget(value, 1);
        }
        inner->addLayout(values);
    }
    auto* install =
        firmwareButton(QStringLiteral("Установить из файла"), QStringLiteral("q40-install-firmware"), true,
                       AppGlyph::systemUpdate, panel);
    // Enabled only with a loaded package and a live link.
    install->setEnabled(s.package.has_value() && connected());
    connect(install, &QPushButton::clicked, this, [this] {
        // The package is read again at click time, since the state may have changed since the
        // build.
        const auto& package = _container.read(q40UpdateProvider).state().package;
        if (!package)
            return;
        _confirm(qs(package->versionText()),
                 [container = &_container] { container->read(q40UpdateProvider).install(); });
    });
    inner->addWidget(install, 0, Qt::AlignLeft);
    column->addWidget(panel);
}

void Q40FirmwareUpdateView::_confirm(const QString& version, std::function<void()> action) {
    // The pointer turns null if the screen is destroyed while the dialog is open.
    QPointer<Q40FirmwareUpdateView> self(this);
    confirmFirmwareInstall(
        this, QStringLiteral("Обновить ZELVO-Q40?"),
        QStringLiteral("Установить версию ") + version +
            QStringLiteral("? Будут обновлены STM32 и EEPROM DSP, если она входит в пакет. "
                           "Платформа перезапустится. Настройки и пресеты сохранятся."),
        QStringLiteral("q40-confirm"), [self, action = std::move(action)](bool confirmed) {
            // The action runs only when confirmed, the screen still exists, and the link is up at
            // the moment of the answer, not just when the dialog opened.
            if (confirmed && self && self->connected())
                action();
        });
}

} // namespace zelvo
