#pragma once

// Public API
// - `MobileChannelPicker(parent)` with `setParams({activeChannel, onChanged})`:
//   the narrow filter page's drop-down of outputs ("filter-active-channel").
//   It follows the usable outputs, the groups, the names and the mute flags
//   by itself; choosing an entry ("filter-channel-option-N") calls
//   `onChanged` with the output, and the page passes the new active output
//   back through `setParams`.
// - Pure: `mobileChannelPickerOrder`, `mobileChannelPickerTexts`,
//   `mobileChannelPickerListHeight`, `mobileChannelPickerFieldHeight`.

#include "app/components/theme/app_palette.h"
#include "app/pages/audio/backend/audio_out_model.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace zelvo {

class ChannelOutputSummary;

// The entries of the open list: each group's outputs together, the groups in
// the order of their first usable output, then the outputs of no group.
std::vector<int> mobileChannelPickerOrder(const std::vector<int>& available, const std::vector<int>& groups);

struct MobileChannelPickerTexts {
    int group = 0;
    QString label;       // "CH 2"
    QString name;        // its own name or the default one
    QString groupName;   // "Нет группы" for group 0
    QString pair;        // the labels of the group's usable outputs, " + " between
    QString description; // "Нет группы", else groupName · pair
};
MobileChannelPickerTexts mobileChannelPickerTexts(int output, const std::vector<int>& available,
                                                  const AudioOutModel& model);
// The open list's height limit in a window of this height.
double mobileChannelPickerListHeight(double windowHeight);
double mobileChannelPickerFieldHeight(double textScale);
QColor mobileChannelPickerGroupColor(int group, const AppPalette& palette);

class MobileChannelPicker : public QWidget {
    Q_OBJECT
public:
    struct Params {
        int activeChannel = 0;
        std::function<void(int output)> onChanged{};
    };

    explicit MobileChannelPicker(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }

    // The closed field; a click opens the list.
    QAbstractButton* field() const { return _field; }
    void open();
    // The open list, none while closed.
    QFrame* list() const { return _list; }
    void choose(int output);
    const std::vector<int>& order() const { return _order; }
    bool activeMuted() const { return _activeMuted; }

private:
    void refresh();
    void rebindMute();

    Params _params{-1};
    std::vector<int> _available;
    std::vector<int> _groups;
    std::vector<std::optional<std::string>> _names;
    std::vector<std::string> _groupNames;
    std::vector<int> _order;
    bool _activeMuted = false;
    QAbstractButton* _field;
    QPointer<QObject> _muteWatch;
    QPointer<QFrame> _list;
};

} // namespace zelvo
