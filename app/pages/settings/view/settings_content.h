#pragma once

#include "app/components/widgets/framed_panel.h"
#include "app/components/widgets/text_tone.h"
#include "app/pages/settings/view/settings_list_plan.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace zelvo {

class GlyphButton;
class SettingsModelNotifier;
class ToggleSwitch;

// A framed panel with curved corners around a column.
QFrame* settingsPanel(QWidget* parent);
// A wrapping text of the settings screens in a tone of the palette.
QLabel* settingsText(const QString& text, QWidget* parent, TextTone tone = TextTone::primary,
                     bool bold = false);
// A section or card icon.
QWidget* settingsGlyph(AppGlyph glyph, QWidget* parent);
// The thin line between rows.
QFrame* settingsDivider(QWidget* parent);

// The row of one platform setting: its title and description with a switch,
// a choice list or a slider, each change sent at once. While the link is down
// the row is drawn at 55 % and takes no input.
class SettingRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideRowWidth = 650;
    static constexpr int kChoiceWidth = 250;
    static constexpr double kDimmedOpacity = 0.55;

    SettingRow(int n, bool showStartupTimer, QWidget* parent = nullptr);
    int number() const { return _n; }
    // Shows the table's current value.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChoice();
    void applyLink(bool up);

    int _n;
    SettingsModelNotifier& _settings;
    QGridLayout* _grid = nullptr;
    ToggleSwitch* _toggle = nullptr;
    QComboBox* _choice = nullptr;
    QSlider* _slider = nullptr;
    QLabel* _sliderValue = nullptr;
    bool _choiceBeside = false;
};

// Builds the row of setting n for the rear camera section.
using SettingRowBuilder = std::function<SettingRow*(int n, QWidget* parent)>;

// Board temperature and platform time, with the buttons that set the clock
// from the PC and read both again.
class SettingsPlatformStatus : public FramedPanel {
    Q_OBJECT
public:
    explicit SettingsPlatformStatus(QWidget* parent = nullptr);

private:
    void refresh();

    QLabel* _temperature;
    QLabel* _time;
    QWidget* _sync;
};

// The settings list: a search field over the status panel, the interface
// card and the panels of the shown sections, rebuilt from the table whenever
// what it shows changes.
class SettingsContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 850;
    static constexpr int kWideMargin = 20;
    static constexpr int kNarrowMargin = 12;

    SettingsContent(QString section, std::function<void(const QString&)> onSection,
                    QWidget* parent = nullptr);

    // The page's section; a different one is shown from the top.
    void setSection(const QString& section);
    const QString& shownSection() const { return _section; }
    const SettingsListPlan& plan() const { return _plan; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onSearchEdited(const QString& text);
    void clearSearch();
    void rebuild();
    void settingsChanged();
    void scrollToTop();
    QWidget* buildSectionPanel(const SettingsListPlan::Shown& shown, QWidget* parent);

    QString _section;
    QString _query;
    std::function<void(const QString&)> _onSection;
    SettingsModelNotifier& _settings;
    SettingsListPlan _plan;
    QString _builtKey;
    std::vector<SettingRow*> _rows;

    QVBoxLayout* _outer;
    QLineEdit* _search;
    GlyphButton* _clear;
    QLabel* _hits;
    QScrollArea* _scroll;
};

} // namespace zelvo
