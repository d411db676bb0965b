#pragma once

// Public API
// - `FilterEditActions(container, Page{activeChannel, channel, selectedBand})`:
//   the edits of the filter page, owned by the page, which gives it three
//   readers of its state (the active output, `_channel`, the selected band).
//   - `change(preview, resetCrossovers, resetEq)`: the page's `_change`; hands
//     the preview with the active output to `AudioFiltersPlatform::apply`.
//   - `changeBand(band, index)`: the page's `_changeBand`; `_channel` with the
//     band put at the index (the selected band when none) through `change`.
// - `FilterEditView`: what the band, crossover and gain controls show
//   (`_channel`, the selected band, `_filterColor`, `_editingName`).

#include "app/components/state/provider.h"
#include "app/pages/audio/backend/filter_preview_model.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace zelvo {

struct FilterEditView {
    PreviewChannelRef channel{};
    int selectedBand = 4;
    QColor color{};
    QString editingName{};
};

class FilterEditActions {
public:
    struct Page {
        std::function<int()> activeChannel{};
        std::function<PreviewChannelRef()> channel{};
        std::function<int()> selectedBand{};
    };

    FilterEditActions(state::ProviderContainer& container, Page page);

    // Applies an edited preview of the active output. The platform refuses
    // while the link is down, the metadata is not read or the output is not
    // usable; the models, and so the controls, then stay as they were.
    void change(const PreviewChannel& preview, bool resetCrossovers = false, bool resetEq = false);
    void changeBand(const PreviewBandRef& band, std::optional<int> index = std::nullopt);

private:
    state::ProviderContainer& _container;
    Page _page;
};

} // namespace zelvo
