/*
 * Builds the form that edits a CanTimingFilter inside a modal dialog. The constructor copies the
 * filter's switch, mode, byte and show-measuring flag into members that the controls update
 * directly. It also makes one line edit per entry of kCanTimingFields, filled from canTimingTexts
 * of the given filter. rebuild shows only the field boxes that canTimingFieldsOf returns for the
 * current mode and swaps the help text. apply passes the given filter, the members and the raw
 * texts to applyCanTimingForm and shows its errors per field; it emits finished only when a filter
 * comes back, while Отмена emits finished with no value.
 */
#include "app/pages/can_bus/view/can_timing_dialog.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/pages/can_bus/view/can_frame_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zelvo {

namespace {

// Content width. With 48 px of side margins and 32 px for the scroll bar it gives the 610 px
// minimum width set at the end of the constructor.
constexpr int kTimingContentWidth = 530;
// Every field box has this fixed width, so the flow layout wraps them; two 230 px boxes fit side
// by side in the 530 px content.
constexpr int kFieldWidth = 230;
constexpr const char* kIntervalHelp = "Например: 5 ± 0,5 с и 3 изменения. После трёх изменений проверяются "
                                      "два последних интервала. Байт должен "
                                      "продолжать меняться в заданном ритме.";
constexpr const char* kCountHelp =
    "Считаются изменения значения байта за скользящее окно. Для первого результата "
    "нужно дождаться полного окна наблюдения.";
constexpr const char* kNote =
    "Измерение по снимкам до 10 раз/с, погрешность около 0,1 с. Повтор одинаковых данных не "
    "считается изменением. Применение настроек начинает измерение заново.";

} // namespace

// _given keeps the original filter for applyCanTimingForm; the other members hold the edited
// values until Применить is pressed.
CanTimingDialog::CanTimingDialog(const CanTimingFilter& filter, QWidget* parent)
    : QWidget(parent), _given(filter), _enabled(filter.enabled), _showMeasuring(filter.showMeasuring),
      _mode(filter.mode), _byte(filter.byte) {
    setObjectName(QStringLiteral("can-timing-dialog"));
    QVBoxLayout* outer = nullptr;
    QVBoxLayout* column = canDialogColumn(this, QString::fromUtf8("Фильтр изменений"), &outer);
    QWidget* form = column->parentWidget();
    column->setSpacing(12);

    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(new QLabel(QString::fromUtf8("Включить фильтр"), form), 1);
    _switch = new ToggleSwitch(form);
    _switch->setObjectName(QStringLiteral("can-timing-enabled"));
    _switch->setChecked(_enabled);
    // The switch changes only on request: the handler records the new value and then checks the
    // switch itself.
    connect(_switch, &ToggleSwitch::changeRequested, this, [this](bool on) {
        _enabled = on;
        _switch->setChecked(on);
    });
    switchRow->addWidget(_switch);
    column->addLayout(switchRow);

    auto* mode = new QComboBox(form);
    mode->setObjectName(QStringLiteral("can-timing-mode"));
    mode->setToolTip(QString::fromUtf8("Искать по"));
    mode->addItem(QString::fromUtf8("Интервалу изменений"));
    mode->addItem(QString::fromUtf8("Количеству изменений"));
    mode->setCurrentIndex(_mode == CanTimingMode::interval ? 0 : 1);
    // Changing the mode runs rebuild, which hides the other mode's fields and every error. Field
    // texts are kept, so switching back shows what was typed.
    connect(mode, &QComboBox::currentIndexChanged, this, [this](int index) {
        _mode = index == 0 ? CanTimingMode::interval : CanTimingMode::count;
        rebuild();
    });
    column->addWidget(new QLabel(QString::fromUtf8("Искать по"), form));
    column->addWidget(mode);

    auto* fields = new QWidget(form);
    auto* flow = new FlowLayout(fields, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Texts are looked up with at, so each field name in kCanTimingFields needs an entry in
    // canTimingTexts.
    const CanTimingTexts initial = canTimingTexts(filter);
    for (const CanTimingField& f : kCanTimingFields) {
        auto* box = new QWidget(fields);
        box->setFixedWidth(kFieldWidth);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(2);
        boxLayout->addWidget(new QLabel(QString::fromUtf8(f.label), box));
        auto* edit = new QLineEdit(QString::fromStdString(initial.at(f.name)), box);
        edit->setObjectName(QStringLiteral("can-timing-") + QString::fromUtf8(f.name));
        // Whole-number fields ask the input method for digits only, the others for formatted
        // numbers; the text itself is checked only in apply.
        edit->setInputMethodHints(f.whole ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
        auto* error = new QLabel(box);
        error->setObjectName(QStringLiteral("can-timing-error-") + QString::fromUtf8(f.name));
        error->setWordWrap(true);
        setTextTone(error, TextTone::error);
        error->hide();
        boxLayout->addWidget(edit);
        boxLayout->addWidget(error);
        flow->addWidget(box);
        // The three maps are keyed by field name, so rebuild, texts and apply can reach a field's
        // box, edit and error label.
        _fields[f.name] = edit;
        _errors[f.name] = error;
        _fieldBoxes[f.name] = box;
    }
    column->addWidget(fields);

    auto* byte = new QComboBox(form);
    byte->setObjectName(QStringLiteral("can-timing-byte"));
    // Item data -1 means any byte, and B0..B7 carry their own index. The current index is
    // therefore the byte + 1: byte 3 is item 4, and no byte is item 0.
    byte->addItem(QString::fromUtf8("Любой байт"), -1);
    for (int b = 0; b < 8; ++b)
        byte->addItem(QStringLiteral("B%1").arg(b), b);
    byte->setCurrentIndex(_byte ? *_byte + 1 : 0);
    connect(byte, &QComboBox::currentIndexChanged, this, [this, byte](int index) {
        const int value = byte->itemData(index).toInt();
        // The any-byte item's -1 becomes nullopt.
        _byte = value < 0 ? std::nullopt : std::optional<int>(value);
    });
    column->addWidget(new QLabel(QString::fromUtf8("Проверяемые байты"), form));
    column->addWidget(byte);

    auto* measuring = new QCheckBox(QString::fromUtf8("Показывать пока идёт измерение"), form);
    measuring->setObjectName(QStringLiteral("can-timing-show-measuring"));
    measuring->setChecked(_showMeasuring);
    connect(measuring, &QCheckBox::toggled, this, [this](bool on) { _showMeasuring = on; });
    column->addWidget(measuring);

    _help = new QLabel(form);
    _help->setWordWrap(true);
    setTextTone(_help, TextTone::secondary);
    column->addWidget(_help);
    auto* note = new QLabel(QString::fromUtf8(kNote), form);
    note->setWordWrap(true);
    note->setFont(pixelFont(font(), 11));
    setTextTone(note, TextTone::secondary);
    column->addWidget(note);
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancel->setObjectName(QStringLiteral("can-timing-cancel"));
    cancel->setFlat(true);
    auto* applyButton = new QPushButton(QString::fromUtf8("Применить"), this);
    applyButton->setObjectName(QStringLiteral("can-timing-apply"));
    applyButton->setDefault(true);
    // Cancel emits an empty optional, which the caller receives as no change.
    connect(cancel, &QPushButton::clicked, this, [this] { emit finished(std::nullopt); });
    connect(applyButton, &QPushButton::clicked, this, &CanTimingDialog::apply);
    actions->addWidget(cancel);
    actions->addWidget(applyButton);
    outer->addLayout(actions);
    // The content, the side margins and room for the scroll bar.
    setMinimumWidth(kTimingContentWidth + 48 + 32);
    // All field boxes start visible; this first rebuild hides those the starting mode does not use
    // and sets its help text.
    rebuild();
}

// Collects the raw text of every field, shown or hidden, keyed by name.
CanTimingTexts CanTimingDialog::texts() const {
    CanTimingTexts texts;
    for (const auto& [name, edit] : _fields)
        texts[name] = edit->text().toStdString();
    return texts;
}

void CanTimingDialog::rebuild() {
    const auto shown = canTimingFieldsOf(_mode);
    for (const auto& [name, box] : _fieldBoxes) {
        // A box is visible only if its name is in the current mode's field list. Errors are hidden
        // in every box, so no old message remains after a mode change.
        box->setVisible(std::find(shown.begin(), shown.end(), name) != shown.end());
        _errors[name]->hide();
    }
    _help->setText(QString::fromUtf8(_mode == CanTimingMode::interval ? kIntervalHelp : kCountHelp));
}

void CanTimingDialog::apply() {
    const CanTimingApply result = applyCanTimingForm(_given, _enabled, _showMeasuring, _mode, _byte, texts());
    // Every error label is updated: a field with a message in result.errors shows it and all
    // others are hidden, so a corrected field loses its old error on the next apply.
    for (const auto& [name, error] : _errors) {
        const auto it = result.errors.find(name);
        error->setVisible(it != result.errors.end());
        if (it != result.errors.end())
            error->setText(QString::fromStdString(it->second));
    }
    // When there are errors and no filter, the dialog stays open and nothing is emitted.
    if (result.filter)
        emit finished(result.filter);
}

// The dialog goes to showForAnswer together with its finished signal; done receives either the new
// filter or nullopt from Отмена.
void showCanTimingDialog(QWidget* context, const CanTimingFilter& filter,
                         std::function<void(std::optional<CanTimingFilter>)> done) {
    ModalDialog::showForAnswer(context, new CanTimingDialog(filter), ModalDialog::Placement{},
                               &CanTimingDialog::finished, std::move(done));
}

} // namespace zelvo
