/*
 * Builds the loudness page's three modal dialogs: typing a number, confirming a reset to defaults,
 * and the help text. Each one assembles a body widget inside a titled frame, wires its buttons to
 * a signal, and passes that body, the signal and the caller's callback to
 * ModalDialog::showForAnswer. The number dialog keeps its request so that submit can check the
 * typed text against min..max. Only a valid number or a cancel emits finished; an invalid number
 * only reveals the range message.
 */
#include "app/pages/audio/view/loudness_dialogs.h"

#include "app/components/navigation/modal_dialog.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/text_tone.h"
#include "app/pages/audio/view/loudness_graph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace zelvo {

namespace {

constexpr int kDialogWidth = 380;
constexpr int kHelpWidth = 520;
// Caps the field at nine digits, so the largest text it accepts is 999,999,999. That value still
// fits in an int (maximum 2,147,483,647), so toInt reports a range failure rather than
// overflowing.
constexpr int kMaxDigits = 9;

// The help dialog shows these in order. Each one passes through loudnessText before display, and
// they are joined with blank lines.
const char* const kHelpParagraphs[] = {
    "На небольшой громкости низкие и высокие частоты слышны слабее. Тонкомпенсация помогает сохранить "
    "привычный баланс звучания.",
    "Выберите источник и настройте частоту и уровень коррекции НЧ и ВЧ. Выбор карточки открывает его "
    "настройки; источник воспроизведения остаётся прежним.",
    "Уровень — шкала DSP от 0 до 96. Частоту и уровень можно менять ручкой или нажатием на значение.",
    "График показывает приблизительную прибавку относительно звука без коррекции при текущей "
    "мастер-громкости. Частотные коэффициенты взяты из прошивки; зависимость усиления от громкости — "
    "оценочная модель, поскольку внутренний алгоритм SigmaStudio не экспортирован. Это не измерение АЧХ "
    "устройства. При выключенной тонкомпенсации и максимальной громкости коррекция равна нулю. Ползунок под "
    "графиком меняет мастер-громкость платформы.",
};

// Every dialog here uses the same object name for its title, whatever its width.
DialogFrame alert(const QString& title, int width, QWidget* root) {
    return dialogFrame(title, width, root, QStringLiteral("loudness-dialog-title"));
}

// Converts the button label through loudnessText and gives the button a Latin-1 object name.
// `filled` marks the primary action.
QPushButton* action(const char* text, const char* name, bool filled, QWidget* parent) {
    return dialogAction(loudnessText(text), QString::fromLatin1(name), filled, parent);
}

} // namespace

// The bounds are inclusive. Whitespace is trimmed first and the text is read in base 10, so " 0096
// " gives 96. Empty text or non-digits fail toInt, and a number outside min..max also gives
// nullopt, for example 97 when max is 96.
std::optional<int> loudnessNumber(const QString& text, int min, int max) {
    bool ok = false;
    // The validator allows an empty field, so the empty string arrives here and is rejected
    // because ok is false.
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok || n < min || n > max)
        return std::nullopt;
    return n;
}

QString loudnessRangeMessage(int min, int max) {
    return loudnessText("Введите число от %1 до %2").arg(min).arg(max);
}

LoudnessNumberDialog::LoudnessNumberDialog(const LoudnessNumberRequest& request, QWidget* parent)
    : QWidget(parent), _request(request) {
    const DialogFrame frame = alert(request.title, kDialogWidth, this);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The field starts with the current value. The regular expression accepts zero to kMaxDigits
    // digits, so signs, spaces and letters cannot be typed.
    _field = new QLineEdit(QString::number(request.value), this);
    _field->setObjectName(QStringLiteral("loudness-number-input"));
    _field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(kMaxDigits)), _field));
    _field->setInputMethodHints(Qt::ImhDigitsOnly);
    // Selecting all the text lets the first keystroke replace the current value instead of
    // appending to it.
    _field->selectAll();
    row->addWidget(_field, 1);
    // The unit label is added only when a unit is given. The hint below still adds request.unit
    // after the range.
    if (!request.unit.isEmpty()) {
        auto* unit = new QLabel(request.unit, this);
        setTextTone(unit, TextTone::secondary);
        row->addWidget(unit);
    }
    frame.body->addLayout(row);
    auto* hint =
        new QLabel(QStringLiteral("%1–%2 %3").arg(request.min).arg(request.max).arg(request.unit), this);
    hint->setObjectName(QStringLiteral("loudness-number-hint"));
    hint->setFont(scaledPixelFont(font(), 12));
    setTextTone(hint, TextTone::secondary);
    frame.body->addWidget(hint);
    // The error label stays hidden until a submit fails, and it is hidden again when a later
    // submit succeeds.
    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("loudness-number-error"));
    _error->setFont(scaledPixelFont(font(), 12));
    setTextTone(_error, TextTone::error);
    _error->hide();
    frame.body->addWidget(_error);

    auto* cancel = action("Отмена", "loudness-number-cancel", false, this);
    auto* save = action("Применить", "loudness-number-save", true, this);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(save);
    // Cancel emits nullopt without any check. Save and Return both go through submit, so either
    // one can leave the dialog open.
    connect(cancel, &QPushButton::clicked, this, [this] { emit finished(std::nullopt); });
    connect(save, &QPushButton::clicked, this, &LoudnessNumberDialog::submit);
    connect(_field, &QLineEdit::returnPressed, this, &LoudnessNumberDialog::submit);
    // Focused at once, when the dialog is up.
    QMetaObject::invokeMethod(
        _field, [field = _field] { field->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void LoudnessNumberDialog::submit() {
    // Emits finished only for a valid number. On failure the dialog stays up and shows the range,
    // for example "Введите число от 0 до 96" for 0..96.
    if (auto n = loudnessNumber(_field->text(), _request.min, _request.max)) {
        _error->hide();
        emit finished(n);
        return;
    }
    _error->setText(loudnessRangeMessage(_request.min, _request.max));
    _error->show();
}

void showLoudnessNumberDialog(QWidget* context, const LoudnessNumberRequest& request,
                              std::function<void(std::optional<int>)> done) {
    // The body is created without a parent and handed to showForAnswer together with its finished
    // signal as the answer signal.
    auto* body = new LoudnessNumberDialog(request);
    ModalDialog::showForAnswer(context, body, ModalDialog::Placement{}, &LoudnessNumberDialog::finished,
                               std::move(done));
}

void showLoudnessResetDialog(QWidget* context, const QString& sourceLabel, std::function<void(bool)> done) {
    // DialogAnswer carries the answered(bool) signal. Both buttons emit through it, false for
    // cancel and true for confirm.
    auto* body = new DialogAnswer;
    const DialogFrame frame =
        alert(loudnessText("Сбросить ") + sourceLabel + QStringLiteral("?"), kDialogWidth, body);
    // This text is fixed. It does not read the current values.
    auto* text = new QLabel(loudnessText("НЧ: 15 Гц, уровень 50.\nВЧ: 14 000 Гц, уровень 50."), body);
    text->setObjectName(QStringLiteral("loudness-reset-text"));
    setTextTone(text, TextTone::secondary);
    frame.body->addWidget(text);
    auto* cancel = action("Отмена", "loudness-reset-cancel", false, body);
    auto* confirm = action("Сбросить", "loudness-reset-confirm", true, body);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(confirm);
    QObject::connect(cancel, &QPushButton::clicked, body, [body] { emit body->answered(false); });
    QObject::connect(confirm, &QPushButton::clicked, body, [body] { emit body->answered(true); });
    ModalDialog::showForAnswer(context, body, ModalDialog::Placement{}, &DialogAnswer::answered,
                               std::move(done));
}

void showLoudnessHelp(QWidget* context) {
    auto* body = new DialogAnswer;
    const DialogFrame frame = alert(loudnessText("Как работает тонкомпенсация"), kHelpWidth, body);
    QStringList paragraphs;
    for (const char* p : kHelpParagraphs)
        paragraphs << loudnessText(p);
    auto* text = new QLabel(paragraphs.join(QStringLiteral("\n\n")), body);
    text->setObjectName(QStringLiteral("loudness-help-text"));
    text->setWordWrap(true);
    setTextTone(text, TextTone::secondary);
    frame.body->addWidget(text);
    auto* close = action("Понятно", "loudness-help-close", true, body);
    frame.actions->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, body, [body] { emit body->answered(false); });
    // Closing the help emits false, and the empty callback ignores it because the help returns
    // nothing.
    ModalDialog::showForAnswer(context, body, ModalDialog::Placement{}, &DialogAnswer::answered, [](bool) {});
}

} // namespace zelvo
