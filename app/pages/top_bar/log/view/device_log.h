#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/state_notifier.h"
#include "app/dataBase/device_constants.h"
#include "app/pages/top_bar/log/view/log_widgets.h"

#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zelvo {

namespace state {
class ProviderContainer;
}
class Card;
class Chip;
class FlowLayout;
class GlyphLabel;
class PlatformLogRepository;
class ToneLabel;

// What the log view fetched and how it shows it; gone with the view.
struct PlatformLogViewModel {
    using Rows = std::vector<ExchangeDetailLogModel>;
    std::shared_ptr<const Rows> rows = std::make_shared<const Rows>();
    std::optional<ExchangeTotalLogModel> totals;
    std::optional<QTime> updatedAt;
    bool loading = false;
    bool errorsOnly = false;
    QString loadError; // empty while the last fetch did not fail
};

// The rows that pass the errors-only filter and contain the query (trimmed,
// any case) in "code name".
std::vector<const ExchangeDetailLogModel*> visibleLogRows(const PlatformLogViewModel::Rows& rows,
                                                          bool errorsOnly, const QString& search);
// Status "1", positive total errors, or any failing row, hidden or not.
bool logProblems(const std::optional<ExchangeTotalLogModel>& totals, const PlatformLogViewModel::Rows& rows);

struct LogStatus {
    QString text;
    TextTone tone;
    AppGlyph icon;
};
LogStatus logStatus(const PlatformLogViewModel& model);
QString logSubtitle(const std::optional<QTime>& updatedAt, bool connected);
// The empty state's text and icon, or nothing while rows are listed.
std::optional<std::pair<QString, AppGlyph>> logEmptyState(const PlatformLogViewModel& model, size_t visible);

// The diagnostics tool "log": the platform's exchange counters with their
// status, a search and an errors-only filter. It fetches when first shown,
// on each new connection and on request; only while connected, one fetch at
// a time.
class PlatformLogView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTimeoutText = "Платформа не ответила. Повторите обновление.";

    explicit PlatformLogView(QWidget* parent = nullptr);

    const PlatformLogViewModel& model() const { return _state.state(); }
    bool tableMode() const { return _table; }

    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render(const PlatformLogViewModel& model);
    void fitSearchArea();
    void filterChanged();
    void rebuildList();
    void applyWidths();
    bool connected() const;

    state::ProviderContainer& _container;
    clock::UiClock& _clock;
    PlatformLogRepository& _repository;
    state::StateNotifier<PlatformLogViewModel> _state{PlatformLogViewModel{}};
    WorkState _lastStatus = WorkState::disconnected;
    bool _lastStatusSeen = false;
    bool _table = false;

    QScrollArea* _upper;
    QWidget* _heading;
    QAbstractButton* _refresh;
    LogBadge* _status;
    ToneLabel* _subtitle;
    QWidget* _errorPanel;
    ToneLabel* _errorText;
    LogSummary* _summary;
    LogExtraCounts* _extra;
    Card* _lower;
    QScrollArea* _searchArea;
    FlowLayout* _searchFlow;
    QLineEdit* _search;
    QAction* _clear;
    Chip* _all;
    Chip* _errors;
    ToneLabel* _count;
    QWidget* _tableHeader = nullptr;
    QScrollArea* _list;
    QWidget* _empty;
    GlyphLabel* _emptyIcon;
    ToneLabel* _emptyText;
    const void* _listedRows = nullptr;
    QString _listedKey;
};

} // namespace zelvo
