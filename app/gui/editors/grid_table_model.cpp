#include "gui/editors/grid_table_model.h"

#include <algorithm>

namespace kestra {
namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TGridTableModel::TGridTableModel(TGridTable& table, QObject* parent) : QAbstractTableModel(parent), table_(&table) {
  Rebuild();
  Connect();
}

TGridTableModel::~TGridTableModel() { Disconnect(); }

void TGridTableModel::Connect() {
  cell_key_ = table_->CellChanged.Connect([this](int column, int row) {
    const auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end() || row < 0 || row >= rowCount()) return;
    const QModelIndex i = index(row, static_cast<int>(it - columns_.begin()));
    emit dataChanged(i, i);
  });
  rows_key_ = table_->RowsChanged.Connect([this] {
    beginResetModel();
    pending_ = QPersistentModelIndex();
    Rebuild();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
  });
}

void TGridTableModel::Disconnect() {
  if (table_ == nullptr) return;
  table_->CellChanged.Disconnect(cell_key_);
  table_->RowsChanged.Disconnect(rows_key_);
}

void TGridTableModel::Detach() {
  beginResetModel();
  Disconnect();
  table_ = nullptr;
  columns_.clear();
  pending_ = QPersistentModelIndex();
  endResetModel();
}

void TGridTableModel::Rebuild() {
  columns_.clear();
  if (table_ == nullptr) return;
  for (int c = 0; c < table_->ColumnCount(); ++c)
    if (table_->Column(c).Visible) columns_.push_back(c);
}

int TGridTableModel::TableColumn(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(column)] : -1;
}

bool TGridTableModel::IsTextColumn(int column) const {
  const int c = TableColumn(column);
  return table_ != nullptr && c >= 0 && !table_->Column(c).UsesEditControls();
}

int TGridTableModel::HeaderLineCount() const {
  int n = 0;
  for (int c : columns_) n = std::max(n, table_->Column(c).CaptionLineCount());
  return n;
}

int TGridTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || table_ == nullptr ? 0 : table_->RowCount();
}

int TGridTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TGridTableModel::data(const QModelIndex& index, int role) const {
  if (table_ == nullptr || !index.isValid() || index.row() >= table_->RowCount()) return {};
  const int c = TableColumn(index.column());
  if (c < 0) return {};
  TColumn& column = table_->Column(c);
  const int row = index.row();
  switch (role) {
    case KindRole:
      return static_cast<int>(column.Kind());
    case ChoiceRole:
      return column.Kind() == TColumnKind::kEnum ? column.GetInteger(row) - 1 : QVariant();
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (pending_.isValid() && pending_ == index) return pending_text_;
      switch (column.Kind()) {
        case TColumnKind::kEnum: {
          const auto& choices = static_cast<TEnumColumn&>(column).Choices();
          const int i = column.GetInteger(row) - 1;
          return i >= 0 && i < static_cast<int>(choices.size()) ? ToQt(choices[static_cast<std::size_t>(i)])
                                                                : QString();
        }
        case TColumnKind::kTable:
          return ToQt(static_cast<TTableColumn&>(column).ButtonCaption(row));
        default:
          return ToQt(column.GetText(row));
      }
    case Qt::TextAlignmentRole:
      return column.Kind() == TColumnKind::kInt || column.Kind() == TColumnKind::kFloat
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                 : QVariant();
    default:
      return {};
  }
}

bool TGridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !IsTextColumn(index.column()) || index.row() >= rowCount()) return false;
  const QString text = value.toString();
  // Text equal to what the table shows needs no commit.
  if (!(pending_.isValid() && pending_ == index) &&
      text == ToQt(table_->Column(TableColumn(index.column())).GetText(index.row())))
    return true;
  if (pending_.isValid() && pending_ != index) {
    // Only one cell can wait at a time; the editor commits before moving.
    return false;
  }
  pending_ = QPersistentModelIndex(index);
  pending_text_ = text;
  emit dataChanged(index, index);
  return true;
}

QString TGridTableModel::CommitPending() {
  if (!pending_.isValid() || table_ == nullptr) {
    pending_ = QPersistentModelIndex();
    return {};
  }
  const int c = TableColumn(pending_.column());
  const TEntryResult r = table_->CommitText(c, pending_.row(), pending_text_.toStdString());
  if (!r) return ToQt(r.message);
  pending_ = QPersistentModelIndex();
  // Every text cell shows the stored (reformatted) value again.
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  return {};
}

void TGridTableModel::DropPending() {
  if (!pending_.isValid()) return;
  const QModelIndex i = pending_;
  pending_ = QPersistentModelIndex();
  emit dataChanged(i, i);
}

QVariant TGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || table_ == nullptr) return {};
  if (orientation == Qt::Vertical) return section / table_->RowGroup() + 1;
  const int c = TableColumn(section);
  if (c < 0) return {};
  // One header line per header row: shorter headers leave their lower rows
  // empty, so that the lines of all columns stand side by side.
  const TColumn& column = table_->Column(c);
  QStringList lines;
  for (int i = 0; i < HeaderLineCount(); ++i)
    lines << (i < column.CaptionLineCount() ? ToQt(column.CaptionLine(i)) : QString());
  return lines.join('\n');
}

Qt::ItemFlags TGridTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Enum and sub-table cells are worked through their controls only.
  if (!IsTextColumn(index.column())) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace kestra
