#pragma once

#include "app/components/state/provider.h"
#include "app/pages/button/backend/button_model.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zelvo {

class Chip;
class ControlButtonCard;
class ControlPanel;
class GlyphLabel;
class PhysicalInputSettings;

// Asks a yes-or-no question over the page that holds `context`: "Отмена"
// (false) and "Подтвердить" (true); closing it any other way answers false.
void confirmControlAction(QWidget* context, const QString& title, const QString& text,
                          std::function<void(bool)> answer);

// The body of the external-controls page: the upper panel (the count of the
// inputs, reading and restoring, search, kind filter, the physical input
// settings) and the cards of the inputs that pass filter and search. After
// every dialog a flow checks again that the screen exists, the platform is
// connected and the input is still listed, and does nothing otherwise.
class ExternalControlDashboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideHeaderWidth = 600;
    static constexpr double kPanelShare = 0.46;
    static constexpr int kPanelMinHeight = 80;

    explicit ExternalControlDashboard(QWidget* parent = nullptr);

    const std::string& filter() const { return _filter; }
    const std::string& query() const { return _query; }
    const std::optional<std::string>& selected() const { return _selected; }
    // The identities of the cards shown, in order.
    std::vector<std::string> shownIdentities() const;

    // The flows of the screen (`reset`: restore the standard assignments first).
    void reload(bool reset = false);
    void edit(const OneButton& button);
    void remove(const OneButton& button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool connected() const;
    void setFilter(const std::string& filter);
    void rebuildList();
    void showSelection();
    void rebuildHeaderButtons();
    void relayoutPanel();

    state::ProviderContainer& _container;
    ControlPanel* _panel;
    QScrollArea* _panelScroll;
    QWidget* _panelBody;
    QLabel* _title;
    QHBoxLayout* _header;
    QAbstractButton* _reloadButton = nullptr;
    QAbstractButton* _resetButton = nullptr;
    std::optional<bool> _wideHeader;
    QLineEdit* _search;
    QAction* _clear;
    std::vector<Chip*> _chips;
    PhysicalInputSettings* _settings;
    QScrollArea* _list;
    QVBoxLayout* _cards;
    QWidget* _empty;
    GlyphLabel* _emptyIcon;
    QLabel* _emptyTitle;
    QLabel* _emptyText;
    std::map<std::string, ControlButtonCard*> _cardByIdentity;
    std::vector<std::string> _shown;

    std::string _filter;
    std::string _query;
    std::optional<std::string> _selected;
    bool _connected = false;
};

// The page of the route "/external_control": the page frame around the
// dashboard.
class ExternalControlPage : public QWidget {
    Q_OBJECT
public:
    explicit ExternalControlPage(QWidget* parent = nullptr);
    ExternalControlDashboard* dashboard() const { return _dashboard; }

private:
    ExternalControlDashboard* _dashboard;
};

} // namespace zelvo
