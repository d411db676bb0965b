/*
 * A flat Qt list model of the console's filtered rows. setRows works out the text, time and
 * interface label of each row once per reset, so data() only returns stored values for each role.
 */
#include "app/pages/top_bar/console/backend/console_message_model.h"

namespace zelvo {

void ConsoleMessageModel::setRows(const std::vector<ConsoleEntry>& rows) {
    // A full reset makes views drop all earlier indexes and read every row again.
    beginResetModel();
    _rows.clear();
    _rows.reserve(rows.size());
    for (const ConsoleEntry& entry : rows)
        _rows.push_back(Row{entry, consoleMessageText(*entry.message),
                            QString::fromStdString(entry.message->time),
                            consoleInterfaceLabel(*entry.message)});
    endResetModel();
}

int ConsoleMessageModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant ConsoleMessageModel::data(const QModelIndex& index, int role) const {
    // An invalid or out-of-range index gives an empty QVariant instead of reading past the rows.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return r.text;
    case TimeRole:
        return r.time;
    case InterfaceRole:
        return r.interfaceLabel;
    case DirectionRole:
        // The direction is given as its integer value.
        return static_cast<int>(r.entry.message->direction);
    case NotSentRole:
        return r.entry.notSent;
    case OddRole:
        // Rows 1, 3, 5 and so on give true, and even rows give false.
        return index.row() % 2 == 1;
    default:
        return {};
    }
}

} // namespace zelvo
