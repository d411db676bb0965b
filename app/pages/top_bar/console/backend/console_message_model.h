#pragma once

#include "app/pages/top_bar/console/backend/console_filter.h"

#include <QAbstractListModel>

#include <vector>

namespace zelvo {

// The console rows that pass the filter and the search, oldest first. Each
// row keeps its display texts, made once when the rows are set.
class ConsoleMessageModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TimeRole = Qt::UserRole + 1,
        InterfaceRole,
        DirectionRole, // ExchangeDirection as int
        NotSentRole,
        OddRole, // odd index in the filtered list: drawn on a tint
    };

    struct Row {
        ConsoleEntry entry;
        QString text; // consoleMessageText
        QString time;
        QString interfaceLabel;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row (a refresh of the shown list, a new filter).
    void setRows(const std::vector<ConsoleEntry>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const Row& row(int index) const { return _rows[static_cast<size_t>(index)]; }

private:
    std::vector<Row> _rows;
};

} // namespace zelvo
