/*
 * Builds the external-control page: a framed top panel that scrolls inside itself, above a
 * scrolling list with one ControlButtonCard per input that passes the kind filter and the search.
 * The top panel holds the count, the reload and reset buttons, the search field, the kind chips
 * and the physical-input settings. The list is rebuilt from the buttonList provider whenever the
 * search text, the chosen chip, the connection state or the model's btUpdate value changes.
 * Selection is kept as an identity string, so it outlives each rebuild. Edit, delete and reset go
 * through modal dialogs before writing to externalControlPrdr. Each answer first checks again that
 * the dashboard still exists and is connected.
 */
#include "app/pages/button/view/external_control_dashboard.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/snack_bar.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/button/backend/button_provider.h"
#include "app/pages/button/view/button_presentation.h"
#include "app/pages/button/view/button_settings_overlay.h"
#include "app/pages/button/view/control_widgets.h"
#include "app/pages/button/view/input_settings.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

namespace {

// These are the inner margin of the top panel's content, the gap between list cards, and the
// maximum width of confirmation dialogs.
constexpr int kPanelInset = 14;
constexpr int kCardGap = 10;
constexpr int kConfirmWidth = 460;

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Shows a modal confirmation whose two buttons emit answered(true) or answered(false).
// showForAnswer relays that value to `answer`.
void confirmControlAction(QWidget* context, const QString& title, const QString& text,
                          std::function<void(bool)> answer) {
    auto* body = new DialogAnswer;
    body->setObjectName(QStringLiteral("control-confirm"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* heading = new ToneLabel(title, TextTone::primary, 18, QFont::DemiBold, body);
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* message = new ToneLabel(text, TextTone::secondary, 14, QFont::Normal, body);
    message->setWordWrap(true);
    column->addWidget(message);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), body);
    cancel->setObjectName(QStringLiteral("control-confirm-cancel"));
    auto* ok = new QPushButton(QStringLiteral("Подтвердить"), body);
    ok->setObjectName(QStringLiteral("control-confirm-ok"));
    ok->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);

    // Both handlers emit on `body`, which is the widget and signal handed to showForAnswer below.
    QObject::connect(ok, &QPushButton::clicked, body, [body] { emit body->answered(true); });
    QObject::connect(cancel, &QPushButton::clicked, body, [body] { emit body->answered(false); });
    ModalDialog::Placement placement;
    placement.maxWidth = kConfirmWidth;
    ModalDialog::showForAnswer(context, body, placement, &DialogAnswer::answered, std::move(answer));
}

// The provider container comes from the scope of `parent` at construction. The filter starts at
// kKindAll, so every kind is listed at first.
ExternalControlDashboard::ExternalControlDashboard(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(parent)), _filter(kKindAll) {
    setObjectName(QStringLiteral("control-dashboard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(14);

    _panel = new ControlPanel(false, 1, this); // clear of its outline
    _panel->setObjectName(QStringLiteral("control-panel"));
    // The header, search, chips and settings all sit in the scroll area's widget. When
    // relayoutPanel caps the panel's height, they scroll together inside it.
    _panelScroll = cardScrollArea(QStringLiteral("control-panel-scroll"), _panel);
    _panelBody = _panelScroll->widget();
    auto* panelColumn = new QVBoxLayout(_panelBody);
    panelColumn->setContentsMargins(kPanelInset, kPanelInset, kPanelInset, kPanelInset);
    panelColumn->setSpacing(12);

    _header = new QHBoxLayout;
    _header->setSpacing(8);
    _title = new ToneLabel(QString(), TextTone::primary, 20, QFont::DemiBold, _panelBody);
    _title->setObjectName(QStringLiteral("control-count"));
    _title->setWordWrap(true);
    _header->addWidget(_title, 1);
    panelColumn->addLayout(_header);

    _search = new QLineEdit(_panelBody);
    _search->setObjectName(QStringLiteral("control-search"));
    _search->setPlaceholderText(QStringLiteral("Найти вход, ID или действие"));
    setThemedIcon(_search->addAction(QIcon(), QLineEdit::LeadingPosition), _search, AppGlyph::search, 16,
                  toneInk(TextTone::secondary));
    _clear = _search->addAction(QIcon(), QLineEdit::TrailingPosition);
    setThemedIcon(_clear, _search, AppGlyph::close, 16, toneInk(TextTone::secondary));
    _clear->setObjectName(QStringLiteral("control-search-clear"));
    _clear->setToolTip(QStringLiteral("Очистить поиск"));
    _clear->setVisible(false);
    connect(_clear, &QAction::triggered, this, [this] { _search->clear(); });
    // The query is trimmed and lower-cased, so "  Hold " searches for "hold". The clear action
    // shows only for a non-empty trimmed query, and each change rebuilds the list.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _query = text.trimmed().toLower().toStdString();
        _clear->setVisible(!_query.empty());
        rebuildList();
    });
    panelColumn->addWidget(_search);

    auto* chips = new QWidget(_panelBody);
    auto* chipFlow = new FlowLayout(chips, 8, 8);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    // One chip per kind filter, with the chip's text doubling as the filter value; setFilter
    // selects chips by comparing their text with it.
    for (const std::string& kind : kindFilters()) {
        auto* chip = new Chip(fromStd(kind), chips);
        chip->setObjectName(QStringLiteral("control-source-") + fromStd(kind));
        chip->setSelected(kind == _filter);
        connect(chip, &Chip::clicked, this, [this, kind] { setFilter(kind); });
        chipFlow->addWidget(chip);
        _chips.push_back(chip);
    }
    panelColumn->addWidget(chips);

    _settings = new PhysicalInputSettings(_container, _panelBody);
    panelColumn->addWidget(_settings);
    _panel->content()->addWidget(_panelScroll);
    // The filter catches layout requests from the panel body, so the panel's height follows
    // content that grows or shrinks.
    _panelBody->installEventFilter(this);
    outer->addWidget(_panel);

    _list = cardScrollArea(QStringLiteral("control-list"), this);
    QWidget* listBody = _list->widget();
    _cards = new QVBoxLayout(listBody);
    _cards->setContentsMargins(0, 0, 4, 0);
    _cards->setSpacing(kCardGap);
    _empty = new QWidget(listBody);
    _empty->setObjectName(QStringLiteral("control-empty"));
    auto* emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->setContentsMargins(24, 32, 24, 32);
    emptyColumn->setSpacing(8);
    _emptyIcon = new GlyphLabel(AppGlyph::touch, 40, TextTone::secondary, _empty);
    emptyColumn->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    _emptyTitle = new ToneLabel(QString(), TextTone::primary, 17, QFont::DemiBold, _empty);
    _emptyTitle->setObjectName(QStringLiteral("control-empty-title"));
    _emptyTitle->setAlignment(Qt::AlignHCenter);
    _emptyTitle->setWordWrap(true);
    emptyColumn->addWidget(_emptyTitle);
    _emptyText = new ToneLabel(QString(), TextTone::secondary, 13, QFont::Normal, _empty);
    _emptyText->setAlignment(Qt::AlignHCenter);
    _emptyText->setWordWrap(true);
    emptyColumn->addWidget(_emptyText);
    // The empty placeholder starts as the only item. rebuildList inserts cards at indexes from 0,
    // so they land above it, and the trailing stretch keeps everything at the top.
    _cards->addWidget(_empty);
    _cards->addStretch(1);
    outer->addWidget(_list, 1);

    // This creates the header buttons, which the connection binding below dereferences when it
    // enables or disables them.
    rebuildHeaderButtons();
    // Connection changes also rebuild the list, because each card gets a delete callback only
    // while connected.
    state::bind(
        this, _container.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool on) {
            _connected = on;
            _reloadButton->setEnabled(on);
            _resetButton->setEnabled(on);
            _settings->setConnected(on);
            rebuildList();
        });
    // Only a change of btUpdate matters here; its value is ignored and the whole list is rebuilt
    // from buttonList.
    state::bind(
        this, _container.read(externalControlPrdr), [](const ExternalControlModel& m) { return m.btUpdate; },
        [this](int64_t) { rebuildList(); });
}

// This reads the provider at call time instead of `_connected`, so deferred dialog callbacks see
// the state as it is when the answer arrives.
bool ExternalControlDashboard::connected() const {
    return _container.read(connectionState).state().generalStatus == WorkState::connected;
}

std::vector<std::string> ExternalControlDashboard::shownIdentities() const {
    return _shown;
}

// Setting the same filter again still reselects the chips and rebuilds the list.
void ExternalControlDashboard::setFilter(const std::string& filter) {
    _filter = filter;
    for (Chip* chip : _chips)
        chip->setSelected(chip->text().toStdString() == _filter);
    rebuildList();
}

// The buttons are replaced only when the width crosses kWideHeaderWidth: wide gets text buttons,
// narrow gets icon buttons. Each new pair gets its object names, its enabled state from
// `_connected`, and its connections again.
void ExternalControlDashboard::rebuildHeaderButtons() {
    const bool wide = width() >= kWideHeaderWidth;
    if (_wideHeader == wide)
        return;
    _wideHeader = wide;
    delete _reloadButton;
    delete _resetButton;
    const QString reloadText = QStringLiteral("Прочитать с платформы");
    if (wide) {
        auto* reload = new QPushButton(reloadText, _panelBody);
        setThemedIcon(reload, AppGlyph::refresh, 18);
        auto* reset = new QPushButton(QStringLiteral("Стандартные"), _panelBody);
        setThemedIcon(reset, AppGlyph::restore, 18);
        reset->setFlat(true);
        _reloadButton = reload;
        _resetButton = reset;
    } else {
        auto* reload = new GlyphButton(AppGlyph::refresh, reloadText, 40, _panelBody);
        auto* reset =
            new GlyphButton(AppGlyph::restore, QStringLiteral("Восстановить стандартные"), 40, _panelBody);
        reload->setAccent(true);
        reset->setAccent(true);
        _reloadButton = reload;
        _resetButton = reset;
    }
    _reloadButton->setObjectName(QStringLiteral("control-reload"));
    _resetButton->setObjectName(QStringLiteral("control-reset"));
    _reloadButton->setEnabled(_connected);
    _resetButton->setEnabled(_connected);
    _header->addWidget(_reloadButton, 0, Qt::AlignVCenter);
    _header->addWidget(_resetButton, 0, Qt::AlignVCenter);
    connect(_reloadButton, &QAbstractButton::clicked, this, [this] { reload(false); });
    connect(_resetButton, &QAbstractButton::clicked, this, [this] { reload(true); });
}

// The title counts every listed input, not only the shown ones. Eight inputs with three matches
// read "Назначения · 8" above three cards.
void ExternalControlDashboard::rebuildList() {
    const ButtonList& all = _container.read(buttonList);
    _title->setText(QStringLiteral("Назначения · %1").arg(all.size()));
    for (auto& [identity, card] : _cardByIdentity) {
        _cards->removeWidget(card);
        card->hide();
        card->deleteLater(); // a card may be the one whose tap got us here
    }
    _cardByIdentity.clear();
    _shown.clear();

    // The order of `shown` sets both the card order and the order of `_shown`, which
    // shownIdentities reports.
    const std::vector<OneButton> shown = shownButtons(all, _filter, _query);
    int at = 0;
    for (const OneButton& b : shown) {
        const std::string identity = inputIdentity(b);
        // Each callback holds a QPointer, so a card callback that fires after the dashboard is
        // gone does nothing.
        QPointer<ExternalControlDashboard> self(this);
        std::function<void()> onDelete;
        if (_connected)
            onDelete = [self, b] {
                if (self)
                    self->remove(b);
            };
        auto* card = new ControlButtonCard(
            b, _selected == identity,
            [self, identity] {
                if (!self)
                    return;
                self->_selected = identity;
                self->showSelection();
            },
            [self, b] {
                if (self)
                    self->edit(b);
            },
            std::move(onDelete), _list->widget());
        _cards->insertWidget(at++, card);
        _cardByIdentity[identity] = card;
        _shown.push_back(identity);
    }

    // Two empty states are shown. With no inputs at all, the page asks the user to read from the
    // platform; when inputs exist but none match, it asks them to change the search or the filter.
    _empty->setVisible(shown.empty());
    if (shown.empty()) {
        const bool nothingListed = all.empty();
        _emptyIcon->setGlyph(nothingListed ? AppGlyph::touch : AppGlyph::searchOff);
        _emptyTitle->setText(nothingListed ? QStringLiteral("Назначений пока нет")
                                           : QStringLiteral("Ничего не найдено"));
        _emptyText->setText(nothingListed ? QStringLiteral("Прочитайте настройки с платформы. Новые входы "
                                                           "появляются при нажатии физической кнопки или "
                                                           "повороте энкодера.")
                                          : QStringLiteral("Измените поиск или выберите другой тип входа."));
    }
}

// The lookup is by identity, so at most one card is highlighted, and none if the selected input is
// not shown.
void ExternalControlDashboard::showSelection() {
    for (auto& [identity, card] : _cardByIdentity)
        card->setSelected(_selected == identity);
}

// A plain reload runs at once, while a reset first asks for confirmation. Either way, `proceed`
// checks the dashboard and the connection again and clears the selection before readInputs.
void ExternalControlDashboard::reload(bool reset) {
    QPointer<ExternalControlDashboard> self(this);
    auto proceed = [self, reset] {
        if (!self || !self->connected())
            return;
        self->_selected.reset();
        self->_container.read(externalControlPrdr).readInputs(reset);
    };
    if (!reset) {
        proceed();
        return;
    }
    confirmControlAction(this, QStringLiteral("Восстановить стандартные назначения?"),
                         QStringLiteral("Текущие назначения кнопок и энкодеров будут заменены стандартными "
                                        "настройками платформы."),
                         [proceed](bool yes) {
                             if (yes)
                                 proceed();
                         });
}

// The edited input becomes selected before the dialog opens. When the dialog applies, the input is
// found again by type and id, since the list may have changed meanwhile. If it is gone, nothing is
// written; if setButton fails, a snack bar shows the too-long text.
void ExternalControlDashboard::edit(const OneButton& button) {
    _selected = inputIdentity(button);
    showSelection();
    QPointer<ExternalControlDashboard> self(this);
    showButtonSettings(this, button, [self, button](const OneButton* edited) {
        if (!edited || !self || !self->connected())
            return;
        ExternalControlModelNotifier& model = self->_container.read(externalControlPrdr);
        const int at = buttonIndex(model.buttons(), button.type, button.id);
        if (at < 0)
            return;
        if (!model.setButton(static_cast<size_t>(at), *edited))
            showSnackBar(self, buttonSettingsTooLongText());
    });
}

// The input is found again by type and id after the confirmation. The model's current entry is
// what gets deleted, not the copy captured when the dialog opened.
void ExternalControlDashboard::remove(const OneButton& button) {
    QPointer<ExternalControlDashboard> self(this);
    confirmControlAction(this, QStringLiteral("Удалить назначение?"),
                         fromStd(getChannel(button.type, button.id)) +
                             QStringLiteral(". Назначенные действия будут удалены из платформы."),
                         [self, button](bool yes) {
                             if (!yes || !self || !self->connected())
                                 return;
                             ExternalControlModelNotifier& model = self->_container.read(externalControlPrdr);
                             const int at = buttonIndex(model.buttons(), button.type, button.id);
                             if (at < 0)
                                 return;
                             // This is taken by value, so the argument stays valid while
                             // deleteButton changes the list it came from.
                             const OneButton listed = model.buttons()[static_cast<size_t>(at)];
                             model.deleteButton(static_cast<size_t>(at), listed);
                         });
}

// The header buttons are rebuilt before the panel is measured, because their size affects the
// height the panel asks for.
void ExternalControlDashboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuildHeaderButtons();
    relayoutPanel();
}

// Queuing defers relayoutPanel until the body's layout request has been handled, instead of
// changing the panel's height from inside that event.
bool ExternalControlDashboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _panelBody && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &ExternalControlDashboard::relayoutPanel, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ExternalControlDashboard::relayoutPanel() {
    // As tall as the panel's content, at most its share of the screen (never
    // under its floor); beyond that the content scrolls inside the panel.
    const int available =
        std::max(0, height() - layout()->contentsMargins().top() - layout()->contentsMargins().bottom());
    const int limit = std::max(kPanelMinHeight, static_cast<int>(available * kPanelShare));
    // Width is at least 1, so heightForWidth is never asked about a zero-width viewport before the
    // panel is shown.
    const int innerWidth = std::max(1, _panelScroll->viewport()->width());
    QLayout* body = _panelBody->layout();
    const int wanted =
        body->hasHeightForWidth() ? body->heightForWidth(innerWidth) : body->sizeHint().height();
    // Two pixels are added for the 1 px inset on each side of the panel. Content asking for 300
    // under a limit of 400 gets a 302 px panel; content asking for 600 gets 400 and scrolls.
    _panel->setFixedHeight(std::clamp(wanted + 2, kPanelMinHeight, limit));
}

// Wraps the dashboard in a PageFrame for the external-control route, with no margins of its own.
ExternalControlPage::ExternalControlPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("external-control-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new PageFrame(this, MenuFields{routes::externalControl, {}, {}});
    _dashboard = new ExternalControlDashboard(frame);
    frame->setContent(_dashboard);
    layout->addWidget(frame);
}

} // namespace zelvo
