#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/widgets/text_tone.h"
#include "app/pages/top_bar/log/backend/log_snapshot.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <optional>

class QGridLayout;
class QAbstractButton;

namespace zelvo {

class Card;
class ToneLabel;

// The log's panels: the kit's card with the log's padding and `spacing`
// between the items of its content column.
Card* logPanel(QWidget* parent, int spacing = 10);

// Sets the colour role and the weight of a counter's text.
void setLogTone(ToneLabel* label, TextTone tone, QFont::Weight weight);

// The good colour of the theme `widget` is drawn in.
QColor logGoodColor(const QWidget* widget);

// One of the six counters of a row, in display order.
struct LogMetric {
    std::string value;
    const char* label;
    const char* tooltip;
    TextTone tone; // when above 0
};
std::array<LogMetric, 6> logMetrics(const ExchangeDetailLogModel& row);

// Table mode: from 900 pixels and a text scale below 1.4.
bool logTableMode(double width, double textScale);
// Summary tiles a line (4 from 460 pixels and a text scale below 1.5, else 2)
// and the cells of a card (6, else 3) share one rule.
int logItemsPerLine(double width, double textScale, int many, int few);
// The width of each of `perLine` items with `gap` between them.
double logItemWidth(double width, int perLine, double gap);

// A pill in a tone's colour on a 9 % tint with an icon and a text.
class LogBadge : public QWidget {
    Q_OBJECT
public:
    explicit LogBadge(QWidget* parent = nullptr);
    void set(const QString& text, TextTone tone, AppGlyph icon);
    QString text() const { return _text; }
    TextTone tone() const { return _tone; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    TextTone _tone = TextTone::secondary;
    AppGlyph _icon = AppGlyph::pending;
};

// The four summary tiles: ok, errors, time-outs, interfaces.
class LogSummary : public QWidget {
    Q_OBJECT
public:
    explicit LogSummary(QWidget* parent = nullptr);
    void set(const std::optional<ExchangeTotalLogModel>& totals);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    QGridLayout* _grid;
    std::array<QWidget*, 4> _tiles{};
    int _perLine = 0;
};

// Busy, queue time-outs and missing links of the totals, flowing onto more
// lines when the area is narrow.
class LogExtraCounts : public QWidget {
    Q_OBJECT
public:
    explicit LogExtraCounts(QWidget* parent = nullptr);
    void set(const std::optional<ExchangeTotalLogModel>& totals);

private:
    std::array<ToneLabel*, 3> _values{};
};

// The column captions of table mode.
class LogTableHeader : public QWidget {
    Q_OBJECT
public:
    explicit LogTableHeader(QWidget* parent = nullptr);
};

// One operation: a table line, or a card with a cell per counter.
class LogOperationRow : public QWidget {
    Q_OBJECT
public:
    LogOperationRow(const ExchangeDetailLogModel& row, bool table, bool odd, QWidget* parent = nullptr);
    TextTone dotTone() const { return _dot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeCells();
    bool _table;
    bool _odd;
    TextTone _dot;
    QGridLayout* _cells = nullptr;
    std::vector<QWidget*> _cellWidgets;
    int _perLine = 0;
};

} // namespace zelvo
