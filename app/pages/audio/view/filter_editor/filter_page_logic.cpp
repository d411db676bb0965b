/*
 * Holds the filter page's rules on output groups, the visible-output set, output names, group
 * chips and page sizes, all as functions of plain lists. Group membership is read from `groups`
 * through filterGroupOf, which treats any output outside that list as ungrouped. Most of the other
 * helpers build on filterGroupOf and filterGroupMembers. Every function that returns an OutputSet
 * passes it through normalized, so each set comes back sorted and free of duplicates, whatever
 * order it was built in. The page metrics grow fixed pixel sizes with the scaled font size.
 */
#include "app/pages/audio/view/filter_editor/filter_page_logic.h"

#include "app/pages/audio/backend/channel_labels.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// Pages narrower than 720 use the narrow layout with a 6 px inset; wider pages use a 10 px inset.
constexpr int kNarrowBelow = 720;
constexpr int kNarrowInset = 6;
constexpr int kWideInset = 10;
// Caps how far the scaled font size may exceed 12 when the page grows its sizes.
constexpr double kMaxGrowth = 24;
constexpr double kNarrowMinHeight = 570;
constexpr double kWideMinHeight = 560;
constexpr double kEditExtra = 48;
// For each point of growth, the minimum content height rises by 26 px, and the controls row and
// tab box rise by 12 px each.
constexpr double kGrowthRows = 26;
constexpr double kControlsRow = 206;
constexpr double kTabBox = 201;
constexpr double kGrowthPerRow = 12;
constexpr double kBandStripMin = 48;
constexpr double kBandCardGaps = 70;

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The set in output order, each output once.
OutputSet normalized(OutputSet set) {
    // Sorting first lets unique remove every duplicate, not only adjacent ones. For example,
    // {5,1,5,3} becomes {1,3,5}.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

} // namespace

int filterGroupOf(int output, const std::vector<int>& groups) {
    // A negative or out-of-range output reads as group 0, which means no group.
    return output >= 0 && output < static_cast<int>(groups.size()) ? groups[static_cast<size_t>(output)] : 0;
}

std::vector<int> filterGroupMembers(int group, const std::vector<int>& available,
                                    const std::vector<int>& groups) {
    std::vector<int> members;
    for (int o : available)
        if (filterGroupOf(o, groups) == group)
            members.push_back(o);
    return members;
}

int filterGroupSize(int group, const std::vector<int>& groups) {
    int n = 0;
    // Counts across all kOutputCount outputs, not only the available ones, so capacity checks also
    // see members that are not available.
    for (int o = 0; o < kOutputCount; ++o)
        n += filterGroupOf(o, groups) == group ? 1 : 0;
    return n;
}

bool filterOutputIsActive(int output, int activeOutput, const std::vector<int>& groups) {
    if (output == activeOutput)
        return true;
    const int g = filterGroupOf(output, groups);
    // Group 0 never links outputs, so two ungrouped outputs are not active together.
    return g != 0 && g == filterGroupOf(activeOutput, groups);
}

GraphGroups filterGraphGroups(const std::vector<int>& available, const std::vector<int>& groups) {
    // The result has the same length as `groups`, and every output missing from `available` stays
    // 0.
    GraphGroups result(groups.size(), 0);
    for (int o : available)
        if (o >= 0 && o < static_cast<int>(groups.size()))
            result[static_cast<size_t>(o)] = groups[static_cast<size_t>(o)];
    return result;
}

std::vector<std::vector<int>> filterChannelClusters(const std::vector<int>& available,
                                                    const std::vector<int>& groups) {
    std::vector<std::vector<int>> clusters;
    std::vector<int> met;
    // A group's cluster starts at its first available member and takes all of its members at once;
    // later members are skipped through `met`. For example, available {0,1,2} with groups {1,0,1}
    // gives {{0,2},{1}}.
    for (int o : available) {
        const int g = filterGroupOf(o, groups);
        if (g == 0) {
            clusters.push_back({o});
        } else if (!contains(met, g)) {
            met.push_back(g);
            clusters.push_back(filterGroupMembers(g, available, groups));
        }
    }
    return clusters;
}

OutputSet filterVisibleUpkeep(const OutputSet& visible, const OutputSet& known,
                              const std::vector<int>& available) {
    OutputSet next;
    for (int o : available)
        if (contains(visible, o) || !contains(known, o))
            next.push_back(o);
    return normalized(next);
}

OutputSet filterSynchronizeGroups(const OutputSet& visible, const std::vector<int>& available,
                                  const std::vector<int>& groups) {
    // Starts from `visible` unchanged, so outputs that are no longer available are kept; this
    // function only widens groups.
    OutputSet next = visible;
    std::vector<int> met;
    for (int o : available) {
        const int g = filterGroupOf(o, groups);
        if (g == 0 || contains(met, g))
            continue;
        met.push_back(g);
        const std::vector<int> members = filterGroupMembers(g, available, groups);
        // Adding a whole group may repeat members that are already visible; normalized removes the
        // repeats.
        if (std::any_of(members.begin(), members.end(), [&](int m) { return contains(visible, m); }))
            next.insert(next.end(), members.begin(), members.end());
    }
    return normalized(next);
}

bool filterAllVisible(const OutputSet& visible, const std::vector<int>& outputs) {
    return std::all_of(outputs.begin(), outputs.end(), [&](int o) { return contains(visible, o); });
}

OutputSet filterToggleChannels(const OutputSet& visible, const std::vector<int>& outputs,
                               const std::vector<int>& available, const std::vector<int>& groups) {
    std::vector<int> expanded;
    // Each grouped output expands to all of its group's available members. For example, with 0 and
    // 2 grouped, toggling {0} hides both when both were visible, and shows both when only 0 was
    // visible.
    for (int o : outputs) {
        const int g = filterGroupOf(o, groups);
        if (g == 0) {
            expanded.push_back(o);
        } else {
            const std::vector<int> members = filterGroupMembers(g, available, groups);
            expanded.insert(expanded.end(), members.begin(), members.end());
        }
    }
    OutputSet next = visible;
    if (filterAllVisible(visible, expanded))
        std::erase_if(next, [&](int o) { return contains(expanded, o); });
    else
        next.insert(next.end(), expanded.begin(), expanded.end());
    return normalized(next);
}

QString filterOutputName(int output, const std::vector<std::optional<std::string>>& names) {
    if (output >= 0 && output < static_cast<int>(names.size())) {
        const auto& name = names[static_cast<size_t>(output)];
        // An empty name counts as unset and falls back to the default name.
        if (name && !name->empty())
            return QString::fromStdString(*name);
    }
    return QString::fromStdString(defaultOutputChannelName(output));
}

QString filterChannelSelectionLabel(int output, const QString& name) {
    const QString label = QString::fromStdString(outputChannelLabel(output));
    // The label is appended only when it differs from the name, so it is never shown twice.
    return name == label ? name : name + QString::fromUtf8(" · ") + label;
}

std::vector<FilterGroupChoice> filterGroupChoices(int activeOutput, const std::vector<int>& groups,
                                                  const std::vector<std::string>& groupNames) {
    std::vector<FilterGroupChoice> choices;
    // The active output's own group stays selected and stays enabled even when that group is full.
    const int own = filterGroupOf(activeOutput, groups);
    for (int g = 0; g < static_cast<int>(groupNames.size()); ++g) {
        // Groups the active output cannot join are left out of the list rather than shown
        // disabled.
        if (!outputGroupSupportsChannel(activeOutput, g))
            continue;
        const int size = filterGroupSize(g, groups);
        // The label shows the group's size out of 2, counted over all outputs, for example "name ·
        // 1/2".
        const QString label = g == 0 ? QString::fromUtf8("Без группы")
                                     : QString::fromStdString(groupNames[static_cast<size_t>(g)]) +
                                           QString::fromUtf8(" · ") + QString::number(size) +
                                           QStringLiteral("/2");
        // Group 0 is always enabled. Any other group is enabled only while it is below
        // kGroupCapacity, or when it is already the active output's group.
        choices.push_back({g, label, own == g, g == 0 || size < kGroupCapacity || own == g});
    }
    return choices;
}

FilterPageMetrics filterPageMetrics(double width, double height, double scaled12, bool editing) {
    FilterPageMetrics m{};
    m.narrow = width < kNarrowBelow;
    m.inset = m.narrow ? kNarrowInset : kWideInset;
    // For example, scaled12 = 15 gives growth 3; a scaled size below 12 gives 0, and one above 36
    // gives 24.
    m.growth = std::clamp(scaled12 - 12, 0.0, kMaxGrowth);
    const double minimum =
        (m.narrow ? kNarrowMinHeight : kWideMinHeight) + (editing ? kEditExtra : 0) + kGrowthRows * m.growth;
    // The content fills the height less both insets but never drops below the minimum, so the page
    // scrolls instead of squeezing.
    m.contentHeight = std::max(height - 2 * m.inset, minimum);
    m.controlsHeight = kControlsRow + kGrowthPerRow * m.growth;
    // Uses the unclamped difference, so text smaller than 12 shrinks the tab box; for example,
    // scaled12 = 10 gives 201 − 24 = 177.
    m.tabBoxHeight = kTabBox + kGrowthPerRow * (scaled12 - 12);
    // For example, scaled12 = 12 gives 2.4·12 + 16 = 44.8, which is raised to the floor of 48.
    m.bandStripHeight = std::max(2.4 * scaled12 + 16, kBandStripMin);
    return m;
}

double filterBandCardWidth(double stripWidth, double scaled60) {
    // Fifteen cards share the strip less 70 px of gaps, and each card is at least scaled60 wide.
    // For example, a 1270 px strip gives 80.
    return std::max(scaled60, (stripWidth - kBandCardGaps) / 15);
}

} // namespace zelvo
