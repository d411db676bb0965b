/*
 * Provides the log screen's building blocks. These are a padded card factory, a tone setter, the
 * metric list shared by the table header and the rows, and the width and text-scale rules that
 * choose table mode and items per line. LogSummary places four totals tiles in a grid of 4 or 2
 * columns, and LogExtraCounts shows the remaining three totals. LogOperationRow draws a row either
 * as a striped table line or as a card whose metric cells wrap in lines of 6 or 3.
 */
#include "app/pages/top_bar/log/view/log_widgets.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/tone_dot.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/top_bar/log/backend/log_repository.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>

#include <algorithm>

namespace zelvo {

namespace {

// Table mode needs a width of at least 900 and a text scale below 1.4.
constexpr double kTableWidth = 900;
constexpr double kTableTextScale = 1.4;
// The wide arrangement needs a width of at least 460 and a text scale below 1.5.
constexpr double kManyTextScale = 1.5;
constexpr double kManyWidth = 460;
constexpr double kBadgeTint = 0.09;
constexpr double kOddTint = 0.025;
// A fixed width for the code column, so header and rows line up.
constexpr int kCodeColumn = 42;
constexpr int kNameWeight = 3;
constexpr int kTileGap = 10;
constexpr int kCellGap = 8;
// A tile under 140 px wide hides its icon and leaves the caption the room.
constexpr int kTileIconWidth = 140;
// Tile values start at 22 px and shrink 1 px at a time, down to 10 px.
constexpr int kTileValuePixels = 22;
constexpr int kSmallestValuePixels = 10;
constexpr int kDot = 8;
constexpr int kPanelPaddingH = 14;
constexpr int kPanelPaddingV = 12;

// Shrinks the one-line text of `label` until it fits its width.
void fitOneLine(QLabel* label) {
    // Each fit starts again from 22 px, so a label that has widened grows back.
    QFont font = scaledPixelFont(label->font(), kTileValuePixels, QFont::Bold);
    const int width = std::max(1, label->width());
    while (font.pixelSize() > kSmallestValuePixels &&
           QFontMetrics(font).horizontalAdvance(label->text()) > width)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

struct TileInfo {
    const char* key;
    const char* caption;
    TextTone tone;
    AppGlyph icon;
    // A pointer to the totals field that the tile shows.
    std::string ExchangeTotalLogModel::*field;
};
// The grid places the tiles in this order.
const std::array<TileInfo, 4> kTiles = {{
    {"log-total-ok", "Успешно", TextTone::good, AppGlyph::check, &ExchangeTotalLogModel::ok},
    {"log-total-error", "Ошибки", TextTone::error, AppGlyph::error, &ExchangeTotalLogModel::errors},
    {"log-total-timeout", "Таймауты", TextTone::warning, AppGlyph::timer, &ExchangeTotalLogModel::timeouts},
    {"log-total-interfaces", "Интерфейсы", TextTone::accent, AppGlyph::hub,
     &ExchangeTotalLogModel::interfaces},
}};

class SummaryTile : public QWidget {
public:
    SummaryTile(const TileInfo& tile, QWidget* parent) : QWidget(parent), _tile(tile) {
        setObjectName(QString::fromUtf8(tile.key));
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        Card* card = logPanel(this, 4);
        outer->addWidget(card);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        _icon = new GlyphLabel(tile.icon, 18, tile.tone, card);
        top->addWidget(_icon);
        auto* caption =
            new ToneLabel(QString::fromUtf8(tile.caption), TextTone::secondary, 12, QFont::Normal, card);
        caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        top->addWidget(caption, 1);
        card->content()->addLayout(top);
        _value = new ToneLabel(QStringLiteral("—"), TextTone::secondary, kTileValuePixels, QFont::Bold, card);
        _value->setObjectName(QStringLiteral("log-tile-value"));
        _value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        card->content()->addWidget(_value);
    }
    void set(const std::optional<ExchangeTotalLogModel>& totals) {
        // Without totals the tile shows "—" in the secondary tone.
        _value->setText(totals ? QString::fromStdString((*totals).*_tile.field) : QStringLiteral("—"));
        _value->setTone(totals ? _tile.tone : TextTone::secondary);
        fitOneLine(_value);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        _icon->setVisible(width() >= kTileIconWidth);
        fitOneLine(_value);
    }

private:
    // Refers to an entry of kTiles, which outlives every tile.
    const TileInfo& _tile;
    GlyphLabel* _icon;
    ToneLabel* _value;
};

ToneLabel* counterLabel(const LogMetric& metric, QWidget* parent) {
    auto* label =
        new ToneLabel(QString::fromStdString(metric.value), TextTone::secondary, 13, QFont::Normal, parent);
    // Only a positive count takes the metric's tone and the demi-bold weight; zero and unreadable
    // text stay plain.
    if (logCountPositive(metric.value))
        setLogTone(label, metric.tone, QFont::DemiBold);
    label->setToolTip(QString::fromUtf8(metric.tooltip));
    return label;
}

} // namespace

// The 14 × 12 padding is what kLogPanelPadding in the view subtracts, 14 on each side.
Card* logPanel(QWidget* parent, int spacing) {
    auto* card = new Card(parent);
    card->content()->setContentsMargins(kPanelPaddingH, kPanelPaddingV, kPanelPaddingH, kPanelPaddingV);
    card->content()->setSpacing(spacing);
    return card;
}

void setLogTone(ToneLabel* label, TextTone tone, QFont::Weight weight) {
    label->setTone(tone);
    QFont font = label->font();
    font.setWeight(weight);
    label->setFont(font);
}

QColor logGoodColor(const QWidget* widget) {
    return toneColor(appColors(widget), TextTone::good);
}

// This order sets the columns of both the table header and the rows, and the cells of a card.
std::array<LogMetric, 6> logMetrics(const ExchangeDetailLogModel& row) {
    return {{
        {row.ok, "Успешно", "Успешные обмены", TextTone::good},
        {row.errors, "Ошибки", "Ошибки обмена", TextTone::error},
        {row.busy, "Занят", "Интерфейс был занят", TextTone::warning},
        {row.timeouts, "Таймаут", "Истекло время ожидания ответа", TextTone::warning},
        {row.queueTimeouts, "Очередь", "Истекло время ожидания в очереди", TextTone::warning},
        {row.noLink, "Нет связи", "Обмен не выполнен из-за отсутствия связи", TextTone::error},
    }};
}

bool logTableMode(double width, double textScale) {
    return width >= kTableWidth && textScale < kTableTextScale;
}

int logItemsPerLine(double width, double textScale, int many, int few) {
    return width >= kManyWidth && textScale < kManyTextScale ? many : few;
}

// For example, a width of 400, 3 per line and a gap of 8 give (400 − 16) / 3 = 128.
double logItemWidth(double width, int perLine, double gap) {
    return (width - gap * (perLine - 1)) / perLine;
}

// A fixed size policy makes the badge exactly as large as its sizeHint.
LogBadge::LogBadge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(scaledPixelFont(font(), 13, QFont::DemiBold));
}

// The width follows the text, hence updateGeometry.
void LogBadge::set(const QString& text, TextTone tone, AppGlyph icon) {
    _text = text;
    _tone = tone;
    _icon = icon;
    setAccessibleName(text);
    updateGeometry();
    update();
}

// The text's width plus 52 for the icon and the padding; the height is at least 28. Text 80 px
// wide gives 132 × 28 with a small font.
QSize LogBadge::sizeHint() const {
    return {fontMetrics().horizontalAdvance(_text) + 16 + 24 + 12, std::max(28, fontMetrics().height() + 10)};
}

void LogBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = toneColor(appColors(this), _tone);
    p.setPen(QPen(withOpacity(color, 0.5), 1));
    p.setBrush(withOpacity(color, kBadgeTint));
    // A radius of half the height draws a pill.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    paintAppGlyph(p, _icon, QRectF(10, (height() - 16) / 2.0, 16, 16), color);
    p.setPen(color);
    p.drawText(rect().adjusted(32, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, _text);
}

// The tiles are created once; arrange only moves them between grid cells.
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
    // 4 tiles per line in the wide case, otherwise 2.
    const int perLine = logItemsPerLine(width(), Responsive::textScale(this), 4, 2);
    if (perLine == _perLine)
        return;
    _perLine = perLine;
    for (int i = 0; i < static_cast<int>(_tiles.size()); ++i) {
        _grid->removeWidget(_tiles[i]);
        // With 2 per line, tile 3 goes to row 1, column 1.
        _grid->addWidget(_tiles[i], i / perLine, i % perLine);
    }
    // Only the columns in use stretch, so unused columns take no width.
    for (int c = 0; c < 4; ++c)
        _grid->setColumnStretch(c, c < perLine ? 1 : 0);
}

LogExtraCounts::LogExtraCounts(QWidget* parent) : QWidget(parent) {
    auto* flow = new FlowLayout(this, 14, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const std::array<std::pair<const char*, AppGlyph>, 3> items = {{
        {"Занят", AppGlyph::pending},
        {"Таймаут очереди", AppGlyph::timer},
        {"Нет связи", AppGlyph::linkOff},
    }};
    for (size_t i = 0; i < items.size(); ++i) {
        auto* item = new QWidget(this);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new GlyphLabel(items[i].second, 16, TextTone::secondary, item));
        row->addWidget(new ToneLabel(QString::fromUtf8(items[i].first) + QStringLiteral(": "),
                                     TextTone::secondary, 13, QFont::Normal, item));
        _values[i] = new ToneLabel(QStringLiteral("—"), TextTone::secondary, 13, QFont::DemiBold, item);
        row->addWidget(_values[i]);
        flow->addWidget(item);
    }
}

// Without totals the three pointers are null and each value shows "—".
void LogExtraCounts::set(const std::optional<ExchangeTotalLogModel>& totals) {
    const std::array<const std::string*, 3> values = {totals ? &totals->busy : nullptr,
                                                      totals ? &totals->queueTimeouts : nullptr,
                                                      totals ? &totals->noLink : nullptr};
    for (size_t i = 0; i < values.size(); ++i) {
        _values[i]->setText(values[i] ? QString::fromStdString(*values[i]) : QStringLiteral("—"));
        // Only a positive count turns amber.
        _values[i]->setTone(values[i] && logCountPositive(*values[i]) ? TextTone::warning
                                                                      : TextTone::secondary);
    }
    // The values' widths change, so the flow layout is told to re-lay out.
    updateGeometry();
}

namespace {
// Columns of table mode: the code at 42, the name at weight 3, the counters at 1.
void addTableColumns(QHBoxLayout* row, QWidget* code, QWidget* name, const std::vector<QWidget*>& counters) {
    // The header and the rows both go through this function, so their columns line up. The ignored
    // policies let only the stretch factors set the widths.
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
    // These 12 px side margins match the table row's, so the columns align.
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(8);
    const auto caption = [this](const QString& text) {
        return new ToneLabel(text, TextTone::secondary, 12, QFont::DemiBold, this);
    };
    std::vector<QWidget*> counters;
    // An empty row is used here only for the metric labels and tooltips.
    for (const LogMetric& metric : logMetrics({})) {
        auto* label = caption(QString::fromUtf8(metric.label));
        label->setAlignment(Qt::AlignCenter);
        label->setToolTip(QString::fromUtf8(metric.tooltip));
        counters.push_back(label);
    }
    addTableColumns(row, caption(QStringLiteral("Код")), caption(QStringLiteral("Операция")), counters);
}

LogOperationRow::LogOperationRow(const ExchangeDetailLogModel& row, bool table, bool odd, QWidget* parent)
    : QWidget(parent), _table(table), _odd(odd) {
    setObjectName(QStringLiteral("log-operation-") + QString::fromStdString(row.code));
    // As high as the content needs; the list scrolls rather than squeezing rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Any failure gives red; otherwise a positive ok count gives green, else grey. Errors "0" with
    // ok "5" gives green.
    _dot = logHasFailures(row)        ? TextTone::error
           : logCountPositive(row.ok) ? TextTone::good
                                      : TextTone::secondary;
    const QString code = QString::fromStdString(row.code);
    const QString name = QString::fromStdString(row.name);
    auto* dot = new ToneDot(kDot, _dot, this);
    dot->setObjectName(QStringLiteral("log-dot"));
    const auto metrics = logMetrics(row);
    // The table branch returns without creating _cells, and resizeEvent arranges cells only when
    // _cells is set.
    if (table) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(8);
        auto* nameBox = new QWidget(this);
        auto* nameLine = new QHBoxLayout(nameBox);
        nameLine->setContentsMargins(0, 0, 0, 0);
        nameLine->setSpacing(8);
        // The dot is moved into the name box, so it sits beside the name inside the name column.
        dot->setParent(nameBox);
        nameLine->addWidget(dot);
        auto* nameLabel = new ToneLabel(name, TextTone::secondary, 13, QFont::Normal, nameBox);
        nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        nameLabel->setWordWrap(true);
        nameLine->addWidget(nameLabel, 1);
        std::vector<QWidget*> counters;
        for (const LogMetric& metric : metrics) {
            auto* label = counterLabel(metric, this);
            label->setAlignment(Qt::AlignCenter);
            counters.push_back(label);
        }
        addTableColumns(line, new ToneLabel(code, TextTone::secondary, 13, QFont::DemiBold, this), nameBox,
                        counters);
        return;
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Card* card = logPanel(this, 10);
    outer->addWidget(card);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    dot->setParent(card);
    head->addWidget(dot);
    // One line: a card's height then never depends on its width, so the list
    // column knows each card's height and scrolls rather than squeezing them.
    auto* nameLabel = new ToneLabel(name, TextTone::primary, 14, QFont::DemiBold, card);
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(nameLabel, 1);
    head->addWidget(new ToneLabel(QStringLiteral("#") + code, TextTone::secondary, 13, QFont::Normal, card));
    card->content()->addLayout(head);
    // Six metric cells, placed by arrangeCells.
    _cells = new QGridLayout;
    _cells->setSpacing(kCellGap);
    for (const LogMetric& metric : metrics) {
        auto* cell = new QWidget(card);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* label =
            new ToneLabel(QString::fromUtf8(metric.label), TextTone::secondary, 11, QFont::Normal, cell);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
        auto* value = counterLabel(metric, cell);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(value);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _cellWidgets.push_back(cell);
    }
    card->content()->addLayout(_cells);
    arrangeCells();
}

void LogOperationRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_cells)
        arrangeCells();
}

void LogOperationRow::arrangeCells() {
    // 6 cells per line in the wide case, otherwise 3.
    const int perLine = logItemsPerLine(width(), Responsive::textScale(this), 6, 3);
    if (perLine == _perLine)
        return;
    _perLine = perLine;
    for (int i = 0; i < static_cast<int>(_cellWidgets.size()); ++i) {
        _cells->removeWidget(_cellWidgets[i]);
        // With 3 per line, cell 4 goes to row 1, column 1.
        _cells->addWidget(_cellWidgets[i], i / perLine, i % perLine);
    }
    for (int c = 0; c < 6; ++c)
        _cells->setColumnStretch(c, c < perLine ? 1 : 0);
    // Two lines of cells or one: the list column keeps the card that high.
    layout()->invalidate();
    // The layout is invalidated first, so the size hint reflects the new number of lines.
    setMinimumHeight(layout()->totalSizeHint().height());
}

void LogOperationRow::paintEvent(QPaintEvent*) {
    if (!_table)
        return; // the card draws itself
    QPainter p(this);
    const AppPalette colors = appColors(this);
    // Every second row gets a faint accent stripe, and each row ends with a 1 px outline-coloured
    // line.
    if (_odd)
        p.fillRect(rect(), withOpacity(colors.accent(), kOddTint));
    p.fillRect(QRect(0, height() - 1, width(), 1), withOpacity(colors.outline(), 0.4));
}

} // namespace zelvo
