/*
 * Builds and drives the FM scanner page: a header, a signal chart with its legend, the details of
 * one channel, and the range, step and repeat controls with start and stop. The widget tree is
 * built on the first resize and built again whenever the width crosses kFmScannerWideWidth; the
 * typed range texts are kept across rebuilds. Everything shown comes from the FmScannerInputs
 * given to setInputs, and apply pushes them into the current widgets, so it runs only once a build
 * exists. User actions leave only through the callbacks in those inputs, with frequencies in MHz
 * or, for onStart, in hundredths of a MHz.
 */
#include "app/pages/fm_radio/view/fm_scanner.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/fm_radio/view/fm_scan_chart.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kBandFirst = 87.5;
constexpr double kBandLast = 108.0;
constexpr int kDetailsWidth = 290;
// Narrow layouts use this fixed chart height. Wide ones take kChartShare of the page height,
// clamped to 220..360 in resizeEvent.
constexpr int kNarrowChartHeight = 190;
constexpr double kChartShare = 0.4;
constexpr int kFieldWidth = 105;
constexpr int kStepWidth = 120;
// Steps count hundredths of a MHz. The step box shows each one times ten in kHz, so 5 reads as 50
// kHz.
constexpr int kSteps[3] = {5, 10, 20};

// Accepts a comma as the decimal mark and tolerates surrounding spaces, so "98,5 " reads as 98.5.
// Text that does not parse gives none, and so do infinities and NaN.
std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Channels count hundredths of a MHz: 9850 gives "98.50".
QString mhz(int channel) {
    return QString::number(channel / 100.0, 'f', 2);
}

// A short line in the legend's colour before its text.
class LegendLine : public QWidget {
public:
    // The colour is looked up from the palette on each paint, so a theme change shows on the next
    // repaint.
    LegendLine(std::function<QColor(const AppPalette&)> color, QWidget* parent)
        : QWidget(parent), _color(std::move(color)) {
        setFixedSize(18, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(_color(appColors(this)), 2));
        p.drawLine(QPointF(1, height() / 2.0), QPointF(width() - 1, height() / 2.0));
    }

private:
    std::function<QColor(const AppPalette&)> _color;
};

// The name of a series, in the series' colour: the colour is the chart's, not
// a text role, so the label paints it itself.
class LegendText : public QLabel {
public:
    LegendText(const QString& text, std::function<QColor(const AppPalette&)> color, QWidget* parent)
        : QLabel(text, parent), _color(std::move(color)) {}

protected:
    // Draws the text with its own pen inside contentsRect and keeps the label's alignment; the
    // colour follows the palette on every repaint.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(_color(appColors(this)));
        p.drawText(contentsRect(), static_cast<int>(alignment()), text());
    }

private:
    std::function<QColor(const AppPalette&)> _color;
};

// The key becomes the object name, and the tip serves as both the tooltip and the accessible name.
QToolButton* iconButton(AppGlyph glyph, const QString& tip, const QString& key, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    setThemedIcon(b, glyph, 20);
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

// Hands the card's content layout back through column, so callers add their widgets below the
// title. Callers pass no parent; the card gets one when it is added to a layout.
Card* titledPanel(const QString& title, QWidget* parent, QVBoxLayout** column) {
    auto* card = new Card(parent, 14, 12);
    card->content()->setSpacing(10);
    card->content()->addWidget(new ToneLabel(title, TextTone::primary, 15, QFont::Medium, card));
    *column = card->content();
    return card;
}

} // namespace

// Rejects an end outside the band, reversed ends and a step that is not positive. The start is
// rounded to the nearest 0.05 MHz, and the end is brought down onto the step grid counted from
// that start. For example, 88.03 to 90.0 with step 20 gives first = 5 × 1761 = 8805, n = (9000 −
// 8805) / 20 = 9 and last = 8805 + 180 = 8985.
std::optional<FmScanRange> fmScannerRange(const QString& from, const QString& to, int step) {
    const auto a = readNumber(from);
    const auto b = readNumber(to);
    if (!a || !b || *a < kBandFirst || *b > kBandLast || *a > *b || step <= 0)
        return std::nullopt;
    FmScanRange range;
    range.step = step;
    range.first = 5 * static_cast<int>(std::lround(*a * 20));
    const int n = (static_cast<int>(std::lround(*b * 100)) - range.first) / step;
    range.last = range.first + step * n;
    return range;
}

// A missing platform overrides everything else, and a pending start takes priority over the scan
// status. The default branch covers any status not listed.
QString fmScannerStatus(const FmScanData& data, bool available) {
    if (!available)
        return QStringLiteral("Подключите платформу с Si4741");
    if (data.pending)
        return QStringLiteral("Запуск сканирования…");
    switch (data.status) {
    case fmScanScanning:
        return QStringLiteral("Проход %1 · %2/%3").arg(data.pass).arg(data.count).arg(data.total);
    case fmScanRestoring:
        return QStringLiteral("Восстановление исходной станции…");
    case fmScanComplete:
        return QStringLiteral("Проход завершён · принято %1/%2").arg(data.received()).arg(data.total);
    case fmScanStopped:
        return QStringLiteral("Остановлено · исходная станция восстановлена");
    case fmScanError:
        return QStringLiteral("Ошибка сканера");
    default:
        return QStringLiteral("Готов к сканированию");
    }
}

// A selection wins even where its channel has no measurement, and a selection outside the list
// gives none rather than falling back. Without a selection the strongest rssi is shown; the strict
// comparison keeps the first of several equal ones.
std::optional<FmScanPoint> fmScannerShownPoint(const FmScanData& data, std::optional<int> selected) {
    const auto& points = *data.points;
    if (selected) {
        if (*selected >= 0 && *selected < static_cast<int>(points.size()))
            return points[static_cast<size_t>(*selected)];
        return std::nullopt;
    }
    std::optional<FmScanPoint> strongest;
    for (const auto& p : points)
        if (p && (!strongest || p->rssi > strongest->rssi))
            strongest = p;
    return strongest;
}

// Only the outer layout exists until the first resize builds the body.
FmScanner::FmScanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fm-scanner"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
}

bool FmScanner::busy() const {
    return _inputs.data.busy();
}

// A scan with another id clears the selection, because the old index referred to the previous
// channel list. Before the first build the inputs are only stored, and the first resize applies
// them.
void FmScanner::setInputs(FmScannerInputs inputs) {
    ++_updates;
    if (inputs.data.id != _inputs.data.id)
        _selected.reset();
    _inputs = std::move(inputs);
    if (_built)
        apply();
}

void FmScanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rebuilds on the first resize and whenever the width crosses the wide threshold, then sizes
    // the new chart. A wide page 700 high gets 280, one 1000 high is clamped to 360, and a narrow
    // page gets 190.
    const bool wide = width() >= kFmScannerWideWidth;
    if (!_built || wide != _wide) {
        _wide = wide;
        rebuild();
    }
    _chart->setFixedHeight(_wide ? std::clamp(static_cast<int>(kChartShare * height()), 220, 360)
                                 : kNarrowChartHeight);
    apply();
}

void FmScanner::rebuild() {
    // The range fields are destroyed with the old body, so their texts are saved first; scanPanel
    // puts them into the new fields.
    if (_fromField) {
        _from = _fromField->text();
        _to = _toField->text();
    }
    // Deleting the body deletes every widget the member pointers refer to, and each builder below
    // assigns its pointers anew.
    delete _body;
    _built = true;
    _body = new QWidget(this);
    layout()->addWidget(_body);
    auto* bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(_body);
    scroll->setObjectName(QStringLiteral("fm-scan-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    bodyLayout->addWidget(scroll);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const int margin = _wide ? 18 : 10;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(_wide ? 14 : 10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* back = iconButton(AppGlyph::arrowBack, QStringLiteral("Вернуться к FM радио"),
                            QStringLiteral("fm-scan-back"), content);
    connect(back, &QToolButton::clicked, this, [this] {
        if (_inputs.onBack)
            _inputs.onBack();
    });
    header->addWidget(back);
    header->addWidget(
        new ToneLabel(QStringLiteral("Сканер FM"), TextTone::primary, 20, QFont::Medium, content));
    if (_wide) {
        header->addWidget(new ToneLabel(QStringLiteral("Последовательные измерения"), TextTone::secondary, 13,
                                        QFont::Normal, content));
        header->addStretch(1);
        // The wide layout has no header icons and no header status. Nulling these pointers lets
        // apply skip them instead of touching deleted widgets.
        _playIcon = _stopIcon = nullptr;
        _headerStatus = nullptr;
    } else {
        header->addStretch(1);
        _playIcon = iconButton(AppGlyph::play, QStringLiteral("Сканировать"), QStringLiteral("fm-scan-play"),
                               content);
        connect(_playIcon, &QToolButton::clicked, this, &FmScanner::start);
        header->addWidget(_playIcon);
        _stopIcon = iconButton(AppGlyph::stop, QStringLiteral("Остановить сканирование"),
                               QStringLiteral("fm-scan-halt"), content);
        connect(_stopIcon, &QToolButton::clicked, this, [this] {
            if (_inputs.onStop)
                _inputs.onStop();
        });
        header->addWidget(_stopIcon);
    }
    column->addLayout(header);
    // Narrow layouts repeat the status under the header, and apply fills both labels.
    if (!_wide) {
        _headerStatus = new ToneLabel(QString(), TextTone::accent, 13, QFont::Normal, content);
        _headerStatus->setObjectName(QStringLiteral("fm-scan-header-status"));
        column->addWidget(_headerStatus);
    }
    _listening = new ToneLabel(QString(), TextTone::accent, 14, QFont::Medium, content);
    _listening->setObjectName(QStringLiteral("fm-scan-listening"));
    column->addWidget(_listening);

    // These builders create the chart, hint, detail and control widgets that apply updates, so
    // apply must follow a rebuild. In the wide row the signal panel takes the spare width and the
    // details panel keeps a fixed width.
    QWidget* signal = signalPanel();
    QWidget* details = detailsPanel();
    if (_wide) {
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(signal, 1, Qt::AlignTop);
        details->setFixedWidth(kDetailsWidth);
        row->addWidget(details, 0, Qt::AlignTop);
        column->addLayout(row);
    } else {
        column->addWidget(signal);
        column->addWidget(details);
    }
    column->addWidget(scanPanel());
    column->addStretch(1);
    // The content is handed to the scroll area only after it has been filled.
    scroll->setWidget(content);
    _body->show();
}

QWidget* FmScanner::signalPanel() {
    QVBoxLayout* column = nullptr;
    Card* card = titledPanel(QStringLiteral("Уровень сигнала"), nullptr, &column);
    // Each legend entry shares one colour function between its line and its text, so both follow
    // the same palette role.
    auto* legend = new FlowLayout(nullptr, 14, 4);
    struct Entry {
        const char* text;
        std::function<QColor(const AppPalette&)> color;
    };
    const Entry entries[3] = {
        {"RSSI, дБмкВ", [](const AppPalette& p) { return p.accent(); }},
        {"SNR, дБ", [](const AppPalette& p) { return fmAmber(p); }},
        {"Максимум RSSI", [](const AppPalette& p) { return p.secondaryText(); }},
    };
    for (const Entry& e : entries) {
        auto* item = new QWidget(card);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new LegendLine(e.color, item));
        auto* text = new LegendText(QString::fromUtf8(e.text), e.color, item);
        text->setFont(scaledPixelFont(QApplication::font(), 12));
        row->addWidget(text);
        legend->addWidget(item);
    }
    column->addLayout(legend);
    _chart = new FmScanChart(card);
    // A press and each drag move select the channel under the pointer; the release previews the
    // selected channel.
    connect(_chart, &FmScanChart::selectedAt, this, &FmScanner::select);
    connect(_chart, &FmScanChart::released, this, &FmScanner::preview);
    column->addWidget(_chart);
    _hint = new ToneLabel(QStringLiteral("Нажмите «Сканировать», чтобы измерить эфир"), TextTone::secondary,
                          13, QFont::Normal, card);
    column->addWidget(_hint);
    return card;
}

QWidget* FmScanner::detailsPanel() {
    QVBoxLayout* column = nullptr;
    Card* card = titledPanel(QStringLiteral("Выбранная частота"), nullptr, &column);
    _detailFrequency = new ToneLabel(QString(), TextTone::accent, 32, QFont::Light, card);
    _detailFrequency->setObjectName(QStringLiteral("fm-scan-detail-frequency"));
    column->addWidget(_detailFrequency);
    // Three lines: the levels, the multipath and offset, and the receiver's verdict, all filled in
    // by apply.
    for (auto*& line : _detailLines) {
        line = new ToneLabel(QString(), TextTone::secondary, 13, QFont::Normal, card);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    _listen = new QPushButton(QStringLiteral("Слушать в FM радио"), card);
    setThemedIcon(_listen, AppGlyph::play, 18);
    _listen->setObjectName(QStringLiteral("fm-scan-listen"));
    // Listens to the shown point, so with nothing selected it tunes the strongest channel; the
    // frequency is passed on in MHz.
    connect(_listen, &QPushButton::clicked, this, [this] {
        const auto point = fmScannerShownPoint(_inputs.data, _selected);
        if (point && _inputs.onListen)
            _inputs.onListen(point->frequency / 100.0);
    });
    column->addWidget(_listen);
    auto* note =
        new ToneLabel(QStringLiteral("Нажмите на график, чтобы сразу слушать выбранную частоту. Во время "
                                     "перетаскивания настройка выполняется после отпускания."),
                      TextTone::secondary, 12, QFont::Normal, card);
    note->setWordWrap(true);
    column->addWidget(note);
    return card;
}

QWidget* FmScanner::scanPanel() {
    QVBoxLayout* column = nullptr;
    Card* card = titledPanel(QStringLiteral("Сканирование"), nullptr, &column);
    auto* row = new FlowLayout(nullptr, 10, 10);
    // Builds a captioned number field whose starting text comes from the saved _from or _to, so
    // typed values survive a rebuild.
    auto field = [card](const QString& caption, const QString& key, const QString& text) {
        auto* box = new QWidget(card);
        auto* c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        c->addWidget(new ToneLabel(caption, TextTone::secondary, 11, QFont::Normal, box));
        auto* edit = new QLineEdit(text, box);
        edit->setObjectName(key);
        edit->setAccessibleName(caption);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        edit->setFixedWidth(kFieldWidth);
        c->addWidget(edit);
        return std::pair{box, edit};
    };
    auto [fromBox, fromEdit] = field(QStringLiteral("От, МГц"), QStringLiteral("fm-scan-from"), _from);
    auto [toBox, toEdit] = field(QStringLiteral("До, МГц"), QStringLiteral("fm-scan-to"), _to);
    _fromField = fromEdit;
    _toField = toEdit;
    row->addWidget(fromBox);
    row->addWidget(toBox);
    auto* stepBox = new QWidget(card);
    auto* stepColumn = new QVBoxLayout(stepBox);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(2);
    stepColumn->addWidget(
        new ToneLabel(QStringLiteral("Шаг"), TextTone::secondary, 11, QFont::Normal, stepBox));
    _stepBox = new QComboBox(stepBox);
    _stepBox->setObjectName(QStringLiteral("fm-scan-step"));
    _stepBox->setAccessibleName(QStringLiteral("Шаг"));
    _stepBox->setFixedWidth(kStepWidth);
    // Item data holds the step in channel units, and the item text shows the same step in kHz.
    for (int s : kSteps)
        _stepBox->addItem(QStringLiteral("%1 кГц").arg(s * 10), s);
    // Restores the step chosen before a rebuild; a step not in the list leaves no item selected.
    _stepBox->setCurrentIndex(_stepBox->findData(_step));
    // activated fires only for user choices, so the setCurrentIndex above does not write back to
    // _step.
    connect(_stepBox, &QComboBox::activated, this,
            [this](int index) { _step = _stepBox->itemData(index).toInt(); });
    stepColumn->addWidget(_stepBox);
    row->addWidget(stepBox);
    auto* repeat = new QWidget(card);
    auto* repeatRow = new QHBoxLayout(repeat);
    repeatRow->setContentsMargins(0, 14, 0, 0);
    repeatRow->setSpacing(6);
    _repeatSwitch = new ToggleSwitch(repeat);
    _repeatSwitch->setObjectName(QStringLiteral("fm-scan-repeat"));
    _repeatSwitch->setAccessibleName(QStringLiteral("Повторять"));
    _repeatSwitch->setChecked(_repeat);
    // The switch changes only when this handler echoes the request back. _repeat keeps the state
    // for the next rebuild and the next start.
    connect(_repeatSwitch, &ToggleSwitch::changeRequested, this, [this](bool on) {
        _repeat = on;
        _repeatSwitch->setChecked(on);
    });
    repeatRow->addWidget(_repeatSwitch);
    repeatRow->addWidget(
        new ToneLabel(QStringLiteral("Повторять"), TextTone::primary, 13, QFont::Normal, repeat));
    row->addWidget(repeat);
    _start = new QPushButton(QStringLiteral("Сканировать"), card);
    _start->setObjectName(QStringLiteral("fm-scan-start"));
    _start->setProperty("filled", true);
    setThemedIcon(_start, AppGlyph::play, 18);
    _start->setDefault(true);
    connect(_start, &QPushButton::clicked, this, &FmScanner::start);
    _stop = new QPushButton(QStringLiteral("Стоп"), card);
    _stop->setObjectName(QStringLiteral("fm-scan-stop"));
    setThemedIcon(_stop, AppGlyph::stop, 18);
    connect(_stop, &QPushButton::clicked, this, [this] {
        if (_inputs.onStop)
            _inputs.onStop();
    });
    // Each button sits in a holder with a 14 px top margin, like the repeat switch, so it lines up
    // with the fields below their captions in the flow layout.
    for (QPushButton* b : {_start, _stop}) {
        auto* holder = new QWidget(card);
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 14, 0, 0);
        b->setParent(holder);
        l->addWidget(b);
        row->addWidget(holder);
    }
    column->addLayout(row);
    _status = new ToneLabel(QString(), TextTone::accent, 13, QFont::Medium, card);
    _status->setObjectName(QStringLiteral("fm-scan-status"));
    column->addWidget(_status);
    _progress = new QProgressBar(card);
    _progress->setObjectName(QStringLiteral("fm-scan-progress"));
    _progress->setTextVisible(false);
    _progress->setFixedHeight(6);
    column->addWidget(_progress);
    _errorLabel = new ToneLabel(QString(), TextTone::warning, 13, QFont::Normal, card);
    _errorLabel->setObjectName(QStringLiteral("fm-scan-error"));
    _errorLabel->setWordWrap(true);
    column->addWidget(_errorLabel);
    auto* note =
        new ToneLabel(QStringLiteral("При сканировании FM-звук отключается. После остановки исходная "
                                     "станция восстанавливается."),
                      TextTone::secondary, 12, QFont::Normal, card);
    note->setWordWrap(true);
    column->addWidget(note);
    return card;
}

// Pushes the inputs into every widget of the current build. Starting also needs no running scan
// and no tuning in progress.
void FmScanner::apply() {
    const FmScanData& data = _inputs.data;
    const bool available = _inputs.available;
    const bool canStart = available && !busy() && !_inputs.tuning;
    const QString status = fmScannerStatus(data, available);
    if (_headerStatus)
        _headerStatus->setText(status);
    if (_playIcon) {
        _playIcon->setEnabled(canStart);
        _stopIcon->setEnabled(busy());
    }
    // The listening text keeps its last value while no frequency is given; the label is only
    // hidden.
    if (_inputs.listenFrequency) {
        _listening->setText(
            QStringLiteral("%1: %2 МГц")
                .arg(_inputs.tuning ? QStringLiteral("Настройка") : QStringLiteral("Прослушивание"))
                .arg(*_inputs.listenFrequency, 0, 'f', 2));
    }
    _listening->setVisible(_inputs.listenFrequency.has_value());
    // The chart repaints only when the data or the selection has changed.
    _chart->set(data, _selected);
    _hint->setVisible(data.points->empty());

    const auto point = fmScannerShownPoint(data, _selected);
    _detailFrequency->setText(point ? mhz(point->frequency) + QStringLiteral(" МГц")
                                    : QStringLiteral("— МГц"));
    for (auto* line : _detailLines)
        line->setVisible(point.has_value());
    if (point) {
        _detailLines[0]->setText(
            QStringLiteral("RSSI: %1 дБмкВ   SNR: %2 дБ").arg(point->rssi).arg(point->snr));
        _detailLines[1]->setText(
            QStringLiteral("Отражения: %1% · Смещение: %2 кГц").arg(point->multipath).arg(point->offset));
        // Bit 0 of the flags marks a channel the receiver accepts.
        _detailLines[2]->setText((point->flags & 1) ? QStringLiteral("Приёмник отмечает пригодный канал")
                                                    : QStringLiteral("Станция не подтверждена"));
    }
    // Listening needs a point and the platform, and is off while the original station is being
    // restored or a start is pending.
    _listen->setEnabled(point && available && data.status != fmScanRestoring && !data.pending);

    // Range, step and repeat are locked while a scan runs, so the controls cannot disagree with
    // the scan in progress.
    for (QWidget* w : std::initializer_list<QWidget*>{_fromField, _toField, _stepBox, _repeatSwitch})
        w->setEnabled(!busy());
    _start->setEnabled(canStart);
    _stop->setEnabled(busy());
    _status->setText(status);
    // A total below 1 hides the bar. The maximum is kept at least 1, because equal minimum and
    // maximum make QProgressBar show a busy animation. With 30 of 206 channels done, the bar reads
    // 30/206.
    _progress->setVisible(data.total >= 1);
    _progress->setRange(0, std::max(1, data.total));
    _progress->setValue(std::clamp(data.count, 0, std::max(1, data.total)));
    // A local range error hides the scan's own error until a valid start clears it.
    const QString error = !_error.isEmpty() ? _error : QString::fromStdString(data.error);
    _errorLabel->setText(error);
    _errorLabel->setVisible(!error.isEmpty());
}

// The channel is taken from the full scan size, so it may point past the points received so far;
// preview checks for that.
void FmScanner::select(double x, double width) {
    const auto channel = fmChartChannelAt(x, width, _inputs.data.total);
    if (!channel)
        return;
    _selected = channel;
    apply();
}

// Ignored without the platform, during a pending start or a restore, without a selection, or when
// the selected channel has not been received yet. A channel with no measurement is skipped as
// well.
void FmScanner::preview() {
    const FmScanData& data = _inputs.data;
    if (!_inputs.available || data.pending || data.status == fmScanRestoring || !_selected ||
        *_selected >= static_cast<int>(data.points->size()))
        return;
    const auto& point = (*data.points)[static_cast<size_t>(*_selected)];
    if (point && _inputs.onPreview)
        _inputs.onPreview(point->frequency / 100.0);
}

// An invalid range only shows kFmRangeMessage. A valid range rewrites the fields with the snapped
// ends, for example 88.03 becomes 88.05. It then clears the error and updates the widgets before
// onStart receives the channels, the step and the repeat flag.
void FmScanner::start() {
    const auto range = fmScannerRange(_fromField->text(), _toField->text(), _step);
    if (!range) {
        _error = QString::fromUtf8(kFmRangeMessage);
        apply();
        return;
    }
    _fromField->setText(mhz(range->first));
    _toField->setText(mhz(range->last));
    _error.clear();
    apply();
    if (_inputs.onStart)
        _inputs.onStart(range->first, range->last, range->step, _repeat);
}

} // namespace zelvo
