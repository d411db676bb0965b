#pragma once

#include "app/components/theme/app_palette.h"
#include "app/pages/fm_radio/backend/scan_model.h"

#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace zelvo {

// Size of a laid-out text; tests give fixed sizes.
using FmTextMeasure = std::function<QSizeF(const QString&)>;

// The font of painted chart text: its size does not follow the user's text
// scale.
QFont fmChartFont(const QString& family, int pixels, QFont::Weight weight = QFont::Normal);

// --- The stored scan behind the frequency display -------------------------
// The band 87.5..108 MHz spans the whole width; levels rise from 2 above the
// bottom, the strongest to 0.7 of the height.

inline constexpr double kFmBackgroundMinScale = 40;
inline constexpr double kFmBackgroundLabelTop = 22;
inline constexpr double kFmBackgroundLabelGap = 4; // labels keep this far apart
inline constexpr int kFmBackgroundLabelPixels = 10;

// The largest rssi of the measured points, at least 40.
double fmScanBackgroundScale(const std::vector<std::optional<FmScanPoint>>& points);
QPointF fmScanBackgroundPoint(const FmScanPoint& point, double scale, QSizeF size);

// One unbroken run of measured points.
struct FmProfileSegment {
    QPolygonF line;
    double startX = 0;
    double endX = 0;
};
std::vector<FmProfileSegment> fmScanBackgroundSegments(const std::vector<std::optional<FmScanPoint>>& points,
                                                       QSizeF size);

// A station label that won its place: its box and, when the peak lies far
// enough below it, the hairline from under the label down to the peak.
struct FmScanBackgroundLabel {
    int index = 0;
    QString text;
    QRectF box;
    std::optional<QLineF> hairline;
};
std::vector<FmScanBackgroundLabel> fmScanBackgroundLabels(const FmScanData& data, QSizeF size,
                                                          const FmTextMeasure& measure);

void paintFmScanBackground(QPainter& painter, QSizeF size, const AppPalette& palette, const FmScanData& data,
                           const QString& fontFamily);

// --- The band scale under the frequency display ---------------------------

inline constexpr double kFmRulerInset = 24;
inline constexpr int kFmRulerTicks = 206; // 87.5 .. 108.0 in 0.1 MHz
inline constexpr double kFmRulerWideLabels = 400;

struct FmRulerTick {
    double x = 0;
    bool major = false;
    QString label; // major ticks only
};
std::vector<FmRulerTick> fmRulerTicks(double width);
double fmRulerMarkerX(double frequency, double width);

void paintFmFrequencyRuler(QPainter& painter, QSizeF size, const AppPalette& palette, double frequency,
                           const QString& fontFamily);

// The painted scan background; repaints only for another point list, step
// or theme.
class FmScanBackground : public QWidget {
    Q_OBJECT
public:
    explicit FmScanBackground(QWidget* parent = nullptr);
    void setData(const FmScanData& data);
    const FmScanData& data() const { return _data; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FmScanData _data;
};

// The painted band scale with its marker; repaints only for another frequency
// or theme.
class FmFrequencyRuler : public QWidget {
    Q_OBJECT
public:
    explicit FmFrequencyRuler(QWidget* parent = nullptr);
    void setFrequency(double frequency);
    double frequency() const { return _frequency; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _frequency = 0;
};

} // namespace zelvo
