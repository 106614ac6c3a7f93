#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace corvantis {

// The monitor's lines for a list view. A new list from the engine is applied as the rows inserted at
// the top and dropped at the bottom, so a key repeat costs one inserted row, not a rebuilt list, and
// the lines the user selected stay selected while new ones arrive.
class EventListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Editable only so that a double-click opens a read-only field to select part of a line in.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QStringList& lines() const { return lines_; }
    void setLines(const QStringList& lines);

  private:
    // How many of `lines` are new at the top, the rest being the start of the current list.
    qsizetype newAtTop(const QStringList& lines) const;

    QStringList lines_;
};

}  // namespace corvantis
