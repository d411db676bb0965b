/*
 * Builds the read-only details view of one console message and opens it as a dialog or a bottom
 * sheet. showPacketDetails snapshots the message, has inspectPacket describe it, and hands both to
 * PacketDetails. PacketDetails lays out a header with a close button, then a scrolling body:
 * source text, badges, summary, optional notes and one PacketFieldRow per described field. Each
 * row shows name, value and meaning side by side or stacked; PacketDetails picks which from the
 * body width and text scale on resize and in heightForWidth, and keeps the choice in _stacked.
 */
#include "app/pages/top_bar/console/view/packet_details.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/bottom_sheet.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/console_style.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/framed_panel.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/tone_label.h"
#include "app/protocol/inspection/packet_inspector.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr int kBodyPadding = 20;
constexpr int kBodyGap = 14;
constexpr int kBoxRadius = 10;
constexpr int kBoxPadding = 12;
constexpr double kBoxOutlineOpacity = 0.6;
constexpr int kDetailsBadgeRadius = 8;
constexpr int kDetailsBadgePaddingH = 10;
constexpr int kDetailsBadgePaddingV = 4;
constexpr int kNameColumn = 170;
// The value and meaning columns share the width left after the name column and the gaps in a 2:3
// ratio: with 500 pixels left, the value gets 200 and the meaning 300.
constexpr int kValueStretch = 2;
constexpr int kMeaningStretch = 3;
constexpr double kSourceLineHeight = 1.4;
constexpr double kSummaryLineHeight = 1.45;
constexpr double kNotesLineHeight = 1.4;
// The bottom sheet's heights, of the window's height.
constexpr double kSheetInitial = 0.9;
constexpr double kSheetMin = 0.5;
constexpr double kSheetMax = 0.98;

QFont detailsFont(double pixels, QFont::Weight weight = QFont::Normal) {
    return scaledPixelFont(QApplication::font(), pixels, weight);
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The outlined boxes of the details: the source on the page background, the
// notes see-through, outlined in the error colour for a message that is not
// valid.
PanelStyle packetBoxStyle(bool filled, bool error) {
    // The style ignores its second argument; only the palette sets the colours. The error colour
    // replaces the faint outline, and without `filled` no fill is set on the look.
    return [filled, error](const AppPalette& colors, bool) {
        PanelLook look;
        look.radius = kBoxRadius;
        look.border = error ? errorColor(colors) : withOpacity(colors.outline(), kBoxOutlineOpacity);
        if (filled)
            look.fill = colors.pageBackground();
        return look;
    };
}

// A badge: a short text in a colour role on the page background.
class PacketBadge : public QWidget {
public:
    PacketBadge(const QString& text, TextTone tone, QWidget* parent)
        : QWidget(parent), _text(text), _tone(tone) {
        setFont(detailsFont(12, QFont::Medium));
        setAccessibleName(text);
        setObjectName(QStringLiteral("packet-badge"));
    }
    QString text() const { return _text; }
    QSize sizeHint() const override {
        // The width is the text's advance plus the padding on both sides plus one pixel, and the
        // height is the line height plus 8: a 60-pixel text gives an 81-pixel-wide badge.
        return {fontMetrics().horizontalAdvance(_text) + 2 * kDetailsBadgePaddingH + 1,
                fontMetrics().height() + 2 * kDetailsBadgePaddingV};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppPalette colors = appColors(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.pageBackground());
        p.drawRoundedRect(QRectF(rect()), kDetailsBadgeRadius, kDetailsBadgeRadius);
        p.setPen(toneColor(colors, _tone));
        p.setFont(font());
        // The text is elided to the width inside the side padding, so a badge narrower than its
        // hint ends in an ellipsis.
        p.drawText(rect(), Qt::AlignCenter,
                   fontMetrics().elidedText(_text, Qt::ElideRight, width() - 2 * kDetailsBadgePaddingH));
    }

private:
    QString _text;
    TextTone _tone;
};

// One field of the description: name, value and meaning, side by side or
// stacked, with a thin line under it.
class PacketFieldRow : public QWidget {
public:
    PacketFieldRow(const PacketField& field, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("packet-field"));
        _name = new QLabel(fromUtf8(field.name), this);
        _name->setObjectName(QStringLiteral("packet-field-name"));
        _name->setWordWrap(true);
        _name->setFont(detailsFont(12));
        setTextTone(_name, TextTone::secondary);
        _value = new SelectableText(fromUtf8(field.value), protocolFont(13), TextTone::primary, 1.0, this);
        _value->setObjectName(QStringLiteral("packet-field-value"));
        _meaning = new QLabel(fromUtf8(field.meaning), this);
        _meaning->setObjectName(QStringLiteral("packet-field-meaning"));
        _meaning->setWordWrap(true);
        _meaning->setFont(detailsFont(12));
        setTextTone(_meaning, TextTone::secondary);
        // The Ignored horizontal policy lets the grid give these labels less than their text's
        // width, so long values wrap inside the column widths instead of widening the row.
        for (QWidget* w :
             {static_cast<QWidget*>(_name), static_cast<QWidget*>(_value), static_cast<QWidget*>(_meaning)})
            w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 8, 0, 9);
        _grid->setHorizontalSpacing(12);
        _grid->setVerticalSpacing(2);
        // `force` is needed here because _stacked starts false: without it the call would return
        // at once and the three widgets would never be added to the grid.
        setStacked(false, true);
    }

    // The widgets are removed, and every column's stretch and minimum width is reset, before they
    // are placed again. Otherwise the grid would keep settings from the previous arrangement; for
    // example, a stacked row would keep the 170-pixel minimum on column 0.
    void setStacked(bool stacked, bool force = false) {
        if (stacked == _stacked && !force)
            return;
        _stacked = stacked;
        for (QWidget* w :
             {static_cast<QWidget*>(_name), static_cast<QWidget*>(_value), static_cast<QWidget*>(_meaning)})
            _grid->removeWidget(w);
        for (int c = 0; c < 3; ++c) {
            _grid->setColumnStretch(c, 0);
            _grid->setColumnMinimumWidth(c, 0);
        }
        if (stacked) {
            // Stacked, the name spans the whole row, so the fixed width set for side-by-side mode
            // is lifted.
            _name->setMinimumWidth(0);
            _name->setMaximumWidth(QWIDGETSIZE_MAX);
            _grid->addWidget(_name, 0, 0);
            _grid->addWidget(_value, 1, 0);
            _grid->addWidget(_meaning, 2, 0);
            _grid->setColumnStretch(0, 1);
        } else {
            _name->setFixedWidth(kNameColumn);
            _grid->addWidget(_name, 0, 0, Qt::AlignTop);
            _grid->addWidget(_value, 0, 1, Qt::AlignTop);
            _grid->addWidget(_meaning, 0, 2, Qt::AlignTop);
            _grid->setColumnMinimumWidth(0, kNameColumn);
            _grid->setColumnStretch(1, kValueStretch);
            _grid->setColumnStretch(2, kMeaningStretch);
        }
        // Invalidating and updating the geometry makes the parent layout ask again for this row's
        // size, which changes when stacking moves the value and meaning onto their own rows.
        _grid->invalidate();
        updateGeometry();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A one-pixel rule along the bottom edge, in the outline colour at 35% opacity.
        p.fillRect(QRect(0, height() - 1, width(), 1), withOpacity(appColors(this).outline(), 0.35));
    }

private:
    QLabel* _name;
    SelectableText* _value;
    QLabel* _meaning;
    QGridLayout* _grid;
    bool _stacked = false;
};

} // namespace

bool packetDetailsAsDialog(int windowWidth) {
    // A window 700 pixels wide gets a dialog; one 699 wide gets a bottom sheet.
    return windowWidth >= kPacketDialogMinWindowWidth;
}

bool packetFieldsStacked(int bodyWidth, double textScale) {
    // Either condition alone stacks the fields: width 700 at scale 1.5 stacks, width 649 at scale
    // 1.0 stacks, and width 650 at scale 1.4 stays side by side.
    return bodyWidth < kPacketFieldsSideBySideMinWidth || textScale > kPacketFieldsMaxTextScale;
}

QString packetDirectionBadge(bool sent) {
    return sent ? QStringLiteral("TX · Приложение → платформа")
                : QStringLiteral("RX · Платформа → приложение");
}

QString packetStatusBadge(PacketDecodeStatus status) {
    switch (status) {
    case PacketDecodeStatus::decoded:
        return QStringLiteral("Формат распознан");
    case PacketDecodeStatus::partial:
        return QStringLiteral("Частичный разбор");
    case PacketDecodeStatus::invalid:
        return QStringLiteral("Ошибка формата");
    }
    // Reached only for a value outside the three listed statuses; the badge then has an empty
    // text.
    return {};
}

PacketDetails::PacketDetails(PacketSnapshot snapshot, PacketDescription description, QWidget* parent)
    : QWidget(parent), _snapshot(std::move(snapshot)), _description(std::move(description)) {
    setObjectName(QStringLiteral("packet-details"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: glyph, title, close.
    _header = new QWidget(this);
    auto* header = new QHBoxLayout(_header);
    header->setContentsMargins(kBodyPadding, 12, 10, 10);
    header->setSpacing(12);
    header->addWidget(new GlyphLabel(AppGlyph::dataObject, 22, TextTone::accent, _header));
    auto* title = new QLabel(fromUtf8(_description.title), _header);
    title->setObjectName(QStringLiteral("packet-title"));
    title->setWordWrap(true);
    title->setFont(detailsFont(17, QFont::DemiBold));
    setTextTone(title, TextTone::primary);
    header->addWidget(title, 1);
    auto* close = new GlyphButton(AppGlyph::close, QStringLiteral("Закрыть"), 36, _header);
    close->setObjectName(QStringLiteral("packet-details-close"));
    // The button only emits closeRequested; showPacketDetails connects that signal to the
    // dismissal of the dialog or sheet.
    connect(close, &QAbstractButton::clicked, this, &PacketDetails::closeRequested);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addWidget(_header);
    column->addWidget(new Divider(this));

    _body = cardScrollArea(QStringLiteral("packet-body"), this);
    // The body's layout goes on the scroll area's inner widget, so the sections scroll while the
    // header stays in place.
    _bodyContent = _body->widget();
    auto* body = new QVBoxLayout(_bodyContent);
    body->setContentsMargins(kBodyPadding, 16, kBodyPadding, kBodyPadding);
    body->setSpacing(kBodyGap);

    // 1. The source text.
    const QMargins boxPadding(kBoxPadding, kBoxPadding - 2, kBoxPadding, kBoxPadding - 2);
    auto* raw = new FramedPanel(packetBoxStyle(true, false), boxPadding, 0, _bodyContent);
    raw->setObjectName(QStringLiteral("packet-raw"));
    const std::string source = _snapshot.text();
    // An empty source shows a dash rather than an empty box.
    auto* sourceText = new SelectableText(source.empty() ? QStringLiteral("—") : fromUtf8(source),
                                          protocolFont(13), TextTone::primary, kSourceLineHeight, raw);
    sourceText->setObjectName(QStringLiteral("packet-source-text"));
    raw->content()->addWidget(sourceText);
    body->addWidget(raw);

    // 2. Badges.
    auto* badges = new QWidget(_bodyContent);
    badges->setObjectName(QStringLiteral("packet-badges"));
    auto* flow = new FlowLayout(badges, 8, 8);
    flow->addWidget(new PacketBadge(packetDirectionBadge(_snapshot.sent), TextTone::accent, badges));
    flow->addWidget(new PacketBadge(fromUtf8(_snapshot.interfaceLabel), TextTone::secondary, badges));
    flow->addWidget(new PacketBadge(fromUtf8(_snapshot.time), TextTone::secondary, badges));
    // The byte badge counts the snapshot's bytes, not the characters of its text.
    flow->addWidget(new PacketBadge(QString::number(_snapshot.bytes.size()) + QStringLiteral(" байт"),
                                    TextTone::secondary, badges));
    flow->addWidget(new PacketBadge(packetStatusBadge(_description.status), TextTone::secondary, badges));
    body->addWidget(badges);

    // 3. Summary.
    auto* summary = new SelectableText(fromUtf8(_description.summary), detailsFont(14), TextTone::primary,
                                       kSummaryLineHeight, _bodyContent);
    summary->setObjectName(QStringLiteral("packet-summary"));
    body->addWidget(summary);

    // 4. Notes.
    if (!_description.notes.empty()) {
        // An invalid message outlines the notes box in the error colour and shows the notes in the
        // error tone; otherwise they are secondary. The notes are joined one per line.
        const bool invalid = _description.status == PacketDecodeStatus::invalid;
        auto* notes = new FramedPanel(packetBoxStyle(false, invalid), boxPadding, 0, _bodyContent);
        notes->setObjectName(QStringLiteral("packet-notes"));
        QStringList lines;
        for (const std::string& note : _description.notes)
            lines << fromUtf8(note);
        auto* text =
            new SelectableText(lines.join(QLatin1Char('\n')), detailsFont(12),
                               invalid ? TextTone::error : TextTone::secondary, kNotesLineHeight, notes);
        text->setObjectName(QStringLiteral("packet-notes-text"));
        notes->content()->addWidget(text);
        body->addWidget(notes);
    }

    // 5. Field table.
    auto* heading = new QLabel(QStringLiteral("Поля сообщения"), _bodyContent);
    heading->setObjectName(QStringLiteral("packet-fields-heading"));
    heading->setFont(detailsFont(14, QFont::DemiBold));
    setTextTone(heading, TextTone::primary);
    body->addWidget(heading);
    // The field rows get their own layout with no spacing, so consecutive rows meet at their
    // bottom rules, while the body's 14-pixel gap stays between the sections.
    auto* fields = new QVBoxLayout;
    fields->setSpacing(0);
    for (const PacketField& field : _description.fields) {
        auto* row = new PacketFieldRow(field, _bodyContent);
        _fieldRows.append(row);
        fields->addWidget(row);
    }
    body->addLayout(fields);
    // The stretch keeps the sections at the top when the viewport is taller than the content.
    body->addStretch(1);

    column->addWidget(_body, 1);
    // Runs after the rows exist. At this point the viewport may have no width yet, and
    // arrangeFields then falls back to the widget's own width.
    arrangeFields();
}

void PacketDetails::arrangeFields() {
    // The viewport's width is used once it has one, minus both body paddings: a 720-pixel viewport
    // leaves 680 and keeps the fields side by side at scale 1.0, while 680 leaves 640 and stacks
    // them. Rows are touched only when the choice differs from _stacked; rows are built side by
    // side and _stacked starts false, so the two agree from the start.
    const int bodyWidth =
        (_body->viewport()->width() > 0 ? _body->viewport()->width() : width()) - 2 * kBodyPadding;
    const bool stacked = packetFieldsStacked(bodyWidth, Responsive::textScale(this));
    if (stacked == _stacked)
        return;
    _stacked = stacked;
    for (QWidget* row : _fieldRows)
        static_cast<PacketFieldRow*>(row)->setStacked(stacked);
}

int PacketDetails::heightForWidth(int width) const {
    // The field rows' arrangement depends on the width: settle it first, as
    // the next layout at this width would.
    const bool stacked = packetFieldsStacked(width - 2 * kBodyPadding, Responsive::textScale(this));
    for (QWidget* row : _fieldRows)
        static_cast<PacketFieldRow*>(row)->setStacked(stacked);
    const_cast<PacketDetails*>(this)->_stacked = stacked;
    // A result not above zero means the header layout gave no height for this width, so its size
    // hint is used instead.
    const int header = _header->layout()->totalHeightForWidth(width) > 0
                           ? _header->layout()->totalHeightForWidth(width)
                           : _header->sizeHint().height();
    const int body = _bodyContent->layout()->totalHeightForWidth(width);
    // The total is the header, one pixel for the divider, the body content measured at the full
    // given width, and two more pixels.
    return header + 1 + body + 2;
}

QSize PacketDetails::sizeHint() const {
    // Before the widget has a width, a width of 640 is assumed.
    const int w = width() > 0 ? width() : 640;
    return {w, heightForWidth(w)};
}

void PacketDetails::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base resize runs first; the fields are then rearranged for the new width, and the rows
    // change only if stacking flips.
    arrangeFields();
}

QWidget* showPacketDetails(QWidget* context, const CommandMsg& message, std::function<void()> onClosed) {
    PacketSnapshot snapshot = PacketSnapshot::of(message);
    PacketDescription description = inspectPacket(snapshot);
    auto* details = new PacketDetails(std::move(snapshot), std::move(description));
    // Wrapping onClosed means an empty callback is never invoked.
    const auto closed = [onClosed = std::move(onClosed)] {
        if (onClosed)
            onClosed();
    };
    if (packetDetailsAsDialog(context->window()->width())) {
        ModalDialog* dialog = ModalDialog::show(context, details, ModalDialog::Placement{});
        // When no dialog is shown, the details widget is deleted here and nullptr is returned.
        if (!dialog) {
            delete details;
            return nullptr;
        }
        QObject::connect(details, &PacketDetails::closeRequested, dialog, &ModalDialog::dismiss);
        // The dialog is the context object, so this connection is removed if the dialog is
        // destroyed.
        QObject::connect(dialog, &ModalDialog::dismissed, dialog, closed);
        return dialog;
    }
    BottomSheet* sheet =
        BottomSheet::show(context, details, BottomSheet::Options{kSheetInitial, kSheetMin, kSheetMax, true});
    if (!sheet) {
        delete details;
        return nullptr;
    }
    QObject::connect(details, &PacketDetails::closeRequested, sheet, &BottomSheet::dismiss);
    QObject::connect(sheet, &BottomSheet::dismissed, sheet, closed);
    return sheet;
}

} // namespace zelvo
