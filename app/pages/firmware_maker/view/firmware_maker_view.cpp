/*
 * Builds the firmware maker screen as one scrolled column: a header, a status area of messages and
 * the reveal button, and the four panels in one or two columns by width, with the busy line laid
 * over them. Field edits go to the controller as they happen, and the buttons ask it for its
 * operations. Each state it reports reaches follow, which puts the focus aside while an operation
 * runs and calls refresh to redraw the form texts, busy line, status area and panels. A status
 * message that goes keeps its room until the next operation starts or another message comes.
 */
#include "app/pages/firmware_maker/view/firmware_maker_view.h"

#include "app/components/navigation/modal_dialog.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/firmware_widgets.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/tone_label.h"
#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/firmware_maker/backend/firmware_builder.h"
#include "app/pages/firmware_maker/view/firmware_maker_panels.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kGap = 16;
// Stretch factors of the two columns: of a row 1016 wide, the 1000 left after the 16 gap splits
// roughly 545 to 455.
constexpr int kLeftShare = 6;
constexpr int kRightShare = 5;
constexpr double kTitleSize = 22;
constexpr double kSubtitleSize = 14;
// Inside the busy line's frame.
constexpr int kBusyPadding = 12;
constexpr int kTitleIconSize = 30;
// The result dialog: 560 of text inside the frame's padding of 22 a side.
constexpr int kResultDialogWidth = 604;
constexpr int kResultIconSize = 24;
constexpr double kResultTextSize = 14;

} // namespace

// The controller is made from four providers read from the scope that holds this widget, before
// any child exists. Each field gives it its current text before its edits are connected, the
// subscription is taken last, and a first refresh draws the initial state.
FirmwareMakerView::FirmwareMakerView(QWidget* parent)
    : QWidget(parent), _controller(state::ProviderScope::containerOf(this).read(firmwareFilesProvider),
                                   state::ProviderScope::containerOf(this).read(firmwareBuilderProvider),
                                   state::ProviderScope::containerOf(this).read(preferencesProvider),
                                   state::ProviderScope::containerOf(this).read(q40EepromSourceProvider)) {
    setObjectName(QStringLiteral("maker-view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = cardScrollArea(QStringLiteral("maker-scroll"), this);
    outer->addWidget(_scroll);
    auto* column = new QVBoxLayout(_scroll->widget());
    column->setSpacing(kGap);
    // The page keeps its width whether the scroll bar shows or not: the bar's
    // gutter stays reserved, so a page that a build or a message makes taller
    // does not shift the fields sideways.
    QScrollBar* bar = _scroll->verticalScrollBar();
    const auto reserveGutter = [column, bar] {
        // While the bar has a range it takes that strip itself and the margin is 0; with no range
        // the margin is the bar's hinted width, so the content is equally wide either way.
        column->setContentsMargins(0, 0, bar->maximum() > bar->minimum() ? 0 : bar->sizeHint().width(), 0);
    };
    reserveGutter();
    // Rerun whenever the content's height changes the bar's range.
    connect(bar, &QScrollBar::rangeChanged, this, reserveGutter);

    _header = new QWidget(this);
    auto* header = new QHBoxLayout(_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(14);
    header->addWidget(new GlyphLabel(AppGlyph::build, kTitleIconSize, TextTone::accent, this), 0,
                      Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new ToneLabel(QStringLiteral("Подготовка прошивки"), TextTone::primary, kTitleSize,
                                QFont::DemiBold, this);
    title->setWordWrap(true);
    titles->addWidget(title);
    auto* subtitle = new ToneLabel(QStringLiteral("BIN → ZFW · совместимо с Zelvo Pack Builder"),
                                   TextTone::secondary, kSubtitleSize, QFont::Normal, this);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addWidget(_header);

    _status = new QWidget(this);
    _status->setObjectName(QStringLiteral("maker-status"));
    auto* status = new QVBoxLayout(_status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(kGap);
    column->addWidget(_status);

    _failureMessage = new FirmwareMessage(QStringLiteral("Операция не выполнена"), QString(), true,
                                          AppGlyph::error, _status);
    _failureMessage->setObjectName(QStringLiteral("maker-failure"));
    status->addWidget(_failureMessage);
    _releaseMessage =
        new FirmwareMessage(QStringLiteral("Релиз выпущен"), QString(), false, AppGlyph::check, _status);
    _releaseMessage->setObjectName(QStringLiteral("maker-release-result"));
    status->addWidget(_releaseMessage);
    _savedMessage =
        new FirmwareMessage(QStringLiteral("Файл сохранён"), QString(), false, AppGlyph::check, _status);
    _savedMessage->setObjectName(QStringLiteral("maker-saved"));
    status->addWidget(_savedMessage);
    _revealButton = new QPushButton(QStringLiteral("Показать в папке"), _status);
    _revealButton->setObjectName(QStringLiteral("maker-reveal"));
    _revealButton->setFlat(true);
    _revealButton->setAutoDefault(false);
    status->addWidget(_revealButton, 0, Qt::AlignLeft);
    // Each shows once there is something to tell.
    for (QWidget* item : {static_cast<QWidget*>(_failureMessage), static_cast<QWidget*>(_releaseMessage),
                          static_cast<QWidget*>(_savedMessage), static_cast<QWidget*>(_revealButton)})
        item->hide();

    _panels = new QWidget(this);
    _panels->setObjectName(QStringLiteral("maker-panels"));
    _sourcePanel = new MakerSourcePanel(_panels);
    _parameters = new MakerParametersPanel(_panels);
    _result = new MakerResultPanel(_panels);
    _releasePanel = new MakerReleasePanel(_panels);
    // The columns share the width by their proportion alone, whatever their texts ask for.
    for (QWidget* panel : {static_cast<QWidget*>(_sourcePanel), static_cast<QWidget*>(_parameters),
                           static_cast<QWidget*>(_result), static_cast<QWidget*>(_releasePanel)}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        panel->setSizePolicy(policy);
    }
    column->addWidget(_panels);
    column->addStretch(1);
    // Starts in one column, as _twoColumns starts false; resizeEvent switches once the width
    // reaches kTwoColumnWidth.
    arrange(false);

    // Made last, it lies over the panels.
    _busy = new FirmwarePanel(_scroll->widget(), true);
    _busy->setObjectName(QStringLiteral("maker-busy"));
    // Mouse events pass through it to what lies beneath.
    _busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    _busy->content()->setContentsMargins(kBusyPadding, kBusyPadding, kBusyPadding, kBusyPadding);
    _busy->content()->setSpacing(8);
    auto* progress = new QProgressBar(_busy);
    // A range of 0 to 0 makes the bar show an indeterminate busy motion instead of a value.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    _busy->content()->addWidget(progress);
    _busyText = new ToneLabel(QString(), TextTone::secondary, kSubtitleSize, QFont::Normal, _busy);
    _busyText->setObjectName(QStringLiteral("maker-busy-text"));
    _busyText->setWordWrap(true);
    _busy->content()->addWidget(_busyText);
    _busy->hide();
    // The header's resizes and moves reach eventFilter, which keeps the busy line under it.
    _header->installEventFilter(this);

    // The fields the operations fill in or read hand every edit to the controller.
    using Setter = void (FirmwareMakerController::*)(const QString&);
    for (const auto& [field, setter] :
         {std::pair<MakerField*, Setter>{_result->name(), &FirmwareMakerController::setFileName},
          std::pair<MakerField*, Setter>{_releasePanel->releaseName(),
                                         &FirmwareMakerController::setReleaseName},
          std::pair<MakerField*, Setter>{_releasePanel->url(), &FirmwareMakerController::setReleaseUrl}}) {
        (_controller.*setter)(field->text());
        // Having pushed the field's current text, so the controller starts from what the panel
        // holds, the loop forwards each later edit.
        connect(field->lineEdit(), &QLineEdit::textChanged, this,
                [this, set = setter](const QString& text) { (_controller.*set)(text); });
    }
    // The description, a plain text editor, is kept the same way: its current text first, then
    // each change.
    _controller.setReleaseDescription(_releasePanel->description()->toPlainText());
    connect(_releasePanel->description(), &QPlainTextEdit::textChanged, this,
            [this] { _controller.setReleaseDescription(_releasePanel->description()->toPlainText()); });

    connect(_sourcePanel->open(), &QPushButton::clicked, this, [this] { _controller.open(); });
    connect(_parameters->build(), &QPushButton::clicked, this, [this] {
        // Validation runs only when the controller would build, and puts each refusal under its
        // field; any refusal stops the build here.
        if (!_controller.canBuild() || !_parameters->validate())
            return;
        // Clearing the focus before the controller turns busy leaves follow no focused control to
        // remember, so none is given back when the build ends.
        releaseFocus();
        // Passed as a callable, the options are read where the controller calls it, and a number
        // that does not read throws there rather than here.
        _controller.build([this] { return _parameters->options(); });
    });
    connect(_parameters, &MakerParametersPanel::changed, this, [this] { _controller.invalidate(); });
    connect(_result->save(), &QPushButton::clicked, this, [this] { _controller.save(); });
    connect(_revealButton, &QPushButton::clicked, this, [this] { _controller.reveal(); });
    connect(_releasePanel->chooseCatalog(), &QPushButton::clicked, this,
            [this] { _controller.chooseCatalog(); });
    connect(_releasePanel->publish(), &QPushButton::clicked, this, [this] {
        if (!_controller.canPublish())
            return;
        // As for a build, the focus is cleared first and so is not restored when the publication
        // ends.
        releaseFocus();
        // The dialog is the screen's: a publication that ends after it has gone tells nobody.
        _controller.publish([self = QPointer<FirmwareMakerView>(this)](const FirmwareMakerNotice& notice) {
            // The QPointer turns null once the view is destroyed, so a late notice shows no
            // dialog.
            if (self)
                self->publicationDialog(notice);
        });
    });
    // Members are destroyed in reverse order, so _following, declared after _controller, ends
    // before the controller and before QWidget's destructor deletes the panels that follow
    // redraws.
    _following = _controller.listen([this](const FirmwareMakerState& now) { follow(now); });
    // Draws the initial state once, as nothing has been reported yet; started stays false.
    refresh();
}

void FirmwareMakerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout is rebuilt only when the width crosses the threshold: going from 1200 to 1100
    // keeps two columns and does nothing, 1000 to 999 goes to one.
    const bool two = width() >= kTwoColumnWidth;
    if (two != _twoColumns)
        arrange(two);
}

void FirmwareMakerView::arrange(bool twoColumns) {
    _twoColumns = twoColumns;
    // The panels stay; only their layout is made anew.
    delete _panels->layout();
    if (twoColumns) {
        auto* row = new QHBoxLayout(_panels);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kGap);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        for (QVBoxLayout* side : {left, right})
            side->setSpacing(kGap);
        left->addWidget(_sourcePanel);
        left->addWidget(_parameters);
        // The trailing stretches keep each column's panels at the top when the other column is
        // taller.
        left->addStretch(1);
        right->addWidget(_result);
        right->addWidget(_releasePanel);
        right->addStretch(1);
        row->addLayout(left, kLeftShare);
        row->addLayout(right, kRightShare);
    } else {
        // No stretch here: the page column's own stretch takes the spare height below the panels.
        auto* single = new QVBoxLayout(_panels);
        single->setContentsMargins(0, 0, 0, 0);
        single->setSpacing(kGap);
        for (QWidget* panel : {static_cast<QWidget*>(_sourcePanel), static_cast<QWidget*>(_parameters),
                               static_cast<QWidget*>(_result), static_cast<QWidget*>(_releasePanel)})
            single->addWidget(panel);
    }
}

void FirmwareMakerView::showForm() {
    const FirmwareMakerForm& form = _controller.form();
    // Only a text that differs is written, so an edit the field itself made is not written back
    // through the textChanged connections.
    for (const auto& [field, text] : {std::pair{_result->name(), &form.fileName},
                                      std::pair{_releasePanel->releaseName(), &form.releaseName},
                                      std::pair{_releasePanel->url(), &form.releaseUrl}})
        if (field->text() != *text)
            field->setText(*text);
    if (_releasePanel->description()->toPlainText() != form.releaseDescription)
        _releasePanel->description()->setPlainText(form.releaseDescription);
}

void FirmwareMakerView::refresh(bool started) {
    const FirmwareMakerState& now = _controller.state();
    showForm();
    // The busy line shows exactly while the state carries a busy text; it is placed before being
    // raised, so it sits under the header at the header's current size.
    const bool busy = now.busy.has_value();
    _busyText->setText(now.busy.value_or(QString()));
    _busy->setVisible(busy);
    if (busy) {
        placeBusy();
        _busy->raise();
    }
    // What an operation ends with is shown, wherever the page was scrolled to.
    if (showStatus(now, started))
        bringIntoView(_scroll, _status);
    _sourcePanel->present(now.source, busy);
    // The image is looked at only while the newer model is the target: it is a file read anew each time.
    const QString q40Eeprom =
        _parameters->target() == FirmwareTarget::zelvoQ40 ? _controller.q40EepromNote() : QString();
    _parameters->present(busy, now.source.has_value(), q40Eeprom);
    _result->present(now.package, busy);
    _releasePanel->present(now.catalog, busy, now.package.has_value());
}

void FirmwareMakerView::follow(const FirmwareMakerState& now) {
    const bool busy = now.busy.has_value();
    // Only on the step from idle to busy; a state that stays busy keeps what was put aside at that
    // step.
    if (busy && !_busyShown) {
        // The focused control is about to be disabled: handed on along the focus
        // chain, the focus would scroll the page to wherever that leads.
        QWidget* focused = QApplication::focusWidget();
        if (focused && isAncestorOf(focused)) {
            _focusBeforeBusy = focused;
            focused->clearFocus();
        }
    }
    // started is true just for the first busy state, which lets showStatus give back room a gone
    // message kept.
    refresh(busy && !_busyShown);
    // On the step back to idle the remembered control gets the focus only if it still exists, is
    // enabled and would be visible in this view; the pointer is cleared either way.
    if (!busy && _busyShown) {
        if (QWidget* focused = _focusBeforeBusy;
            focused && focused->isEnabled() && focused->isVisibleTo(this))
            focused->setFocus(Qt::OtherFocusReason);
        _focusBeforeBusy.clear();
    }
    // Updated last, so both edge checks above compare with the previous state. For states busy,
    // busy, idle: refresh(true), refresh(false), then the focus is restored.
    _busyShown = busy;
}

bool FirmwareMakerView::showStatus(const FirmwareMakerState& now, bool started) {
    std::optional<QString> release;
    // The release message puts the result's firmware, catalog and backup entries on three lines.
    if (const auto& r = now.releaseResult)
        release = QStringLiteral("Прошивка: ") + r->firmware + QStringLiteral("\nКаталог: ") + r->catalog +
                  QStringLiteral("\nКопия JSON: ") + r->backup;
    // A release result hides the saved message, while the reveal button below still follows
    // savedPath.
    const std::optional<QString> saved = now.releaseResult ? std::nullopt : now.savedPath;
    const std::pair<FirmwareMessage*, const std::optional<QString>*> messages[] = {
        {_failureMessage, &now.failure}, {_releaseMessage, &release}, {_savedMessage, &saved}};
    // Added: a message shows a text it did not show before.
    const bool added = std::any_of(std::begin(messages), std::end(messages), [](const auto& message) {
        const auto& [box, text] = message;
        // Example: failure "X" showing and reported again is not added; text "Y", or "X" while its
        // box is hidden, is.
        return text->has_value() && (box->isHidden() || box->text() != **text);
    });
    for (const auto& [box, text] : messages) {
        // One that goes keeps its text, and with it the room it leaves.
        if (*text)
            box->setText(**text);
        // Texts are set before holdStatusHeight, so a message that stays has the size its new text
        // needs.
        holdStatusHeight(box, text->has_value(), added, started);
    }
    holdStatusHeight(_revealButton, now.savedPath.has_value(), added, started);
    // The reveal button stays disabled while any operation runs.
    _revealButton->setEnabled(!now.busy);
    // An item holds room while shown or while hidden with its size retained; the area hides only
    // when none does, so it adds no spacing of its own.
    const auto holds = [](const QWidget* item) {
        return !item->isHidden() || item->sizePolicy().retainSizeWhenHidden();
    };
    _status->setVisible(holds(_failureMessage) || holds(_releaseMessage) || holds(_savedMessage) ||
                        holds(_revealButton));
    return added;
}

// Cases in order: shown or added releases any kept room; a visible item that goes keeps its room;
// an already hidden one gives it back only when an operation starts; otherwise the policy stays.
// Example: the saved message shows, an edit clears savedPath, and it hides with its room kept; the
// next started refresh with nothing added releases it.
void FirmwareMakerView::holdStatusHeight(QWidget* item, bool shown, bool added, bool started) {
    QSizePolicy policy = item->sizePolicy();
    if (shown || added)
        policy.setRetainSizeWhenHidden(false);
    else if (!item->isHidden())
        policy.setRetainSizeWhenHidden(true);
    else if (started)
        policy.setRetainSizeWhenHidden(false);
    // The policy is set before the visibility changes, so the hiding already uses the
    // retained-size flag.
    item->setSizePolicy(policy);
    item->setVisible(shown);
}

void FirmwareMakerView::placeBusy() {
    // The header and the busy line both lie in the scrolled widget, so the header's geometry
    // serves as is.
    const QRect header = _header->geometry();
    const int width = header.width();
    // QRect::bottom is top plus height minus one, hence + 1: a header at 0, 40 high, ends at 39
    // and the line starts at 56 after the 16 gap. heightForWidth is preferred because wrapped busy
    // text grows taller as the width shrinks.
    _busy->setGeometry(header.left(), header.bottom() + 1 + kGap, width,
                       _busy->hasHeightForWidth() ? _busy->heightForWidth(width)
                                                  : _busy->sizeHint().height());
}

bool FirmwareMakerView::eventFilter(QObject* watched, QEvent* event) {
    // Only while the busy line shows; the event always goes on to the base filter.
    if (watched == _header && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        !_busy->isHidden())
        placeBusy();
    return QWidget::eventFilter(watched, event);
}

void FirmwareMakerView::releaseFocus() {
    QWidget* focused = QApplication::focusWidget();
    // Only a focus inside this view is cleared; focus elsewhere in the application is left.
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void FirmwareMakerView::publicationDialog(const FirmwareMakerNotice& notice) {
    const ModalDialog::Placement placement = firmwareDialogPlacement(this, kResultDialogWidth);
    const int width = placement.maxWidth;
    auto* body = new DialogAnswer;
    body->setObjectName(QStringLiteral("maker-result-dialog"));
    // An error notice gets the error glyph and tone, any other the check glyph in the accent tone.
    auto* icon = new GlyphLabel(notice.error ? AppGlyph::error : AppGlyph::check, kResultIconSize,
                                notice.error ? TextTone::error : TextTone::accent);
    const DialogFrame frame =
        dialogFrame(notice.title, width, body, QStringLiteral("maker-result-title"), icon);
    auto* shown = new SelectableText(notice.text, scaledPixelFont(QApplication::font(), kResultTextSize),
                                     TextTone::primary, 1.25, body);
    shown->setObjectName(QStringLiteral("maker-result-text"));
    frame.body->addWidget(shown);
    auto* close = dialogAction(QStringLiteral("Понятно"), QStringLiteral("maker-result-close"), false, body);
    frame.actions->addWidget(close);
    // The only action answers true, and the handler given to showForAnswer ignores the answer, so
    // closing just dismisses.
    connect(close, &QPushButton::clicked, body, [body] { emit body->answered(true); });
    ModalDialog::showForAnswer(this, body, placement, &DialogAnswer::answered, [](bool) {});
}

} // namespace zelvo
