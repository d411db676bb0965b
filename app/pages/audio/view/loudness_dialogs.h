#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace zelvo {

// The typed number of the loudness number dialog: valid when it is a whole
// number within min..max ("0096" reads as 96); nothing otherwise.
std::optional<int> loudnessNumber(const QString& text, int min, int max);
// What the field shows under an invalid number.
QString loudnessRangeMessage(int min, int max);

struct LoudnessNumberRequest {
    QString title;
    QString unit; // may be empty
    int value = 0;
    int min = 0;
    int max = 0;
};

// The number dialog's content: one digits-only field with the range under it
// and the unit beside it; checked only when submitted.
class LoudnessNumberDialog : public QWidget {
    Q_OBJECT
public:
    explicit LoudnessNumberDialog(const LoudnessNumberRequest& request, QWidget* parent = nullptr);
    QLineEdit* field() const { return _field; }
    // Closes with the number when valid; otherwise shows the range message.
    void submit();

signals:
    // The number, or nothing for "Отмена".
    void finished(std::optional<int> value);

private:
    LoudnessNumberRequest _request;
    QLineEdit* _field;
    QLabel* _error;
};

// Each `done` is called exactly once: with the result, or with nothing (false)
// when the dialog goes any other way (scrim, Escape, its route removed) or
// cannot be shown. `context` is a widget of the page.
void showLoudnessNumberDialog(QWidget* context, const LoudnessNumberRequest& request,
                              std::function<void(std::optional<int>)> done);
// The confirmation of a reset to defaults; true only for "Сбросить".
void showLoudnessResetDialog(QWidget* context, const QString& sourceLabel, std::function<void(bool)> done);
void showLoudnessHelp(QWidget* context);

} // namespace zelvo
