#include "app/pages/top_bar/log/view/log_widgets.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/pages/top_bar/log/backend/log_repository.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace zelvo {

namespace {

constexpr double kTableWidth = 900;
constexpr double kTableTextScale = 1.4;
constexpr double kManyTextScale = 1.5;
constexpr double kManyWidth = 460;
constexpr int kPanelRadius = 16;
constexpr double kBadgeTint = 0.09;
constexpr double kOddTint = 0.025;
constexpr int kCodeColumn = 42;
constexpr int kNameWeight = 3;
constexpr int kTileGap = 10;
constexpr int kCellGap = 8;
constexpr int kTileIconWidth = 140;
constexpr int kDot = 8;

QColor rgb(unsigned hex) {
    return QColor::fromRgb(hex);
}

// Shrinks the one-line text of `label` until it fits its width.
void fitOneLine(QLabel* label, int pixelSize) {
    QFont font = pixelFont(label->font(), pixelSize, QFont::Bold);
    const int width = std::max(1, label->width());
    while (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(label->text()) > width)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

struct TileInfo {
    const char* key;
    const char* caption;
    LogTone tone;
    AppGlyph icon;
    std::string ExchangeTotalLogModel::*field;
};
const std::array<TileInfo, 4> kTiles = {{
    {"log-total-ok", "Успешно", LogTone::good, AppGlyph::check, &ExchangeTotalLogModel::ok},
    {"log-total-error", "Ошибки", LogTone::error, AppGlyph::error, &ExchangeTotalLogModel::errors},
    {"log-total-timeout", "Таймауты", LogTone::warning, AppGlyph::timer, &ExchangeTotalLogModel::timeouts},
    {"log-total-interfaces", "Интерфейсы", LogTone::accent, AppGlyph::hub,
     &ExchangeTotalLogModel::interfaces},
}};

class SummaryTile : public LogPanel {
public:
    SummaryTile(const TileInfo& tile, QWidget* parent) : LogPanel(parent, 4), _tile(tile) {
        setObjectName(QString::fromUtf8(tile.key));
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        _icon = new LogGlyph(tile.icon, tile.tone, 18, this);
        top->addWidget(_icon);
        top->addWidget(new LogText(QString::fromUtf8(tile.caption), LogTone::muted, 12), 1);
        static_cast<QVBoxLayout*>(layout())->addLayout(top);
        _value = new LogText(QStringLiteral("—"), LogTone::muted, 22, QFont::Bold, this);
        _value->setObjectName(QStringLiteral("log-tile-value"));
        _value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout()->addWidget(_value);
    }
    void set(const std::optional<ExchangeTotalLogModel>& totals) {
        _value->setText(totals ? QString::fromStdString((*totals).*_tile.field) : QStringLiteral("—"));
        _value->setTone(totals ? _tile.tone : LogTone::muted, QFont::Bold);
        fitOneLine(_value, 22);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        LogPanel::resizeEvent(event);
        _icon->setVisible(width() >= kTileIconWidth);
        fitOneLine(_value, 22);
    }

private:
    const TileInfo& _tile;
    LogGlyph* _icon;
    LogText* _value;
};

LogText* counterLabel(const LogMetric& metric, QWidget* parent) {
    const bool positive = logCountPositive(metric.value);
    auto* label = new LogText(QString::fromStdString(metric.value), positive ? metric.tone : LogTone::muted,
                              13, positive ? QFont::DemiBold : QFont::Normal, parent);
    label->setToolTip(QString::fromUtf8(metric.tooltip));
    return label;
}

// The status dot of an operation.
class LogDot : public QWidget {
public:
    LogDot(LogTone tone, QWidget* parent) : QWidget(parent), _tone(tone) {
        setObjectName(QStringLiteral("log-dot"));
        setFixedSize(kDot, kDot);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(logToneColor(logColors(this), _tone));
        p.drawEllipse(QRectF(rect()));
    }

private:
    LogTone _tone;
};

} // namespace

LogColors logColors(const QWidget* widget) {
    const AppPalette palette = appColors(widget);
    if (palette.isLight())
        return {rgb(0x18734A), rgb(0xB72E48), palette.resolve(rgb(0xFFBE83)), rgb(0x536773), rgb(0x007580)};
    return {rgb(0x58D69E), rgb(0xFF6B7D), rgb(0xFFBE83), rgb(0xA6B3BD), rgb(0x86E3E9)};
}

QColor logGoodColor(const QWidget* widget) {
    return logColors(widget).good;
}

QColor logToneColor(const LogColors& colors, LogTone tone) {
    switch (tone) {
    case LogTone::good:
        return colors.good;
    case LogTone::error:
        return colors.error;
    case LogTone::warning:
        return colors.warning;
    case LogTone::accent:
        return colors.accent;
    case LogTone::muted:
        break;
    }
    return colors.muted;
}

std::array<LogMetric, 6> logMetrics(const ExchangeDetailLogModel& row) {
    return {{
        {row.ok, "Успешно", "Успешные обмены", LogTone::good},
        {row.errors, "Ошибки", "Ошибки обмена", LogTone::error},
        {row.busy, "Занят", "Интерфейс был занят", LogTone::warning},
        {row.timeouts, "Таймаут", "Истекло время ожидания ответа", LogTone::warning},
        {row.queueTimeouts, "Очередь", "Истекло время ожидания в очереди", LogTone::warning},
        {row.noLink, "Нет связи", "Обмен не выполнен из-за отсутствия связи", LogTone::error},
    }};
}

bool logTableMode(double width, double textScale) {
    return width >= kTableWidth && textScale < kTableTextScale;
}

int logItemsPerLine(double width, double textScale, int many, int few) {
    return width >= kManyWidth && textScale < kManyTextScale ? many : few;
}

double logItemWidth(double width, int perLine, double gap) {
    return (width - gap * (perLine - 1)) / perLine;
}

LogPanel::LogPanel(QWidget* parent, int spacing) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(spacing);
}

void LogPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette colors = appColors(this);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.surface());
    p.drawRoundedRect(frame, kPanelRadius, kPanelRadius);
    // A faint accent light from the top left corner.
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0, withOpacity(colors.accent(), 0.07));
    fill.setColorAt(1, withOpacity(colors.accent(), 0.0));
    p.setPen(QPen(withOpacity(colors.outline(), 0.6), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
}

LogBadge::LogBadge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(pixelFont(font(), 13, QFont::DemiBold));
}

void LogBadge::set(const QString& text, LogTone tone, AppGlyph icon) {
    _text = text;
    _tone = tone;
    _icon = icon;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize LogBadge::sizeHint() const {
    return {fontMetrics().horizontalAdvance(_text) + 16 + 24 + 12, 28};
}

void LogBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = logToneColor(logColors(this), _tone);
    p.setPen(QPen(withOpacity(color, 0.5), 1));
    p.setBrush(withOpacity(color, kBadgeTint));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    paintAppGlyph(p, _icon, QRectF(10, (height() - 16) / 2.0, 16, 16), color);
    p.setPen(color);
    p.drawText(rect().adjusted(32, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, _text);
}

LogGlyph::LogGlyph(AppGlyph glyph, LogTone tone, int size, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _tone(tone) {
    setFixedSize(size, size);
}

void LogGlyph::set(AppGlyph glyph, LogTone tone) {
    _glyph = glyph;
    _tone = tone;
    update();
}

void LogGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintAppGlyph(p, _glyph, QRectF(rect()), logToneColor(logColors(this), _tone));
}

LogText::LogText(const QString& text, LogTone tone, int pixelSize, QFont::Weight weight, QWidget* parent)
    : QLabel(text, parent), _tone(tone) {
    setFont(scaledPixelFont(font(), pixelSize, weight));
    applyTone();
}

void LogText::setTone(LogTone tone, QFont::Weight weight) {
    _tone = tone;
    QFont f = font();
    f.setWeight(weight);
    setFont(f);
    applyTone();
}

void LogText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTone();
}

void LogText::applyTone() {
    if (_applying)
        return;
    _applying = true;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, logToneColor(logColors(this), _tone));
    setPalette(palette);
    _applying = false;
}

LogSummary::LogSummary(QWidget* parent) : QWidget(parent) {
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(kTileGap);
    for (size_t i = 0; i < kTiles.size(); ++i)
        _tiles[i] = new SummaryTile(kTiles[i], this);
    arrange();
}

void LogSummary::set(const std::optional<ExchangeTotalLogModel>& totals) {
    for (QWidget* tile : _tiles)
        static_cast<SummaryTile*>(tile)->set(totals);
}

void LogSummary::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void LogSummary::arrange() {
    const int perLine = logItemsPerLine(width(), Responsive::textScale(this), 4, 2);
    if (perLine == _perLine)
        return;
    _perLine = perLine;
    for (int i = 0; i < static_cast<int>(_tiles.size()); ++i) {
        _grid->removeWidget(_tiles[i]);
        _grid->addWidget(_tiles[i], i / perLine, i % perLine);
    }
    for (int c = 0; c < 4; ++c)
        _grid->setColumnStretch(c, c < perLine ? 1 : 0);
}

LogExtraCounts::LogExtraCounts(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const std::array<std::pair<const char*, AppGlyph>, 3> items = {{
        {"Занят", AppGlyph::pending},
        {"Таймаут очереди", AppGlyph::timer},
        {"Нет связи", AppGlyph::linkOff},
    }};
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            row->addSpacing(14);
        row->addWidget(new LogGlyph(items[i].second, LogTone::muted, 16, this));
        row->addWidget(new LogText(QString::fromUtf8(items[i].first) + QStringLiteral(": "), LogTone::muted,
                                   13, QFont::Normal, this));
        _values[i] = new LogText(QStringLiteral("—"), LogTone::muted, 13, QFont::DemiBold, this);
        row->addWidget(_values[i]);
    }
    row->addStretch(1);
}

void LogExtraCounts::set(const std::optional<ExchangeTotalLogModel>& totals) {
    const std::array<const std::string*, 3> values = {totals ? &totals->busy : nullptr,
                                                      totals ? &totals->queueTimeouts : nullptr,
                                                      totals ? &totals->noLink : nullptr};
    for (size_t i = 0; i < values.size(); ++i) {
        _values[i]->setText(values[i] ? QString::fromStdString(*values[i]) : QStringLiteral("—"));
        _values[i]->setTone(values[i] && logCountPositive(*values[i]) ? LogTone::warning : LogTone::muted,
                            QFont::DemiBold);
    }
}

namespace {
// Columns of table mode: the code at 42, the name at weight 3, the counters at 1.
void addTableColumns(QHBoxLayout* row, QWidget* code, QWidget* name, const std::vector<QWidget*>& counters) {
    code->setFixedWidth(kCodeColumn);
    row->addWidget(code);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, kNameWeight);
    for (QWidget* counter : counters) {
        counter->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(counter, 1);
    }
}
} // namespace

LogTableHeader::LogTableHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("log-table-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(8);
    std::vector<QWidget*> counters;
    for (const LogMetric& metric : logMetrics({})) {
        auto* label = new LogText(QString::fromUtf8(metric.label), LogTone::muted, 12, QFont::DemiBold, this);
        label->setAlignment(Qt::AlignCenter);
        label->setToolTip(QString::fromUtf8(metric.tooltip));
        counters.push_back(label);
    }
    addTableColumns(row, new LogText(QStringLiteral("Код"), LogTone::muted, 12, QFont::DemiBold, this),
                    new LogText(QStringLiteral("Операция"), LogTone::muted, 12, QFont::DemiBold, this),
                    counters);
}

LogOperationRow::LogOperationRow(const ExchangeDetailLogModel& row, bool table, bool odd, QWidget* parent)
    : QWidget(parent), _table(table), _odd(odd) {
    setObjectName(QStringLiteral("log-operation-") + QString::fromStdString(row.code));
    // As high as the content needs; the list scrolls rather than squeezing rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _dot = logHasFailures(row) ? LogTone::error : logCountPositive(row.ok) ? LogTone::good : LogTone::muted;
    const QString code = QString::fromStdString(row.code);
    const QString name = QString::fromStdString(row.name);
    auto* dot = new LogDot(_dot, this);
    const auto metrics = logMetrics(row);
    if (table) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(8);
        auto* nameBox = new QWidget(this);
        auto* nameLine = new QHBoxLayout(nameBox);
        nameLine->setContentsMargins(0, 0, 0, 0);
        nameLine->setSpacing(8);
        dot->setParent(nameBox);
        nameLine->addWidget(dot);
        auto* nameLabel = new LogText(name, LogTone::muted, 13, QFont::Normal, nameBox);
        nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        nameLabel->setWordWrap(true);
        nameLine->addWidget(nameLabel, 1);
        std::vector<QWidget*> counters;
        for (const LogMetric& metric : metrics) {
            auto* label = counterLabel(metric, this);
            label->setAlignment(Qt::AlignCenter);
            counters.push_back(label);
        }
        addTableColumns(line, new LogText(code, LogTone::muted, 13, QFont::DemiBold, this), nameBox,
                        counters);
        return;
    }
    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(14, 12, 14, 12);
    card->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(dot);
    auto* nameLabel = new LogText(name, LogTone::muted, 14, QFont::DemiBold, this);
    nameLabel->setWordWrap(true);
    head->addWidget(nameLabel, 1);
    head->addWidget(new LogText(QStringLiteral("#") + code, LogTone::muted, 13, QFont::Normal, this));
    card->addLayout(head);
    _cells = new QGridLayout;
    _cells->setSpacing(kCellGap);
    for (const LogMetric& metric : metrics) {
        auto* cell = new QWidget(this);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(
            new LogText(QString::fromUtf8(metric.label), LogTone::muted, 11, QFont::Normal, cell));
        column->addWidget(counterLabel(metric, cell));
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _cellWidgets.push_back(cell);
    }
    card->addLayout(_cells);
    arrangeCells();
}

void LogOperationRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_cells)
        arrangeCells();
}

void LogOperationRow::arrangeCells() {
    const int perLine = logItemsPerLine(width(), Responsive::textScale(this), 6, 3);
    if (perLine == _perLine)
        return;
    _perLine = perLine;
    for (int i = 0; i < static_cast<int>(_cellWidgets.size()); ++i) {
        _cells->removeWidget(_cellWidgets[i]);
        _cells->addWidget(_cellWidgets[i], i / perLine, i % perLine);
    }
    for (int c = 0; c < 6; ++c)
        _cells->setColumnStretch(c, c < perLine ? 1 : 0);
}

void LogOperationRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette colors = appColors(this);
    if (_table) {
        if (_odd)
            p.fillRect(rect(), withOpacity(colors.accent(), kOddTint));
        p.fillRect(QRect(0, height() - 1, width(), 1), withOpacity(colors.outline(), 0.4));
        return;
    }
    p.setPen(QPen(withOpacity(colors.outline(), 0.6), 1));
    p.setBrush(colors.surface());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace zelvo
