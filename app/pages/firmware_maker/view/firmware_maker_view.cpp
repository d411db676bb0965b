#include "app/pages/firmware_maker/view/firmware_maker_view.h"

#include "app/components/navigation/modal_dialog.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/firmware_widgets.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/tone_label.h"
#include "app/firmware/firmware_failure_text.h"
#include "app/firmware/firmware_release.h"
#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "app/pages/firmware_maker/backend/firmware_maker_form.h"
#include "app/pages/firmware_maker/view/firmware_maker_panels.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kGap = 16;
constexpr int kLeftShare = 6;
constexpr int kRightShare = 5;
constexpr double kTitleSize = 22;
constexpr double kSubtitleSize = 14;
constexpr int kTitleIconSize = 30;
// The result dialog: 560 of text inside the frame's padding of 22 a side.
constexpr int kResultDialogWidth = 604;
constexpr int kResultIconSize = 24;
constexpr double kResultTextSize = 14;

} // namespace

FirmwareMakerView::FirmwareMakerView(QWidget* parent)
    : QWidget(parent), _files(state::ProviderScope::containerOf(this).read(firmwareFilesProvider)),
      _builder(state::ProviderScope::containerOf(this).read(firmwareBuilderProvider)),
      _preferences(state::ProviderScope::containerOf(this).read(preferencesProvider)),
      _eeprom(state::ProviderScope::containerOf(this).read(q40EepromSourceProvider)) {
    setObjectName(QStringLiteral("maker-view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = cardScrollArea(QStringLiteral("maker-scroll"), this);
    outer->addWidget(_scroll);
    auto* column = new QVBoxLayout(_scroll->widget());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new GlyphLabel(AppGlyph::build, kTitleIconSize, TextTone::accent, this), 0,
                      Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new ToneLabel(QStringLiteral("Подготовка прошивки"), TextTone::primary, kTitleSize,
                                QFont::DemiBold, this);
    title->setWordWrap(true);
    titles->addWidget(title);
    auto* subtitle = new ToneLabel(QStringLiteral("BIN → ZFW · совместимо с Zelvo Pack Builder"),
                                   TextTone::secondary, kSubtitleSize, QFont::Normal, this);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    _status = new QWidget(this);
    _status->setObjectName(QStringLiteral("maker-status"));
    auto* status = new QVBoxLayout(_status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(kGap);
    column->addWidget(_status);

    _busy = new QWidget(_status);
    _busy->setObjectName(QStringLiteral("maker-busy"));
    auto* busy = new QVBoxLayout(_busy);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(8);
    auto* progress = new QProgressBar(_busy);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    busy->addWidget(progress);
    _busyText = new ToneLabel(QString(), TextTone::secondary, kSubtitleSize, QFont::Normal, _busy);
    _busyText->setObjectName(QStringLiteral("maker-busy-text"));
    busy->addWidget(_busyText);
    status->addWidget(_busy);

    _failureMessage = new FirmwareMessage(QStringLiteral("Операция не выполнена"), QString(), true,
                                          AppGlyph::error, _status);
    _failureMessage->setObjectName(QStringLiteral("maker-failure"));
    status->addWidget(_failureMessage);
    _releaseMessage =
        new FirmwareMessage(QStringLiteral("Релиз выпущен"), QString(), false, AppGlyph::check, _status);
    _releaseMessage->setObjectName(QStringLiteral("maker-release-result"));
    status->addWidget(_releaseMessage);
    _savedMessage =
        new FirmwareMessage(QStringLiteral("Файл сохранён"), QString(), false, AppGlyph::check, _status);
    _savedMessage->setObjectName(QStringLiteral("maker-saved"));
    status->addWidget(_savedMessage);
    _revealButton = new QPushButton(QStringLiteral("Показать в папке"), _status);
    _revealButton->setObjectName(QStringLiteral("maker-reveal"));
    _revealButton->setFlat(true);
    _revealButton->setAutoDefault(false);
    status->addWidget(_revealButton, 0, Qt::AlignLeft);
    // Held taller than its items, the area keeps them at its top.
    status->addStretch(1);

    _panels = new QWidget(this);
    _panels->setObjectName(QStringLiteral("maker-panels"));
    _sourcePanel = new MakerSourcePanel(_panels);
    _parameters = new MakerParametersPanel(_panels);
    _result = new MakerResultPanel(_panels);
    _releasePanel = new MakerReleasePanel(_panels);
    // The columns share the width by their proportion alone, whatever their texts ask for.
    for (QWidget* panel : {static_cast<QWidget*>(_sourcePanel), static_cast<QWidget*>(_parameters),
                           static_cast<QWidget*>(_result), static_cast<QWidget*>(_releasePanel)}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        panel->setSizePolicy(policy);
    }
    column->addWidget(_panels);
    column->addStretch(1);
    arrange(false);

    connect(_sourcePanel->open(), &QPushButton::clicked, this, [this] { _open(); });
    connect(_parameters->build(), &QPushButton::clicked, this, [this] { _build(); });
    connect(_parameters, &MakerParametersPanel::changed, this, [this] { _invalidate(); });
    connect(_result->save(), &QPushButton::clicked, this, [this] { _save(); });
    connect(_revealButton, &QPushButton::clicked, this, [this] { _reveal(); });
    connect(_releasePanel->chooseCatalog(), &QPushButton::clicked, this, [this] { _chooseCatalog(); });
    connect(_releasePanel->publish(), &QPushButton::clicked, this, [this] { _publish(); });
    refresh();
}

void FirmwareMakerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    releaseStatusHeight();
    const bool two = width() >= kTwoColumnWidth;
    if (two != _twoColumns)
        arrange(two);
}

void FirmwareMakerView::arrange(bool twoColumns) {
    _twoColumns = twoColumns;
    // The panels stay; only their layout is made anew.
    delete _panels->layout();
    if (twoColumns) {
        auto* row = new QHBoxLayout(_panels);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kGap);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        for (QVBoxLayout* side : {left, right})
            side->setSpacing(kGap);
        left->addWidget(_sourcePanel);
        left->addWidget(_parameters);
        left->addStretch(1);
        right->addWidget(_result);
        right->addWidget(_releasePanel);
        right->addStretch(1);
        row->addLayout(left, kLeftShare);
        row->addLayout(right, kRightShare);
    } else {
        auto* single = new QVBoxLayout(_panels);
        single->setContentsMargins(0, 0, 0, 0);
        single->setSpacing(kGap);
        for (QWidget* panel : {static_cast<QWidget*>(_sourcePanel), static_cast<QWidget*>(_parameters),
                               static_cast<QWidget*>(_result), static_cast<QWidget*>(_releasePanel)})
            single->addWidget(panel);
    }
}

void FirmwareMakerView::refresh() {
    const int statusBefore = _status->isVisible() ? _status->height() : 0;
    const bool busy = _state.busy.has_value();
    _busy->setVisible(busy);
    _busyText->setText(_state.busy.value_or(QString()));
    _failureMessage->setVisible(_state.failure.has_value());
    _failureMessage->setText(_state.failure.value_or(QString()));
    _releaseMessage->setVisible(_state.releaseResult.has_value());
    if (const auto& r = _state.releaseResult)
        _releaseMessage->setText(QStringLiteral("Прошивка: ") + r->firmware + QStringLiteral("\nКаталог: ") +
                                 r->catalog + QStringLiteral("\nКопия JSON: ") + r->backup);
    _savedMessage->setVisible(_state.savedPath && !_state.releaseResult);
    _savedMessage->setText(_state.savedPath.value_or(QString()));
    _revealButton->setVisible(_state.savedPath.has_value());
    _revealButton->setEnabled(!busy);
    showStatus();
    holdStatusHeight(statusBefore);
    // What an operation ends with is shown, wherever the page was scrolled to.
    const QString told =
        busy ? QString()
             : QStringList{_state.failure.value_or(QString()), _state.savedPath.value_or(QString()),
                           _state.releaseResult ? _state.releaseResult->catalog : QString()}
                   .join(u'\n');
    if (told != _statusShown && !told.trimmed().isEmpty())
        bringIntoView(_scroll, _status);
    _statusShown = told;
    _sourcePanel->present(_state.source, busy);
    // The image is looked at only while the newer model is the target: it is a file read anew each time.
    const QString q40Eeprom = _parameters->target() == FirmwareTarget::zelvoQ40
                                  ? QString::fromStdString(q40EepromNote(_eeprom).text)
                                  : QString();
    _parameters->present(busy, _state.source.has_value(), q40Eeprom);
    _result->present(_state.package, busy);
    _releasePanel->present(_state.catalog, busy, _state.package.has_value());
}

void FirmwareMakerView::startBusy(const QString& text) {
    // The focused control is about to be disabled: handed on along the focus
    // chain, the focus would scroll the page to wherever that leads.
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        _focusBeforeBusy = focused;
        focused->clearFocus();
    }
    _state.busy = text;
    refresh();
}

void FirmwareMakerView::endBusy() {
    _state.busy.reset();
    refresh();
    if (QWidget* focused = _focusBeforeBusy; focused && focused->isEnabled() && focused->isVisibleTo(this))
        focused->setFocus(Qt::OtherFocusReason);
    _focusBeforeBusy.clear();
}

void FirmwareMakerView::holdStatusHeight(int before) {
    if (before <= _status->minimumHeight())
        return;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (!under || !_panels->isAncestorOf(under))
        return;
    _status->setMinimumHeight(before);
    _status->show();
    if (!_statusHeldFor)
        qApp->installEventFilter(this);
    _statusHeldFor = under;
}

void FirmwareMakerView::releaseStatusHeight() {
    if (_status->minimumHeight() == 0)
        return;
    qApp->removeEventFilter(this);
    _statusHeldFor.clear();
    _status->setMinimumHeight(0);
    showStatus();
}

void FirmwareMakerView::showStatus() {
    _status->setVisible(_state.busy || _state.failure || _state.releaseResult || _state.savedPath ||
                        _status->minimumHeight() > 0);
}

bool FirmwareMakerView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
        QWidget* held = _statusHeldFor;
        if (!held || !held->isVisible() ||
            !QRect(held->mapToGlobal(QPoint()), held->size()).contains(at.toPoint()))
            // Not from inside the filter's own round of the event.
            QMetaObject::invokeMethod(
                this, [this] { releaseStatusHeight(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void FirmwareMakerView::releaseFocus() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

QString FirmwareMakerView::_failure(const FirmwareFilesError& error) {
    _state.failure = firmwareFailureText(error);
    return *_state.failure;
}

QString FirmwareMakerView::_failure(const std::exception_ptr& error) {
    _state.failure = firmwareFailureText(error);
    return *_state.failure;
}

void FirmwareMakerView::_invalidate() {
    _state.package.reset();
    _state.failure.reset();
    _state.savedPath.reset();
    _state.releaseResult.reset();
    refresh();
}

void FirmwareMakerView::_open() {
    if (_state.busy)
        return;
    _state.failure.reset();
    _state.savedPath.reset();
    _state.releaseResult.reset();
    startBusy(QStringLiteral("Выбор BIN…"));
    QPointer<FirmwareMakerView> self(this);
    _files.openBin([self](const FirmwareFilesOutcome<FirmwareSource>& picked) {
        if (!self)
            return;
        if (picked.error) {
            self->_failure(*picked.error);
        } else if (picked.value) {
            try {
                checkFirmwareSource(*picked.value);
                self->_state.source = *picked.value;
                self->_state.package.reset();
                self->_result->name()->setText(QString());
            } catch (...) {
                self->_failure(std::current_exception());
            }
        }
        self->endBusy();
    });
}

void FirmwareMakerView::_build() {
    if (_state.busy || !_state.source || !_parameters->validate())
        return;
    releaseFocus();
    _state.package.reset();
    _state.failure.reset();
    _state.savedPath.reset();
    _state.releaseResult.reset();
    startBusy(QStringLiteral("Подготовка и шифрование…"));
    FirmwarePackageRequest request;
    try {
        const FirmwarePackageOptions options = _parameters->options();
        options.validate(_state.source->bytes.size());
        request = firmwarePackageRequest(_state.source->bytes, options, _preferences);
        // The DSP image as its file is now, checked again, whatever the hint showed before.
        if (options.target == FirmwareTarget::zelvoQ40)
            request.eeprom = _eeprom.image();
    } catch (...) {
        _failure(std::current_exception());
        endBusy();
        return;
    }
    // The watcher goes with the screen, and the outcome of a build it no longer shows with it.
    auto* watcher = new QFutureWatcher<FirmwareBuildOutcome>(this);
    connect(watcher, &QFutureWatcher<FirmwareBuildOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        built(watcher->result());
    });
    watcher->setFuture(_builder(std::move(request)));
}

void FirmwareMakerView::built(const FirmwareBuildOutcome& outcome) {
    if (outcome.package) {
        _state.package = outcome.package;
        _result->name()->setText(suggestedFirmwareFileName(
            _state.source->name, outcome.package->options.version, outcome.package->options.date));
    } else {
        _failure(outcome.error);
    }
    endBusy();
}

void FirmwareMakerView::_save() {
    if (_state.busy || !_state.package)
        return;
    QString name;
    try {
        name = firmwareFilename(_result->name()->text());
    } catch (...) {
        _failure(std::current_exception());
        refresh();
        return;
    }
    _state.failure.reset();
    _state.savedPath.reset();
    _state.releaseResult.reset();
    startBusy(QStringLiteral("Сохранение файла…"));
    QPointer<FirmwareMakerView> self(this);
    _files.save(name, _state.package->bytes, [self](const FirmwareFilesOutcome<QString>& saved) {
        if (!self)
            return;
        if (saved.error)
            self->_failure(*saved.error);
        else if (saved.value)
            self->_state.savedPath = *saved.value;
        self->endBusy();
    });
}

void FirmwareMakerView::_reveal() {
    if (_state.busy || !_state.savedPath)
        return;
    QPointer<FirmwareMakerView> self(this);
    _files.reveal(*_state.savedPath, [self](const std::optional<FirmwareFilesError>& error) {
        if (!self || !error)
            return;
        self->_failure(*error);
        self->refresh();
    });
}

void FirmwareMakerView::_chooseCatalog() {
    if (_state.busy)
        return;
    _state.failure.reset();
    startBusy(QStringLiteral("Выбор JSON…"));
    QPointer<FirmwareMakerView> self(this);
    _files.openCatalog([self](const FirmwareFilesOutcome<FirmwareCatalog>& chosen) {
        if (!self)
            return;
        if (chosen.error) {
            self->_failure(*chosen.error);
        } else if (chosen.value) {
            self->_state.catalog = *chosen.value;
            self->_releasePanel->url()->setText(chosen.value->suggestedBaseUrl());
            self->_releasePanel->releaseName()->setText(chosen.value->suggestedName());
            self->_state.releaseResult.reset();
        }
        self->endBusy();
    });
}

void FirmwareMakerView::_publish() {
    if (_state.busy || !_state.package || !_state.catalog)
        return;
    releaseFocus();
    _state.failure.reset();
    _state.savedPath.reset();
    _state.releaseResult.reset();
    startBusy(QStringLiteral("Выпуск прошивки…"));
    std::optional<FirmwareReleasePlan> plan;
    try {
        plan = prepareFirmwareRelease(_releasePanel->url()->text(), *_state.catalog,
                                      _releasePanel->description()->toPlainText(), _result->name()->text(),
                                      _releasePanel->releaseName()->text(), *_state.package);
    } catch (...) {
        publicationFailed(_failure(std::current_exception()));
        return;
    }
    QPointer<FirmwareMakerView> self(this);
    _files.selectReleaseFolder(_state.catalog->location(), [self, plan = *plan](
                                                               const FirmwareFilesOutcome<QString>& folder) {
        if (!self)
            return;
        if (folder.error) {
            self->publicationFailed(self->_failure(*folder.error));
        } else if (!folder.value) {
            // Nothing was written: the user may pick again.
            self->endBusy();
        } else {
            self->_files.publishRelease(
                plan, *folder.value, [self, plan](const FirmwareFilesOutcome<FirmwareReleaseResult>& done) {
                    if (!self)
                        return;
                    if (done.value)
                        self->published(plan, *done.value);
                    else if (done.error)
                        self->publicationFailed(self->_failure(*done.error));
                    else
                        self->endBusy();
                });
        }
    });
}

void FirmwareMakerView::published(const FirmwareReleasePlan& plan, const FirmwareReleaseResult& result) {
    _state.releaseResult = result;
    // "Показать в папке" shows the published file.
    _state.savedPath = result.firmware;
    try {
        // A further release is checked against the catalog as it now stands.
        _state.catalog = FirmwareCatalog::read(result.catalog, plan.updated);
    } catch (...) {
        publicationFailed(_failure(std::current_exception()));
        return;
    }
    _publicationDialog(QStringLiteral("Версия ") + _state.package->options.version +
                           QStringLiteral(" добавлена в выбранный JSON.\n\nПрошивка: ") + result.firmware +
                           QStringLiteral("\n\nКаталог: ") + result.catalog +
                           QStringLiteral("\n\nРезервная копия JSON: ") + result.backup,
                       QStringLiteral("Новая прошивка выпущена"));
}

void FirmwareMakerView::publicationFailed(const QString& failure) {
    _publicationDialog(failure, QStringLiteral("Прошивка не выпущена"), true);
}

void FirmwareMakerView::_publicationDialog(const QString& text, const QString& title, bool error,
                                           std::function<void()> closed) {
    endBusy();
    const ModalDialog::Placement placement = firmwareDialogPlacement(this, kResultDialogWidth);
    const int width = placement.maxWidth;
    auto* body = new DialogAnswer;
    body->setObjectName(QStringLiteral("maker-result-dialog"));
    auto* icon = new GlyphLabel(error ? AppGlyph::error : AppGlyph::check, kResultIconSize,
                                error ? TextTone::error : TextTone::accent);
    const DialogFrame frame = dialogFrame(title, width, body, QStringLiteral("maker-result-title"), icon);
    auto* shown = new SelectableText(text, scaledPixelFont(QApplication::font(), kResultTextSize),
                                     TextTone::primary, 1.25, body);
    shown->setObjectName(QStringLiteral("maker-result-text"));
    frame.body->addWidget(shown);
    auto* close = dialogAction(QStringLiteral("Понятно"), QStringLiteral("maker-result-close"), false, body);
    frame.actions->addWidget(close);
    connect(close, &QPushButton::clicked, body, [body] { emit body->answered(true); });
    ModalDialog::showForAnswer(this, body, placement, &DialogAnswer::answered,
                               [closed = std::move(closed)](bool) {
                                   if (closed)
                                       closed();
                               });
}

} // namespace zelvo
