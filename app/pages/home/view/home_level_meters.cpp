#include "app/pages/home/view/home_level_meters.h"

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/signal_level_meter.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/accessible_value.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/pages/home/view/home_layout.h"
#include "app/pages/home/view/home_panel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr QRgb kWellFill = 0xFF0B131A;
constexpr double kWellBorderOpacity = 0.54;
constexpr double kWellRadius = 3;
constexpr double kScalePixels = 9;

// A painted text in the muted colour, shrunk to fit.
class MutedText : public QWidget {
public:
    MutedText(const QString& text, double pixels, Qt::Alignment align, QWidget* parent)
        : QWidget(parent), _text(text), _pixels(pixels), _align(align) {}
    void setText(const QString& text) {
        if (text != _text) {
            _text = text;
            updateInBox(this);
        }
    }
    const QString& text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor colour = appColors(this).secondaryText();
        const QFont font = scaledPixelFont(this->font(), _pixels);
        const qreal ratio = paintPixelRatio(p);
        // A reading takes one of a few hundred texts, each laid out once
        // and kept as a picture: laying text out is the costly part.
        const QString key = QStringLiteral("zelvo-muted:%1:%2:%3:%4x%5:%6:%7")
                                .arg(_text, font.key())
                                .arg(colour.rgba())
                                .arg(width())
                                .arg(height())
                                .arg(ratio)
                                .arg(static_cast<int>(_align));
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            picture = QPixmap(size() * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setPen(colour);
            drawShrunkText(painter, rect(), font, _text, _align);
            painter.end();
            QPixmapCache::insert(key, picture);
        }
        p.drawPixmap(0, 0, picture);
    }

private:
    QString _text;
    double _pixels;
    Qt::Alignment _align;
};

// The dark strip that holds a bar.
class MeterWell : public QWidget {
public:
    MeterWell(int inset, bool framed, QWidget* parent) : QWidget(parent), _framed(framed) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(inset, inset, inset, inset);
        meter = new SignalLevelMeter(this);
        meter->setBackdrop(kWellFill);
        meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        meter->setMinimumHeight(1);
        layout->addWidget(meter);
    }
    SignalLevelMeter* meter;

protected:
    void paintEvent(QPaintEvent*) override {
        const AppPalette palette = appColors(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(palette.resolve(QColor::fromRgb(kWellFill)));
        if (_framed) {
            p.setPen(QPen(QColor::fromRgbF(0, 0, 0, kWellBorderOpacity), 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kWellRadius, kWellRadius);
        } else {
            p.setPen(Qt::NoPen);
            p.drawRect(rect());
        }
    }

private:
    bool _framed;
};

const QString& channelLetter(int channel) {
    static const QString letters[] = {QStringLiteral("L"), QStringLiteral("R")};
    return letters[channel];
}

} // namespace

HomeLevelMeters::HomeLevelMeters(bool wide, bool compact, QWidget* parent) : QWidget(parent), _wide(wide) {
    (void)compact; // the narrow form is every form that is not the desktop one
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
            new MutedText(channelLetter(c), wide ? 14 : 10, Qt::AlignLeft | Qt::AlignVCenter, this);
        letter->setFixedWidth(25);
        row->addWidget(letter);
        auto* well = new MeterWell(inset, true, this);
        setAccessibleValue(well, home_layout::homeMeterDbText(0));
        well->setObjectName(QStringLiteral("home-meter-") + channelLetter(c));
        well->setFixedHeight(wellHeight);
        well->setAccessibleName(names[c]);
        setAccessibleValue(well, home_layout::homeMeterDbText(0));
        row->addWidget(well, 1);
        column->addLayout(row);
        _wells[static_cast<size_t>(c)] = well;
        _meters[static_cast<size_t>(c)] = well->meter;
    }
    column->addSpacing(wide ? 7 : 4);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->setContentsMargins(25 + edge, 0, edge, 0);
    scaleRow->addWidget(new HomeMeterScale(this));
    column->addLayout(scaleRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeLevelMeters::setLevels(double left, double right) {
    const double levels[] = {left, right};
    for (size_t c = 0; c < 2; ++c) {
        const double level = std::clamp(levels[c], 0.0, 1.0);
        _meters[c]->setLevels(level);
        setAccessibleValue(_wells[c], home_layout::homeMeterDbText(level));
    }
}

HomeSourceLevelMeters::HomeSourceLevelMeters(const QString& name, QWidget* parent)
    : QWidget(parent), _name(name) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    static const QString sides[] = {QStringLiteral("левый"), QStringLiteral("правый")};
    for (int c = 0; c < 2; ++c) {
        auto* rowWidget = new QWidget(this);
        setAccessibleValue(rowWidget, home_layout::sourceMeterDbText(0), true);
        rowWidget->setObjectName(QStringLiteral("home-source-meter-") + channelLetter(c));
        rowWidget->setFixedHeight(12);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* letter = new MutedText(channelLetter(c), 9, Qt::AlignLeft | Qt::AlignVCenter, rowWidget);
        letter->setFixedWidth(12);
        row->addWidget(letter);
        auto* well = new MeterWell(2, false, rowWidget);
        row->addWidget(well, 1);
        row->addSpacing(4);
        auto* readout =
            new MutedText(home_layout::sourceMeterDbText(0), 8, Qt::AlignRight | Qt::AlignVCenter, rowWidget);
        readout->setFixedSize(44, 12);
        row->addWidget(readout);
        rowWidget->setAccessibleName(name + QLatin1Char(' ') + sides[c] + QStringLiteral(" канал"));
        setAccessibleValue(rowWidget, readout->text(), true);
        column->addWidget(rowWidget);
        _rows[static_cast<size_t>(c)] = rowWidget;
        _meters[static_cast<size_t>(c)] = well->meter;
        _readouts[static_cast<size_t>(c)] = readout;
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeSourceLevelMeters::setLevels(double left, double right) {
    const double levels[] = {left, right};
    for (size_t c = 0; c < 2; ++c) {
        const double level = std::clamp(levels[c], 0.0, 1.0);
        _meters[c]->setLevels(level);
        const QString text = home_layout::sourceMeterDbText(level);
        static_cast<MutedText*>(_readouts[c])->setText(text);
        setAccessibleValue(_rows[c], text, true);
    }
}

QString HomeSourceLevelMeters::readout(int channel) const {
    return static_cast<MutedText*>(_readouts[static_cast<size_t>(channel)])->text();
}

HomeMeterScale::HomeMeterScale(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home-meter-scale"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList HomeMeterScale::labels() const {
    return home_layout::scaleLabelsFor(width(), scaledPixelFont(font(), kScalePixels));
}

QSize HomeMeterScale::sizeHint() const {
    return {0, static_cast<int>(std::ceil(kScalePixels * Responsive::textScale(this)))};
}

void HomeMeterScale::paintEvent(QPaintEvent*) {
    const QFont font = scaledPixelFont(this->font(), kScalePixels);
    const QStringList shown = home_layout::scaleLabelsFor(width(), font);
    QPainter p(this);
    p.setPen(appColors(this).secondaryText());
    // Spread with the first label at the left edge and the last at the right.
    const int n = static_cast<int>(shown.size());
    const double share = static_cast<double>(width()) / n;
    const QFontMetricsF metrics(font);
    for (int i = 0; i < n; ++i) {
        const double natural = std::min(metrics.horizontalAdvance(shown[i]), share);
        const double left = n == 1 ? 0 : (width() - natural) * i / (n - 1);
        drawShrunkText(p, QRectF(left, 0, natural, height()), font, shown[i],
                       Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace zelvo
