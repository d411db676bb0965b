#pragma once

#include "app/pages/audio/backend/audio_out_model.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// The filter page's rules on outputs, groups and the visible set, apart from
// any widget. `available` is the list of usable outputs in the page's order;
// `groups` the model's group list (entry i: group of output i, 0 = none).

// The available outputs of group g, in the order of `available`.
std::vector<int> filterGroupMembers(int group, const std::vector<int>& available,
                                    const std::vector<int>& groups);
int filterGroupOf(int output, const std::vector<int>& groups);
// The number of outputs 0..13 in group g, available or not.
int filterGroupSize(int group, const std::vector<int>& groups);
// The output is the active one or shares its (non-zero) group.
bool filterOutputIsActive(int output, int activeOutput, const std::vector<int>& groups);
// The group list the graph draws with: an unavailable output counts as ungrouped.
GraphGroups filterGraphGroups(const std::vector<int>& available, const std::vector<int>& groups);

// The clusters of the wide channel strip: an ungrouped output alone, a
// group's available members together, in the order of their first output.
std::vector<std::vector<int>> filterChannelClusters(const std::vector<int>& available,
                                                    const std::vector<int>& groups);

// Visible-set upkeep for the outputs available now: (visible ∩ A) ∪ (A −
// known), so new outputs are shown and vanished ones dropped.
OutputSet filterVisibleUpkeep(const OutputSet& visible, const OutputSet& known,
                              const std::vector<int>& available);
// After a regrouping: a group is shown whole when any member was shown.
OutputSet filterSynchronizeGroups(const OutputSet& visible, const std::vector<int>& available,
                                  const std::vector<int>& groups);
// Shows or hides whole groups: the outputs expanded to their groups are all
// hidden when all were shown, else all shown.
OutputSet filterToggleChannels(const OutputSet& visible, const std::vector<int>& outputs,
                               const std::vector<int>& available, const std::vector<int>& groups);
bool filterAllVisible(const OutputSet& visible, const std::vector<int>& outputs);

// An output's name: its own when set, else the default name.
QString filterOutputName(int output, const std::vector<std::optional<std::string>>& names);
// The visibility dialog's line: the name, and " · " with the label when they differ.
QString filterChannelSelectionLabel(int output, const QString& name);

// One chip of the group editor.
struct FilterGroupChoice {
    int group;
    QString label;
    bool selected;
    bool enabled;
    bool operator==(const FilterGroupChoice&) const = default;
};
std::vector<FilterGroupChoice> filterGroupChoices(int activeOutput, const std::vector<int>& groups,
                                                  const std::vector<std::string>& groupNames);

// Sizes of the page, `scaled12` being the font size 12 after text scaling.
struct FilterPageMetrics {
    bool narrow;
    int inset;
    double growth;         // clamp(scaled(12) - 12, 0, 24)
    double contentHeight;  // of the scrolled column
    double controlsHeight; // the wide controls row
    double tabBoxHeight;   // the narrow tab box (growth not clamped)
    double bandStripHeight;
};
FilterPageMetrics filterPageMetrics(double width, double height, double scaled12, bool editing);
// The width of one band card for a strip of `stripWidth`.
double filterBandCardWidth(double stripWidth, double scaled60);

} // namespace zelvo
