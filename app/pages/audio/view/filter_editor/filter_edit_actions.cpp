/*
 * Turns the filter page's edits into platform calls. The page supplies readers for the active
 * output, the channel and the selected band, and change passes an edited channel with the active
 * output to AudioFiltersPlatform::apply.
 */
#include "app/pages/audio/view/filter_editor/filter_edit_actions.h"

#include "app/pages/audio/backend/audio_filters_platform.h"

namespace zelvo {

FilterEditActions::FilterEditActions(state::ProviderContainer& container, Page page)
    : _container(container), _page(std::move(page)) {}

void FilterEditActions::change(const PreviewChannel& preview, bool resetCrossovers, bool resetEq) {
    _container.read(audioFiltersPlatformProvider)
        .apply(_page.activeChannel(), preview, resetCrossovers, resetEq);
}

// Replaces one band in a copy of the channel's band list, at `index` or else the selected band. A
// missing channel or band, or an out-of-range index, changes nothing.
void FilterEditActions::changeBand(const PreviewBandRef& band, std::optional<int> index) {
    const PreviewChannelRef channel = _page.channel();
    if (!channel || !band)
        return;
    const int at = index.value_or(_page.selectedBand());
    std::vector<PreviewBandRef> bands = channel->bands();
    if (at < 0 || at >= static_cast<int>(bands.size()))
        return;
    bands[static_cast<size_t>(at)] = band;
    change(*channel->copyWith({.bands = std::move(bands)}));
}

} // namespace zelvo
