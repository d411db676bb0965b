#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelvo {

// Whether the text may be submitted: with bounds, a decimal number ("," read
// as ".") that is finite and within both bounds inclusive; without bounds, any
// text that is not blank.
bool previewInputValid(const QString& text, std::optional<double> minimum, std::optional<double> maximum);
// The number of a valid numeric entry ("," read as "."), else none.
std::optional<double> previewInputNumber(const QString& text);
// A value as the entry's first text: exactly `digits` decimals.
QString previewInputInitialText(double value, int digits);
// "min … max", each bound with at least one decimal (20.0 … 20000.0).
QString previewInputRangeText(double minimum, double maximum);

inline constexpr int kPreviewInputTextLimit = 40;

// The body of the value input dialog: a title, one entry and the actions
// "Отмена" and "Применить" (numeric mode, with bounds: range line and error
// text under the entry) or "Сохранить" (text mode, without bounds: at most 40
// characters and a counter). Reports the trimmed text through `finished` when
// submitted, none when cancelled.
class PreviewInputDialog : public QWidget {
    Q_OBJECT
public:
    PreviewInputDialog(const QString& title, const QString& initialText, std::optional<double> minimum,
                       std::optional<double> maximum, QWidget* parent = nullptr);

    bool numeric() const { return _minimum.has_value(); }
    bool valid() const;
    // Reports the trimmed text when valid; does nothing otherwise.
    void submit();
    // Gives the entry the focus with its whole text selected.
    void focusEntry();

signals:
    void finished(std::optional<QString> text);

private:
    void refresh();

    std::optional<double> _minimum;
    std::optional<double> _maximum;
    QLineEdit* _controller;
    QLabel* _error = nullptr;
    QLabel* _counter = nullptr;
    QPushButton* _confirm;
};

// Opens the dialog over the page that holds `context` and calls `done` once
// with the trimmed text, or none when it is cancelled or closed otherwise.
void showPreviewInputDialog(QWidget* context, const QString& title, const QString& initialText,
                            std::optional<double> minimum, std::optional<double> maximum,
                            std::function<void(std::optional<QString>)> done);

// A number typed in: the dialog in numeric mode opened with `value` written
// with `digits` decimals; `receiver` gets the number only when one was
// submitted and `context` still exists.
void showNumberInput(QWidget* context, const QString& title, double value, double minimum, double maximum,
                     std::function<void(double)> receiver, int digits = 1);
// A name typed in: text mode; `receiver` gets the trimmed text only when one
// was submitted and `context` still exists.
void showTextInput(QWidget* context, const QString& title, const QString& current,
                   std::function<void(const QString&)> receiver);

} // namespace zelvo
