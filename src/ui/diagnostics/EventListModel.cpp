#include "diagnostics/EventListModel.h"

#include <algorithm>

namespace corvantis {

int EventListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
        return lines_.at(index.row());
    }
    return {};
}

Qt::ItemFlags EventListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

qsizetype EventListModel::newAtTop(const QStringList& lines) const {
    for (qsizetype added = 0; added < lines.size(); ++added) {
        const qsizetype kept = lines.size() - added;
        if (kept <= lines_.size() && std::equal(lines.begin() + added, lines.end(), lines_.begin())) {
            return added;
        }
    }
    return lines.size();
}

void EventListModel::setLines(const QStringList& lines) {
    const qsizetype added = newAtTop(lines);
    const qsizetype kept = lines.size() - added;
    if (kept < lines_.size()) {
        beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(lines_.size() - 1));
        lines_.resize(kept);
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, 0, static_cast<int>(added - 1));
        lines_ = lines;
        endInsertRows();
    }
}

}  // namespace corvantis
