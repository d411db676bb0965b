/*
 * Builds the log screen and keeps it in step with one state model. The upper scroll area holds the
 * heading, the status badge, the load error, the summary tiles and the extra totals. The lower
 * panel holds the search, the filter chips, the count, the table header and either the operation
 * list or an empty state. Every model change goes through render. A refresh chains a details
 * request and then a totals request through the repository and commits both together. Filter and
 * width changes rebuild the list, and the rebuild is skipped while the rows pointer and the filter
 * key are unchanged.
 */
#include "app/pages/top_bar/log/view/device_log.h"

#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/busy_arc.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/top_bar/log/backend/log_repository.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace zelvo {

namespace {

// applyWidths caps the upper area at 45% of the view's height; its content scrolls past that.
constexpr double kUpperShare = 0.45;
// fitSearchArea caps the search area at 45% of the lower panel's height.
constexpr double kSearchShare = 0.45;
// At a view width of 600 or more, the refresh button also shows its caption.
constexpr int kLabelledHeading = 600;
// From a content width of 650, the field takes width − 310 and leaves the chips room on its line;
// at 800 the field is 490 wide.
constexpr int kSideBySideSearch = 650;
constexpr int kChipsWidth = 310;
// The table header shows only while the lower panel is at least 180 high.
constexpr int kHeaderMinPanelHeight = 180;
constexpr int kCardMargin = 12;
constexpr int kCardGap = 10;
// This equals logPanel's 14 px horizontal padding on each side; subtracting it gives the width the
// flow layout has.
constexpr int kLogPanelPadding = 28; // both sides of a log panel

const char* kNoDataSubtitle = "Счётчики операций аудиоплатформы";

// The refresh action: a refresh glyph, or a turning arc while loading, and
// its caption when there is room.
class LogRefreshButton : public QAbstractButton {
public:
    LogRefreshButton(clock::UiClock& clock, QWidget* parent) : QAbstractButton(parent), _clock(clock) {
        setObjectName(QStringLiteral("log-refresh"));
        setToolTip(QStringLiteral("Обновить журнал"));
        setAccessibleName(toolTip());
        setCursor(Qt::PointingHandCursor);
        setFont(pixelFont(font(), 13, QFont::DemiBold));
    }
    // An unchanged state returns early, so a running spinner keeps its angle instead of
    // restarting. While loading, every kBusyArcStep turns the arc by kBusyArcStepDegrees, modulo
    // 360.
    void setLoading(bool loading) {
        if (loading == _timer.active())
            return;
        if (loading)
            _timer = _clock.periodic(kBusyArcStep, [this] {
                _angle = (_angle + kBusyArcStepDegrees) % 360;
                update();
            });
        else
            _timer.cancel();
        // The caption's width changes with its text, hence updateGeometry.
        setText(loading ? QStringLiteral("Загрузка…") : QStringLiteral("Обновить"));
        updateGeometry();
        update();
    }
    void setLabelled(bool labelled) {
        if (labelled != _labelled) {
            _labelled = labelled;
            updateGeometry();
        }
    }
    // The loading state is the timer itself; there is no separate flag to keep in step.
    bool loading() const { return _timer.active(); }
    // A 36 px circle without a caption. With one: 36 + text + 8 + 12, so 60 px of text gives 116 ×
    // 36.
    QSize sizeHint() const override {
        const int text = _labelled ? fontMetrics().horizontalAdvance(text_()) + 8 : 0;
        return {36 + text + (_labelled ? 12 : 0), 36};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette colors = appColors(this);
        const QColor ink = isEnabled() ? colors.accent() : withOpacity(colors.secondaryText(), 0.45);
        p.setPen(QPen(withOpacity(ink, 0.5), 1));
        // The hover tint is only stronger while the button is enabled.
        p.setBrush(withOpacity(ink, underMouse() && isEnabled() ? 0.14 : 0.07));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        // An 18 px glyph centred in the 36 px height.
        const QRectF icon(9, 9, 18, 18);
        if (loading()) {
            paintBusyArc(p, icon.adjusted(2, 2, -2, -2), ink, _angle);
        } else {
            paintAppGlyph(p, AppGlyph::refresh, icon, ink);
        }
        if (_labelled) {
            p.setPen(ink);
            // The text starts at x = 34, past the icon, and keeps the 12 px right margin that
            // sizeHint adds.
            p.drawText(rect().adjusted(34, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text_());
        }
    }

private:
    // Until setLoading first sets the text, the caption falls back to "Обновить".
    QString text_() const { return text().isEmpty() ? QStringLiteral("Обновить") : text(); }

    clock::UiClock& _clock;
    clock::Timer _timer;
    int _angle = 0;
    bool _labelled = false;
};

// Trimmed and lower-cased, so "  DSP " searches for "dsp".
QString queryOf(const QString& search) {
    return search.trimmed().toLower();
}

} // namespace

// Returns pointers into `rows`; they stay usable only while that vector lives.
std::vector<const ExchangeDetailLogModel*> visibleLogRows(const PlatformLogViewModel::Rows& rows,
                                                          bool errorsOnly, const QString& search) {
    const QString query = queryOf(search);
    std::vector<const ExchangeDetailLogModel*> visible;
    for (const auto& row : rows) {
        if (errorsOnly && !logHasFailures(row))
            continue;
        // Matches against "code name" in lower case. The query "07" finds a row coded "07", and
        // "чтение" finds every read operation.
        const QString text = QString::fromStdString(row.code + " " + row.name).toLower();
        if (query.isEmpty() || text.contains(query))
            visible.push_back(&row);
    }
    return visible;
}

// Rows are checked whatever the search or the errors-only filter shows.
bool logProblems(const std::optional<ExchangeTotalLogModel>& totals, const PlatformLogViewModel::Rows& rows) {
    if (totals && (totals->status == "1" || logCountPositive(totals->errors)))
        return true;
    return std::any_of(rows.begin(), rows.end(), logHasFailures);
}

// The checks run in order: no totals, problems, status "0", and anything else last. Status "2"
// with no failing counters ends in "Статус неизвестен".
LogStatus logStatus(const PlatformLogViewModel& m) {
    if (!m.totals)
        return {m.loading ? QStringLiteral("Получение…") : QStringLiteral("Нет данных"), TextTone::secondary,
                AppGlyph::pending};
    if (logProblems(m.totals, *m.rows))
        return {QStringLiteral("Есть ошибки"), TextTone::error, AppGlyph::error};
    if (m.totals->status == "0")
        return {QStringLiteral("Без ошибок"), TextTone::good, AppGlyph::check};
    return {QStringLiteral("Статус неизвестен"), TextTone::good, AppGlyph::check};
}

// While connected the time reads as the last update; while disconnected it is labelled the last
// snapshot.
QString logSubtitle(const std::optional<QTime>& updatedAt, bool connected) {
    if (!updatedAt)
        return QString::fromUtf8(kNoDataSubtitle);
    return (connected ? QStringLiteral("Обновлено ") : QStringLiteral("Последний снимок ")) +
           updatedAt->toString(QStringLiteral("HH:mm:ss"));
}

// Returns nothing only when totals are in and at least one row is visible. Loading comes before
// the no-data case, so a first fetch shows "Получаем журнал…". Rows that exist but are all
// filtered out give "Подходящих операций нет".
std::optional<std::pair<QString, AppGlyph>> logEmptyState(const PlatformLogViewModel& m, size_t visible) {
    if (m.totals && visible > 0)
        return std::nullopt;
    if (m.loading)
        return std::pair{QStringLiteral("Получаем журнал…"), AppGlyph::downloading};
    if (!m.totals)
        return std::pair{QStringLiteral("Данные журнала ещё не получены"), AppGlyph::receipt};
    if (!m.rows->empty())
        return std::pair{QStringLiteral("Подходящих операций нет"), AppGlyph::search};
    return std::pair{QStringLiteral("Операций пока нет"), AppGlyph::search};
}

// The container comes from the parent's ProviderScope; the clock and the repository are read from
// it once.
PlatformLogView::PlatformLogView(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(parent)),
      _clock(_container.read(clock::uiClockProvider)),
      _repository(_container.read(platformLogRepositoryProvider)) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(12);

    // Upper area: heading, error, summary and extra totals.
    _upper = cardScrollArea(QStringLiteral("log-summary-scroll"), this);
    QWidget* upper = _upper->widget();
    auto* upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->setSpacing(12);
    _heading = new QWidget(upper);
    auto* heading = new QVBoxLayout(_heading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    auto* title =
        new ToneLabel(QStringLiteral("Статистика обмена"), TextTone::primary, 20, QFont::Bold, _heading);
    title->setWordWrap(true);
    // An ignored horizontal size policy lets a long title wrap instead of widening the scroll
    // area.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(title, 1);
    _refresh = new LogRefreshButton(_clock, _heading);
    titleRow->addWidget(_refresh);
    heading->addLayout(titleRow);
    // The badge and the subtitle share a line while both fit.
    auto* statusBox = new QWidget(_heading);
    auto* statusRow = new FlowLayout(statusBox, 10, 6);
    statusRow->setContentsMargins(0, 0, 0, 0);
    _status = new LogBadge(statusBox);
    _status->setObjectName(QStringLiteral("log-status"));
    statusRow->addWidget(_status);
    _subtitle = new ToneLabel(QString(), TextTone::secondary, 13, QFont::Normal, statusBox);
    _subtitle->setObjectName(QStringLiteral("log-subtitle"));
    // Gives the subtitle the badge's height, so the two line up when they share a line.
    _subtitle->setMinimumHeight(_status->sizeHint().height());
    statusRow->addWidget(_subtitle);
    heading->addWidget(statusBox);
    upperColumn->addWidget(_heading);

    // Hidden by render until the model carries a load error.
    Card* errorPanel = logPanel(upper);
    _errorPanel = errorPanel;
    _errorPanel->setObjectName(QStringLiteral("log-load-error"));
    auto* errorRow = new QHBoxLayout;
    errorRow->addWidget(new GlyphLabel(AppGlyph::warning, 20, TextTone::error, _errorPanel));
    _errorText = new ToneLabel(QString(), TextTone::error, 13, QFont::DemiBold, _errorPanel);
    _errorText->setWordWrap(true);
    _errorText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    errorRow->addWidget(_errorText, 1);
    errorPanel->content()->addLayout(errorRow);
    upperColumn->addWidget(_errorPanel);
    _summary = new LogSummary(upper);
    upperColumn->addWidget(_summary);
    _extra = new LogExtraCounts(upper);
    upperColumn->addWidget(_extra);
    page->addWidget(_upper);

    // Lower panel: search, filter, count and the operations.
    _lower = logPanel(this, 8);
    QVBoxLayout* lower = _lower->content();
    _searchArea = cardScrollArea(QStringLiteral("log-search-area"), _lower);
    QWidget* searchBox = _searchArea->widget();
    auto* flow = new FlowLayout(searchBox, 10, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    _searchFlow = flow;
    _search = new QLineEdit(searchBox);
    _search->setObjectName(QStringLiteral("log-search"));
    _search->setPlaceholderText(QStringLiteral("Поиск операции или кода"));
    setThemedIcon(_search->addAction(QIcon(), QLineEdit::LeadingPosition), _search, AppGlyph::search, 18,
                  toneInk(TextTone::secondary));
    // render never touches this action; the textChanged handler shows it only while the trimmed
    // query is non-empty.
    _clear = _search->addAction(QIcon(), QLineEdit::TrailingPosition);
    setThemedIcon(_clear, _search, AppGlyph::close, 16, toneInk(TextTone::secondary));
    _clear->setObjectName(QStringLiteral("log-clear-search"));
    _clear->setToolTip(QStringLiteral("Очистить поиск"));
    _clear->setVisible(false);
    flow->addWidget(_search);
    _all = new Chip(QStringLiteral("Все операции"), searchBox);
    _all->setObjectName(QStringLiteral("log-filter-all"));
    _errors = new Chip(QStringLiteral("С ошибками"), searchBox);
    _errors->setObjectName(QStringLiteral("log-filter-errors"));
    flow->addWidget(_all);
    flow->addWidget(_errors);
    lower->addWidget(_searchArea);
    _count = new ToneLabel(QString(), TextTone::secondary, 13, QFont::Normal, _lower);
    _count->setObjectName(QStringLiteral("log-visible-count"));
    lower->addWidget(_count);
    _tableHeader = new LogTableHeader(_lower);
    lower->addWidget(_tableHeader);
    lower->addWidget(new Divider(_lower));
    _list = cardScrollArea(QStringLiteral("log-operations"), _lower);
    // rebuildList finds this layout through content->layout() and casts it to QVBoxLayout.
    new QVBoxLayout(_list->widget());
    lower->addWidget(_list, 1);
    // Shown in place of the list; rebuildList keeps exactly one of the two visible.
    _empty = new QWidget(_lower);
    _empty->setObjectName(QStringLiteral("log-empty"));
    auto* empty = new QVBoxLayout(_empty);
    empty->addStretch(1);
    _emptyIcon = new GlyphLabel(AppGlyph::receipt, 36, TextTone::secondary, _empty);
    empty->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    _emptyText = new ToneLabel(QString(), TextTone::secondary, 14, QFont::Normal, _empty);
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    empty->addWidget(_emptyText);
    empty->addStretch(1);
    lower->addWidget(_empty, 1);
    page->addWidget(_lower, 1);

    // The search area's height depends on the lower panel's size, so its resizes are watched here.
    _lower->installEventFilter(this);
    connect(_refresh, &QAbstractButton::clicked, this, &PlatformLogView::refresh);
    // Each edit refilters and returns the list to its top.
    connect(_search, &QLineEdit::textChanged, this, [this] {
        _clear->setVisible(!queryOf(_search->text()).isEmpty());
        filterChanged();
    });
    // Clearing the field emits textChanged, which hides this action and refilters.
    connect(_clear, &QAction::triggered, this, [this] { _search->clear(); });
    // The chips write the filter into the model and then reset the list's scroll position.
    connect(_all, &QAbstractButton::clicked, this, [this] {
        _state.modify([](PlatformLogViewModel& m) { m.errorsOnly = false; });
        filterChanged();
    });
    connect(_errors, &QAbstractButton::clicked, this, [this] {
        _state.modify([](PlatformLogViewModel& m) { m.errorsOnly = true; });
        filterChanged();
    });

    // Each model change redraws the whole screen through render.
    state::bindRecord(this, _state, [this](const PlatformLogViewModel& m) { render(m); });
    // The refresh button's enabled state and the subtitle depend on the link, so each status
    // change re-renders.
    state::bind(
        this, _container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        [this](WorkState status) {
            // A fetch starts only on a change into connected after the first reported status. The
            // queued call below covers the first showing. Example: connected, then disconnected,
            // then connected fetches once, on the last change.
            const bool arrived = status == WorkState::connected && _lastStatus != WorkState::connected;
            const bool first = !_lastStatusSeen;
            _lastStatus = status;
            _lastStatusSeen = true;
            render(_state.state());
            if (arrived && !first)
                refresh();
        });
    // After the first frame, while still shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                refresh();
        },
        Qt::QueuedConnection);
}

bool PlatformLogView::connected() const {
    return _container.read(connectionState).state().generalStatus == WorkState::connected;
}

// Ignored while a fetch is running or the link is down, so at most one fetch runs at a time.
void PlatformLogView::refresh() {
    if (_state.state().loading || !connected())
        return;
    _state.modify([](PlatformLogViewModel& m) {
        m.loading = true;
        m.loadError.clear();
    });
    // The view may be destroyed before the replies arrive, so every callback checks this pointer
    // first.
    const QPointer<PlatformLogView> self(this);
    // A failure sets the timeout message and clears loading, and it keeps the rows and totals
    // already shown.
    const auto fail = [self] {
        if (!self)
            return;
        self->_state.modify([](PlatformLogViewModel& m) {
            m.loadError = QString::fromUtf8(kTimeoutText);
            m.loading = false;
        });
    };
    // Details are fetched first and totals second; the model changes only after both have arrived.
    _repository.details([self, fail](std::optional<PlatformLogRepository::Rows> rows) {
        if (!self)
            return;
        if (!rows)
            return fail();
        self->_repository.totals(
            [self, fail, rows = std::move(*rows)](std::optional<ExchangeTotalLogModel> totals) {
                if (!self)
                    return;
                if (!totals)
                    return fail();
                self->_state.modify([&](PlatformLogViewModel& m) {
                    // A new vector has a new address, which makes rebuildList's pointer comparison
                    // rebuild the rows.
                    m.rows = std::make_shared<const PlatformLogViewModel::Rows>(rows);
                    m.totals = *totals;
                    m.updatedAt = QTime::currentTime();
                    m.loading = false;
                });
            });
    });
}

void PlatformLogView::filterChanged() {
    rebuildList();
    _list->verticalScrollBar()->setValue(0);
}

// Reads the link status afresh, because render also runs on connection changes.
void PlatformLogView::render(const PlatformLogViewModel& m) {
    const bool linked = connected();
    const LogStatus status = logStatus(m);
    _status->set(status.text, status.tone, status.icon);
    _subtitle->setText(logSubtitle(m.updatedAt, linked));
    // The constructor always creates _refresh as a LogRefreshButton.
    static_cast<LogRefreshButton*>(_refresh)->setLoading(m.loading);
    // The button is disabled while loading or while the link is down.
    _refresh->setEnabled(!m.loading && linked);
    _errorPanel->setVisible(!m.loadError.isEmpty());
    _errorText->setText(m.loadError);
    _summary->set(m.totals);
    _extra->set(m.totals);
    _all->setSelected(!m.errorsOnly);
    _errors->setSelected(m.errorsOnly);
    rebuildList();
}

// The count and the empty state are updated on every call; the row widgets are rebuilt only when
// the rows or the key change.
void PlatformLogView::rebuildList() {
    const PlatformLogViewModel& m = _state.state();
    const auto visible = visibleLogRows(*m.rows, m.errorsOnly, _search->text());
    _count->setText(QStringLiteral("Операции · %1 из %2").arg(visible.size()).arg(m.rows->size()));
    const auto empty = logEmptyState(m, visible.size());
    _empty->setVisible(empty.has_value());
    _list->setVisible(!empty);
    if (empty) {
        _emptyIcon->setGlyph(empty->second);
        _emptyText->setText(empty->first);
    }
    // The key joins the filter, the query and the mode; errors only, "dsp" and cards give
    // "1|dsp|0".
    const QString key =
        QStringLiteral("%1|%2|%3").arg(int(m.errorsOnly)).arg(queryOf(_search->text())).arg(int(_table));
    if (_listedRows == m.rows.get() && _listedKey == key)
        return;
    _listedRows = m.rows.get();
    _listedKey = key;
    QWidget* content = _list->widget();
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    // Deletes every item, including the trailing stretch and each row widget.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // In table mode rows sit flush like table lines; as cards they get 12 px margins and 10 px
    // gaps.
    column->setContentsMargins(_table ? 0 : kCardMargin, _table ? 0 : kCardMargin, _table ? 0 : kCardMargin,
                               _table ? 0 : kCardMargin);
    column->setSpacing(_table ? 0 : kCardGap);
    // Every second visible row counts as odd, for the table's striping.
    for (size_t i = 0; i < visible.size(); ++i)
        column->addWidget(new LogOperationRow(*visible[i], _table, i % 2 == 1, content));
    // The stretch keeps the rows at the top when they are shorter than the viewport.
    column->addStretch(1);
}

void PlatformLogView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidths();
}

bool PlatformLogView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _lower && event->type() == QEvent::Resize)
        fitSearchArea();
    return QWidget::eventFilter(watched, event);
}

// The search area is as high as its lines of field and chips need at the
// panel's width, up to its share of the panel; past that it scrolls.
void PlatformLogView::fitSearchArea() {
    // At least 1, so a panel narrower than its padding still gives the layout a positive width.
    const int area = std::max(1, _lower->width() - kLogPanelPadding);
    _search->setFixedWidth(area >= kSideBySideSearch ? area - kChipsWidth : area);
    // The field's own height plus 4 is the lowest cap, so the field stays visible in a short
    // panel. At a panel height of 300 the cap is 135.
    const int limit =
        std::max(_search->sizeHint().height() + 4, static_cast<int>(_lower->height() * kSearchShare));
    // The flow's height at this width, capped at the limit; beyond it the area scrolls.
    _searchArea->setFixedHeight(std::min(_searchFlow->heightForWidth(area), limit));
}

// Runs on every resize. The rows are rebuilt only when the table mode flips.
void PlatformLogView::applyWidths() {
    _upper->setMaximumHeight(static_cast<int>(height() * kUpperShare));
    static_cast<LogRefreshButton*>(_refresh)->setLabelled(width() >= kLabelledHeading);
    const bool table = logTableMode(width(), Responsive::textScale(this));
    // In table mode the header hides in panels under 180 high.
    _tableHeader->setVisible(table && _lower->height() >= kHeaderMinPanelHeight);
    if (table != _table) {
        _table = table;
        rebuildList();
    }
}

} // namespace zelvo
