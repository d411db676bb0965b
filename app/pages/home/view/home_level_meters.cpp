/*
 * Builds the home dashboard's two-channel level meters and the decibel scale under them. The
 * constructor stacks one row per channel, each a channel letter and a meter well, and keeps each
 * well's meter and accessible value so `setLevels` can reach them later. A scale row follows,
 * inset to line up with the wells. The scale asks `home_layout` for the roomiest label set that
 * fits its width in a 9 px font scaled by the text scale, then spreads those labels from edge to
 * edge.
 */
#include "app/pages/home/view/home_level_meters.h"

#include "app/components/controls/signal_level_meter.h"
#include "app/components/controls/source_level_meters.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/accessible_value.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/pages/home/view/home_layout.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kScalePixels = 9;

} // namespace

HomeLevelMeters::HomeLevelMeters(bool wide, bool compact, QWidget* parent) : QWidget(parent), _wide(wide) {
    (void)compact; // the narrow form is every form that is not the desktop one
    // Desktop wells are 36 px tall and narrow ones 14 px; the inset and the scale's edge margin
    // are likewise 4 px on desktop and 2 px narrow.
    const int wellHeight = wide ? 36 : 14;
    const int inset = wide ? 4 : 2;
    const int edge = wide ? 4 : 2;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    static const QString names[] = {QStringLiteral("Левый канал"), QStringLiteral("Правый канал")};
    for (int c = 0; c < 2; ++c) {
        if (c == 1)
            column->addSpacing(wide ? 28 : 6);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* letter =
            new MeterText(meterChannelLetter(c), wide ? 14 : 10, Qt::AlignLeft | Qt::AlignVCenter, this);
        letter->setFixedWidth(25);
        row->addWidget(letter);
        auto* well = new MeterWell(inset, true, this);
        // Each well's accessible value carries the spoken reading and starts at the zero-level
        // text until the first `setLevels`.
        _values[static_cast<size_t>(c)] = AccessibleValue::of(well);
        _values[static_cast<size_t>(c)]->set(home_layout::homeMeterDbText(0));
        well->setObjectName(QStringLiteral("home-meter-") + meterChannelLetter(c));
        well->setFixedHeight(wellHeight);
        well->setAccessibleName(names[c]);
        row->addWidget(well, 1);
        column->addLayout(row);
        _meters[static_cast<size_t>(c)] = well->meter();
    }
    column->addSpacing(wide ? 7 : 4);
    auto* scaleRow = new QHBoxLayout;
    // The left margin is the 25 px letter column plus `edge`, so the scale starts where the wells
    // do and ends `edge` px short of their right end.
    scaleRow->setContentsMargins(25 + edge, 0, edge, 0);
    scaleRow->addWidget(new HomeMeterScale(this));
    column->addLayout(scaleRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeLevelMeters::setLevels(double left, double right) {
    const double levels[] = {left, right};
    for (size_t c = 0; c < 2; ++c) {
        // Bar and text get the same clamped value, so 1.3 shows as full scale and -0.2 as zero in
        // both.
        const double level = std::clamp(levels[c], 0.0, 1.0);
        _meters[c]->setLevels(level);
        _values[c]->set(home_layout::homeMeterDbText(level));
    }
}

HomeMeterScale::HomeMeterScale(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home-meter-scale"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList HomeMeterScale::labels() const {
    // The same width and font as `paintEvent`, so this reports the labels actually drawn.
    return home_layout::scaleLabelsFor(width(), scaledPixelFont(font(), kScalePixels));
}

QSize HomeMeterScale::sizeHint() const {
    // Width 0 lets the row decide it; the height is 9 px times the text scale rounded up, so a
    // scale of 1.5 gives 13.5, which becomes 14.
    return {0, static_cast<int>(std::ceil(kScalePixels * Responsive::textScale(this)))};
}

void HomeMeterScale::paintEvent(QPaintEvent*) {
    const QFont font = scaledPixelFont(this->font(), kScalePixels);
    const QStringList shown = home_layout::scaleLabelsFor(width(), font);
    QPainter p(this);
    p.setPen(appColors(this).secondaryText());
    // Spread with the first label at the left edge and the last at the right.
    const int n = static_cast<int>(shown.size());
    // No label's box is wider than its equal share of the width.
    const double share = static_cast<double>(width()) / n;
    const QFontMetricsF metrics(font);
    for (int i = 0; i < n; ++i) {
        const double natural = std::min(metrics.horizontalAdvance(shown[i]), share);
        // Label i sits at (width − box) · i / (n − 1). For width 300, n = 4 and 30 px boxes, the
        // lefts are 0, 90, 180 and 270, so the last one ends at the right edge; a single label
        // sits at the left.
        const double left = n == 1 ? 0 : (width() - natural) * i / (n - 1);
        drawShrunkText(p, QRectF(left, 0, natural, height()), font, shown[i],
                       Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace zelvo
