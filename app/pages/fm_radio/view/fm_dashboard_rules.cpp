/*
 * Pure helpers that turn the dashboard's available size and the tuner model into layout numbers,
 * display texts and availability flags, with no widget access. fmDashboardLayout sizes everything
 * from width, height and text scale, and the other functions read FmRadioModel fields and the
 * connection flag independently of one another.
 */
#include "app/pages/fm_radio/view/fm_dashboard_rules.h"

#include <algorithm>

namespace zelvo {

namespace {

constexpr double kStripShare = 0.32;
constexpr double kNarrowStrip = 102;
constexpr double kStripRow = 74;
constexpr double kStripFrame = 28;
constexpr double kOneRowWidth = 900;

} // namespace

// Example: width 1200, height 800, scale 1 gives wide, not compact, margin 20 and gap 14. Then
// inner is 1160, which makes one strip row, and the strip is min(256, 102) = 102. Tuner is
// 1146·9/14 ≈ 736.7, so knob = clamp(min(184.2, 193.2), 128, 240) ≈ 184.2, and the frequency is
// drawn at 72.
FmDashboardLayout fmDashboardLayout(double width, double height, double textScale) {
    FmDashboardLayout l;
    l.wide = width >= kFmWideWidth;
    l.compact = !l.wide || height < kFmCompactHeight;
    l.margin = l.compact ? 10 : 20;
    l.gap = l.compact ? 8 : 14;
    const double inner = width - 2 * l.margin;
    // One row only when the strip's width inside its frame reaches 900; otherwise two rows.
    l.stationRows = inner - kStripFrame >= kOneRowWidth ? 1 : 2;
    const double natural = l.wide ? l.stationRows * kStripRow + kStripFrame : kNarrowStrip;
    // The text scale grows the strip's natural height, but it never takes more than 32% of the
    // height.
    l.stationStrip = std::min(kStripShare * height, textScale * natural);
    if (l.wide) {
        const double tuner = (inner - l.gap) * 9 / 14;
        l.knobSize = std::clamp(
            std::min(0.25 * tuner, 0.3 * (height - 2 * l.margin - l.stationStrip - l.gap)), 128.0, 240.0);
    } else {
        // Narrow: width 600 gives inner 580 and 0.28·580 = 162.4, which is clamped to 112.
        l.knobSize = std::clamp(0.28 * inner, 84.0, 112.0);
    }
    l.frequencyPixels = l.compact ? 48 : l.wide ? 72 : 58;
    return l;
}

int fmStationChipsPerRow(double innerWidth) {
    // Example: inner width 700 gives 5 chips per row; anything below 500 gives 3.
    return innerWidth >= 900 ? 10 : innerWidth >= 500 ? 5 : 3;
}

bool fmAvailable(const FmRadioModel& data, bool connected) {
    return connected && data.module != kFmModuleNone;
}

bool fmIdle(const FmRadioModel& data, bool connected) {
    return fmAvailable(data, connected) && !data.tuning && !data.seeking;
}

double fmDisplayedFrequency(const FmRadioModel& data) {
    // The requested frequency is used only while tuning and only when it is positive; otherwise
    // the reported frequency is shown.
    return data.tuning && data.requestedFrequency > 0 ? data.requestedFrequency : data.freqency;
}

bool fmFrequencyInBand(double mhz) {
    return mhz >= kFmMinFrequency && mhz <= kFmMaxFrequency;
}

bool fmSlotValid(const FmPreset& slot) {
    return fmFrequencyInBand(slot.frequency);
}

QString fmFrequencyText(double mhz) {
    return QString::number(mhz, 'f', 2);
}

QString fmStereoBadge(const FmRadioModel& data) {
    if (!data.qualityKnown)
        return QStringLiteral("ST —");
    return data.stereo == 1 ? QStringLiteral("STEREO") : QStringLiteral("MONO");
}

bool fmStereoActive(const FmRadioModel& data, bool connected) {
    return fmAvailable(data, connected) && data.qualityKnown && data.stereo == 1;
}

QString fmRadioText(const FmRadioModel& data, bool connected) {
    if (!connected)
        return QStringLiteral("Данные появятся после подключения");
    if (data.module == 1)
        return QStringLiteral("RDS для этого радиомодуля пока недоступен");
    if (data.tuning || data.seeking)
        return QStringLiteral("Ожидание настройки станции");
    if (!data.rds.received)
        return QStringLiteral("Ожидание данных RDS");
    if (!data.rds.synced)
        return QStringLiteral("Нет сигнала RDS");
    if (data.rds.radioTextReady)
        return QString::fromStdString(data.rds.radioText);
    return QStringLiteral("Ожидание радиотекста станции");
}

QString fmNotice(const FmRadioModel& data, bool connected) {
    if (!connected)
        return {};
    if (data.module == kFmModuleNone)
        return QStringLiteral("Радиомодуль не обнаружен");
    // The model's error text is passed through, so an empty error means no notice line.
    return QString::fromStdString(data.error);
}

} // namespace zelvo
