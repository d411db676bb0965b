/*
 * Wraps the channel filter editor and the loudness controls each in a page frame that fills its
 * page edge to edge. The channel filter's frame paints its whole area with a fixed light or dark
 * colour, chosen by the palette's lightness. The static background() exposes that same colour so
 * other code can match it.
 */
#include "app/pages/audio/view/audio_page_shells.h"

#include "app/components/navigation/page_frame.h"
#include "app/components/theme/app_palette.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/pages/audio/view/filter_editor/audio_filters_page.h"
#include "app/pages/audio/view/loudness_controls.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr QRgb kChannelFilterLight = 0xFFEDF2F5;
constexpr QRgb kChannelFilterDark = 0xFF10151D;

// The page frame on the channel filter's background rather than the theme's.
class ChannelFilterFrame : public PageFrame {
public:
    using PageFrame::PageFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), ChannelFilter::background(appColors(this)));
    }
};

// Zero margins and spacing let the single frame added to this layout cover the whole page.
QVBoxLayout* fill(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// Only the palette's lightness decides the result: one fixed colour for light palettes and another
// for dark ones.
QColor ChannelFilter::background(const AppPalette& palette) {
    return QColor::fromRgb(palette.isLight() ? kChannelFilterLight : kChannelFilterDark);
}

ChannelFilter::ChannelFilter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("channel-filter-page"));
    _frame = new ChannelFilterFrame(this);
    // The frame owns the filter editor as its content, so the editor is sized and painted inside
    // this frame's background.
    _frame->setContent(new AudioFiltersPage(_frame));
    fill(this)->addWidget(_frame);
}

Loudness::Loudness(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loudness-page"));
    _frame = new PageFrame(this);
    // This frame is a plain PageFrame, so it keeps the theme's own background, unlike the channel
    // filter page.
    _frame->setContent(new LoudnessControls(_frame));
    fill(this)->addWidget(_frame);
}

} // namespace zelvo
