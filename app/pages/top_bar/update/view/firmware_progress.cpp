/*
 * Builds the panel shown while a firmware update runs. Free functions turn an UpdateStatus into a
 * step index, a flag for whether progress is measured, a clamped share and a caption.
 * FirmwareProgress lays these out in one of three ways: a bootloader heading with a busy bar, four
 * step chips with a busy bar, or chips with a measured bar and caption. Only the measured layout
 * creates `_bar` and `_label`. `present` refreshes just those two and does nothing otherwise, so
 * each widget stays tied to the status it was built for.
 */
#include "app/pages/top_bar/update/view/firmware_progress.h"

#include "app/components/widgets/firmware_widgets.h"
#include "app/components/widgets/tone_label.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QProgressBar>

#include <cmath>

namespace zelvo {

namespace {

// Bar resolution in thousandths, so a share of 0.4567 sets the value to lround(456.7) = 457.
constexpr int kBarSteps = 1000;
constexpr double kStatusSize = 15;
constexpr double kChipSize = 13;
constexpr double kLabelSize = 13;
constexpr int kIndeterminateHeight = 6;
const char* const kSteps[] = {"Скачивание", "Передача", "Проверка", "Перезапуск"};

} // namespace

QProgressBar* firmwareRunningBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // A range of 0..0 makes Qt draw a moving busy indicator instead of a value.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(kIndeterminateHeight);
    return bar;
}

QString updateStatusLabel(UpdateStatus status) {
    const std::string_view text = updateStatusText(status);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// appDownload, appCheck and appDone map to steps 0, 2 and 3, and uploadSucces to 4, which ticks
// all four chips. Every other status, appUpload included, counts as step 1, "Передача".
int firmwareProgressStep(UpdateStatus status) {
    switch (status) {
    case UpdateStatus::appDownload:
        return 0;
    case UpdateStatus::appCheck:
        return 2;
    case UpdateStatus::appDone:
        return 3;
    case UpdateStatus::uploadSucces:
        return 4;
    default:
        return 1;
    }
}

bool firmwareProgressMeasured(UpdateStatus status) {
    return status == UpdateStatus::appDownload || status == UpdateStatus::appUpload ||
           status == UpdateStatus::appDone || status == UpdateStatus::uploadSucces;
}

// Success reads as full before the progress is looked at. A NaN or infinite progress becomes 0,
// because clamp would pass NaN straight through.
double firmwareProgressShare(const UpdateViewModel& model) {
    if (model.status == UpdateStatus::uploadSucces)
        return 1.0;
    if (!std::isfinite(model.progress))
        return 0.0;
    return std::clamp(model.progress, 0.0, 1.0);
}

QString firmwareProgressLabel(const UpdateViewModel& model) {
    const double share = firmwareProgressShare(model);
    // During appDone the caption counts down: share 0.3 gives lround(0.7 * 10) = 7, shown as "7 с
    // до перезапуска".
    if (model.status == UpdateStatus::appDone)
        return QString::number(std::lround((1.0 - share) * 10)) + QStringLiteral(" с до перезапуска");
    if (model.status == UpdateStatus::uploadSucces)
        return QStringLiteral("Готово");
    // Other statuses show a rounded percentage, e.g. share 0.456 gives "46 %".
    return QString::number(std::lround(share * 100)) + QStringLiteral(" %");
}

FirmwareProgress::FirmwareProgress(const UpdateViewModel& model, QWidget* parent)
    : QWidget(parent), _status(model.status) {
    setObjectName(QStringLiteral("firmware-progress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(FirmwarePanel::kSpacing);
    auto* status =
        new ToneLabel(updateStatusLabel(model.status), TextTone::primary, kStatusSize, QFont::Normal, this);
    status->setObjectName(QStringLiteral("firmware-update-status"));
    status->setWordWrap(true);
    // A bootloader update shows neither chips nor a measured bar. Returning here leaves `_bar`
    // null, so `present` is a no-op for it.
    if (model.status == UpdateStatus::appUpdateBootloader) {
        column->addWidget(
            new FirmwareHeading(QStringLiteral("Обновление загрузчика"), AppGlyph::memory, this));
        column->addWidget(status);
        column->addWidget(firmwareRunningBar(this));
        return;
    }
    column->addWidget(new FirmwareHeading(QStringLiteral("Ход обновления"), AppGlyph::systemUpdate, this));
    // Two chips a row, so the narrowest screen shows them whole.
    auto* chips = new QGridLayout;
    chips->setHorizontalSpacing(14);
    chips->setVerticalSpacing(6);
    const int step = firmwareProgressStep(model.status);
    // For chip i, i < step ticks it, i <= step colours it accent, and i == step bolds it. Step 2
    // thus ticks the first two chips and highlights the third, while step 4 ticks all four and
    // bolds none.
    for (int i = 0; i < 4; ++i) {
        const QString mark = i < step ? QStringLiteral("✓ ") : QStringLiteral("● ");
        auto* chip = new ToneLabel(mark + QString::fromUtf8(kSteps[i]),
                                   i <= step ? TextTone::accent : TextTone::secondary, kChipSize,
                                   i == step ? QFont::DemiBold : QFont::Normal, this);
        chip->setObjectName(QStringLiteral("firmware-step-%1").arg(i));
        chips->addWidget(chip, i / 2, i % 2);
    }
    // Column 2 holds no chip, so its stretch takes the spare width and keeps the two chip columns
    // packed on the left.
    chips->setColumnStretch(2, 1);
    column->addLayout(chips);
    column->addWidget(status);
    // Unmeasured statuses stop at a busy bar and never create `_bar` or `_label`.
    if (!firmwareProgressMeasured(model.status)) {
        column->addWidget(firmwareRunningBar(this));
        return;
    }
    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("firmware-update-progress"));
    _bar->setRange(0, kBarSteps);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(kBarHeight);
    column->addWidget(_bar);
    _label = new ToneLabel(QString(), TextTone::secondary, kLabelSize, QFont::Normal, this);
    _label->setObjectName(QStringLiteral("firmware-update-progress-text"));
    column->addWidget(_label);
    // Fills the bar and caption from the model the widget was built with; later values come
    // through `present` alone.
    present(model);
}

void FirmwareProgress::present(const UpdateViewModel& model) {
    if (!_bar)
        return;
    _bar->setValue(static_cast<int>(std::lround(firmwareProgressShare(model) * kBarSteps)));
    _label->setText(firmwareProgressLabel(model));
}

} // namespace zelvo
