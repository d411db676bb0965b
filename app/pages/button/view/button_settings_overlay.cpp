/*
 * Builds the modal editor of one input, working on a draft copy. It has a tolerance field for ADC
 * inputs, a click card, and for non-encoders hold and double cards, each with a time field. Every
 * card has a main and a secondary action drop-down. Drop-downs write straight into the draft,
 * while the text fields are read only in `apply`, which validates them, zeroes encoder times,
 * checks that the command fits and emits `applied`. `showButtonSettings` hosts the editor in a
 * dialog and answers its callback exactly once. Apply is enabled only while connected.
 */
#include "app/pages/button/view/button_settings_overlay.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/disclosure.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/button/backend/action_catalogue.h"
#include "app/pages/button/backend/button_packets.h"
#include "app/pages/button/view/button_presentation.h"
#include "app/pages/button/view/control_widgets.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>

#include <memory>

namespace zelvo {

namespace {

// Five digits hold 65535. Values from 65536 to 99999 still get through typing and are rejected by
// `editorTime`.
constexpr int kTimeDigits = 5;
constexpr int kMenuHeight = 350;
constexpr int kMenuRows = 10; // about 350 px of rows
// An event card goes side by side only at this width or wider, and only while the text scale is
// below 1.5.
constexpr int kOverlaySideBySideWidth = 440;
constexpr double kSideBySideTextScale = 1.5;
// Returned by both `sizeHint` and `heightForWidth`, so the editor asks for more height than the
// dialog gives and the placement decides the limit.
constexpr int kTallHint = 100000; // as tall as the dialog may be
constexpr int kActionCardInset = 16;

const QString kTimeError = QStringLiteral("От 0 до 65535 мс");
const QString kToleranceError = QStringLiteral("От 1 до 255");

QLineEdit* digitField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // The validator blocks non-digits while typing but lets empty text through. The range and the
    // empty case are judged later by `editorTime` and `editorTolerance`.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    return field;
}

QLabel* errorLabel(QWidget* parent) {
    // Hidden until a check fails. Each field gets its own label, kept in `_errors` under the
    // field's pointer.
    auto* label = new ToneLabel(QString(), TextTone::error, 12, QFont::Normal, parent);
    label->setVisible(false);
    return label;
}

// The main drop-down and the time field of an event: side by side (three
// quarters and a quarter) on a wide card, one under the other otherwise.
class EventCard : public ControlPanel {
public:
    // Starts stacked. The first resize picks the real direction.
    EventCard(QWidget* parent) : ControlPanel(false, kActionCardInset, parent) {
        _row = new QBoxLayout(QBoxLayout::TopToBottom);
        _row->setSpacing(12);
    }
    QBoxLayout* row() const { return _row; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ControlPanel::resizeEvent(event);
        // For example, width 500 at scale 1.0 lays out side by side, while width 500 at scale 1.5
        // stacks, because the scale limit is exclusive.
        const bool side =
            width() >= kOverlaySideBySideWidth && Responsive::textScale(this) < kSideBySideTextScale;
        _row->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

private:
    QBoxLayout* _row;
};

} // namespace

QString buttonSettingsTooLongText() {
    return QStringLiteral("Назначение не помещается в одну команду платформы (больше 64 байт) и не будет "
                          "отправлено. Уменьшите времена или выберите другие действия.");
}

ButtonSettings::ButtonSettings(const OneButton& button, state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _draft(buttonDraft(button)) {
    setObjectName(QStringLiteral("control-editor"));
    // The kind is decided once from the draft and fixes which fields and cards exist.
    const bool encoder = isEncoder(_draft);
    const bool adc = isAdcButton(_draft);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new GlyphLabel(inputKindGlyph(_draft), 28, TextTone::accent, this), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new ToneLabel(QString::fromStdString(buttonTitle(_draft)), TextTone::primary, 20,
                                QFont::DemiBold, this);
    title->setObjectName(QStringLiteral("control-editor-title"));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // About two lines of height, so a longer title is clipped rather than pushing the form down.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 4); // at most two lines
    titles->addWidget(title);
    titles->addWidget(new ToneLabel(QStringLiteral("ID ") + QString::number(_draft.id) +
                                        QStringLiteral(" · Назначение действий"),
                                    TextTone::secondary, 13, QFont::Normal, this));
    header->addLayout(titles, 1);
    auto* close = new GlyphButton(AppGlyph::close, QStringLiteral("Закрыть"), 36, this);
    close->setObjectName(QStringLiteral("control-close"));
    connect(close, &GlyphButton::clicked, this, [this] { emit cancelled(); });
    header->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(header);

    QScrollArea* scroll = cardScrollArea(QStringLiteral("control-editor-scroll"), this);
    QWidget* form = scroll->widget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 4, 12, 4); // clear of the scroll bar
    column->setSpacing(14);

    // Only ADC inputs get the tolerance field, and `apply` tests `_interval` to tell whether it
    // exists.
    if (adc) {
        auto* box = new QWidget(form);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(4);
        boxLayout->addWidget(new ToneLabel(QStringLiteral("Допуск АЦП, ± отсчётов"), TextTone::primary, 13,
                                           QFont::DemiBold, box));
        _interval = digitField(box);
        _interval->setObjectName(QStringLiteral("control-adc-interval"));
        _interval->setText(QString::number(_draft.tolerance));
        boxLayout->addWidget(_interval);
        auto* explanation =
            new ToneLabel(QStringLiteral("Допустимое отклонение от измеренного значения кнопки"),
                          TextTone::secondary, 12, QFont::Normal, box);
        explanation->setWordWrap(true);
        boxLayout->addWidget(explanation);
        // Keyed by the field pointer so `checkTolerance` finds this label.
        _errors[_interval] = errorLabel(box);
        boxLayout->addWidget(_errors[_interval]);
        column->addWidget(box);
    }

    // The click card has no time field. For an encoder the same `click` and `click2` fields carry
    // the action of each rotation step.
    column->addWidget(actionCard(encoder ? QStringLiteral("Шаг вращения") : QStringLiteral("Нажатие"),
                                 QStringLiteral("click"), &OneButton::click, &OneButton::click2, nullptr,
                                 form));
    if (!encoder) {
        // Both fields exist before their cards so the cards can place them.
        timeField(QStringLiteral("Время удержания"), _hold, QStringLiteral("hold"), _draft.holdTime, form);
        // `_hold` is passed so the card moves the time box into its own row.
        column->addWidget(actionCard(QStringLiteral("Удержание"), QStringLiteral("hold"), &OneButton::hold,
                                     &OneButton::hold2, _hold, form));
        timeField(QStringLiteral("Интервал кликов"), _double, QStringLiteral("double"), _draft.doubleTime,
                  form);
        column->addWidget(actionCard(QStringLiteral("Двойное нажатие"), QStringLiteral("double"),
                                     &OneButton::double_, &OneButton::double2, _double, form));
    }

    auto* help = new Disclosure(QStringLiteral("Как работают действия"), QString(), AppGlyph::info, form);
    help->setObjectName(QStringLiteral("control-help"));
    auto* helpText = new ToneLabel(
        encoder
            ? QStringLiteral("Действие выполняется на каждый шаг вращения. Нажатие на ручку настраивается "
                             "отдельно как кнопка АЦП.")
            : QStringLiteral("Нажатие — однократный клик. Двойное нажатие — два клика за указанное время. "
                             "Удержание срабатывает после непрерывного нажатия в течение заданного времени."
                             "\n\nДополнительное действие выполняется сразу после основного действия того "
                             "же события."),
        TextTone::secondary, 13, QFont::Normal, help);
    helpText->setWordWrap(true);
    help->addContent(helpText);
    column->addWidget(help);
    column->addStretch(1);
    outer->addWidget(scroll, 1);

    // Shown only when the finished input's command does not fit. It is hidden again on a
    // successful apply.
    _failure = new ToneLabel(QString(), TextTone::error, 13, QFont::Normal, this);
    _failure->setObjectName(QStringLiteral("control-editor-error"));
    _failure->setWordWrap(true);
    _failure->setVisible(false);
    outer->addWidget(_failure);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("control-cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { emit cancelled(); });
    buttons->addWidget(cancel);
    _apply = new QPushButton(QStringLiteral("Применить"), this);
    setThemedIcon(_apply, AppGlyph::check, 18);
    _apply->setObjectName(QStringLiteral("control-apply"));
    _apply->setDefault(true);
    connect(_apply, &QPushButton::clicked, this, &ButtonSettings::apply);
    buttons->addWidget(_apply);
    outer->addLayout(buttons);

    // Apply follows the connection status and is enabled only while it is `connected`. Cancel and
    // close stay usable.
    state::bind(
        this, container.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool connected) { _apply->setEnabled(connected); });
}

QSize ButtonSettings::sizeHint() const {
    return {kWidth, kTallHint};
}

int ButtonSettings::heightForWidth(int) const {
    // The width is ignored, so every width gets the same full height.
    return kTallHint;
}

QWidget* ButtonSettings::timeField(const QString& label, QLineEdit*& field, const QString& kind,
                                   int64_t value, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new ToneLabel(label, TextTone::secondary, 12, QFont::Normal, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // Written through the reference, so this call sets `_hold` or `_double` itself.
    field = digitField(box);
    field->setObjectName(QStringLiteral("control-timer-") + kind);
    field->setMaxLength(kTimeDigits);
    field->setText(QString::number(value));
    row->addWidget(field, 1);
    row->addWidget(new ToneLabel(QStringLiteral("мс"), TextTone::secondary, 13, QFont::Normal, box));
    layout->addLayout(row);
    // A plain pointer for the map key and the lambda, kept apart from the reference parameter.
    QLineEdit* edited = field;
    _errors[edited] = errorLabel(box);
    layout->addWidget(_errors[edited]);
    // A time checks itself once the user has touched it.
    connect(field, &QLineEdit::textEdited, this, [this, edited] { checkTime(edited); });
    box->setObjectName(QStringLiteral("control-timer-box-") + kind);
    return box;
}

QWidget* ButtonSettings::actionCard(const QString& title, const QString& kind, int64_t OneButton::*main,
                                    int64_t OneButton::*secondary, QLineEdit* timer, QWidget* parent) {
    auto* card = new EventCard(parent);
    card->setObjectName(QStringLiteral("control-event-") + kind);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // The kind picks the icon. Any kind other than click or hold, in practice double, gets the
    // rays glyph.
    AppGlyph icon = kind == QLatin1String("click")  ? AppGlyph::touch
                    : kind == QLatin1String("hold") ? AppGlyph::timer
                                                    : AppGlyph::clickRays;
    head->addWidget(new GlyphLabel(icon, 20, TextTone::accent, card));
    head->addWidget(new ToneLabel(title, TextTone::primary, 15, QFont::DemiBold, card), 1);
    card->content()->setSpacing(12);
    card->content()->addLayout(head);

    QWidget* mainChoice = actionChoice(main, QStringLiteral("Основное действие"),
                                       QStringLiteral("control-action-") + kind, card);
    card->row()->addWidget(mainChoice, 3);
    // The box that `timeField` built moves into this row and takes a quarter of the width beside
    // the drop-down's three quarters.
    if (timer)
        card->row()->addWidget(timer->parentWidget(), 1, Qt::AlignTop);
    card->content()->addLayout(card->row());

    // The title says "assigned" while the secondary action is not 0.
    const auto sectionTitle = [](int64_t action) {
        return action != 0 ? QStringLiteral("Дополнительное действие · назначено")
                           : QStringLiteral("Дополнительное действие");
    };
    auto* more = new Disclosure(sectionTitle(_draft.*secondary), QString(), AppGlyph::link, card, 12);
    more->setObjectName(QStringLiteral("control-secondary-") + kind);
    QWidget* secondChoice =
        actionChoice(secondary, QStringLiteral("Выполнить следом"),
                     QStringLiteral("control-action-") + kind + QStringLiteral("-secondary"), more);
    more->addContent(secondChoice);
    // Opens only when a secondary action is already set. For example `hold2` = 0 keeps it closed.
    more->setExpanded(_draft.*secondary != 0);
    // The drop-down built by `actionChoice` is found by type so the title can follow its choice.
    auto* combo = secondChoice->findChild<QComboBox*>();
    // Connected after `actionChoice`'s own handler on the same signal, so `_draft` already holds
    // the new number when the title is recomputed.
    connect(combo, &QComboBox::activated, more,
            [this, more, secondary, sectionTitle] { more->setTitle(sectionTitle(_draft.*secondary)); });
    card->content()->addWidget(more);
    return card;
}

QWidget* ButtonSettings::actionChoice(int64_t OneButton::*field, const QString& label, const QString& key,
                                      QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new ToneLabel(label, TextTone::secondary, 12, QFont::Normal, box));
    auto* combo = new QComboBox(box);
    combo->setObjectName(key);
    // The visible rows and the view height are capped so a long catalogue scrolls instead of
    // covering the screen.
    combo->setMaxVisibleItems(kMenuRows);
    combo->view()->setMaximumHeight(kMenuHeight);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    // Each item carries its action number as data. Selection and the draft work by number, never
    // by row.
    for (const Action& action : actionCatalogue())
        combo->addItem(QString::fromUtf8(action.title.data(), static_cast<qsizetype>(action.title.size())),
                       QVariant::fromValue<qlonglong>(action.number));
    const int64_t current = _draft.*field;
    // A number the platform sent that the catalogue does not know stays
    // selectable, so applying without touching it keeps it.
    if (!findAction(current))
        combo->addItem(QString::fromStdString(getStrAction(current)),
                       QVariant::fromValue<qlonglong>(current));
    // Selected by number, so an item added just above is found the same way as a catalogue entry.
    combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(current)));
    // `activated` fires only on a user's choice, so the `setCurrentIndex` above writes nothing to
    // the draft.
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        if (index >= 0)
            _draft.*field = combo->itemData(index).toLongLong();
    });
    layout->addWidget(combo);
    return box;
}

// Returns whether the text is a valid time and shows or hides the field's message to match. It
// runs on each edit and again from `apply`.
bool ButtonSettings::checkTime(QLineEdit* field) {
    const bool ok = editorTime(field->text().toStdString()).has_value();
    QLabel* error = _errors[field];
    error->setText(ok ? QString() : kTimeError);
    error->setVisible(!ok);
    return ok;
}

bool ButtonSettings::checkTolerance() {
    // Same as `checkTime`, but for the 1..255 tolerance. It is called only from `apply`, since the
    // field has no edit handler.
    const bool ok = editorTolerance(_interval->text().toStdString()).has_value();
    QLabel* error = _errors[_interval];
    error->setText(ok ? QString() : kToleranceError);
    error->setVisible(!ok);
    return ok;
}

void ButtonSettings::apply() {
    bool ok = true;
    // The check is written before `&& ok` so every check runs even after one fails. That way all
    // wrong fields show their messages at once.
    if (_interval)
        ok = checkTolerance() && ok;
    for (QLineEdit* time : {_hold, _double}) {
        if (time)
            ok = checkTime(time) && ok;
    }
    if (!ok)
        return;
    OneButton result = _draft;
    // An encoder has no hold or double press, so its times are forced to 0 whatever the draft
    // held.
    if (isEncoder(result)) {
        result.holdTime = 0;
        result.doubleTime = 0;
    } else {
        // The checks above passed, so both parses hold values.
        result.holdTime = *editorTime(_hold->text().toStdString());
        result.doubleTime = *editorTime(_double->text().toStdString());
    }
    if (_interval)
        result.tolerance = *editorTolerance(_interval->text().toStdString());
    // Checked on the finished copy, because times and actions both change the command's length.
    // The editor stays open so the user can shorten it.
    if (!buttonSettingsFit(result)) {
        _failure->setText(buttonSettingsTooLongText());
        _failure->setVisible(true);
        return;
    }
    _failure->setVisible(false);
    emit applied(result);
}

void showButtonSettings(QWidget* context, const OneButton& button,
                        std::function<void(const OneButton* edited)> done) {
    // The body has no parent here, so when no dialog opens it is deleted below.
    auto* body = new ButtonSettings(button, state::ProviderScope::containerOf(context));
    ModalDialog::Placement placement;
    placement.margin = ButtonSettings::kVerticalMargin;
    placement.maxWidth = ButtonSettings::kWidth;
    placement.maxHeightFraction = 1.0;
    ModalDialog* dialog = ModalDialog::show(context, body, placement);
    // No dialog opened: the caller gets null at once rather than never hearing back.
    if (!dialog) {
        delete body;
        done(nullptr);
        return;
    }
    // Exactly one answer: the applied copy, or none when the editor goes.
    auto answered = std::make_shared<bool>(false);
    auto finish = [done, answered](const OneButton* edited) {
        if (*answered)
            return;
        *answered = true;
        done(edited);
    };
    QObject::connect(body, &ButtonSettings::applied, dialog, [dialog, finish](const OneButton& edited) {
        // Answer before dismissing so the edited copy wins over the null that dismissal sends.
        finish(&edited);
        dialog->dismiss();
    });
    // Cancel only dismisses, and the null answer comes through `dismissed`.
    QObject::connect(body, &ButtonSettings::cancelled, dialog, [dialog] { dialog->dismiss(); });
    QObject::connect(dialog, &ModalDialog::dismissed, dialog, [finish] { finish(nullptr); });
}

} // namespace zelvo
