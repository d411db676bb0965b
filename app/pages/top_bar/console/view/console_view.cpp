/*
 * Builds the console page: a quick-commands panel at wide widths, a log card whose scrollable
 * header holds the title, counts, pause mark, tool buttons, direction chips, search and table
 * column heads above a list that swaps to an empty state, and a composer below. A `ConsoleFeed`
 * owns the model; filter, search, pause and clear go to it, and its `rebuilt` signal refreshes the
 * header and asks to follow the latest row. The layout is chosen again on every resize from the
 * width and text scale. Follow-the-latest scrolls on a later event-loop turn and only while the
 * page is active, following and not paused.
 */
#include "app/pages/top_bar/console/view/console_view.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/navigation/snack_bar.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/console_style.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/data_console.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/console/backend/console_feed.h"
#include "app/pages/top_bar/console/view/console_message_list.h"
#include "app/pages/top_bar/console/view/console_widgets.h"
#include "app/pages/top_bar/console/view/packet_details.h"
#include "app/pages/top_bar/console/view/quick_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zelvo {

namespace {

// Header insets; the bottom one gives way to the column heads in the table layout (see
// `applyLayout`).
constexpr int kHeaderPaddingH = 16;
constexpr int kHeaderPaddingTop = 14;
constexpr int kHeaderPaddingBottom = 12;
// Square sizes of the header tool buttons and of the send button, and the glyph size inside the
// search field.
constexpr int kToolTarget = 36;
constexpr int kSendTarget = 40;
constexpr int kFieldGlyph = 18;

// A pixel-sized variant of the application font, so UI text follows the app-wide font.
QFont uiFont(double pixels, QFont::Weight weight = QFont::Normal) {
    return scaledPixelFont(QApplication::font(), pixels, weight);
}

// The composer's send button: an accent disc with an upward arrow, muted
// while there is nothing to send.
class SendButton : public QAbstractButton {
public:
    explicit SendButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("console-send"));
        setToolTip(QStringLiteral("Отправить команду"));
        setAccessibleName(QStringLiteral("Отправить команду"));
        setFixedSize(kSendTarget, kSendTarget);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Disabled draws a faint disc with a faded arrow, pressed darkens the accent; the dashed focus
    // ring appears only while the window has seen keyboard focus moves, so a mouse click leaves no
    // ring.
    void paintEvent(QPaintEvent*) override {
        const AppPalette colors = appColors(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isEnabled();
        p.setPen(Qt::NoPen);
        p.setBrush(on ? (isDown() ? colors.accent().darker(115) : colors.accent())
                      : withOpacity(colors.secondaryText(), 0.14));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const QColor arrow = on ? colors.onAccent() : withOpacity(colors.secondaryText(), 0.6);
        paintAppGlyph(p, AppGlyph::arrowUp, QRectF(rect()).adjusted(10, 10, -10, -10), arrow);
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            p.setPen(QPen(withOpacity(colors.accent(), 0.7), 1.0, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
};

} // namespace

// The feed is made first, from the console buffer and UI clock read through the parent's
// container; `buildLogCard` creates `_list` and `_tableHeader`, which the connections below need.
ConsoleView::ConsoleView(QWidget* parent)
    : QWidget(parent),
      _feed(new ConsoleFeed(state::ProviderScope::containerOf(parent).read(dataConsoleProvider),
                            state::ProviderScope::containerOf(parent).read(clock::uiClockProvider), this)) {
    setObjectName(QStringLiteral("console"));
    _root = new QHBoxLayout(this);
    _root->setSpacing(kQuickPanelGap);

    _quickPanel = new QuickCommands([this](const QString& c) { selectCommand(c); },
                                    [this](const QString& c) { send(c); }, this);
    _quickPanel->setFixedWidth(kQuickPanelWidth);
    _root->addWidget(_quickPanel);

    auto* page = new QVBoxLayout;
    page->setSpacing(kComposerGap);
    page->addWidget(buildLogCard(), 1);
    page->addWidget(buildComposer());
    _root->addLayout(page, 1);

    connect(_feed, &ConsoleFeed::rebuilt, this, &ConsoleView::rebuilt);
    connect(_list, &ConsoleMessageList::messageTapped, this, &ConsoleView::openDetails);
    connect(_list, &ConsoleMessageList::copyRequested, this, &ConsoleView::copyMessage);
    // Scrolling back by hand turns follow-the-latest off, so new rows stop pulling the view to the
    // end.
    connect(_list, &ConsoleMessageList::scrolledTowardsStart, this, [this] {
        if (_follow)
            setFollow(false);
    });
    QScrollBar* bar = _list->verticalScrollBar();
    // A changed range means rows were added or removed: follow them if asked, and inset the column
    // heads by the scroll bar's width so they stay over their columns.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        followStep();
        _tableHeader->setRightInset(
            _list->verticalScrollBar()->isVisible() ? _list->verticalScrollBar()->width() : 0);
    });

    // The first `applyLayout` sets the table or compact mode and the header height; `rebuilt` then
    // fills the counts, chips and list-or-empty state from the feed.
    applyLayout();
    rebuilt();
}

// The sheet's panel calls back into this view through lambdas capturing `this`, so an open sheet
// is dismissed with it.
ConsoleView::~ConsoleView() {
    if (_quickSheet)
        _quickSheet->dismiss();
}

QWidget* ConsoleView::buildLogCard() {
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("console-log"));
    _logCard = card;
    // Watched so a card resize refits the header to at most half the card (see `eventFilter`).
    card->installEventFilter(this);
    QVBoxLayout* column = card->content();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header sits in its own scroll area, whose height `fitHeader` caps.
    _headerScroll = cardScrollArea(QStringLiteral("console-header"), card);
    _headerContent = _headerScroll->widget();
    auto* header = new QVBoxLayout(_headerContent);
    header->setContentsMargins(0, kHeaderPaddingTop, 0, kHeaderPaddingBottom);
    header->setSpacing(10);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(kHeaderPaddingH, 0, kHeaderPaddingH - 4, 0);
    inner->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The texts wrap rather than push the buttons off a narrow card.
    auto* title = new ToneLabel(QStringLiteral("Журнал обмена"), TextTone::primary, 17, QFont::DemiBold,
                                _headerContent);
    title->setWordWrap(true);
    titles->addWidget(title);
    _count = new ToneLabel(QString(), TextTone::secondary, 12, QFont::Normal, _headerContent);
    _count->setWordWrap(true);
    _count->setObjectName(QStringLiteral("console-count"));
    titles->addWidget(_count);
    _pausedMark =
        new ToneLabel(QStringLiteral("Пауза"), TextTone::accent, 12, QFont::DemiBold, _headerContent);
    _pausedMark->setObjectName(QStringLiteral("console-paused"));
    titles->addWidget(_pausedMark);
    top->addLayout(titles, 1);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    _quickOpen =
        new GlyphButton(AppGlyph::bolt, QStringLiteral("Быстрые команды"), kToolTarget, _headerContent);
    _quickOpen->setObjectName(QStringLiteral("console-quick-open"));
    _quickOpen->setAccent(true);
    connect(_quickOpen, &QAbstractButton::clicked, this, &ConsoleView::openQuickSheet);
    _pauseButton = new GlyphButton(AppGlyph::pause, QString(), kToolTarget, _headerContent);
    _pauseButton->setObjectName(QStringLiteral("console-pause"));
    connect(_pauseButton, &QAbstractButton::clicked, this, [this] { setPaused(!_feed->paused()); });
    _followButton = new GlyphButton(AppGlyph::followLatest, QString(), kToolTarget, _headerContent);
    _followButton->setObjectName(QStringLiteral("console-follow"));
    connect(_followButton, &QAbstractButton::clicked, this, [this] { setFollow(!_follow); });
    _clearButton =
        new GlyphButton(AppGlyph::deleteBin, QStringLiteral("Очистить журнал"), kToolTarget, _headerContent);
    _clearButton->setObjectName(QStringLiteral("console-clear"));
    connect(_clearButton, &QAbstractButton::clicked, this, &ConsoleView::clearLog);
    for (QWidget* b : {static_cast<QWidget*>(_quickOpen), static_cast<QWidget*>(_pauseButton),
                       static_cast<QWidget*>(_followButton), static_cast<QWidget*>(_clearButton)})
        tools->addWidget(b, 0, Qt::AlignTop);
    top->addLayout(tools);
    inner->addLayout(top);

    auto* chips = new QWidget(_headerContent);
    chips->setObjectName(QStringLiteral("console-filters"));
    auto* flow = new FlowLayout(chips, 8, 8);
    const std::pair<const char*, QString> chipDefs[] = {
        {"all", QStringLiteral("Все")},
        {"accepted", QStringLiteral("RX · Приём")},
        {"send", QStringLiteral("TX · Отправка")},
    };
    // Chip 0 clears the direction filter, chip 1 picks received and chip 2 sent; `updateHeader`
    // checks `_chips` by the same indices.
    for (int i = 0; i < 3; ++i) {
        auto* chip = new Chip(chipDefs[i].second, chips);
        chip->setObjectName(QStringLiteral("console-filter-") + QLatin1String(chipDefs[i].first));
        const std::optional<ExchangeDirection> value =
            i == 0 ? std::nullopt
                   : std::optional(i == 1 ? ExchangeDirection::accepted : ExchangeDirection::send);
        connect(chip, &QAbstractButton::clicked, this, [this, value] { chooseDirection(value); });
        _chips[i] = chip;
        flow->addWidget(chip);
    }
    inner->addWidget(chips);

    _search = new QLineEdit(_headerContent);
    _search->setObjectName(QStringLiteral("console-search"));
    _search->setPlaceholderText(QStringLiteral("Поиск по сообщениям и интерфейсу"));
    _search->setFont(uiFont(14));
    _search->setClearButtonEnabled(false);
    _search->setMinimumHeight(38);
    _searchIcon = _search->addAction(QIcon(), QLineEdit::LeadingPosition);
    setThemedIcon(_searchIcon, _search, AppGlyph::search, kFieldGlyph, toneInk(TextTone::secondary));
    _clearSearch = _search->addAction(QIcon(), QLineEdit::TrailingPosition);
    setThemedIcon(_clearSearch, _search, AppGlyph::close, kFieldGlyph, toneInk(TextTone::secondary));
    _clearSearch->setToolTip(QStringLiteral("Сбросить поиск"));
    _clearSearch->setObjectName(QStringLiteral("console-search-clear"));
    _clearSearch->setVisible(false);
    connect(_clearSearch, &QAction::triggered, this, [this] { _search->clear(); });
    // Each edit goes to the feed's search at once; the clear action shows only while there is
    // text.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _clearSearch->setVisible(!text.isEmpty());
        _feed->setSearch(text);
        followStep();
    });
    inner->addWidget(_search);
    header->addLayout(inner);

    _tableHeader = new ConsoleTableHeader(_headerContent);
    header->addWidget(_tableHeader);
    column->addWidget(_headerScroll);
    column->addWidget(new Divider(card));

    // Page 0 is the list, page 1 the empty placeholder; `updateHeader` switches by the shown count
    // and `followStep` skips page 1.
    _listStack = new QStackedWidget(card);
    _list = new ConsoleMessageList(_feed->model(), _listStack);
    _listStack->addWidget(_list);
    auto* empty = new QWidget(_listStack);
    empty->setObjectName(QStringLiteral("console-empty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new GlyphLabel(AppGlyph::terminal, 40, TextTone::secondary, empty), 0,
                           Qt::AlignHCenter);
    _emptyText = new ToneLabel(QString(), TextTone::secondary, 14, QFont::Normal, empty);
    _emptyText->setObjectName(QStringLiteral("console-empty-text"));
    _emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(_emptyText);
    emptyColumn->addStretch(1);
    _listStack->addWidget(empty);
    auto* listBox = new QVBoxLayout;
    // Clear of the card's rounded bottom corners, which the opaque list would cover.
    listBox->setContentsMargins(1, 0, 1, Card::kDefaultRadius * 3 / 4);
    listBox->addWidget(_listStack);
    column->addLayout(listBox, 1);
    return card;
}

QWidget* ConsoleView::buildComposer() {
    auto* composer = new Card(this);
    composer->setObjectName(QStringLiteral("console-composer"));
    composer->setProperty(kKeepClearOfSnackBar, true);
    composer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout;
    composer->content()->addLayout(row);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(10);
    _command = new QLineEdit(composer);
    _command->setObjectName(QStringLiteral("console-command"));
    _command->setPlaceholderText(QStringLiteral("Введите команду"));
    _command->setFont(protocolFont(14));
    _command->setMinimumHeight(40);
    _command->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    // Return and the send button both send the field's text; the field is not cleared here.
    connect(_command, &QLineEdit::returnPressed, this, [this] { send(_command->text()); });
    row->addWidget(_command, 1);
    _sendButton = new SendButton(composer);
    _sendButton->setEnabled(false);
    connect(_sendButton, &QAbstractButton::clicked, this, [this] { send(_command->text()); });
    // `_commandChanged`: the send button follows the text.
    connect(_command, &QLineEdit::textChanged, this,
            [this](const QString& text) { _sendButton->setEnabled(!text.trimmed().isEmpty()); });
    row->addWidget(_sendButton);
    return composer;
}

void ConsoleView::send(const QString& text) {
    // Surrounding whitespace is dropped before sending; an empty result sends nothing.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The sender is read from the container on each call and gets the text as a `std::string`.
    state::ProviderScope::containerOf(this).read(deviceCommandSenderProvider)(trimmed.toStdString());
}

void ConsoleView::selectCommand(const QString& text) {
    // Only fills the field, caret at its end with nothing selected; the command is not sent.
    _command->setText(text);
    _command->setCursorPosition(static_cast<int>(text.size()));
    _command->deselect();
}

void ConsoleView::pageActivityChanged(bool active) {
    // Repeated reports of the same state are ignored. While inactive `followStep` does nothing, so
    // rows that came meanwhile are caught up when the page becomes active again.
    if (active == _feed->pageActive())
        return;
    _feed->setPageActive(active);
    if (active)
        followStep();
}

void ConsoleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // First placed: from now on the console hears whenever its route becomes
    // or stops being the current one (a page, a dialog or a sheet over it).
    if (!_activity.active())
        _activity = PageActivity::listen(this, [this](bool active) { pageActivityChanged(active); });
    pageActivityChanged(PageActivity::of(this));
}

void ConsoleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

bool ConsoleView::eventFilter(QObject* watched, QEvent* event) {
    // Deferred to a later turn, so the header is measured against the card's new height.
    if (watched == _logCard && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &ConsoleView::fitHeader);
    return QWidget::eventFilter(watched, event);
}

void ConsoleView::applyLayout() {
    const int w = width();
    const bool wide = consoleUsesWideLayout(w);
    const bool table = consoleUsesTableLayout(w, Responsive::textScale(this));
    const int margin = wide ? kWideMargin : kNarrowMargin;
    _root->setContentsMargins(margin, margin, margin, margin);
    _quickPanel->setVisible(wide);
    _quickOpen->setVisible(!wide);
    if (wide && _quickSheet)
        _quickSheet->dismiss();
    _wide = wide;
    // `_layoutApplied` forces the first call through, since `_table` already starts true. Margins
    // and the quick panel follow the width every time, but the rows are laid out again only when
    // table and compact swap.
    if (table != _table || !_layoutApplied) {
        _layoutApplied = true;
        _table = table;
        _tableHeader->setVisible(table);
        // The column heads end the header; without them the search field does.
        _headerContent->layout()->setContentsMargins(0, kHeaderPaddingTop, 0,
                                                     table ? 2 : kHeaderPaddingBottom);
        _list->delegate().setTableLayout(table);
        _list->relayoutRows();
    }
    fitHeader();
}

void ConsoleView::fitHeader() {
    // A row shown or hidden (the pause mark) changes the height only once the
    // layout is told; an old height would leave a blank band.
    _headerContent->layout()->invalidate();
    // The header takes what it needs, at most half of the card; beyond that it scrolls.
    // Before the card has a size there is no limit yet.
    const int forWidth = _headerContent->layout()->totalHeightForWidth(_headerScroll->viewport()->width());
    // `totalHeightForWidth` is negative when the layout has no height-for-width; the size hint is
    // used instead. E.g. a card 500 high caps the header at 250; a header wanting 300 gets 250 and
    // scrolls.
    const int wanted = forWidth > 0 ? forWidth : _headerContent->sizeHint().height();
    const int limit = _logCard->height() / 2;
    const int height = limit > 0 ? std::min(wanted, limit) : wanted;
    // Set only on a change, so an unchanged height does not trigger another layout pass.
    if (_headerScroll->height() != height)
        _headerScroll->setFixedHeight(height);
}

void ConsoleView::rebuilt() {
    updateHeader();
    followStep();
}

void ConsoleView::updateHeader() {
    // Brings every header control into line with the feed: counts, pause mark and button, follow
    // button, chips and the list-or-empty page.
    const ConsoleCounts& counts = _feed->counts();
    _count->setText(consoleCountLine(counts));
    const bool paused = _feed->paused();
    // Compared before `setVisible`, and against `_headerContent` rather than the screen, so it is
    // right even while the page is hidden; only this change needs a refit.
    const bool markChanged = _pausedMark->isVisibleTo(_headerContent) != paused;
    _pausedMark->setVisible(paused);
    _pauseButton->setGlyph(paused ? AppGlyph::play : AppGlyph::pause);
    _pauseButton->setTip(paused ? QStringLiteral("Продолжить журнал") : QStringLiteral("Пауза журнала"));
    _followButton->setAccent(_follow);
    _followButton->setTip(_follow ? QStringLiteral("Отключить автопрокрутку")
                                  : QStringLiteral("К последнему сообщению"));
    const std::optional<ExchangeDirection> direction = _feed->filter().direction;
    _chips[0]->setChecked(!direction);
    _chips[1]->setChecked(direction == ExchangeDirection::accepted);
    _chips[2]->setChecked(direction == ExchangeDirection::send);
    const bool empty = counts.shown == 0;
    // With messages stored but none shown, the filter or search matched nothing, which the empty
    // text tells apart from an empty log.
    _emptyText->setText(counts.total > 0 ? QStringLiteral("Совпадений нет")
                                         : QStringLiteral("Сообщений пока нет"));
    _listStack->setCurrentIndex(empty ? 1 : 0);
    if (markChanged)
        fitHeader();
}

void ConsoleView::followStep() {
    // Several changes in one turn schedule a single jump through `_jumpScheduled`.
    if (!_feed->pageActive() || !_follow || _feed->paused() || _jumpScheduled)
        return;
    _jumpScheduled = true;
    // After the rows of this change are laid out (the list lays out on a later turn).
    QTimer::singleShot(0, this, [this] {
        _jumpScheduled = false;
        // Checked again when the timer fires, as the page, follow or pause state or the shown page
        // may have changed since it was scheduled.
        if (!_feed->pageActive() || !_follow || _feed->paused() || _listStack->currentIndex() != 0)
            return;
        if (!_list->atEnd())
            _list->jumpToEnd();
    });
}

void ConsoleView::setPaused(bool paused) {
    _feed->setPaused(paused);
    updateHeader();
    followStep();
}

void ConsoleView::setFollow(bool follow) {
    _follow = follow;
    updateHeader();
    followStep();
}

void ConsoleView::chooseDirection(std::optional<ExchangeDirection> direction) {
    _feed->setDirection(direction);
    updateHeader(); // also when the chosen chip was chosen again
    followStep();
}

void ConsoleView::clearLog() {
    // Only tells the feed; header and list follow from what the feed emits.
    _feed->clear();
}

void ConsoleView::openQuickSheet() {
    // Any focused widget loses focus before the sheet opens over the page.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The holder has no parent until the sheet takes it; if no sheet opens it is deleted here.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(kNarrowMargin, 0, kNarrowMargin, kNarrowMargin);
    auto* panel = new QuickCommands(
        [this](const QString& c) {
            // Picking a command fills the field and closes the sheet, while sending from the sheet
            // leaves it open.
            selectCommand(c);
            if (_quickSheet)
                _quickSheet->dismiss();
        },
        [this](const QString& c) { send(c); }, holder);
    column->addWidget(panel);
    _quickSheet = BottomSheet::show(
        this, holder,
        BottomSheet::Options{kQuickSheetFraction, kQuickSheetFraction, kQuickSheetFraction, true});
    if (!_quickSheet) {
        delete holder; // under no navigator there is nothing to show it over
        return;
    }
    _quickSheet->setObjectName(QStringLiteral("console-quick-sheet"));
    // `_quickSheet` is a `QPointer`, and is also reset here when the sheet goes away.
    connect(_quickSheet, &BottomSheet::dismissed, this, [this] { _quickSheet = nullptr; });
}

void ConsoleView::openDetails(const CommandMsgRef& message) {
    // A null reference opens nothing.
    if (!message)
        return;
    showPacketDetails(this, *message);
}

void ConsoleView::copyMessage(const CommandMsgRef& message) {
    if (!message)
        return;
    const QString text = consoleCopyText(*message);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // A clipboard that did not take the text gets no notice.
    if (clipboard->text() != text)
        return;
    // The notice is shown only if the message is still one of the model's rows, found by pointer
    // comparison over all rows.
    for (int r = 0; r < _feed->model().rowCount(); ++r)
        if (_feed->model().row(r).entry.message == message) {
            showSnackBar(this, QStringLiteral("Сообщение скопировано"),
                         std::chrono::milliseconds(kCopiedNoticeMs));
            return;
        }
}

} // namespace zelvo
