/*
 * Builds the small stereo meter rows. MeterWell paints a dark strip and holds one SignalLevelMeter
 * whose backdrop is that same fill, and MeterText paints short texts from kept pixmaps.
 * HomeSourceLevelMeters lays out two rows, each a letter, a well and a readout. Its setLevels
 * clamps each channel, then sends the level to the meter and one dB text to both the readout and
 * the accessible value. MeterText widgets with the same look share one text-to-picture table
 * through a process-wide map, while the pixmaps live in QPixmapCache, which may evict them.
 */
#include "app/components/controls/source_level_meters.h"

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/meter_geometry.h"
#include "app/components/controls/signal_level_meter.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/accessible_value.h"
#include "app/components/widgets/fit_to_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace zelvo {

namespace {

constexpr QRgb kWellFill = 0xFF0B131A;
constexpr double kWellBorderOpacity = 0.54;
constexpr double kWellRadius = 3;

} // namespace

MeterWell::MeterWell(int inset, bool framed, QWidget* parent) : QWidget(parent), _framed(framed) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    _meter = new SignalLevelMeter(this);
    // The meter gets the same design colour the well resolves and fills in paintEvent, so the
    // opaque meter matches the strip around it.
    _meter->setBackdrop(kWellFill);
    _meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _meter->setMinimumHeight(1);
    layout->addWidget(_meter);
}

void MeterWell::paintEvent(QPaintEvent*) {
    const AppPalette palette = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette.resolve(QColor::fromRgb(kWellFill)));
    if (_framed) {
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, kWellBorderOpacity), 1));
        // The half-pixel inset puts the one-pixel border on whole pixels.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kWellRadius, kWellRadius);
    } else {
        p.setPen(Qt::NoPen);
        p.drawRect(rect());
    }
}

namespace {

// Looks are few (a size and theme each); a look holds at most the few
// hundred texts a readout takes.
constexpr size_t kMaxLooks = 64;
constexpr qsizetype kMaxTexts = 4096;

// Indexing the map inserts an empty entry first, so the size check counts the new look. Past
// kMaxLooks the whole map is cleared and the look is inserted again, because `pictures` refers
// into the cleared map. Tables that widgets still hold stay alive through their shared_ptr.
std::shared_ptr<MeterText::Pictures> picturesOf(const QString& look) {
    static std::map<QString, std::shared_ptr<MeterText::Pictures>> looks;
    auto& pictures = looks[look];
    if (!pictures) {
        if (looks.size() > kMaxLooks) {
            looks.clear();
            return looks[look] = std::make_shared<MeterText::Pictures>();
        }
        pictures = std::make_shared<MeterText::Pictures>();
    }
    return pictures;
}

} // namespace

MeterText::MeterText(const QString& text, double pixels, Qt::Alignment align, QWidget* parent)
    : QWidget(parent), _text(text), _pixels(pixels), _align(align) {}

void MeterText::setText(const QString& text) {
    // The same text again causes no repaint.
    if (text != _text) {
        _text = text;
        updateInBox(this);
    }
}

void MeterText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintItself(p);
}

void MeterText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A font change drops both the font and the look, so the next paint rebuilds them.
    if (event->type() == QEvent::FontChange) {
        _font.reset();
        _look.pictures.reset();
    }
}

void MeterText::paintItself(QPainter& p) {
    const QColor colour = _colors.of(this).secondaryText();
    // The font is rebuilt when missing or when the text scale changes. This also drops the look,
    // because the look key includes the font.
    if (const double scale = Responsive::textScale(this); !_font || _fontScale != scale) {
        _font = scaledPixelFont(this->font(), _pixels);
        _fontScale = scale;
        _look.pictures.reset();
    }
    const qreal ratio = paintPixelRatio(p);
    // The key joins the font key, colour, width, height, pixel ratio and alignment, so widgets
    // that look alike share one table and only the text picks a picture.
    if (!_look.pictures || _look.colour != colour.rgba() || _look.size != size() || _look.ratio != ratio) {
        _look = {colour.rgba(), size(), ratio,
                 picturesOf(QStringLiteral("%1:%2:%3x%4:%5:%6")
                                .arg(_font->key())
                                .arg(colour.rgba())
                                .arg(width())
                                .arg(height())
                                .arg(ratio)
                                .arg(static_cast<int>(_align)))};
    }
    // A reading takes one of a few hundred texts, each laid out once
    // and kept as a picture: laying text out is the costly part.
    Pictures& pictures = *_look.pictures;
    QPixmap picture;
    const auto kept = pictures.constFind(_text);
    // Misses when the text was never drawn in this look, or when QPixmapCache has evicted its
    // pixmap.
    if (kept == pictures.constEnd() || !QPixmapCache::find(*kept, &picture)) {
        // Made at device size with the ratio set, so it draws at logical size. It is transparent
        // so the background behind the widget shows through.
        picture = QPixmap(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(colour);
        drawShrunkText(painter, rect(), *_font, _text, _align);
        painter.end();
        // The table is capped by clearing it completely. The old pixmaps are left for QPixmapCache
        // to evict.
        if (pictures.size() >= kMaxTexts)
            pictures.clear();
        pictures.insert(_text, QPixmapCache::insert(picture));
    }
    p.drawPixmap(0, 0, picture);
}

// Only channels 0 and 1 have letters.
const QString& meterChannelLetter(int channel) {
    static const QString letters[] = {QStringLiteral("L"), QStringLiteral("R")};
    return letters[channel];
}

HomeSourceLevelMeters::HomeSourceLevelMeters(const QString& name, QWidget* parent)
    : QWidget(parent), _name(name) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    static const QString sides[] = {QStringLiteral("левый"), QStringLiteral("правый")};
    // Each row is 12 pixels high: a 12-wide letter, a well that takes the spare width, a 4-pixel
    // gap and a 44x12 readout.
    for (int c = 0; c < 2; ++c) {
        auto* rowWidget = new QWidget(this);
        // The accessible value starts at the zero-level text, the same text the readout starts
        // with.
        _values[static_cast<size_t>(c)] = AccessibleValue::of(rowWidget, true);
        _values[static_cast<size_t>(c)]->set(sourceMeterDbText(0));
        rowWidget->setObjectName(QStringLiteral("home-source-meter-") + meterChannelLetter(c));
        rowWidget->setFixedHeight(12);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* letter = new MeterText(meterChannelLetter(c), 9, Qt::AlignLeft | Qt::AlignVCenter, rowWidget);
        letter->setFixedWidth(12);
        row->addWidget(letter);
        auto* well = new MeterWell(2, false, rowWidget);
        row->addWidget(well, 1);
        row->addSpacing(4);
        auto* readout = new MeterText(sourceMeterDbText(0), 8, Qt::AlignRight | Qt::AlignVCenter, rowWidget);
        readout->setFixedSize(44, 12);
        row->addWidget(readout);
        // The accessible name joins the source name, the side word and the channel word.
        rowWidget->setAccessibleName(name + QLatin1Char(' ') + sides[c] + QStringLiteral(" канал"));
        column->addWidget(rowWidget);
        _meters[static_cast<size_t>(c)] = well->meter();
        _readouts[static_cast<size_t>(c)] = readout;
    }
    // Fixed vertically, so the rows keep their 12-pixel height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeSourceLevelMeters::setLevels(double left, double right) {
    const double levels[] = {left, right};
    for (size_t c = 0; c < 2; ++c) {
        // Out-of-range input is pinned: 1.3 becomes 1.0 and -0.2 becomes 0, before the meter,
        // readout or accessible value see it.
        const double level = std::clamp(levels[c], 0.0, 1.0);
        _meters[c]->setLevels(level);
        const QString text = sourceMeterDbText(level);
        _readouts[c]->setText(text);
        _values[c]->set(text);
    }
}

QString HomeSourceLevelMeters::readout(int channel) const {
    return _readouts[static_cast<size_t>(channel)]->text();
}

} // namespace zelvo
