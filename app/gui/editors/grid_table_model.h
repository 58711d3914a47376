// TGridTableModel: the Qt item model over one grid table. The table stays the
// one owner of the data; the model shows its visible columns, their header
// lines with unit labels and the row numbers, and holds only the text typed
// into the current cell until the editor commits it through the column's
// validation (as a text grid holds its cell text until the cell is left).
#pragma once

#include <QAbstractTableModel>
#include <QModelIndex>
#include <vector>

#include "tables/grid_table.h"

namespace kestra {

class TGridTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  /// Role giving the column kind (TColumnKind as int) of a cell.
  static constexpr int KindRole = Qt::UserRole + 1;
  /// Role giving an enum cell's 0-based choice index.
  static constexpr int ChoiceRole = Qt::UserRole + 2;

  /// Shows `table` and follows its change signals until Detach or the end
  /// of the model.
  explicit TGridTableModel(TGridTable& table, QObject* parent = nullptr);
  ~TGridTableModel() override;

  /// The table shown; null after Detach.
  TGridTable* Table() const { return table_; }
  /// Stops showing the table (it is closing or going away): no rows, no
  /// signals.
  void Detach();

  /// Index of the table column shown in grid column `column`.
  int TableColumn(int column) const;
  /// Whether grid column `column` holds text typed by the user (not an enum
  /// or sub-table column).
  bool IsTextColumn(int column) const;
  /// The largest header-line count of the visible columns.
  int HeaderLineCount() const;

  /// Whether a typed text waits to be committed.
  bool HasPending() const { return pending_.isValid(); }
  QModelIndex PendingIndex() const { return pending_; }
  /// Commits the waiting text through the table (the modified flag is set);
  /// on success the grid is redisplayed from the table and "" returned; on
  /// failure the text stays waiting and the message is returned.
  QString CommitPending();
  /// Drops the waiting text (the cell shows the table's value again).
  void DropPending();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  /// Text (EditRole) is held as the cell's waiting text; nothing reaches the
  /// table before CommitPending.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void Rebuild();
  void Connect();
  void Disconnect();

  TGridTable* table_;
  std::vector<int> columns_;  // visible table columns
  QPersistentModelIndex pending_;
  QString pending_text_;
  int cell_key_ = 0, rows_key_ = 0;
};

}  // namespace kestra
