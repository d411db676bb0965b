#pragma once

#include "app/components/navigation/bottom_sheet.h"
#include "app/components/state/subscription.h"
#include "app/driver/command_msg.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QAction;
class QAbstractButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;

namespace zelvo {

class Chip;
class ConsoleFeed;
class ConsoleMessageList;
class ConsoleTableHeader;
class GlyphButton;
class QuickCommands;

// The console: the live table of the messages exchanged with the platform
// (the console buffer), with a direction filter, a search, pause,
// follow-the-latest, clear, copy and packet details, and the composer that
// sends typed commands or quick commands. Reads the app-wide container
// (`ProviderScope::containerOf`): the console buffer and the sender.
class ConsoleView : public QWidget {
    Q_OBJECT
public:
    // Outer margin of the console in the wide and the narrow layout.
    static constexpr int kWideMargin = 20;
    static constexpr int kNarrowMargin = 12;
    static constexpr int kQuickPanelWidth = 280;
    static constexpr int kQuickPanelGap = 16;
    static constexpr int kComposerGap = 10;
    // Height of the quick commands sheet as a fraction of the window's.
    static constexpr double kQuickSheetFraction = 0.75;
    static constexpr int kCopiedNoticeMs = 1000;

    explicit ConsoleView(QWidget* parent = nullptr);
    ~ConsoleView() override;

    ConsoleFeed& feed() { return *_feed; }
    ConsoleMessageList* messageList() const { return _list; }
    bool followLatest() const { return _follow; }
    bool wideLayout() const { return _wide; }
    bool tableLayout() const { return _table; }
    // The quick commands sheet while open (narrow layout).
    BottomSheet* quickSheet() const { return _quickSheet; }

    // `_send`: the trimmed text through the sender; blanks send nothing.
    void send(const QString& text);
    // `_selectCommand`: the text into the command field, caret at its end.
    void selectCommand(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLogCard();
    QWidget* buildComposer();
    void applyLayout();
    // Whether the console's route is the current one may have changed.
    void pageActivityChanged(bool active);
    void rebuilt();
    void updateHeader();
    void fitHeader();
    void followStep();
    void setPaused(bool paused);
    void setFollow(bool follow);
    void chooseDirection(std::optional<ExchangeDirection> direction);
    void clearLog();
    void openQuickSheet();
    void openDetails(const CommandMsgRef& message);
    void copyMessage(const CommandMsgRef& message);

    ConsoleFeed* _feed;
    QHBoxLayout* _root = nullptr;
    QuickCommands* _quickPanel = nullptr;
    QWidget* _logCard = nullptr;
    QScrollArea* _headerScroll = nullptr;
    QWidget* _headerContent = nullptr;
    QLabel* _count = nullptr;
    QLabel* _pausedMark = nullptr;
    GlyphButton* _quickOpen = nullptr;
    GlyphButton* _pauseButton = nullptr;
    GlyphButton* _followButton = nullptr;
    GlyphButton* _clearButton = nullptr;
    Chip* _chips[3] = {};
    QLineEdit* _search = nullptr;
    QAction* _searchIcon = nullptr;
    QAction* _clearSearch = nullptr;
    ConsoleTableHeader* _tableHeader = nullptr;
    QStackedWidget* _listStack = nullptr;
    ConsoleMessageList* _list = nullptr;
    QLabel* _emptyText = nullptr;
    QLineEdit* _command = nullptr;
    QAbstractButton* _sendButton = nullptr;
    QPointer<BottomSheet> _quickSheet;

    bool _wide = false;
    bool _table = true;
    bool _layoutApplied = false;
    bool _follow = true;
    bool _jumpScheduled = false;
    state::Subscription _activity; // PageActivity of the console's route
};

} // namespace zelvo
