#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/pages/top_bar/log/backend/log_snapshot.h"

#include <QColor>
#include <QFrame>
#include <QLabel>

#include <array>
#include <optional>

class QGridLayout;
class QAbstractButton;

namespace zelvo {

// The log's meaningful colours in the theme `widget` is drawn in.
struct LogColors {
    QColor good, error, warning, muted, accent;
};
LogColors logColors(const QWidget* widget);
QColor logGoodColor(const QWidget* widget);

// The colour role of a counter above 0.
enum class LogTone { good, error, warning, muted, accent };
QColor logToneColor(const LogColors& colors, LogTone tone);

// One of the six counters of a row, in display order.
struct LogMetric {
    std::string value;
    const char* label;
    const char* tooltip;
    LogTone tone; // when above 0
};
std::array<LogMetric, 6> logMetrics(const ExchangeDetailLogModel& row);

// Table mode: from 900 pixels and a text scale below 1.4.
bool logTableMode(double width, double textScale);
// Summary tiles a line (4 from 460 pixels and a text scale below 1.5, else 2)
// and the cells of a card (6, else 3) share one rule.
int logItemsPerLine(double width, double textScale, int many, int few);
// The width of each of `perLine` items with `gap` between them.
double logItemWidth(double width, int perLine, double gap);

// A framed panel: corner radius 16, a diagonal gradient, a thin border.
class LogPanel : public QFrame {
    Q_OBJECT
public:
    explicit LogPanel(QWidget* parent = nullptr, int spacing = 10);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A pill in `color` on a 9 % tint with an icon and a text.
class LogBadge : public QWidget {
    Q_OBJECT
public:
    explicit LogBadge(QWidget* parent = nullptr);
    void set(const QString& text, LogTone tone, AppGlyph icon);
    QString text() const { return _text; }
    LogTone tone() const { return _tone; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    LogTone _tone = LogTone::muted;
    AppGlyph _icon = AppGlyph::pending;
};

// A line-art glyph in a log colour.
class LogGlyph : public QWidget {
    Q_OBJECT
public:
    LogGlyph(AppGlyph glyph, LogTone tone, int size, QWidget* parent = nullptr);
    void set(AppGlyph glyph, LogTone tone);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppGlyph _glyph;
    LogTone _tone;
};

// A label in a log colour, kept in step with the theme.
class LogText : public QLabel {
    Q_OBJECT
public:
    LogText(const QString& text, LogTone tone, int pixelSize, QFont::Weight weight = QFont::Normal,
            QWidget* parent = nullptr);
    void setTone(LogTone tone, QFont::Weight weight);
    LogTone tone() const { return _tone; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTone();
    LogTone _tone;
    bool _applying = false;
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

// Busy, queue time-outs and missing links of the totals.
class LogExtraCounts : public QWidget {
    Q_OBJECT
public:
    explicit LogExtraCounts(QWidget* parent = nullptr);
    void set(const std::optional<ExchangeTotalLogModel>& totals);

private:
    std::array<LogText*, 3> _values{};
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
    LogTone dotTone() const { return _dot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeCells();
    bool _table;
    bool _odd;
    LogTone _dot;
    QGridLayout* _cells = nullptr;
    std::vector<QWidget*> _cellWidgets;
    int _perLine = 0;
};

} // namespace zelvo
