/*
 * Builds the detail panel for one selected frame as a column of widgets. It shows the identifier
 * and kind, one CanHexByte cell per data byte coloured by its activity level and outlined when the
 * timing result matched it, and the timing label. Below those come a copy button, a decimal and
 * binary row per byte, and the count, period and reception time. The panel is a fixed snapshot: it
 * stores no frame and must be rebuilt to show new data.
 */
#include "app/pages/can_bus/view/can_frame_details.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/console_style.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/pages/can_bus/backend/can_frame_text.h"
#include "app/pages/can_bus/backend/can_snapshot.h"
#include "app/pages/can_bus/view/can_frame_style.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvo {

namespace {

// Every text in the panel is mouse-selectable so values can be copied by hand. The object name is
// optional and is set only on labels that are looked up by name.
QLabel* label(const QString& text, const QFont& font, TextTone tone, QWidget* parent,
              const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    setTextTone(l, tone);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (name)
        l->setObjectName(QString::fromUtf8(name));
    return l;
}

} // namespace

CanHexByte::CanHexByte(int value, double activity, bool matched, QWidget* parent)
    : QWidget(parent), _value(value), _activity(activity), _matched(matched) {
    setFont(protocolFont(13));
}

// Uses the same formula as `byteCellSize` in the frame list, "FF" plus 12 px wide and line height
// plus 10 px tall, so the cells here match the list cells.
QSize CanHexByte::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("FF")) + 12, fm.height() + 10};
}

void CanHexByte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The look comes from the same `canHexByteLook` the list uses, so the activity colour and the
    // matched outline agree between the two views.
    const CanHexByteLook look = canHexByteLook(CanColors(appColors(this)), _activity, _matched);
    // A fully transparent border colour means no outline at all, so no pen is set rather than a 1
    // px invisible stroke.
    p.setPen(look.border.alpha() ? QPen(look.border, 1) : Qt::NoPen);
    p.setBrush(look.fill);
    // The half-pixel inset keeps a 1 px antialiased border on pixel centres inside the widget
    // instead of half clipped at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, 5, 5);
    p.setPen(look.text);
    // The byte is written zero-padded in upper-case hex, so 10 becomes "0A".
    p.drawText(box, Qt::AlignCenter, QStringLiteral("%1").arg(_value, 2, 16, QLatin1Char('0')).toUpper());
}

CanFrameDetails::CanFrameDetails(const CanFrame& frame, std::vector<double> activity,
                                 std::optional<CanTimingResult> timing, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("can-frame-details"));
    // Colours are read from the parent when there is one, otherwise from the panel itself.
    const CanColors colors = CanColors(appColors(parent ? parent : this));
    const QFont base = font();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(label(QString::fromStdString("0x" + canHexId(frame)), protocolFont(25, QFont::Bold),
                            TextTone::accent, this, "can-details-id"));
    const char* kind = frame.type == CanIdType::extended ? "Расширенный · 29 бит" : "Стандартный · 11 бит";
    column->addWidget(label(QString::fromUtf8(kind) + QStringLiteral(" · DLC %1").arg(frame.dlc),
                            pixelFont(base, 13), TextTone::secondary, this));

    const std::string key = canFrameKey(frame);
    if (frame.dlc > 0) {
        auto* cells = new QWidget(this);
        auto* flow = new FlowLayout(cells, 5, 5);
        flow->setContentsMargins(0, 0, 0, 0);
        // Bounded by both DLC and the stored data, so a DLC larger than the data never reads past
        // the vector.
        for (int j = 0; j < frame.dlc && j < static_cast<int>(frame.data.size()); ++j) {
            // A byte without an activity entry shows level 0, the resting look.
            const double level =
                static_cast<size_t>(j) < activity.size() ? activity[static_cast<size_t>(j)] : 0.0;
            // Matched means the timing result has a label for this byte position; with no timing
            // result nothing is outlined.
            const bool matched = timing && timing->matches.count(j);
            auto* cell = new CanHexByte(frame.data[static_cast<size_t>(j)], level, matched, cells);
            // The name has the form "can-byte-<key>-<index>", the same form as the list model's
            // byte keys, so a cell can be found from either view.
            cell->setObjectName(QString::fromStdString("can-byte-" + key + "-" + std::to_string(j)));
            flow->addWidget(cell);
        }
        column->addWidget(cells);
    } else {
        column->addWidget(label(QString::fromUtf8("Пустой кадр"), pixelFont(base, 13), TextTone::secondary,
                                this, "can-details-empty"));
    }
    if (timing)
        column->addWidget(label(QString::fromStdString(timing->label()), pixelFont(base, 12),
                                TextTone::accent, this, "can-details-timing"));

    auto* copy = new QPushButton(appGlyphIcon(AppGlyph::copy, colors.accent(), 18),
                                 QString::fromUtf8("Копировать кадр"), this);
    copy->setObjectName(QStringLiteral("can-details-copy"));
    // The copy text is built once and captured by value, so a click copies the frame as it was
    // when the panel was built.
    const QString copyText = QString::fromStdString(canFrameCopyText(frame));
    connect(copy, &QPushButton::clicked, this,
            [copyText] { QGuiApplication::clipboard()->setText(copyText); });
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copy);
    copyRow->addStretch(1);
    column->addLayout(copyRow);
    column->addWidget(new Divider(this));

    for (int j = 0; j < frame.dlc && j < static_cast<int>(frame.data.size()); ++j) {
        const int value = frame.data[static_cast<size_t>(j)];
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(label(QStringLiteral("B%1").arg(j), pixelFont(base, 13), TextTone::secondary, this));
        row->addWidget(label(QString::number(value), pixelFont(base, 13), TextTone::primary, this));
        // The binary form is padded to eight digits, so 5 shows as "00000101".
        row->addWidget(label(QStringLiteral("%1").arg(value, 8, 2, QLatin1Char('0')), protocolFont(13),
                             TextTone::accent, this));
        row->addStretch(1);
        column->addLayout(row);
    }
    column->addWidget(new Divider(this));
    // The frame total is shown as count plus one, the same figure as the Кадры column of the list.
    const QString facts =
        QString::fromUtf8("Кадров: ") + QString::number(frame.count + 1) + QStringLiteral("<br>") +
        QString::fromUtf8("Период: ") + QString::fromStdString(canFramePeriod(frame)) +
        QString::fromUtf8(" мс<br>Получен: ") + QString::fromStdString(canFrameDate(frame.receivedAt));
    // The div only widens the line spacing of the three fact lines; QLabel treats the text as rich
    // text because of the markup.
    auto* factsLabel = label(QStringLiteral("<div style=\"line-height:170%;\">%1</div>").arg(facts),
                             pixelFont(base, 13), TextTone::secondary, this, "can-details-facts");
    column->addWidget(factsLabel);
    column->addStretch(1);
}

} // namespace zelvo
