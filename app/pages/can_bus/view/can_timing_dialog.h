#pragma once

#include "app/pages/can_bus/backend/can_timing_form.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zelvo {

class ToggleSwitch;

// The body of "Фильтр изменений": the switch, the mode, the number fields of
// the mode shown, the byte, the check box and the help; "Применить" checks the
// shown fields and reports the new filter, "Отмена" reports none.
class CanTimingDialog : public QWidget {
    Q_OBJECT
public:
    explicit CanTimingDialog(const CanTimingFilter& filter, QWidget* parent = nullptr);

    // Checks the shown fields; on success reports the filter through `finished`.
    void apply();

signals:
    void finished(std::optional<zelvo::CanTimingFilter> filter);

private:
    void rebuild();
    CanTimingTexts texts() const;

    CanTimingFilter _given;
    bool _enabled;
    bool _showMeasuring;
    CanTimingMode _mode;
    std::optional<int> _byte;
    std::map<std::string, QLineEdit*> _fields;
    std::map<std::string, QLabel*> _errors;
    std::map<std::string, QWidget*> _fieldBoxes;
    ToggleSwitch* _switch;
    QLabel* _help;
};

// Shows the dialog over the page that holds `context`; `done` gets the new
// filter from "Применить", or none when the dialog closes any other way.
void showCanTimingDialog(QWidget* context, const CanTimingFilter& filter,
                         std::function<void(std::optional<CanTimingFilter>)> done);

} // namespace zelvo
