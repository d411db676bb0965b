/*
 * Draws the estimated loudness-compensation effect and lets the master volume be changed from
 * under the graph. LoudnessGraph reads master volume, mute, the compensation switch and the
 * connection state from the provider container. It combines them with the band values it holds to
 * build a LoudnessResponse, which LoudnessResponsePlot turns into curves and paints through
 * LoudnessGraphPainter. The free functions map frequencies and decibels into a plot rectangle on a
 * log-frequency axis and choose the grid lines and labels. Provider changes re-render only while
 * the page is active, and the page becoming active re-renders as well, so values changed while it
 * was hidden are caught up.
 */
#include "app/pages/audio/view/loudness_graph.h"

#include "app/components/navigation/page_activity.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/sound_settings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// Design colours. LoudnessColors::resolve turns them into the colour actually drawn under the
// current palette.
constexpr QRgb kHfDesign = 0xFFFFC878;
constexpr QRgb kPanelShadeDesign = 0xFF111A23;

constexpr double kLabelBase = 10;
constexpr double kLabelScaleMax = 2;
constexpr double kPlotTop = 9;
constexpr double kPlotRightInset = 12;
constexpr double kPlotBottomInset = 12;
constexpr double kLabelGap = 5;
constexpr double kGraphGridOpacity = 0.23;
constexpr double kCurveOpacity = 0.75;
constexpr double kCurveWidth = 1.2;
constexpr double kSumWidth = 2;
constexpr double kFillTopOpacity = 0.15;
constexpr double kFillBottomOpacity = 0.01;
constexpr double kWideStepAbove = 18;
constexpr int kWideLevelStep = 6;
constexpr int kNarrowLevelStep = 3;
// Plots narrower than this get only the four decade lines.
constexpr double kAllFrequencyLinesWidth = 400;
constexpr int kTopFrequency = 20000;
constexpr double kAxisMin = 20;
// The axis spans kAxisMin times this factor, that is 20 Hz to 20 kHz across the full plot width.
constexpr double kAxisDecades = 1000;

constexpr int kLegendBar = 12;
constexpr int kLegendGap = 5;
constexpr int kLegendText = 11;

constexpr int kMasterRegister = 0;
constexpr int kTallPlot = 190;
constexpr int kWidePlot = 156;
constexpr int kNarrowPlot = 132;
constexpr double kGraphLargeTextScale = 1.4;
constexpr int kWideWindow = 850;

void drawPolyline(QPainter& painter, const QRectF& plot, const std::vector<QPointF>& points, double maxDb) {
    QPolygonF line;
    line.reserve(static_cast<int>(points.size()));
    for (const QPointF& p : points)
        line << loudnessPlotPoint(plot, p, maxDb);
    painter.drawPolyline(line);
}

} // namespace

QColor LoudnessColors::hf() const {
    return resolve(QColor::fromRgba(kHfDesign));
}

QColor LoudnessColors::panelShade() const {
    return resolve(QColor::fromRgba(kPanelShadeDesign));
}

// The text scale is capped at 2, so labels grow from 10 px to at most 20 px. A scale of 1.4 gives
// 14 px.
double loudnessLabelSize(double textScale) {
    return kLabelBase * std::min(textScale, kLabelScaleMax);
}

// The left margin leaves room for level labels about two label-heights wide, and the bottom leaves
// room for one row of frequency labels. At text scale 1 in a 300×156 box, s is 10 and the plot
// runs from (30, 9) to (288, 134).
QRectF loudnessPlotRect(QSizeF box, double textScale) {
    const double s = loudnessLabelSize(textScale);
    const double left = 2 * s + 10;
    return QRectF(QPointF(left, kPlotTop),
                  QPointF(box.width() - kPlotRightInset, box.height() - s - kPlotBottomInset));
}

// The step widens once the top exceeds 18 dB. A maxDb of 20 gives 0, 6, 12, 18, while 12 gives 0,
// 3, 6, 9, 12. Lines never pass maxDb.
std::vector<int> loudnessLevelLines(double maxDb) {
    const int step = maxDb > kWideStepAbove ? kWideLevelStep : kNarrowLevelStep;
    std::vector<int> lines;
    for (int v = 0; v <= maxDb; v += step)
        lines.push_back(v);
    return lines;
}

std::vector<int> loudnessFrequencyLines(double plotWidth) {
    if (plotWidth >= kAllFrequencyLinesWidth)
        return {20, 50, 100, 500, 1000, 5000, 20000};
    return {20, 100, 1000, 20000};
}

QString loudnessLevelLabel(int db) {
    return db == 0 ? QStringLiteral("0") : QStringLiteral("+%1").arg(db);
}

// Uses integer division, so 5000 prints as "5к". Every frequency in loudnessFrequencyLines is a
// whole thousand or below 1000.
QString loudnessFrequencyLabel(int hz) {
    if (hz < 1000)
        return QString::number(hz);
    return QString::number(hz / 1000) + loudnessText("к");
}

// Log scale: x = log(hz/20) / log(1000) of the width. For 1000 Hz that is log(50)/log(1000) ≈
// 0.566 of the way across, and 20 Hz and 20000 Hz land on the left and right edges.
double loudnessFrequencyX(const QRectF& plot, double hz) {
    return plot.left() + std::log(hz / kAxisMin) / std::log(kAxisDecades) * plot.width();
}

// A point's x is a 0..1 fraction of the plot width and its y is in decibels. 0 dB sits on the
// bottom edge and maxDb on the top edge.
QPointF loudnessPlotPoint(const QRectF& plot, QPointF point, double maxDb) {
    return {plot.left() + point.x() * plot.width(), plot.bottom() - point.y() / maxDb * plot.height()};
}

void LoudnessGraphPainter::paint(QPainter& painter, QSizeF box) const {
    const QRectF plot = loudnessPlotRect(box, textScale);
    // Returns before any drawing when the box is too small or maxDb is not positive. This also
    // keeps the v / maxDb divisions below from dividing by zero.
    if (plot.width() <= 0 || plot.height() <= 0 || maxDb <= 0)
        return;
    const LoudnessColors colors = LoudnessColors(palette);
    const double s = loudnessLabelSize(textScale);
    QFont font(fontFamily);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(s))));
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    const QPen grid(withOpacity(colors.outline(), kGraphGridOpacity), 1);
    auto label = [&](const QString& text, QPointF topLeft) {
        painter.setPen(colors.secondaryText());
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    };
    for (int v : loudnessLevelLines(maxDb)) {
        const double y = plot.bottom() - v / maxDb * plot.height();
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const QString text = loudnessLevelLabel(v);
        // Level labels are right-aligned kLabelGap to the left of the plot and roughly centred on
        // their line by shifting up half a label height.
        label(text, QPointF(plot.left() - kLabelGap - metrics.horizontalAdvance(text), y - s / 2));
    }
    for (int hz : loudnessFrequencyLines(plot.width())) {
        const double x = loudnessFrequencyX(plot, hz);
        painter.setPen(grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = loudnessFrequencyLabel(hz);
        // The 20 kHz label sits at the right edge, so it is right-aligned to its line to keep it
        // inside the box. All the others start at their line.
        const double left = hz == kTopFrequency ? x - metrics.horizontalAdvance(text) : x;
        label(text, QPointF(left, plot.bottom() + kLabelGap));
    }

    painter.save();
    // The clip is grown by one pixel so strokes lying exactly on the plot edges are not cut in
    // half.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    // Fills under the sum curve down to the bottom corners with an accent gradient that fades from
    // top to bottom.
    if (total && !total->empty()) {
        QPainterPath area;
        area.moveTo(loudnessPlotPoint(plot, total->front(), maxDb));
        for (const QPointF& p : *total)
            area.lineTo(loudnessPlotPoint(plot, p, maxDb));
        area.lineTo(plot.bottomRight());
        area.lineTo(plot.bottomLeft());
        area.closeSubpath();
        QLinearGradient fill(plot.topLeft(), plot.bottomLeft());
        fill.setColorAt(0, withOpacity(colors.accent(), kFillTopOpacity));
        fill.setColorAt(1, withOpacity(colors.accent(), kFillBottomOpacity));
        painter.fillPath(area, fill);
    }
    painter.setBrush(Qt::NoBrush);
    // Drawn in this order, so the thicker sum line lies over the two band curves. A curve that is
    // absent is skipped.
    const std::tuple<const LoudnessCurves::Points*, QColor, double> curves[] = {
        {&low, withOpacity(colors.accent(), kCurveOpacity), kCurveWidth},
        {&high, withOpacity(colors.hf(), kCurveOpacity), kCurveWidth},
        {&total, colors.primaryText(), kSumWidth}};
    for (const auto& [list, color, width] : curves) {
        if (!*list)
            continue;
        QPen pen(color, width);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        drawPolyline(painter, plot, **list, maxDb);
    }
    painter.restore();
}

LoudnessLegend::LoudnessLegend(const QString& label, QColor color, QWidget* parent)
    : QWidget(parent), _label(label), _color(color) {
    setFont(pixelFont(font(), kLegendText));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LoudnessLegend::setColor(QColor color) {
    _color = color;
    update();
}

// ensurePolished makes sure the style's font is in effect before measuring. The width covers the
// colour bar, the gap and the text, plus two pixels of slack.
QSize LoudnessLegend::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(font());
    return {kLegendBar + kLegendGap + metrics.horizontalAdvance(_label) + 2, metrics.height()};
}

void LoudnessLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double middle = height() / 2.0;
    painter.fillRect(QRectF(0, middle - 1, kLegendBar, 2), _color);
    painter.setPen(LoudnessColors(appColors(this)).secondaryText());
    painter.drawText(QRect(kLegendBar + kLegendGap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     _label);
}

LoudnessResponsePlot::LoudnessResponsePlot(const LoudnessResponse& response, bool expand, int windowWidth,
                                           QWidget* parent)
    : QWidget(parent), _response(response), _expand(expand), _windowWidth(windowWidth) {
    setObjectName(QStringLiteral("loudness-response-plot"));
    calculate();
    applyHeight();
}

// A large text scale wins over the window width. At text scale 1.2 a 900-wide window gives 156 and
// an 800-wide window gives 132, while any scale above 1.4 gives 190.
int LoudnessResponsePlot::fixedHeight(double textScale, int windowWidth) {
    if (textScale > kGraphLargeTextScale)
        return kTallPlot;
    return windowWidth >= kWideWindow ? kWidePlot : kNarrowPlot;
}

// When expanding, the plot takes whatever height the layout gives it. Otherwise its height is
// fixed from the text scale and the window width captured at construction.
void LoudnessResponsePlot::applyHeight() {
    if (_expand) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        setFixedHeight(fixedHeight(Responsive::textScale(this), _windowWidth));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

// The stored response is always replaced, but the curves are recomputed and repainted only when
// loudnessCurvesChange reports a difference.
void LoudnessResponsePlot::setResponse(const LoudnessResponse& response) {
    const bool change = loudnessCurvesChange(_response, response);
    _response = response;
    if (change) {
        calculate();
        update();
    }
}

void LoudnessResponsePlot::calculate() {
    _curves = computeLoudnessCurves(_response);
    // Counts the curve computations, one per calculate call.
    ++_computeCount;
}

void LoudnessResponsePlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void LoudnessResponsePlot::paintEvent(QPaintEvent*) {
    // The key carries every input the painter draws from: the curves, the palette, the text scale,
    // maxDb and the font family.
    LoudnessGraphPainter key{
        _curves.low,   _curves.high,   _curves.total, appColors(this), Responsive::textScale(this),
        _curves.maxDb, font().family()};
    // _layer is given the key, the widget size and the device pixel ratio, and returns the pixmap
    // that is then drawn at the origin.
    const QPixmap& layer =
        _layer.get(key, size(), devicePixelRatioF(),
                   [this](QPainter& p, const LoudnessGraphPainter& k) { k.paint(p, size()); });
    QPainter(this).drawPixmap(0, 0, layer);
}

LoudnessGraph::LoudnessGraph(QWidget* context, const Loundess& loudness, bool expand, QWidget* parent)
    : QWidget(parent), _context(context), _container(state::ProviderScope::containerOf(context)),
      _loudness(loudness) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* heading = new QWidget(this);
    auto* flow = new FlowLayout(heading, 12, 4);
    _title = new QLabel(loudnessText("Влияние на АЧХ"), heading);
    _title->setFont(scaledPixelFont(font(), 15, QFont::DemiBold));
    setTextTone(_title, TextTone::primary);
    flow->addWidget(_title);
    auto* legend = new QWidget(heading);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 4, 0, 0);
    legendRow->setSpacing(12);
    for (const char* text : {"НЧ", "ВЧ", "Сумма"}) {
        // The legend colours start invalid. applyColors fills them in at the end of the
        // constructor and again on each palette change.
        _legend.push_back(new LoudnessLegend(loudnessText(text), QColor(), legend));
        legendRow->addWidget(_legend.back());
    }
    flow->addWidget(legend);
    column->addWidget(heading);

    _caption = new QLabel(loudnessText("Приблизительная коррекция, дБ"), this);
    _caption->setFont(scaledPixelFont(font(), 12));
    setTextTone(_caption, TextTone::secondary);
    column->addWidget(_caption);

    const Inputs in = read();
    // The initial response is built from the current provider state. Without a context the window
    // width is 0, which selects the narrow fixed height.
    _plot = new LoudnessResponsePlot(LoudnessResponse(in.compensationOn, _loudness, in.volume, in.muted),
                                     expand, context ? context->window()->width() : 0, this);
    column->addWidget(_plot, expand ? 1 : 0);

    auto* readoutRow = new QHBoxLayout;
    readoutRow->setSpacing(10);
    _readout = new QLabel(this);
    _readout->setObjectName(QStringLiteral("loudness-master-value"));
    _readout->setFont(scaledPixelFont(font(), 13, QFont::DemiBold));
    setTextTone(_readout, TextTone::primary);
    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("loudness-master-status"));
    _status->setFont(scaledPixelFont(font(), 12));
    setTextTone(_status, TextTone::secondary);
    _status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _status->setWordWrap(true);
    readoutRow->addWidget(_readout);
    readoutRow->addWidget(_status, 1);
    column->addLayout(readoutRow);

    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setObjectName(QStringLiteral("loudness-master-slider"));
    _slider->setRange(0, LoudnessResponse::kVolumeMax);
    _slider->setSingleStep(1);
    // Both step sizes are 1, so each key press moves the volume by one unit.
    _slider->setPageStep(1);
    connect(_slider, &QSlider::valueChanged, this, &LoudnessGraph::moveMaster);
    column->addWidget(_slider);

    // Followed while the page is on top; hidden, the card only reads.
    auto follow = [this](auto&&...) {
        if (!_context || PageActivity::of(_context))
            render();
    };
    state::bind(
        this, _container.read(audioOutPdr),
        [](const AudioOutModel& m) {
            // Only the volume entry at kMasterRegister is watched. A missing entry maps to a
            // default AudioOutParam.
            auto it = m.volume->find(kMasterRegister);
            return it == m.volume->end() ? AudioOutParam{} : it->second;
        },
        follow);
    state::bind(
        this, _container.read(soundSettingsPrdr), [](const SoundSettingsModel& m) { return m.loudnessOn(); },
        follow);
    state::bind(
        this, _container.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; }, follow);
    // Rendering when the page becomes active catches up on changes that follow skipped while the
    // page was hidden.
    if (_context)
        _subscriptions.push_back(PageActivity::listen(_context, [this](bool active) {
            if (active)
                render();
        }));
    applyColors();
    render();
}

void LoudnessGraph::setLoudness(const Loundess& loudness) {
    _loudness = loudness;
    render();
}

LoudnessGraph::Inputs LoudnessGraph::read() const {
    Inputs in;
    const AudioOutModel& out = _container.read(audioOutPdr).state();
    if (auto it = out.volume->find(kMasterRegister); it != out.volume->end()) {
        in.volume = it->second.volume;
        in.savedVolume = it->second.savedVolume;
        in.muted = it->second.isMute;
    }
    in.compensationOn = _container.read(soundSettingsPrdr).state().loudnessOn();
    in.connected = _container.read(connectionState).state().generalStatus == WorkState::connected;
    return in;
}

void LoudnessGraph::render() {
    const Inputs in = read();
    const LoudnessResponse response(in.compensationOn, _loudness, in.volume, in.muted);
    _plot->setResponse(response);
    // The volume shown is clamped to 0..kVolumeMax, so an out-of-range device value still
    // positions the slider within its range.
    const int shown = std::clamp(in.muted ? in.savedVolume : in.volume, 0, LoudnessResponse::kVolumeMax);
    QString status;
    // The first matching case wins. Mute or zero volume is reported even when compensation is off,
    // and the preview text appears only when compensation is on and the device is not connected.
    if (in.muted || in.volume == 0)
        status = loudnessText("Без звука");
    else if (!in.compensationOn)
        status = loudnessText("Тонкомпенсация выключена");
    else if (in.connected)
        status = loudnessText("Текущая громкость платформы");
    else
        status = loudnessText("Предпросмотр · нет подключения");
    _readout->setText(loudnessText("Громкость · ") + QString::number(shown) + QStringLiteral("/60"));
    _status->setText(status);
    {
        // Blocking signals stops this programmatic setValue from reaching moveMaster, which would
        // otherwise write the value back to the device.
        const QSignalBlocker quiet(_slider);
        _slider->setValue(shown);
    }
    // The slider can be moved only while connected. moveMaster repeats the same check when a value
    // arrives.
    _slider->setEnabled(in.connected);
    _slider->setToolTip(QString::number(shown));
    // The readout's volume: the stored one while muted, so that the text and
    // the readout tell the same.
    auto oneDecimal = [](double db) { return QString::number(db, 'f', 1); };
    // The accessible name repeats the volume and the status, and adds the computed correction at
    // the lowest and highest frequencies, each rounded to one decimal place.
    _plot->setAccessibleName(
        loudnessText("Приблизительная АЧХ тонкомпенсации. Громкость ") + QString::number(shown) +
        loudnessText(" из 60. ") + status + loudnessText(". Коррекция на 20 Гц ") +
        oneDecimal(response.correctionDb(LoudnessResponse::kFrequencyMin)) + loudnessText(" дБ, на 20 кГц ") +
        oneDecimal(response.correctionDb(LoudnessResponse::kFrequencyMax)) + loudnessText(" дБ."));
}

// A volume is sent to the device only when it differs from the current one, or while muted, in
// which case even the same value is sent.
void LoudnessGraph::moveMaster(int value) {
    const Inputs in = read();
    if (!in.connected)
        return;
    const int volume = std::clamp(value, 0, LoudnessResponse::kVolumeMax);
    if (volume != in.volume || in.muted)
        _container.read(audioOutPdr).setVolumeOnDevice(kMasterRegister, volume);
}

void LoudnessGraph::applyColors() {
    const LoudnessColors colors = LoudnessColors(appColors(this));
    // The indices follow the legend's construction order: low band, high band, sum.
    _legend[0]->setColor(colors.accent());
    _legend[1]->setColor(colors.hf());
    _legend[2]->setColor(colors.primaryText());
}

// A palette change recolours the legend here. The plot's cached layer is keyed on the palette, so
// it is repainted with the new colours at its next paint.
void LoudnessGraph::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

} // namespace zelvo
