/*
 * Builds the value input dialog and the helpers that check and format its entry. Whether a minimum
 * is given picks the mode: numeric, with a range line and an error note, or text, capped at
 * kPreviewInputTextLimit characters with a counter. Every edit runs refresh, which rechecks the
 * text through previewInputValid and enables the confirm button to match. submit reports the
 * trimmed text only when it is valid, and cancel reports none. showNumberInput and showTextInput
 * wrap the dialog, parse or pass on the answer, and drop it once their context widget is gone.
 */
#include "app/components/widgets/value_input_dialog.h"

#include "app/components/navigation/modal_dialog.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/text_tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace zelvo {

namespace {

constexpr int kDialogWidth = 360;
constexpr int kNotePixels = 12;
constexpr const char* kRangeError = "Введите число в допустимом диапазоне";

// Decimal digits with an optional sign, fraction and exponent.
const QRegularExpression& decimalPattern() {
    // Accepts "12", "12.", ".5" and "1.5e-3"; rejects an empty text, a lone "." and "1.000.5".
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return pattern;
}

QString boundText(double value) {
    // Gives the shortest text that reads back as the same double. A whole number gets ".0", so 20
    // shows as "20.0"; a text that already holds a point or an exponent stays as it is.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QLabel* note(const QString& text, TextTone tone, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(pixelFont(label->font(), kNotePixels));
    label->setWordWrap(true);
    setTextTone(label, tone);
    return label;
}

} // namespace

std::optional<double> previewInputNumber(const QString& text) {
    QString normalized = text.trimmed();
    // A comma is read as the decimal point, so " 1,5 " becomes "1.5". A text with both, such as
    // "1,000.5", then has two points and fails the pattern.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!decimalPattern().match(normalized).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern lets through exponents too large for a double, such as "1e999"; the ok and
    // finite checks turn those into none.
    const double value = normalized.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool previewInputValid(const QString& text, std::optional<double> minimum, std::optional<double> maximum) {
    // Without a minimum the dialog is in text mode, and any bound, a maximum included, is ignored.
    if (!minimum)
        return !text.trimmed().isEmpty();
    const std::optional<double> value = previewInputNumber(text);
    // With no maximum only the lower bound applies. Both bounds are inclusive, so with 20 … 20000
    // the text "20" passes and "19.9" does not.
    return value && *value >= *minimum && (!maximum || *value <= *maximum);
}

QString previewInputInitialText(double value, int digits) {
    // Negative digits count as zero: 12.345 gives "12.3" with 1 digit and "12" with -2.
    return QString::number(value, 'f', std::max(0, digits));
}

QString previewInputRangeText(double minimum, double maximum) {
    return boundText(minimum) + QString::fromUtf8(" … ") + boundText(maximum);
}

PreviewInputDialog::PreviewInputDialog(const QString& title, const QString& initialText,
                                       std::optional<double> minimum, std::optional<double> maximum,
                                       QWidget* parent)
    : QWidget(parent), _minimum(minimum), _maximum(minimum ? maximum : std::nullopt) {
    setObjectName(QStringLiteral("preview-input-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);

    column->addWidget(dialogTitle(title, QStringLiteral("preview-input-title"), this));

    _controller = new QLineEdit(initialText, this);
    _controller->setObjectName(QStringLiteral("preview-input-field"));
    if (numeric()) {
        _controller->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    } else {
        // The cap and the cut keep even a longer first text within the limit the counter shows.
        _controller->setMaxLength(kPreviewInputTextLimit);
        _controller->setText(initialText.left(kPreviewInputTextLimit));
    }
    column->addWidget(_controller);

    if (numeric()) {
        column->addWidget(note(previewInputRangeText(*_minimum, _maximum.value_or(*_minimum)),
                               TextTone::secondary, "preview-input-range", this));
        // Built in numeric mode only; refresh checks the pointer, since text mode leaves it null.
        _error = note(QString::fromUtf8(kRangeError), TextTone::error, "preview-input-error", this);
        // The dialog keeps its height while the error comes and goes.
        QSizePolicy keep = _error->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        _error->setSizePolicy(keep);
        column->addWidget(_error);
    } else {
        _counter = note(QString(), TextTone::secondary, "preview-input-counter", this);
        _counter->setAlignment(Qt::AlignRight);
        column->addWidget(_counter);
    }

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancel->setObjectName(QStringLiteral("preview-input-cancel"));
    cancel->setFlat(true);
    _confirm = new QPushButton(QString::fromUtf8(numeric() ? "Применить" : "Сохранить"), this);
    _confirm->setObjectName(QStringLiteral("preview-input-confirm"));
    _confirm->setProperty("filled", true);
    actions->addWidget(cancel);
    actions->addWidget(_confirm);
    column->addLayout(actions);

    // Cancel reports none at once. Confirm and Return both go through submit, so an invalid entry
    // is not reported.
    connect(cancel, &QPushButton::clicked, this, [this] { emit finished(std::nullopt); });
    connect(_confirm, &QPushButton::clicked, this, &PreviewInputDialog::submit);
    connect(_controller, &QLineEdit::returnPressed, this, &PreviewInputDialog::submit);
    connect(_controller, &QLineEdit::textChanged, this, &PreviewInputDialog::refresh);
    // Focus given to the dialog lands in the entry.
    setFocusProxy(_controller);
    // Runs once before any edit, so the confirm button, the error note and the counter already
    // match the first text.
    refresh();
}

void PreviewInputDialog::focusEntry() {
    _controller->setFocus(Qt::OtherFocusReason);
    // Typing replaces the value shown rather than adding to it.
    _controller->selectAll();
}

bool PreviewInputDialog::valid() const {
    return previewInputValid(_controller->text(), _minimum, _maximum);
}

void PreviewInputDialog::submit() {
    // Validity is judged on the raw text, but the text reported is trimmed; both checks trim for
    // themselves, so the two agree.
    if (valid())
        emit finished(_controller->text().trimmed());
}

void PreviewInputDialog::refresh() {
    const bool ok = valid();
    _confirm->setEnabled(ok);
    // Only one of the two notes exists, depending on the mode.
    if (_error)
        _error->setVisible(!ok);
    if (_counter)
        _counter->setText(
            QStringLiteral("%1/%2").arg(_controller->text().size()).arg(kPreviewInputTextLimit));
}

void showPreviewInputDialog(QWidget* context, const QString& title, const QString& initialText,
                            std::optional<double> minimum, std::optional<double> maximum,
                            std::function<void(std::optional<QString>)> done) {
    // Made without a parent and handed to ModalDialog::showForAnswer together with the finished
    // signal and done.
    auto* body = new PreviewInputDialog(title, initialText, minimum, maximum);
    ModalDialog::Placement placement;
    placement.maxWidth = kDialogWidth;
    // The entry gets the focus only when showForAnswer returns true.
    if (ModalDialog::showForAnswer(context, body, placement, &PreviewInputDialog::finished, std::move(done)))
        body->focusEntry();
}

void showNumberInput(QWidget* context, const QString& title, double value, double minimum, double maximum,
                     std::function<void(double)> receiver, int digits) {
    // The QPointer turns null if the context widget is destroyed while the dialog is open, and the
    // answer is then dropped.
    QPointer<QWidget> page(context);
    showPreviewInputDialog(context, title, previewInputInitialText(value, digits), minimum, maximum,
                           [page, receiver](std::optional<QString> text) {
                               if (!text || !page)
                                   return;
                               // Submitted text has already passed the range check and is parsed
                               // again here into its number.
                               if (const std::optional<double> number = previewInputNumber(*text))
                                   receiver(*number);
                           });
}

void showTextInput(QWidget* context, const QString& title, const QString& current,
                   std::function<void(const QString&)> receiver) {
    QPointer<QWidget> page(context);
    // Passing no bounds selects text mode.
    showPreviewInputDialog(context, title, current, std::nullopt, std::nullopt,
                           [page, receiver](std::optional<QString> text) {
                               if (text && page)
                                   receiver(*text);
                           });
}

} // namespace zelvo
