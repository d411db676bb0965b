#pragma once

#include "app/pages/can_bus/backend/can_timing_filter.h"
#include "app/pages/can_bus/view/can_panel.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace zelvo {

// What the frame list shows: the rows in display order and what colours them.
struct CanFrameListData {
    std::vector<CanFrame> frames;
    bool compact = false;
    std::optional<std::string> selectedKey;
    CanActivityLevels activity;
    CanTimingResults timing;
};

// A row's texts as the delegate draws them, made when the row changes.
struct CanFrameRowTexts {
    std::string key;
    QString id, type, dlc, frames, ms, time, timing;
    bool timingMatched = false;
    bool hasTiming = false;
};
CanFrameRowTexts canFrameRowTexts(const CanFrame& frame, bool compact, const CanTimingResults& timing);

// Where the byte cells of a row painted in `row` (view coordinates) stand,
// one per data byte.
std::vector<QRect> canRowByteRects(const CanFrame& frame, bool compact, const QRect& row);

// The rows of the list; the delegate paints each from the data. Updating
// with as many rows as before keeps the view where it is, and only the rows
// whose frame, selection, activity or timing changed are reported changed,
// so the others are not repainted; their texts are kept. Beside the row's
// read-out (Qt::AccessibleTextRole) every row answers with the element keys
// of what the delegate paints for it, as a widget carries its objectName:
// - keyRole: the row's, "can-row-" + frame key;
// - byteKeysRole: its byte cells', "can-byte-" + frame key + "-" + j;
// - byteTextsRole: the bytes as the cells show them, two hexadecimal digits.
// The view's accessible node offers the same rows and cells as its children.
class CanFrameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { keyRole = Qt::UserRole + 1, byteKeysRole, byteTextsRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setListData(std::shared_ptr<const CanFrameListData> data);
    const CanFrameListData& listData() const { return *_data; }
    const CanFrameRowTexts& rowTexts(int row) const { return _texts[static_cast<size_t>(row)]; }

private:
    std::shared_ptr<const CanFrameListData> _data = std::make_shared<CanFrameListData>();
    std::vector<CanFrameRowTexts> _texts;
};

// Paints one row, table or card, and measures its height for a width. Every
// value of a row is computed when the row is painted, so only rows on screen
// cost anything.
class CanFrameRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CanFrameRowDelegate(const CanFrameListModel* model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CanFrameListModel* _model;
};

// The last frame of each identifier, as a table with a header row or, when
// compact, as cards; with the empty title and message when there are none.
// Reports a tapped row.
class CanFrameList : public CanPanel {
    Q_OBJECT
public:
    explicit CanFrameList(QWidget* parent = nullptr);

    void setListData(std::shared_ptr<const CanFrameListData> data, const QString& emptyTitle,
                     const QString& emptyMessage);
    // `onSelect` gets a copy of the tapped row's frame: what it does may
    // replace the list's data.
    void setOnSelect(std::function<void(CanFrame)> onSelect) { _onSelect = std::move(onSelect); }

    CanFrameListModel& model() { return _model; }
    QListView& view() { return *_view; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    CanFrameListModel _model;
    QWidget* _header;
    QListView* _view;
    QWidget* _empty;
    QLabel* _emptyTitle;
    QLabel* _emptyMessage;
    std::function<void(CanFrame)> _onSelect;
};

} // namespace zelvo
