/*
 * Supplies the building blocks shared by the firmware screens: a tintable card, the
 * accent-coloured logo, headings, label and value pairs, message boxes, buttons, a two-line
 * version list, the install confirmation, and helpers for scrolling and size text. Each widget
 * lays out its children in its constructor and offers setters that change one part without
 * rebuilding. The logo caches its rendering per size and colour, and the version list stores two
 * texts per item and paints the shorter one itself. bringIntoView and confirmFirmwareInstall act
 * later, through a queued call and a dialog's answer signal.
 */
#include "app/components/widgets/firmware_widgets.h"

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// Qt's resource macro must stand outside every namespace.
static void initFirmwareWidgetsResource() {
    // Registers the resources compiled from the firmware_widgets resource file so the logo path
    // can be read; render calls it before each load.
    Q_INIT_RESOURCE(firmware_widgets);
}

namespace zelvo {

namespace {

constexpr const char* kLogoResource = ":/firmware/solstice_logo.svg";

constexpr double kHighlightFill = 0.08;
constexpr int kMessagePadding = 14;
constexpr int kMessageIconSize = 22;

constexpr double kHeadingSize = 17;
constexpr int kHeadingIconSize = 22;
constexpr double kValueLabelSize = 12;
constexpr double kFirmwareValueSize = 14;
constexpr double kMessageTitleSize = 15;
constexpr double kMessageTextSize = 13;
constexpr double kBrandTitleSize = 22;
constexpr double kBrandSubtitleSize = 14;

constexpr int kFirmwareButtonIcon = 18;
constexpr int kVersionClosedLines = 2;
// Above and below the closed list's two lines.
constexpr int kVersionClosedPadding = 14;
constexpr int kVersionMinimumLength = 12;
// The confirmation's text, where the window is wide enough.
constexpr int kConfirmTextWidth = 520;
constexpr double kConfirmTextPixels = 14;
// Kept between what is brought into view and the view's edge.
constexpr int kInViewMargin = 12;

// Thresholds for formatFirmwareSize: below kKibi the size is shown in bytes, below kMebi in KiB,
// and otherwise in MiB.
constexpr qint64 kKibi = 1024;
constexpr qint64 kMebi = 1024 * 1024;

const QString kFirmwareNoValue = QStringLiteral("—");

} // namespace

FirmwarePanel::FirmwarePanel(QWidget* parent, bool highlighted) : Card(parent, kPadding) {
    content()->setSpacing(kSpacing);
    // The card's look; highlighted, its surface also takes the accent's tint.
    setStyle([card = cardStyle(kDefaultRadius)](const AppPalette& colors, bool lit) {
        PanelLook look = card(colors, lit);
        if (lit)
            look.fill = mixColors(colors.accent(), kHighlightFill, colors.surface());
        return look;
    });
    setHighlighted(highlighted);
}

FirmwareLogo::FirmwareLogo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("firmware-logo"));
    setFixedSize(kSize);
}

QImage FirmwareLogo::render(const QColor& color, const QSize& size) {
    initFirmwareWidgetsResource();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer{QString::fromLatin1(kLogoResource)};
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(), QSizeF(size)));
    // The mark keeps its shape and coverage and takes the colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    return image;
}

void FirmwareLogo::paintEvent(QPaintEvent*) {
    const QColor color = appColors(this).accent();
    const qreal ratio = devicePixelRatioF();
    // Sizes round up to whole device pixels: at a ratio of 1.25 the 240 × 72 logo renders at 300 ×
    // 90, and at 1.5 at 360 × 108.
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    // The pixmap is re-rendered only when the device-pixel size or the accent changes, as on a
    // theme switch or a move to a screen with another ratio; other repaints reuse it.
    if (_cache.size() != pixels || _cacheColor != color) {
        _cache = QPixmap::fromImage(render(color, pixels));
        _cache.setDevicePixelRatio(ratio);
        _cacheColor = color;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _cache);
}

FirmwareBrand::FirmwareBrand(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new FirmwareLogo(this));
    column->addSpacing(6);
    auto* title = new ToneLabel(QStringLiteral("Обновление прошивки"), TextTone::primary, kBrandTitleSize,
                                QFont::DemiBold, this);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* subtitle = new ToneLabel(QStringLiteral("Версии и изменения для вашей аудиоплатформы"),
                                   TextTone::secondary, kBrandSubtitleSize, QFont::Normal, this);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
}

FirmwareHeading::FirmwareHeading(const QString& title, AppGlyph icon, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(icon, kHeadingIconSize, TextTone::accent, this), 0, Qt::AlignVCenter);
    _title = new ToneLabel(title, TextTone::primary, kHeadingSize, QFont::DemiBold, this);
    _title->setWordWrap(true);
    row->addWidget(_title, 1);
}

QString FirmwareHeading::title() const {
    return _title->text();
}

FirmwareValue::FirmwareValue(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    _label = new ToneLabel(label, TextTone::secondary, kValueLabelSize, QFont::Normal, this);
    _label->setWordWrap(true);
    column->addWidget(_label);
    // The stored text has already passed through shown, so value() returns "—" for a blank input.
    _value = new SelectableText(shown(value),
                                scaledPixelFont(QApplication::font(), kFirmwareValueSize, QFont::DemiBold),
                                TextTone::primary, 1.0, this);
    column->addWidget(_value);
}

void FirmwareValue::setValue(const QString& value) {
    _value->setText(shown(value));
}

void FirmwareValue::setLabel(const QString& label) {
    _label->setText(label);
}

QString FirmwareValue::label() const {
    return _label->text();
}

QString FirmwareValue::value() const {
    return _value->text();
}

QString FirmwareValue::shown(const QString& value) {
    const QString trimmed = value.trimmed();
    // Whitespace around "-" still counts, so "  -  " becomes "—"; any other non-blank value is
    // kept untrimmed, spaces included.
    return trimmed.isEmpty() || trimmed == QStringLiteral("-") ? kFirmwareNoValue : value;
}

FirmwareMessage::FirmwareMessage(const QString& title, const QString& text, bool error, AppGlyph icon,
                                 QWidget* parent)
    : FramedPanel(tintedMessageStyle(error ? TextTone::error : TextTone::accent), parent), _error(error) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMessagePadding, kMessagePadding - 2, kMessagePadding, kMessagePadding - 2);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    const TextTone tone = error ? TextTone::error : TextTone::accent;
    _icon = new GlyphLabel(icon, kMessageIconSize, tone, this);
    row->addWidget(_icon, 0, Qt::AlignTop);
    _title = new ToneLabel(title, tone, kMessageTitleSize, QFont::DemiBold, this);
    _title->setWordWrap(true);
    row->addWidget(_title, 1);
    column->addLayout(row);
    _text = new SelectableText(text, scaledPixelFont(QApplication::font(), kMessageTextSize),
                               TextTone::secondary, 1.2, this);
    // Empty text is hidden so the box holds only the title row; setText keeps the same rule.
    _text->setVisible(!text.isEmpty());
    column->addWidget(_text);
}

void FirmwareMessage::setTitle(const QString& title) {
    _title->setText(title);
}

void FirmwareMessage::setText(const QString& text) {
    _text->setText(text);
    _text->setVisible(!text.isEmpty());
}

void FirmwareMessage::setError(bool error) {
    if (_error == error)
        return;
    _error = error;
    const TextTone tone = error ? TextTone::error : TextTone::accent;
    _icon->setTone(tone);
    _title->setTone(tone);
    setStyle(tintedMessageStyle(tone));
}

void FirmwareMessage::setIcon(AppGlyph icon) {
    _icon->setGlyph(icon);
}

QString FirmwareMessage::title() const {
    return _title->text();
}

QString FirmwareMessage::text() const {
    // Hidden text reads back as empty. isVisibleTo asks relative to this box, so the answer holds
    // even while the box itself is not shown.
    return _text->isVisibleTo(this) ? _text->text() : QString();
}

QPushButton* firmwareButton(const QString& text, const QString& key, bool filled, AppGlyph icon,
                            QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setProperty("filled", filled);
    // Without autoDefault, a focused button does not become the default one that Enter presses in
    // a dialog.
    b->setAutoDefault(false);
    setThemedIcon(b, icon, kFirmwareButtonIcon);
    return b;
}

FirmwareVersionSelect::FirmwareVersionSelect(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kVersionMinimumLength);
    // Leaves room for two lines of the widget's font plus the padding, so the two lines that
    // paintEvent draws fit inside the frame.
    setMinimumHeight(fontMetrics().lineSpacing() * kVersionClosedLines + kVersionClosedPadding);
}

void FirmwareVersionSelect::addEntry(const FirmwareInfoModel& entry) {
    const QString title =
        QString::fromStdString(entry.name) + QStringLiteral(" · v") + QString::fromStdString(entry.version);
    // Each item keeps three texts: the display text with the date on a second line, the version
    // under the default data role, and the title alone under Qt::UserRole + 1. With name "N",
    // version "2.1" and date "D", they are "N · v2.1\nD", "2.1" and "N · v2.1".
    addItem(title + u'\n' + QString::fromStdString(entry.date), QString::fromStdString(entry.version));
    setItemData(count() - 1, title, Qt::UserRole + 1);
}

QString FirmwareVersionSelect::versionAt(int index) const {
    return itemData(index).toString();
}

QString FirmwareVersionSelect::closedText() const {
    return currentData(Qt::UserRole + 1).toString();
}

void FirmwareVersionSelect::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and the arrow only; the text is ours.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect text =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // At most two lines, the rest cut with an ellipsis.
    const QFontMetrics metrics = fontMetrics();
    QStringList lines;
    QString rest = closedText();
    // A line that fits, or the last allowed line, is taken whole and elided, which ends the loop.
    // Otherwise the longest prefix that fits is cut back to its last space, and the rest continues
    // trimmed. For "N · v2.1" too wide by its last word, the first line is "N ·" and the second
    // "v2.1".
    for (int line = 0; line < kVersionClosedLines && !rest.isEmpty(); ++line) {
        if (line == kVersionClosedLines - 1 || metrics.horizontalAdvance(rest) <= text.width()) {
            lines << metrics.elidedText(rest, Qt::ElideRight, text.width());
            break;
        }
        qsizetype cut = rest.size();
        // cut never drops below 1, so a single character wider than the field still makes progress
        // instead of producing an empty line.
        while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > text.width())
            --cut;
        const qsizetype space = rest.left(cut).lastIndexOf(u' ');
        if (space > 0)
            cut = space;
        lines << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, lines.join(u'\n'));
}

void FirmwareVersionSelect::showPopup() {
    // The base class shows and sizes the popup first, so the clamp comes afterwards and sets both
    // the maximum and the current height.
    QComboBox::showPopup();
    if (QWidget* popup = view()->window(); popup && popup->height() > kMenuHeight) {
        popup->setMaximumHeight(kMenuHeight);
        popup->resize(popup->width(), kMenuHeight);
    }
}

ModalDialog::Placement firmwareDialogPlacement(const QWidget* screen, int width) {
    ModalDialog::Placement placement;
    placement.maxWidth = width;
    // Without a navigator above the screen, the requested width stands. With one, the width is
    // capped at the navigator's width less a margin on each side: 520 asked for in a navigator 500
    // wide gives 500 minus twice the margin.
    if (const Navigator* navigator = Navigator::of(screen))
        placement.maxWidth = std::min(width, navigator->width() - 2 * placement.margin);
    return placement;
}

void confirmFirmwareInstall(QWidget* screen, const QString& title, const QString& text, const QString& key,
                            std::function<void(bool)> answered) {
    const ModalDialog::Placement placement = firmwareDialogPlacement(screen, kConfirmTextWidth);
    const int width = placement.maxWidth;
    auto* body = new DialogAnswer;
    body->setObjectName(key);
    const DialogFrame frame = dialogFrame(title, width, body, key + QStringLiteral("-title"));
    auto* shown = new ToneLabel(text, TextTone::primary, kConfirmTextPixels, QFont::Normal, body);
    shown->setObjectName(key + QStringLiteral("-text"));
    shown->setWordWrap(true);
    frame.body->addWidget(shown);
    QPushButton* no = dialogAction(QStringLiteral("Отмена"), key + QStringLiteral("-no"), false, body);
    QPushButton* yes = dialogAction(QStringLiteral("Установить"), key + QStringLiteral("-yes"), true, body);
    frame.actions->addWidget(no);
    frame.actions->addWidget(yes);
    // Each button only emits the body's answered signal, false for cancel and true for install;
    // showForAnswer is given that signal together with the callback.
    QObject::connect(no, &QPushButton::clicked, body, [body] { emit body->answered(false); });
    QObject::connect(yes, &QPushButton::clicked, body, [body] { emit body->answered(true); });
    ModalDialog::showForAnswer(screen, body, placement, &DialogAnswer::answered, std::move(answered));
}

void bringIntoView(QScrollArea* scroll, QWidget* target) {
    QPointer<QScrollArea> area(scroll);
    QPointer<QWidget> shown(target);
    // The work is queued on the scroll area, so it runs after the code that built or changed the
    // target has returned.
    QMetaObject::invokeMethod(
        scroll,
        [area, shown] {
            // Layouts settle through requests that post further requests.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (!area || !shown || !area->widget() || !shown->isVisibleTo(area->widget()))
                return;
            // top and bottom widen the target by kInViewMargin on each side, in content
            // coordinates that match the scroll bar's value.
            const int top = shown->mapTo(area->widget(), QPoint()).y() - kInViewMargin;
            const int bottom = top + shown->height() + 2 * kInViewMargin;
            QScrollBar* bar = area->verticalScrollBar();
            const int view = area->viewport()->height();
            // Only an edge outside the view moves the bar, and scrolling down stops at top when
            // the target is taller than the view. With a view 400 high and a target at 1000 that
            // is 100 high, top is 988 and bottom 1112, so from value 0 the bar moves to min(988,
            // 712) = 712.
            if (top < bar->value())
                bar->setValue(top);
            else if (bottom > bar->value() + view)
                bar->setValue(std::min(top, bottom - view));
        },
        Qt::QueuedConnection);
}

QString firmwareRestartTitle() {
    return QStringLiteral("Установка прошивки");
}

QString firmwareRestartText() {
    return QStringLiteral("Платформа устанавливает прошивку и перезапускается. Не отключайте USB-кабель.");
}

QString formatFirmwareSize(const QString& bytes) {
    bool ok = false;
    // Only base 10 is read. Text that is not an integer, or that overflows 64 bits, fails ok and
    // comes back unchanged, as does a negative count.
    const qint64 n = bytes.toLongLong(&ok, 10);
    if (!ok || n < 0)
        return bytes;
    if (n < kKibi)
        return QString::number(n) + QStringLiteral(" байт");
    if (n < kMebi)
        return QString::number(static_cast<double>(n) / kKibi, 'f', 1) + QStringLiteral(" КБ");
    return QString::number(static_cast<double>(n) / kMebi, 'f', 2) + QStringLiteral(" МБ");
}

} // namespace zelvo
