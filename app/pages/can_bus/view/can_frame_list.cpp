/*
 * Shows the frame list with Qt's model/view classes. CanFrameList holds a header, a QListView and
 * an empty-state widget. Each snapshot arrives as a shared, read-only CanFrameListData through
 * `setListData`. The model keeps one CanFrameRowTexts per row and compares the new snapshot with
 * the previous one row by row. It then emits change notices only for rows that differ, or resets
 * when the row count or the layout mode changes. The delegate draws each row as a table line with
 * the header shown, or in compact mode as a card with the header hidden. `rowHeight`,
 * `canRowByteRects` and `paint` share the same geometry helpers, so the size each row asks for
 * fits what it draws.
 */
#include "app/pages/can_bus/view/can_frame_list.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/console_style.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/text_tone.h"
#include "app/pages/can_bus/backend/can_frame_text.h"
#include "app/pages/can_bus/backend/can_snapshot.h"
#include "app/pages/can_bus/view/can_frame_list_accessible.h"
#include "app/pages/can_bus/view/can_frame_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zelvo {

namespace {

// Fixed height of the column title band above the table.
constexpr int kHeaderHeight = 34;
// Space between the byte cells and the timing label under them.
constexpr int kTimingGap = 5;
// Vertical space between the lines of a compact card.
constexpr int kCardLineGap = 8;

QFont idFont(bool compact) {
    return protocolFont(compact ? 19 : 13, QFont::Bold);
}
QFont byteFont() {
    return protocolFont(13);
}

// Same size as CanHexByte::sizeHint, so list cells and detail cells look alike.
QSize byteCellSize() {
    const QFontMetrics fm(byteFont());
    return {fm.horizontalAdvance(QStringLiteral("FF")) + 12, fm.height() + 10};
}

// Whether row `row` draws the same in both lists.
bool sameRow(const CanFrameListData& a, const CanFrameListData& b, size_t row) {
    // Called only when both lists have the same number of rows, so `row` is valid in each.
    const CanFrame& frame = b.frames[row];
    if (!(a.frames[row] == frame))
        return false;
    const std::string key = canFrameKey(frame);
    // An optional key equals the string only when it is set and equal, so having no selection
    // counts as not selected.
    const auto selected = [&key](const CanFrameListData& d) { return d.selectedKey == key; };
    // A row stays the same only if both maps lack the key, or both have it with equal values;
    // gaining or losing an activity or timing entry counts as a change.
    const auto same = [&key](const auto& x, const auto& y) {
        const auto i = x.find(key);
        const auto j = y.find(key);
        return (i == x.end()) == (j == y.end()) && (i == x.end() || i->second == j->second);
    };
    return selected(a) == selected(b) && same(a.activity, b.activity) && same(a.timing, b.timing);
}

} // namespace

// Compact cards get the longer type text ("EXT · 29 бит") and "DLC n", while the narrow table
// columns get "EXT" and the bare number.
CanFrameRowTexts canFrameRowTexts(const CanFrame& frame, bool compact, const CanTimingResults& timing) {
    CanFrameRowTexts t;
    t.key = canFrameKey(frame);
    t.id = QString::fromStdString("0x" + canHexId(frame));
    const bool extended = frame.type == CanIdType::extended;
    t.type = compact ? QString::fromUtf8(extended ? "EXT · 29 бит" : "STD · 11 бит")
                     : QString::fromUtf8(extended ? "EXT" : "STD");
    t.dlc = compact ? QStringLiteral("DLC %1").arg(frame.dlc) : QString::number(frame.dlc);
    t.frames = QString::number(frame.count + 1);
    t.ms = QString::fromStdString(canFramePeriod(frame));
    t.time = QString::fromStdString(canFrameTime(frame.receivedAt));
    if (auto it = timing.find(t.key); it != timing.end()) {
        t.hasTiming = true;
        t.timing = QString::fromStdString(it->second.label());
        // The label is shown even without matches, but it is highlighted only when at least one
        // byte matched.
        t.timingMatched = !it->second.matches.empty();
    }
    return t;
}

namespace {

// Rows without a timing result reserve no space for it.
int timingHeight(bool has) {
    return has ? kTimingGap + QFontMetrics(pixelFont(QFont(), 11)).height() : 0;
}

int bytesHeight(int count, int width) {
    if (count == 0)
        return 0;
    const auto rects = canByteCellRects(count, width, byteCellSize());
    // QRect::bottom is inclusive, so adding one gives the height of the whole cell block.
    return rects.back().bottom() + 1;
}

int dataColumnWidth(int rowWidth, bool compact) {
    // Only the width of the data column matters here, so the table columns are laid out with
    // height 0. In compact mode the bytes span the row minus both insets, and never go below zero.
    return compact ? std::max(0, rowWidth - 2 * kCanRowInset) : canTableColumnRects(rowWidth, 0)[3].width();
}

// This must grow with `paint`: the table row takes the tallest of the byte block, the id line and
// the 13 px text. The card stacks the id line, the bytes with a gap after them only if there are
// any, and the 12 px footer.
int rowHeight(const CanFrame& frame, bool compact, bool hasTiming, int width) {
    const int bytes = bytesHeight(frame.dlc, dataColumnWidth(width, compact)) + timingHeight(hasTiming);
    if (!compact)
        return 2 * kCanTableRowPadding + std::max({bytes, QFontMetrics(idFont(false)).height(),
                                                   QFontMetrics(pixelFont(QFont(), 13)).height()});
    return 2 * kCanCardRowPadding + QFontMetrics(idFont(true)).height() + kCardLineGap + bytes +
           (bytes > 0 ? kCardLineGap : 0) + QFontMetrics(pixelFont(QFont(), 12)).height();
}

QString byteText(uint8_t value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

void paintBytes(QPainter& p, const std::vector<QRect>& rects, const CanFrame& frame,
                const CanFrameListData& data, const std::string& key, const CanColors& colors) {
    // Both lookups are done once per row rather than once per cell.
    const auto levels = data.activity.find(key);
    const auto timing = data.timing.find(key);
    p.setFont(byteFont());
    for (size_t j = 0; j < rects.size(); ++j) {
        // A missing activity entry, or one shorter than the byte count, gives level 0 for the
        // missing bytes.
        const double level =
            levels != data.activity.end() && levels->second.size() > j ? levels->second[j] : 0.0;
        const bool matched = timing != data.timing.end() && timing->second.matches.count(static_cast<int>(j));
        const CanHexByteLook look = canHexByteLook(colors, level, matched);
        const QRectF cell = QRectF(rects[j]).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(look.border.alpha() ? QPen(look.border, 1) : Qt::NoPen);
        p.setBrush(look.fill);
        p.drawRoundedRect(cell, 5, 5);
        p.setPen(look.text);
        // The rectangles come from `canRowByteRects`, whose count is capped at the data size, so
        // `frame.data[j]` is in range.
        p.drawText(cell, Qt::AlignCenter, byteText(frame.data[j]));
    }
}

} // namespace

// Cells are laid out from (0, 0) inside the data area and then moved to it. In compact mode that
// area starts under the id line; in table mode it is the data column, offset by the row's top-left
// and the row padding.
std::vector<QRect> canRowByteRects(const CanFrame& frame, bool compact, const QRect& row) {
    QPoint origin;
    int width = 0;
    if (compact) {
        origin = QPoint(row.left() + kCanRowInset,
                        row.top() + kCanCardRowPadding + QFontMetrics(idFont(true)).height() + kCardLineGap);
        width = row.width() - 2 * kCanRowInset;
    } else {
        const QRect data = canTableColumnRects(row.width(), row.height() - 2 * kCanTableRowPadding)[3];
        origin = data.topLeft() + QPoint(row.left(), row.top() + kCanTableRowPadding);
        width = data.width();
    }
    // Example: DLC 8 with only 3 stored bytes gives 3 cells, and a negative DLC gives none.
    const int count = std::clamp(frame.dlc, 0, static_cast<int>(frame.data.size()));
    std::vector<QRect> rects = canByteCellRects(count, width, byteCellSize());
    for (QRect& rect : rects)
        rect.translate(origin);
    return rects;
}

int CanFrameListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(_data->frames.size());
}

QVariant CanFrameListModel::data(const QModelIndex& index, int role) const {
    // Rows past the current snapshot answer with an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CanFrame& frame = _data->frames[static_cast<size_t>(index.row())];
    switch (role) {
    case keyRole:
        return QString::fromStdString("can-row-" + canFrameKey(frame));
    // Keys cover every stored byte, not only the first DLC bytes, in the same form as the detail
    // panel's cell names.
    case byteKeysRole: {
        QStringList keys;
        const std::string prefix = "can-byte-" + canFrameKey(frame) + "-";
        for (size_t j = 0; j < frame.data.size(); ++j)
            keys << QString::fromStdString(prefix + std::to_string(j));
        return keys;
    }
    case byteTextsRole: {
        QStringList texts;
        for (uint8_t value : frame.data)
            texts << byteText(value);
        return texts;
    }
    case Qt::DisplayRole:
        return QString::fromStdString("0x" + canHexId(frame) + " " + canHexData(frame));
    case Qt::AccessibleTextRole: {
        // The spoken row text reuses the cached row texts, so it matches what is drawn.
        const CanFrameRowTexts& t = rowTexts(index.row());
        QString text = t.id + QStringLiteral(", ") + t.type + QStringLiteral(", DLC ") +
                       QString::number(frame.dlc) + QStringLiteral(", ") + t.frames +
                       QString::fromUtf8(" кадров, ") + t.ms + QString::fromUtf8(" мс, ") + t.time;
        if (t.hasTiming)
            text += QStringLiteral(", ") + t.timing;
        return text;
    }
    default:
        return {};
    }
}

void CanFrameListModel::setListData(std::shared_ptr<const CanFrameListData> data) {
    const size_t rows = data->frames.size();
    // A new row count or a new layout mode changes every row's geometry, so the whole model is
    // reset instead of patched.
    const bool reshaped = rows != _data->frames.size() || data->compact != _data->compact;
    std::vector<CanFrameRowTexts> texts(rows);
    std::vector<bool> changed(rows, true);
    for (size_t i = 0; i < rows; ++i) {
        if (!reshaped && sameRow(*_data, *data, i)) {
            // The cached texts of an unchanged row are moved, not rebuilt; the old vector is
            // replaced just below, so nothing reads the moved-from entries.
            texts[i] = std::move(_texts[i]);
            changed[i] = false;
        } else {
            // Rebuilt from the new snapshot, so the cache always matches `_data`.
            texts[i] = canFrameRowTexts(data->frames[i], data->compact, data->timing);
        }
    }
    if (reshaped)
        beginResetModel();
    _data = std::move(data);
    _texts = std::move(texts);
    if (reshaped) {
        endResetModel();
        return;
    }
    // One notice per run of changed rows.
    for (size_t first = 0; first < rows;) {
        if (!changed[first]) {
            ++first;
            continue;
        }
        size_t last = first;
        while (last + 1 < rows && changed[last + 1])
            ++last;
        emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)));
        first = last + 1;
    }
}

CanFrameRowDelegate::CanFrameRowDelegate(const CanFrameListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), _model(model) {}

// Height depends on the mode, the DLC and whether the frame has a timing entry. The width falls
// back to 600 px when the view has not yet given the option a width.
QSize CanFrameRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CanFrameListData& data = _model->listData();
    const CanFrame& frame = data.frames[static_cast<size_t>(index.row())];
    const bool hasTiming = data.timing.count(canFrameKey(frame)) != 0;
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    return {width, rowHeight(frame, data.compact, hasTiming, width)};
}

void CanFrameRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const CanFrameListData& data = _model->listData();
    const CanFrame& frame = data.frames[static_cast<size_t>(index.row())];
    const CanColors colors = CanColors(appColors(option.widget));
    const CanFrameRowTexts& t = _model->rowTexts(index.row());
    const QRect r = option.rect;
    // The painter is shared with the view, so its state is saved here and restored at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool selected = data.selectedKey && *data.selectedKey == t.key;
    // Selection is drawn from `selectedKey` rather than the view's selection: a 10 % accent fill,
    // otherwise odd rows are faintly tinted and even rows use the surface colour.
    p->fillRect(r, selected          ? withOpacity(colors.accent(), 0.10)
                   : index.row() % 2 ? withOpacity(colors.pageBackground(), 0.35)
                                     : colors.surface());
    // A 1 px line along the bottom edge separates rows.
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), withOpacity(colors.outline(), 0.13));

    const QFont text13 = pixelFont(option.font, 13);
    // Draws the timing label a gap below `y`, cut with an ellipsis to fit the width. Its colour is
    // the accent only when a byte matched.
    const auto drawTiming = [&](int x, int y, int width) {
        if (!t.hasTiming)
            return;
        p->setFont(pixelFont(option.font, 11));
        p->setPen(t.timingMatched ? colors.accent() : colors.secondaryText());
        const QFontMetrics fm(p->font());
        p->drawText(QRect(x, y + kTimingGap, width, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(t.timing, Qt::ElideRight, width));
    };
    if (!data.compact) {
        // Column boxes are relative to the row; each is moved by the row's left edge and its
        // padded top before drawing.
        const auto columns = canTableColumnRects(r.width(), r.height() - 2 * kCanTableRowPadding);
        const int top = r.top() + kCanTableRowPadding;
        const auto cell = [&](int column, const QString& text, const QFont& font, const QColor& color) {
            const QRect box = columns[static_cast<size_t>(column)].translated(r.left(), top);
            p->setFont(font);
            p->setPen(color);
            const QFontMetrics fm(font);
            // Four pixels are kept back from each column so elided text does not touch the next
            // column.
            p->drawText(QRect(box.left(), box.top(), box.width() - 4, fm.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(text, Qt::ElideRight, box.width() - 4));
        };
        cell(0, t.id, idFont(false), colors.accent());
        cell(1, t.type, text13, colors.primaryText());
        cell(2, t.dlc, text13, colors.primaryText());
        cell(4, t.frames, text13, colors.primaryText());
        cell(5, t.ms, text13, colors.primaryText());
        cell(6, t.time, text13, colors.primaryText());
        const QRect dataColumn = columns[3].translated(r.left(), top);
        paintBytes(*p, canRowByteRects(frame, false, r), frame, data, t.key, colors);
        // The timing label goes directly under the byte block inside the data column.
        drawTiming(dataColumn.left(), dataColumn.top() + bytesHeight(frame.dlc, dataColumn.width()),
                   dataColumn.width());
    } else {
        const int x = r.left() + kCanRowInset, width = r.width() - 2 * kCanRowInset;
        int y = r.top() + kCanCardRowPadding;
        p->setFont(idFont(true));
        p->setPen(colors.accent());
        const QFontMetrics idMetrics(p->font());
        // Text is drawn at a baseline, so the id's ascent is added to reach the first line's top.
        p->drawText(QPoint(x, y + idMetrics.ascent()), t.id);
        int lineX = x + idMetrics.horizontalAdvance(t.id) + 12;
        p->setFont(pixelFont(option.font, 13));
        p->setPen(colors.secondaryText());
        const QFontMetrics small(p->font());
        const int baseline = y + idMetrics.ascent();
        // Type and DLC share the id's baseline, each 12 px after the text before it.
        p->drawText(QPoint(lineX, baseline), t.type);
        lineX += small.horizontalAdvance(t.type) + 12;
        p->drawText(QPoint(lineX, baseline), t.dlc);
        y += idMetrics.height() + kCardLineGap;
        paintBytes(*p, canRowByteRects(frame, true, r), frame, data, t.key, colors);
        const int bytes = bytesHeight(frame.dlc, width);
        drawTiming(x, y + bytes, width);
        // This advance mirrors `rowHeight`, so the footer lands inside the height `sizeHint` asked
        // for.
        y += bytes + timingHeight(t.hasTiming) + (bytes > 0 ? kCardLineGap : 0);
        p->setFont(pixelFont(option.font, 12));
        p->setPen(colors.secondaryText());
        const QString line =
            t.frames + QString::fromUtf8(" кадров · ") + t.ms + QString::fromUtf8(" мс · ") + t.time;
        const QFontMetrics fm(p->font());
        p->drawText(QRect(x, y, width, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(line, Qt::ElideRight, width));
    }
    p->restore();
}

namespace {

// The table's header band: muted 12 px titles over the columns.
class CanFrameHeader : public QWidget {
public:
    explicit CanFrameHeader(QWidget* parent) : QWidget(parent) {
        setFixedHeight(kHeaderHeight);
        // The tooltip is set per hover in `event`; it starts out empty.
        setToolTip(QString());
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            // The tooltip is updated before QWidget::event handles the event, so it appears only
            // while the pointer is over the data column.
            const QRect data = canTableColumnRects(width(), height())[3];
            setToolTip(data.contains(help->pos())
                           ? QString::fromUtf8("Светлый — без изменений, красный — частые изменения байта")
                           : QString());
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const CanColors colors = CanColors(appColors(this));
        p.fillRect(rect(), withOpacity(colors.accent(), 0.06));
        p.setFont(pixelFont(font(), 12));
        p.setPen(colors.secondaryText());
        static const char* titles[] = {"CAN ID", "Тип", "DLC", "Данные · HEX", "Кадры", "мс", "Время"};
        // The titles are laid out with the same function as the rows, so each title sits over its
        // column.
        const auto columns = canTableColumnRects(width(), height());
        for (size_t i = 0; i < columns.size(); ++i)
            p.drawText(columns[i], Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(titles[i]));
    }
};

} // namespace

CanFrameList::CanFrameList(QWidget* parent) : CanPanel(nullptr, parent) {
    QVBoxLayout* layout = content();
    // The top and bottom margins are half the panel radius, which keeps the rows clear of the
    // rounded corners.
    layout->setContentsMargins(1, kCanPanelRadius / 2, 1, kCanPanelRadius / 2);
    layout->setSpacing(0);
    _header = new CanFrameHeader(this);
    _view = new QListView(this);
    _view->setObjectName(QStringLiteral("can-frame-list"));
    _view->setModel(&_model);
    installCanFrameListAccessible(_view);
    // The delegate is owned by the view and reads rows through the model it is given.
    _view->setItemDelegate(new CanFrameRowDelegate(&_model, _view));
    _view->setFrameShape(QFrame::NoFrame);
    // Rows differ in height by DLC and timing, so each row gets its own size hint.
    _view->setUniformItemSizes(false);
    _view->setResizeMode(QListView::Adjust);
    _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view's own selection is turned off because the selected row comes from the snapshot's
    // `selectedKey`.
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    _view->viewport()->setAutoFillBackground(false);
    _view->setAutoFillBackground(false);
    _view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));

    _empty = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(_empty);
    emptyLayout->setAlignment(Qt::AlignCenter);
    auto* icon = new QLabel(_empty);
    icon->setObjectName(QStringLiteral("can-empty-icon"));
    icon->setAlignment(Qt::AlignCenter);
    _emptyTitle = new QLabel(_empty);
    _emptyTitle->setObjectName(QStringLiteral("can-empty-title"));
    _emptyMessage = new QLabel(_empty);
    _emptyMessage->setObjectName(QStringLiteral("can-empty-message"));
    for (QLabel* label : {_emptyTitle, _emptyMessage}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    emptyLayout->addWidget(icon);
    emptyLayout->addWidget(_emptyTitle);
    emptyLayout->addWidget(_emptyMessage);

    layout->addWidget(_header);
    layout->addWidget(_view, 1);
    layout->addWidget(_empty, 1);
    // The frame is read from the model's current snapshot at click time, so the callback gets the
    // row as it is drawn.
    connect(_view, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (_onSelect && index.isValid())
            _onSelect(_model.listData().frames[static_cast<size_t>(index.row())]);
    });
    // Styling comes before the first data, so the empty state already has its icon and fonts.
    restyle();
    // Starts with an empty snapshot, so the model always has data and the empty state shows until
    // frames arrive.
    setListData(std::make_shared<CanFrameListData>(), {}, {});
}

void CanFrameList::setListData(std::shared_ptr<const CanFrameListData> data, const QString& emptyTitle,
                               const QString& emptyMessage) {
    // Emptiness is read before the snapshot is moved into the model.
    const bool empty = data->frames.empty();
    // The column header is shown only for the table layout; compact cards have no columns.
    _header->setVisible(!data->compact);
    _model.setListData(std::move(data));
    _view->setVisible(!empty);
    _empty->setVisible(empty);
    _emptyTitle->setText(emptyTitle);
    _emptyMessage->setText(emptyMessage);
}

void CanFrameList::changeEvent(QEvent* event) {
    // On a theme or style change the icon pixmap and text tones are rebuilt, since they were made
    // from the old colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
    CanPanel::changeEvent(event);
}

void CanFrameList::restyle() {
    const CanColors colors = CanColors(appColors(this));
    // The icon is found by its object name because only the title and message labels are kept as
    // members.
    if (auto* icon = _empty->findChild<QLabel*>(QStringLiteral("can-empty-icon")))
        icon->setPixmap(appGlyphIcon(AppGlyph::hub, withOpacity(colors.accent(), 0.5), 46).pixmap(46, 46));
    _emptyTitle->setFont(pixelFont(font(), 18));
    setTextTone(_emptyTitle, TextTone::primary);
    setTextTone(_emptyMessage, TextTone::secondary);
}

} // namespace zelvo
