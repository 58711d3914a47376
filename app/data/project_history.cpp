#include "data/project_history.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tables/program_tables.h"

namespace kestra {

bool TColumnState::operator==(const TColumnState& other) const = default;
bool TTableState::operator==(const TTableState& other) const = default;

bool TProjectState::operator==(const TProjectState& other) const {
  return values == other.values && tables == other.tables;
}

namespace {

TTableState CaptureTable(const TGridTable& table) {
  TTableState state;
  state.units = table.Units();
  state.rows = table.RowCount();
  state.columns.reserve(static_cast<std::size_t>(table.ColumnCount()));
  for (int c = 0; c < table.ColumnCount(); ++c) {
    const TColumn& column = table.Column(c);
    TColumnState& s = state.columns.emplace_back();
    for (int r = 0; r < state.rows; ++r) {
      switch (column.Kind()) {
        case TColumnKind::kEnum:
        case TColumnKind::kInt:
          s.integers.push_back(column.GetInteger(r));
          break;
        case TColumnKind::kFloat:
          s.floats.push_back(column.GetFloat(r));
          s.memories.push_back(static_cast<const TFloatColumn&>(column).SwitchMemory(r));
          break;
        case TColumnKind::kTable: {
          const TGridTable* sub = column.GetTable(r);
          s.has_table.push_back(sub != nullptr);
          s.tables.push_back(sub != nullptr ? CaptureTable(*sub) : TTableState{});
          break;
        }
        case TColumnKind::kString:
          s.texts.push_back(column.GetText(r));
          break;
      }
    }
  }
  return state;
}

bool SameValue(long double a, long double b) {
  // -0 and 0 are told apart, so that the one held is the one put back.
  return a == b && std::signbit(a) == std::signbit(b);
}

void RestoreTable(const TTableState& state, TGridTable& table) {
  if (table.Units() != state.units) {
    // Emptied first, so that switching the code converts nothing.
    table.SetRowCount(0);
    table.SetUnits(state.units);
  }
  table.SetRowCount(state.rows);
  const int n_columns = std::min(table.ColumnCount(), static_cast<int>(state.columns.size()));
  // Column by column from the first: a choice in the first column rebuilds
  // the row's sub-table before the sub-table's cells are put back. Only
  // cells that differ are set, so an open editor hears of those alone.
  for (int c = 0; c < n_columns; ++c) {
    TColumn& column = table.Column(c);
    const TColumnState& s = state.columns[static_cast<std::size_t>(c)];
    for (int r = 0; r < state.rows; ++r) {
      const auto i = static_cast<std::size_t>(r);
      switch (column.Kind()) {
        case TColumnKind::kEnum:
        case TColumnKind::kInt:
          if (i < s.integers.size() && column.GetInteger(r) != s.integers[i]) column.SetInteger(r, s.integers[i]);
          break;
        case TColumnKind::kFloat:
          if (i < s.floats.size()) {
            if (!SameValue(column.GetFloat(r), s.floats[i])) column.SetFloat(r, s.floats[i]);
            static_cast<TFloatColumn&>(column).SetSwitchMemory(r, s.memories[i]);
          }
          break;
        case TColumnKind::kTable:
          if (i < s.tables.size() && s.has_table[i]) {
            if (TGridTable* sub = column.GetTable(r)) RestoreTable(s.tables[i], *sub);
          }
          break;
        case TColumnKind::kString:
          if (i < s.texts.size() && column.GetText(r) != s.texts[i]) (void)column.SetText(r, s.texts[i]);
          break;
      }
    }
  }
}

}  // namespace

TProjectState CaptureProjectState(const TProgramData& project, const TProgramTables& tables) {
  TProjectState state;
  state.values = project.Values();
  for (const TGridTable* table : tables.ProjectTables()) state.tables.push_back(CaptureTable(*table));
  return state;
}

void RestoreProjectState(const TProjectState& state, TProgramData& project, TProgramTables& tables) {
  project.SetValues(state.values);
  const std::vector<TGridTable*> list = tables.ProjectTables();
  for (std::size_t i = 0; i < list.size() && i < state.tables.size(); ++i) RestoreTable(state.tables[i], *list[i]);
}

void TProjectHistory::Reset(const TProgramData& project, const TProgramTables& tables) {
  steps_.clear();
  done_ = 0;
  Rebase(project, tables);
}

void TProjectHistory::Rebase(const TProgramData& project, const TProgramTables& tables) {
  current_ = CaptureProjectState(project, tables);
}

bool TProjectHistory::Record(const std::string& name, const TProgramData& project, const TProgramTables& tables) {
  TProjectState now = CaptureProjectState(project, tables);
  if (now == current_) return false;
  steps_.resize(done_);
  steps_.push_back({name, std::move(current_), now});
  if (steps_.size() > kMaxSteps) steps_.erase(steps_.begin());
  done_ = steps_.size();
  current_ = std::move(now);
  return true;
}

std::string TProjectHistory::UndoName() const { return CanUndo() ? steps_[done_ - 1].name : std::string(); }

std::string TProjectHistory::RedoName() const { return CanRedo() ? steps_[done_].name : std::string(); }

bool TProjectHistory::Undo(TProgramData& project, TProgramTables& tables) {
  if (!CanUndo()) return false;
  --done_;
  RestoreProjectState(steps_[done_].before, project, tables);
  // What was put back, as it now stands: were anything not put back
  // exactly, it must not come back as a change of the user's.
  Rebase(project, tables);
  return true;
}

bool TProjectHistory::Redo(TProgramData& project, TProgramTables& tables) {
  if (!CanRedo()) return false;
  RestoreProjectState(steps_[done_].after, project, tables);
  Rebase(project, tables);
  ++done_;
  return true;
}

}  // namespace kestra
