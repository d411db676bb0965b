#pragma once

#include "app/pages/top_bar/update/backend/update_view.h"

#include <QString>
#include <QWidget>

class QProgressBar;

namespace zelvo {

class ToneLabel;

// The rules of the progress panel, apart from its widgets.
// The step of the four ("Скачивание", "Передача", "Проверка", "Перезапуск")
// that the status belongs to; 4 once all are done.
int firmwareProgressStep(UpdateStatus status);
// Whether the status has a measured progress (else the bar runs on its own).
bool firmwareProgressMeasured(UpdateStatus status);
// The progress the bar shows: limited to 0..1, an infinite or undefined
// value as 0, full once the upload succeeded.
double firmwareProgressShare(const UpdateViewModel& model);
// The text under the bar: seconds to the restart, "Готово", or per cent.
QString firmwareProgressLabel(const UpdateViewModel& model);

// A status's text as the screen shows it.
QString updateStatusLabel(UpdateStatus status);
// A thin bar that runs on its own: a step whose progress is not measured.
QProgressBar* firmwareRunningBar(QWidget* parent);

// The status and progress of the running update step. Made for one status;
// `present` follows the progress.
class FirmwareProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 8;

    explicit FirmwareProgress(const UpdateViewModel& model, QWidget* parent = nullptr);
    void present(const UpdateViewModel& model);
    UpdateStatus status() const { return _status; }

private:
    UpdateStatus _status;
    QProgressBar* _bar = nullptr;
    ToneLabel* _label = nullptr;
};

} // namespace zelvo
