#pragma once

#include "app/components/state/provider.h"
#include "app/pages/button/backend/button_model.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelvo {

// The input editor: the actions of a click, a hold and a double press (an
// encoder has only its turning step), the times and, for an ADC button, its
// tolerance. It edits a copy of the input and hands the copy out on
// "Применить"; it sends nothing.
class ButtonSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 700;
    static constexpr int kVerticalMargin = 24;

    ButtonSettings(const OneButton& button, state::ProviderContainer& container, QWidget* parent = nullptr);

    const OneButton& draft() const { return _draft; }
    // Checks the fields and, when they pass and the input's command fits one
    // report, reports the edited copy through `applied`.
    void apply();
    // The dialog takes the whole height it may have.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void applied(const zelvo::OneButton& button);
    void cancelled();

private:
    QWidget* actionCard(const QString& title, const QString& kind, int64_t OneButton::*main,
                        int64_t OneButton::*secondary, QLineEdit* timer, QWidget* parent);
    QWidget* actionChoice(int64_t OneButton::*field, const QString& label, const QString& key,
                          QWidget* parent);
    QWidget* timeField(const QString& label, QLineEdit*& field, const QString& kind, int64_t value,
                       QWidget* parent);
    bool checkTime(QLineEdit* field);
    bool checkTolerance();

    OneButton _draft;
    QLineEdit* _hold = nullptr;
    QLineEdit* _double = nullptr;
    QLineEdit* _interval = nullptr;
    std::map<QLineEdit*, QLabel*> _errors;
    QLabel* _failure;
    QPushButton* _apply;
};

// Opens the editor for `button` over the page that holds `context`; `done`
// gets the edited copy, or null when the editor closes without applying. It
// is called exactly once.
void showButtonSettings(QWidget* context, const OneButton& button,
                        std::function<void(const OneButton* edited)> done);

// What the editor says when an assignment's command would not fit one report.
QString buttonSettingsTooLongText();

} // namespace zelvo
