/*
 * Shows the platform's version, lifetime and USB audio records, together with the connection
 * status, as a header, four titled panels of rows and a version footer. The constructor builds a
 * form and binds every record to refresh. Refresh rereads all four records and rewrites every row,
 * so the order in which records change does not matter. When the view's width crosses
 * kCompactWidth, build discards the whole form and makes the other one: two columns inside a
 * FitToBox from 720 pixels, one scrolling column below that. Inside a form, InfoField and
 * DeviceHeader rearrange only their own layouts on resize.
 */
#include "app/pages/top_bar/device_info/view/information_view.h"

#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/top_bar/connection/view/connection_blocks.h"
#include "app/pages/top_bar/console/view/console_widgets.h"
#include "app/pages/top_bar/device_info/backend/life.h"
#include "app/pages/top_bar/device_info/backend/usb_sound_info.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/device_info/view/information_format.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextDocument>

namespace zelvo {

namespace {

// Shown in the footer as the application's version.
constexpr const char* kApplicationVersion = "3.0.3";
// Below this text scale rows and the header may stand side by side.
constexpr double kSideBySideTextScale = 1.5;
// Minimum row width for a non-compact row to put its label beside its value; compact rows skip
// this check.
constexpr int kSideBySideRowWidth = 430;
// Minimum header width for the badge to move beside the title block.
constexpr int kSideBySideHeaderWidth = 620;
// The label and value columns share spare width 4:6, so on a side-by-side row the label gets 40%
// of it.
constexpr int kLabelShare = 4;
constexpr int kValueShare = 6;
constexpr int kPageMargin = 16;
constexpr int kGap = 16;
constexpr int kCompactGap = 12;
constexpr int kBadgeHeight = 30;
constexpr int kBadgeRadius = 15;
constexpr int kHeaderPadding = 18;

// True while the text scale is under 1.5. For example, a scale of 1.25 allows side-by-side layouts
// and a scale of 1.5 stacks everything.
bool sideBySideText(const QWidget* widget) {
    return Responsive::textScale(widget) < kSideBySideTextScale;
}

} // namespace

// One row: a label, a selectable value and an optional smaller detail.
class InfoField : public QWidget {
public:
    // Creates the label, value and hidden detail, then stacks them through arrange(false), which
    // matches the initial _sideBySide of false.
    InfoField(const QString& label, bool compact, QWidget* parent) : QWidget(parent), _compact(compact) {
        _label = new ToneLabel(label, TextTone::secondary, 13, QFont::Normal, this);
        _label->setWordWrap(true);
        const QFont valueFont = pixelFont(font(), 14, QFont::DemiBold);
        _value = new SelectableText(QString(), valueFont, TextTone::primary, 1.0, this);
        _value->setObjectName(QStringLiteral("info-value"));
        _detail = new ToneLabel(QString(), TextTone::secondary, 11, QFont::Normal, this);
        _detail->setObjectName(QStringLiteral("info-detail"));
        _detail->hide();
        _grid = new QGridLayout(this);
        // Compact rows get 6 px of vertical padding instead of 10, which keeps the two-column
        // block short.
        _grid->setContentsMargins(0, _compact ? 6 : 10, 0, _compact ? 6 : 10);
        _grid->setHorizontalSpacing(12);
        _grid->setVerticalSpacing(2);
        arrange(false);
    }

    void set(const QString& value, const QString& detail) {
        // Skipping setPlainText when the text is unchanged leaves the value's document as it is
        // during the frequent refreshes that rewrite every row.
        if (_value->text() != value) {
            _value->setPlainText(value);
            // New text starts without the tone's colour.
            QTextCursor all(_value->document());
            all.select(QTextCursor::Document);
            // Only the foreground is merged, so the font set at construction stays in place while
            // the whole document takes the primary tone's colour.
            QTextCharFormat format;
            format.setForeground(toneColor(appColors(_value), TextTone::primary));
            all.mergeCharFormat(format);
        }
        _detail->setText(detail);
        // An empty detail is hidden so that it takes no grid space; detail() then reports an empty
        // string.
        _detail->setVisible(!detail.isEmpty());
    }
    QString value() const { return _value->text(); }
    QString detail() const { return _detail->isVisible() ? _detail->text() : QString(); }
    bool sideBySide() const { return _sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Compact rows go side by side whenever the text scale allows it. Other rows also need at
        // least 430 px of width.
        const bool next = sideBySideText(this) && (_compact || width() >= kSideBySideRowWidth);
        // Rearranging only on a change keeps ordinary resizes from rebuilding the grid.
        if (next != _sideBySide)
            arrange(next);
    }

private:
    void arrange(bool sideBySide) {
        _sideBySide = sideBySide;
        // All three widgets are taken out before re-adding them in the new cells. removeWidget
        // only detaches them and does not delete them.
        for (QWidget* w :
             {static_cast<QWidget*>(_label), static_cast<QWidget*>(_value), static_cast<QWidget*>(_detail)})
            _grid->removeWidget(w);
        // Side by side, the value and detail hug the right edge; stacked, they line up with the
        // label on the left.
        const Qt::Alignment along = sideBySide ? Qt::AlignRight : Qt::AlignLeft;
        QTextOption option = _value->document()->defaultTextOption();
        option.setAlignment(along);
        _value->document()->setDefaultTextOption(option);
        _detail->setAlignment(along);
        if (sideBySide) {
            _grid->addWidget(_label, 0, 0, Qt::AlignTop);
            _grid->addWidget(_value, 0, 1);
            _grid->addWidget(_detail, 1, 1);
            _grid->setColumnStretch(0, kLabelShare);
            _grid->setColumnStretch(1, kValueShare);
        } else {
            _grid->addWidget(_label, 0, 0);
            _grid->addWidget(_value, 1, 0);
            _grid->addWidget(_detail, 2, 0);
            // The stacked layout uses only column 0, so column 1's stretch is reset to 0 and the
            // empty column takes no share.
            _grid->setColumnStretch(0, 1);
            _grid->setColumnStretch(1, 0);
        }
    }

    // Fixed for the row's lifetime, because a change of form rebuilds every row.
    bool _compact;
    bool _sideBySide = false;
    ToneLabel* _label;
    SelectableText* _value;
    ToneLabel* _detail;
    QGridLayout* _grid;
};

namespace {

// A titled card of rows with thin rules between neighbouring rows.
Card* infoPanel(const QString& title, AppGlyph icon, const std::vector<InfoField*>& rows, bool compact,
                QWidget* parent) {
    // The panel's object name is its title, for example "Устройство".
    auto* panel = new Card(parent);
    panel->setObjectName(title);
    panel->content()->setSpacing(0);
    if (compact)
        panel->content()->setContentsMargins(16, 14, 16, 10);
    else
        panel->content()->setContentsMargins(18, 16, 18, 12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(new GlyphLabel(icon, 20, TextTone::accent, panel));
    heading->addWidget(new ToneLabel(title, TextTone::primary, 16, QFont::DemiBold, panel), 1);
    panel->content()->addLayout(heading);
    panel->content()->addSpacing(compact ? 6 : 10);
    // Dividers go only between rows, so n rows get n − 1 dividers; the three rows of "Устройство"
    // get two.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            panel->content()->addWidget(new Divider(panel));
        // The rows were created under the page content, so they are moved under the panel that
        // lays them out.
        rows[i]->setParent(panel);
        panel->content()->addWidget(rows[i]);
    }
    return panel;
}

// The connection badge: a link glyph and "Подключена", or a broken link and
// "Нет соединения".
class StatusBadge : public QWidget {
public:
    // Fixed height and fixed size policy keep the badge at its natural width wherever place puts
    // it.
    explicit StatusBadge(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("device-info-status"));
        setFixedHeight(kBadgeHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 14, 0);
        row->setSpacing(6);
        // Both glyphs exist from the start, and setConnected shows exactly one of them.
        _on = new GlyphLabel(AppGlyph::link, 16, TextTone::accent, this);
        _off = new GlyphLabel(AppGlyph::linkOff, 16, TextTone::secondary, this);
        _text = new ToneLabel(QString(), TextTone::secondary, 13, QFont::DemiBold, this);
        row->addWidget(_on);
        row->addWidget(_off);
        row->addWidget(_text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The flag is kept for paintEvent, and update() repaints because the outline's tint depends on
    // it.
    void setConnected(bool connected) {
        _connected = connected;
        _on->setVisible(connected);
        _off->setVisible(!connected);
        _text->setText(connected ? QStringLiteral("Подключена") : QStringLiteral("Нет соединения"));
        update();
    }
    QString text() const { return _text->text(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette colors = appColors(this);
        const QColor tint = _connected ? colors.accent() : colors.secondaryText();
        p.setPen(QPen(withOpacity(tint, 0.45), 1));
        p.setBrush(withOpacity(tint, 0.10));
        // The half-pixel inset keeps the 1 px outline inside the widget. A radius of 15 on a 30 px
        // height rounds the ends fully.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBadgeRadius, kBadgeRadius);
    }

private:
    GlyphLabel* _on;
    GlyphLabel* _off;
    ToneLabel* _text;
    bool _connected = false;
};

} // namespace

// The header card: the model name (or "Информация об устройстве") and the
// connection badge, beside the title block when there is room, else under it.
class DeviceHeader : public Card {
public:
    explicit DeviceHeader(QWidget* parent) : Card(parent, kHeaderPadding) {
        setObjectName(QStringLiteral("device-info-header"));
        _row = new QHBoxLayout;
        _row->setSpacing(16);
        _row->addWidget(new GlyphLabel(AppGlyph::circuitBoard, 40, TextTone::accent, this), 0, Qt::AlignTop);
        _titles = new QVBoxLayout;
        _titles->setSpacing(4);
        _titles->addWidget(
            new ToneLabel(QStringLiteral("Аудиоплатформа"), TextTone::secondary, 13, QFont::Normal, this));
        _title = new ToneLabel(QString(), TextTone::primary, 24, QFont::Bold, this);
        _title->setObjectName(QStringLiteral("device-info-title"));
        _title->setWordWrap(true);
        _titles->addWidget(_title);
        _row->addLayout(_titles, 1);
        _badge = new StatusBadge(this);
        content()->addLayout(_row);
        // The badge starts under the title, and the first resize that meets both conditions moves
        // it beside the title.
        place(false);
    }

    void set(const QString& model, bool connected) {
        // "—" is what displayValue gives for a model that has not arrived, so the header falls
        // back to a generic title.
        _title->setText(model == QStringLiteral("—") ? QStringLiteral("Информация об устройстве") : model);
        _badge->setConnected(connected);
    }
    bool badgeBeside() const { return _beside; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        Card::resizeEvent(event);
        // The badge sits beside the title only with a text scale under 1.5 and at least 620 px of
        // width.
        const bool beside = sideBySideText(this) && width() >= kSideBySideHeaderWidth;
        if (beside != _beside)
            place(beside);
    }

private:
    void place(bool beside) {
        _beside = beside;
        // Removing the badge from both layouts means place need not know which one currently holds
        // it.
        _row->removeWidget(_badge);
        _titles->removeWidget(_badge);
        if (beside)
            _row->addWidget(_badge, 0, Qt::AlignVCenter);
        else
            _titles->addWidget(_badge, 0, Qt::AlignLeft);
    }

    QHBoxLayout* _row;
    QVBoxLayout* _titles;
    ToneLabel* _title;
    StatusBadge* _badge;
    bool _beside = true;
};

InformationView::InformationView(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(parent)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form is built before binding, so any refresh the bindings cause finds a header and
    // fields to fill.
    build(false);
    const auto refreshOnChange = [this](const auto&) { refresh(); };
    state::bindRecord(this, _container.read(deviceVersionPrdr), refreshOnChange);
    state::bindRecord(this, _container.read(deviceLifePrdr), refreshOnChange);
    state::bindRecord(this, _container.read(usbSoundInfoPrdr), refreshOnChange);
    // The connection record is watched through generalStatus only, the one value refresh reads
    // from it.
    state::bind(
        this, _container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        refreshOnChange);
}

void InformationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // "compact" holds from 720 px up. Only crossing that width rebuilds: a resize from 700 to 710
    // does nothing, while 710 to 730 builds the two-column form.
    const bool compact = width() >= kCompactWidth;
    if (compact != _compact)
        build(compact);
}

void InformationView::build(bool compact) {
    _compact = compact;
    // Deleting the previous form discards that form. _header and every _fields slot are assigned
    // anew below before the refresh at the end reads them.
    if (_form)
        delete _form;
    QScrollArea* scroll = compact ? nullptr : cardScrollArea(QStringLiteral("device-info-scroll"), this);
    // The compact form's content is a fresh widget with no parent, handed to the FitToBox at the
    // end. The scrolling form draws inside the scroll area's own widget.
    QWidget* content = scroll ? scroll->widget() : new QWidget;
    _content = content;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(compact ? kCompactGap : kGap);

    _header = new DeviceHeader(content);
    column->addWidget(_header);
    // Each row is stored in _fields under its enum slot and named after its label, so refresh and
    // lookups by name both reach it.
    const auto field = [&](Field f, const QString& label) {
        _fields[f] = new InfoField(label, compact, content);
        _fields[f]->setObjectName(label);
        return _fields[f];
    };
    auto* device =
        infoPanel(QStringLiteral("Устройство"), AppGlyph::circuitBoard,
                  {field(type, QStringLiteral("Тип устройства")), field(model, QStringLiteral("Модель")),
                   field(revision, QStringLiteral("Ревизия платы"))},
                  compact, content);
    auto* firmware = infoPanel(QStringLiteral("Прошивка платформы"), AppGlyph::memory,
                               {field(firmwareName, QStringLiteral("Название")),
                                field(firmwareVersion, QStringLiteral("Версия прошивки")),
                                field(bootloaderVersion, QStringLiteral("Версия загрузчика")),
                                field(releaseDate, QStringLiteral("Дата выпуска")),
                                field(releaseKind, QStringLiteral("Выпуск"))},
                               compact, content);
    auto* usb = infoPanel(QStringLiteral("USB-аудио"), AppGlyph::usb,
                          {field(usbFirmware, QStringLiteral("Версия прошивки")),
                           field(usbBootloader, QStringLiteral("Версия загрузчика"))},
                          compact, content);
    auto* resource = infoPanel(QStringLiteral("Ресурс платформы"), AppGlyph::schedule,
                               {field(uptime, QStringLiteral("Общее время работы")),
                                field(flashWrites, QStringLiteral("Записей в FLASH")),
                                field(eepromWrites, QStringLiteral("Записей в EEPROM"))},
                               compact, content);
    // Two equal columns: the device and resource panels on the left, firmware and USB audio on the
    // right. The trailing stretch in each column keeps the panels packed at the top.
    if (compact) {
        auto* columns = new QHBoxLayout;
        columns->setSpacing(kCompactGap);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        left->setSpacing(kCompactGap);
        right->setSpacing(kCompactGap);
        left->addWidget(device);
        left->addWidget(resource);
        left->addStretch(1);
        right->addWidget(firmware);
        right->addWidget(usb);
        right->addStretch(1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        column->addLayout(columns);
    } else {
        for (QWidget* panel : {device, firmware, usb, resource})
            column->addWidget(panel);
    }
    auto* footer = new ToneLabel(
        QStringLiteral("Zelvo Studio · версия приложения %1").arg(QLatin1StringView(kApplicationVersion)),
        TextTone::secondary, 12, QFont::Normal, content);
    footer->setObjectName(QStringLiteral("device-info-footer"));
    footer->setAlignment(Qt::AlignHCenter);
    column->addWidget(footer);
    // Filling the new rows right away lets a rebuilt form show the current records instead of
    // empty text.
    refresh();

    if (compact) {
        // The two-column block is laid out at most 1120 px wide and scaled to fit the view.
        auto* box = new FitToBox(content, kMaxBlockWidth, this);
        box->setObjectName(QStringLiteral("device-info-desktop"));
        _form = box;
    } else {
        // In the scrolling form, the closing stretch keeps the panels at the top when they are
        // shorter than the view.
        column->addStretch(1);
        _form = scroll;
    }
    // layout() is the zero-margin column created in the constructor, so the form fills the whole
    // view.
    layout()->addWidget(_form);
}

void InformationView::refresh() {
    // Returns if a binding fires before the first build has made the header.
    if (!_header)
        return;
    const DeviceVersionModel& v = _container.read(deviceVersionPrdr).state();
    const DeviceLifeModel& life = _container.read(deviceLifePrdr).state();
    const UsbSoundModel& usb = _container.read(usbSoundInfoPrdr).state();
    // Any status other than WorkState::connected shows the badge as "Нет соединения".
    const bool connected = _container.read(connectionState).state().generalStatus == WorkState::connected;
    // Converts each record text and maps "-", empty or blank to "—".
    const auto q = [](const std::string& text) { return displayValue(QString::fromStdString(text)); };

    _header->set(q(v.model), connected);
    _fields[type]->set(q(v.type), {});
    _fields[model]->set(q(v.model), {});
    _fields[revision]->set(q(v.revPCB), {});
    _fields[firmwareName]->set(q(v.firmwareName), {});
    _fields[firmwareVersion]->set(q(v.verFrimware), {});
    _fields[bootloaderVersion]->set(q(v.verBootloader), {});
    _fields[releaseDate]->set(q(life.releaseDate), {});
    // The label is taken before the placeholder. "0" becomes "Стабильный", while "-" passes
    // through releaseKindLabel unchanged and then becomes "—".
    _fields[releaseKind]->set(displayValue(releaseKindLabel(QString::fromStdString(life.releaseKind))), {});
    _fields[usbFirmware]->set(q(usb.firmware), {});
    _fields[usbBootloader]->set(q(usb.bootloader), {});
    const QString seconds = QString::fromStdString(life.uptime);
    // The raw seconds go into the detail only when readInteger can read them. For example, "3700"
    // shows "1 ч 1 мин" with the detail "3700 с", while an unreadable text gets no detail.
    const bool isNumber = readInteger(life.uptime).has_value();
    _fields[uptime]->set(formatPlatformUptime(seconds),
                         isNumber ? seconds + QStringLiteral(" с") : QString());
    _fields[flashWrites]->set(q(life.flashWrites), {});
    _fields[eepromWrites]->set(q(life.eepromWrites), {});
}

} // namespace zelvo
